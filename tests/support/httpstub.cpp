// SPDX-License-Identifier: MIT
#include "support/httpstub.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <memory>

// Serves each loopback connection by buffering its bytes until a whole request (header plus
// Content-Length body) has arrived, logging it into requests and bodies, then picking a reply from
// replies by path. Certain reply texts switch the connection into another mode instead: silence,
// an endless body or header through stream(), a dripping body, or a close without an answer. A
// bytesWritten handler on each socket adds what is sent to a total and to that connection's own
// count. Each connection's buffer lives until its socket disconnects.
HttpStub::HttpStub()
{
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *s = nextPendingConnection()) {
            auto *buffer = new QByteArray;
            // This connection's byte count lives in the lambda's own mutable capture, so each
            // socket keeps a separate running total beside the shared bytesSent.
            connect(s, &QTcpSocket::bytesWritten, this, [this, sent = qint64(0)](qint64 n) mutable {
                sent += n;
                bytesSent += n;
                mostSentOnOneConnection = std::max(mostSentOnOneConnection, sent);
            });
            connect(s, &QTcpSocket::disconnected, s, [s, buffer] {
                delete buffer;
                s->deleteLater();
            });
            connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
                *buffer += s->readAll();
                // Nothing is parsed until the blank line ending the header has arrived; a partial
                // header waits for the next readyRead.
                const qsizetype headerEnd = buffer->indexOf("\r\n\r\n");
                if (headerEnd < 0)
                    return;
                const QByteArray head = buffer->left(headerEnd);
                // Without a Content-Length line the body is taken as empty; the header name is
                // matched in any case, and mid(15) skips the 15 characters of "content-length:".
                qsizetype length = 0;
                for (const QByteArray &line : head.split('\n'))
                    if (line.toLower().startsWith("content-length:"))
                        length = line.mid(15).trimmed().toLongLong();
                // For a header ending at 100 with Content-Length 20, the request is complete only
                // once 124 bytes (100, plus 4 for the blank line, plus 20) are buffered.
                if (buffer->size() < headerEnd + 4 + length)
                    return;
                const QList<QByteArray> first = head.left(head.indexOf('\r')).split(' ');
                const QByteArray method = first.value(0), path = first.value(1);
                requests << QString::fromLatin1(method + ' ' + path);
                bodies << buffer->mid(headerEnd + 4, length);
                // Clearing lets the next request on the same connection be parsed from its start.
                buffer->clear();
                // A path's own reply comes first, then the "*" reply, then a 404 with an empty
                // body.
                const QByteArray reply = replies.value(path, replies.value("*", status("404 Not Found")));
                // The request was already logged above; the connection just never gets a byte
                // back.
                if (reply == neverAnswer)
                    return;
                if (reply == endlessBody) {
                    stream(s, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n",
                           QByteArray(64 * 1024, 'x'), streamCap);
                    return;
                }
                if (reply == hugeHeader) {
                    QByteArray lines;
                    while (lines.size() < 64 * 1024)
                        lines += "X-Filler: " + QByteArray(1000, 'a') + "\r\n";
                    stream(s, "HTTP/1.1 200 OK\r\n", lines, headerStreamCap, headerBytesPerSecond);
                    return;
                }
                if (reply == drip) {
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n");
                    auto *timer = new QTimer(s);
                    connect(timer, &QTimer::timeout, s, [s] { s->write("x"); });
                    timer->start(dripMs);
                    return;
                }
                auto answer = [s, reply, method, this] {
                    if (reply != closeUnanswered)
                        s->write(method == "HEAD" ? reply.left(reply.indexOf("\r\n\r\n") + 4) : reply);
                    s->disconnectFromHost();
                };
                // The delayed answer has the socket as its context, so it is dropped if the socket
                // is deleted first.
                if (const int delay = delaysMs.value(path); delay > 0)
                    QTimer::singleShot(delay, s, answer);
                else
                    answer();
            });
        }
    });
    listen(QHostAddress::LocalHost);
}

// Writes the head once, then keeps the socket's write queue topped up with copies of piece until
// cap bytes of pieces have gone out, and closes once all are flushed; the pump runs on each
// bytesWritten and, when paced, on a 10 ms timer.
void HttpStub::stream(QTcpSocket *s, const QByteArray &head, const QByteArray &piece, qint64 cap, qint64 bytesPerSecond)
{
    s->write(head);
    // Shared, because the pump is copied into both connections and both copies must count toward
    // one total.
    auto streamed = std::make_shared<qint64>(0);
    QElapsedTimer clock;
    clock.start();
    auto pump = [s, piece, streamed, cap, bytesPerSecond, clock] {
        // With pacing the allowance grows with elapsed time: at 4 MiB/s it is 1 MiB after 250 ms,
        // and never more than cap.
        const qint64 allowed = bytesPerSecond > 0 ? std::min(cap, bytesPerSecond * clock.elapsed() / 1000) : cap;
        // At most about four pieces wait in the socket's queue, so memory stays bounded however
        // slowly the client reads.
        while (*streamed < allowed && s->bytesToWrite() < 4 * piece.size()) {
            s->write(piece);
            *streamed += piece.size();
        }
        if (*streamed >= cap && s->bytesToWrite() == 0)
            s->disconnectFromHost();
    };
    connect(s, &QTcpSocket::bytesWritten, s, pump);
    if (bytesPerSecond > 0) {
        auto *pace = new QTimer(s);
        connect(pace, &QTimer::timeout, s, pump);
        pace->start(10);
    }
    pump();
}

QString HttpStub::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(serverPort());
}

QByteArray HttpStub::ok(const QByteArray &body, const QByteArray &contentType)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: " + contentType + "\r\nContent-Length: " + QByteArray::number(body.size())
           + "\r\nConnection: close\r\n\r\n" + body;
}

QByteArray HttpStub::status(const char *status)
{
    return QByteArray("HTTP/1.1 ") + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}
