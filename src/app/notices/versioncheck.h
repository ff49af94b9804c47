// The check for a newer version: reads the information file /myup/dide.inf on the maker's server
// and compares its version number with this program's.
#pragma once

#include "core/versioninformation.h"

#include <QObject>
#include <QString>
#include <QUrl>

class BoundedReply;
class QNetworkAccessManager;

class VersionCheck : public QObject {
    Q_OBJECT
public:
    static constexpr double ProgramVersion = 4.0;

    enum class Outcome { NoServer, HostUnreachable, ConnectionLost, NoInformationFile, Unreadable, UpToDate, Newer };

    using Information = VersionInformation;
    static Information parse(const QByteArray &text) { return parseVersionInformation(text); }

    // The information file is a few lines: a check gives up after TimeoutMs without a byte, after
    // DeadlineMs in all, and as soon as the reply passes MaxBody.
    static constexpr int TimeoutMs = 15000;
    static constexpr int DeadlineMs = 20000;
    static constexpr qint64 MaxBody = 64 * 1024;

    explicit VersionCheck(QObject *parent = nullptr);

    // Starts a check against the server. `silent`: only a newer version is told, with the question
    // whether to upgrade. While a check runs nothing new starts, but a told check makes the running
    // one told, so that whoever asked hears how it ends. Returns false when nothing started.
    bool start(const QString &serverBase, bool silent);
    bool isRunning() const { return m_reply != nullptr; }

    // The message for an outcome; empty for Newer, which asks instead.
    static QString message(Outcome outcome);

Q_SIGNALS:
    void finished(VersionCheck::Outcome outcome);

private:
    void done(BoundedReply *reply);
    void report(Outcome outcome);
    void report(Outcome outcome, const Information &info);

    QNetworkAccessManager *m_network;
    BoundedReply *m_reply = nullptr;
    bool m_silent = true;
};
