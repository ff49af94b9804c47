// SPDX-License-Identifier: MIT
// NoticeFetcher: once per run, asks the maker's server for the user's IP address, a news text,
// the latest version number and an advertisement address. Asynchronous: the requests run on the
// event loop, one after the other, and the fetcher can be destroyed at any moment.
#pragma once

#include "app/notices/makerserver.h"

#include <QObject>
#include <QString>

class BoundedReply;
class QNetworkAccessManager;

struct Notices {
    QString ipAddress;
    QString news;
    QString latestVersion;
    QString advertUrl;
};

class NoticeFetcher : public QObject {
    Q_OBJECT
public:
    // Each request gives up after 5 s without a byte, after 10 s in all, and as soon as its body
    // passes 256 KiB.
    static constexpr RequestLimits Limits{5000, 10000, 256 * 1024};

    // `server`: the server's base address; empty means offline, nothing is requested.
    explicit NoticeFetcher(const QString &server, QObject *parent = nullptr);

    // Starts the requests. finished() follows once, never from inside this call.
    void start();

Q_SIGNALS:
    // What was collected: nothing when the server cannot be reached; after a failed request,
    // what came before it.
    void finished(const Notices &notices);

private:
    enum class Step { Reach, Address, News, LatestVersion, Advert };
    void send(Step step);
    void received(Step step, BoundedReply *reply);
    void finish();

    MakerServer m_server;
    QNetworkAccessManager *m_network;
    Notices m_notices;
    bool m_started = false;
};
