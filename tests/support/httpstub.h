// SPDX-License-Identifier: MIT
// A loopback HTTP server for tests: canned replies by path; a path can also close the connection
// unanswered, never answer at all, or misbehave without end (a body or header that never ends, a
// body that drips).
#pragma once

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

class HttpStub : public QTcpServer {
public:
    HttpStub();

    // A whole HTTP reply for the path ("/getip.asp"); "*" answers any path without its own.
    QHash<QByteArray, QByteArray> replies;
    QByteArray closeUnanswered = "close";    // a reply with this text closes the connection
    QByteArray neverAnswer = "hang";         // a reply with this text keeps the connection silent
    QByteArray endlessBody = "endless body"; // 200 OK, then a body as fast as the client takes it
    QByteArray hugeHeader = "huge header";   // a status line, then header lines without end
    QByteArray drip = "drip";                // 200 OK, then one body byte every dripMs
    QHash<QByteArray, int> delaysMs;         // a path answered only after this long
    int dripMs = 2000;
    // An endless stream stops (and closes) after this much: a client still reading by then reads
    // without bound.
    qint64 streamCap = 64 * 1024 * 1024;
    // A header without end comes at this pace, up to its own cap: what a client reads before its
    // deadline is then bounded by the pace, not by how fast this machine is. A client that never
    // gives up reads past half the cap within two minutes.
    qint64 headerBytesPerSecond = 4 * 1024 * 1024;
    qint64 headerStreamCap = 256 * 1024 * 1024;

    // "METHOD /path" of every request, in order.
    QStringList requests;
    QList<QByteArray> bodies;
    // Bytes handed to the network: over every connection, and the most over one connection.
    qint64 bytesSent = 0;
    qint64 mostSentOnOneConnection = 0;

    QString base() const;
    static QByteArray ok(const QByteArray &body, const QByteArray &contentType = "text/html");
    static QByteArray status(const char *status);

private:
    // `bytesPerSecond` 0: as fast as the client takes it.
    void stream(QTcpSocket *socket, const QByteArray &head, const QByteArray &piece, qint64 cap,
                qint64 bytesPerSecond = 0);
};
