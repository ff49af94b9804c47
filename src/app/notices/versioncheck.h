// SPDX-License-Identifier: MIT
// The check for a newer version: reads the information file /myup/dide.inf on the maker's server
// and compares its version number with this program's.
#pragma once

#include "app/notices/makerserver.h"
#include "core/base/version.h"
#include "core/base/versioninformation.h"

#include <QObject>
#include <QString>
#include <QUrl>

class BoundedReply;
class QNetworkAccessManager;

class VersionCheck : public QObject {
    Q_OBJECT
public:
    enum class Outcome { NoServer, HostUnreachable, ConnectionLost, NoInformationFile, Unreadable, UpToDate, Newer };

    using Information = VersionInformation;
    static Information parse(const QByteArray &text) { return parseVersionInformation(text); }

    // The information file is a few lines: a check gives up after 15 s without a byte, after 20 s
    // in all, and as soon as the reply passes 64 KiB.
    static constexpr RequestLimits Limits{15000, 20000, 64 * 1024};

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
