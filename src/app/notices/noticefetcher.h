// NoticeFetcher: once per run, fetches the user's IP address, a news text, the latest version number
// and an advertisement address from the maker's server into the shared notice slots.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QUrl>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// The ten slots the fetcher writes and the main window reads once the fetcher has finished.
using NoticeSlots = std::shared_ptr<QStringList>;

class NoticeFetcher : public QThread {
    Q_OBJECT
public:
    // `server`: the server's base address; empty means offline, nothing is requested.
    NoticeFetcher(NoticeSlots slots, QString server, QObject *parent = nullptr);

    // Each request gives up after TimeoutMs without a byte, after DeadlineMs in all, and as soon
    // as its body passes MaxBody.
    static constexpr int TimeoutMs = 5000;
    static constexpr int DeadlineMs = 10000;
    static constexpr qint64 MaxBody = 256 * 1024;

    NoticeSlots Fmyip;

protected:
    void run() override;

private:
    void fetchall();
    bool isonline();
    QString gost2();
    QString getdv1();
    QString goadopen();
    struct Answer {
        QByteArray body;
        bool ok = false;
        bool answered = false; // the server sent a status line, whatever came after
        QString error;
    };
    Answer send(QNetworkReply *reply);
    // Raise std::runtime_error when the request fails.
    QByteArray get(const QString &path);
    QByteArray post(const QString &path);
    QByteArray finish(QNetworkReply *reply);
    QNetworkRequest request(const QString &path) const;

    QString m_server;
    QNetworkAccessManager *IdHTTP1 = nullptr;
};
