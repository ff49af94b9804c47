#include "httpstub.h"

#include <QTcpSocket>
#include <QTimer>

HttpStub::HttpStub()
{
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *s = nextPendingConnection()) {
            auto *buffer = new QByteArray;
            connect(s, &QTcpSocket::disconnected, s, [s, buffer] {
                delete buffer;
                s->deleteLater();
            });
            connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
                *buffer += s->readAll();
                const qsizetype headerEnd = buffer->indexOf("\r\n\r\n");
                if (headerEnd < 0)
                    return;
                const QByteArray head = buffer->left(headerEnd);
                qsizetype length = 0;
                for (const QByteArray &line : head.split('\n'))
                    if (line.toLower().startsWith("content-length:"))
                        length = line.mid(15).trimmed().toLongLong();
                if (buffer->size() < headerEnd + 4 + length)
                    return;
                const QList<QByteArray> first = head.left(head.indexOf('\r')).split(' ');
                const QByteArray method = first.value(0), path = first.value(1);
                requests << QString::fromLatin1(method + ' ' + path);
                bodies << buffer->mid(headerEnd + 4, length);
                buffer->clear();
                const QByteArray reply = replies.value(path, replies.value("*", status("404 Not Found")));
                if (reply == neverAnswer)
                    return;
                auto answer = [s, reply, method, this] {
                    if (reply != closeUnanswered)
                        s->write(method == "HEAD" ? reply.left(reply.indexOf("\r\n\r\n") + 4) : reply);
                    s->disconnectFromHost();
                };
                if (const int delay = delaysMs.value(path); delay > 0)
                    QTimer::singleShot(delay, s, answer);
                else
                    answer();
            });
        }
    });
    listen(QHostAddress::LocalHost);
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
