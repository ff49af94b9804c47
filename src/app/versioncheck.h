// The check for a newer version: reads the information file /myup/dide.inf on the maker's server
// and compares its version number with this program's.
//
// The information file is plain text, one setting a line:
//   version=4.1
//   url=https://example.org/velmora/download.html
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

class VersionCheck : public QObject {
    Q_OBJECT
public:
    static constexpr double ProgramVersion = 4.0;

    enum class Outcome { NoServer, HostUnreachable, ConnectionLost, NoInformationFile, Unreadable, UpToDate, Newer };

    struct Information {
        bool ok = false;
        double version = 0;
        QString versionText;
        QUrl downloadPage;
    };
    // Reads the information file's text; ok is false when it holds no version number.
    static Information parse(const QByteArray &text);

    explicit VersionCheck(QObject *parent = nullptr);

    // Starts a check against the server; does nothing while one is running. `silent`: only a newer
    // version is told, with the question whether to upgrade. Returns false when nothing started.
    bool start(const QString &serverBase, bool silent);
    bool isRunning() const { return m_reply != nullptr; }

    // The message for an outcome; empty for Newer, which asks instead.
    static QString message(Outcome outcome);

Q_SIGNALS:
    void finished(VersionCheck::Outcome outcome);

private:
    void done(QNetworkReply *reply);
    void report(Outcome outcome);
    void report(Outcome outcome, const Information &info);

    QNetworkAccessManager *m_network;
    QNetworkReply *m_reply = nullptr;
    bool m_silent = true;
};
