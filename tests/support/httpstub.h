// A loopback HTTP server for tests: canned replies by path; a path can also close the connection
// unanswered or never answer at all.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QTcpServer>

class HttpStub : public QTcpServer {
public:
    HttpStub();

    // A whole HTTP reply for the path ("/getip.asp"); "*" answers any path without its own.
    QHash<QByteArray, QByteArray> replies;
    QByteArray closeUnanswered = "close"; // a reply with this text closes the connection
    QByteArray neverAnswer = "hang";      // a reply with this text keeps the connection silent
    QHash<QByteArray, int> delaysMs;      // a path answered only after this long

    // "METHOD /path" of every request, in order.
    QStringList requests;
    QList<QByteArray> bodies;

    QString base() const;
    static QByteArray ok(const QByteArray &body, const QByteArray &contentType = "text/html");
    static QByteArray status(const char *status);
};
