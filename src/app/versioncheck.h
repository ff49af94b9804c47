// The check for a newer version: reads the information file /myup/dide.inf on the maker's server
// and compares its version number with this program's.
#pragma once

#include "versioninfo.h"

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

    using Information = VersionInformation;
    static Information parse(const QByteArray &text) { return parseVersionInformation(text); }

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
