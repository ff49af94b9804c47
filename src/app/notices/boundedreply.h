// SPDX-License-Identifier: MIT
// BoundedReply: a network reply held to a total deadline and a bound on its body. An idle
// time-out alone lets a server that drips a byte now and then keep a request alive for ever, and
// an unread reply buffers whatever the server sends.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>

class QNetworkReply;

class BoundedReply : public QObject {
    Q_OBJECT
public:
    enum class Breach { None, Deadline, TooLarge };

    // Takes `reply` over (it goes with this object) and starts the deadline now. The body is read
    // as it arrives; past `maxBody` bytes, or past the deadline, the reply is aborted.
    BoundedReply(QNetworkReply *reply, int deadlineMs, qint64 maxBody, QObject *parent = nullptr);

    QNetworkReply *reply() const { return m_reply; }
    bool isFinished() const { return m_finished; }
    // What the body held, never more than the bound; empty after a breach.
    const QByteArray &body() const { return m_body; }
    Breach breach() const { return m_breach; }
    // Ends the transfer now, e.g. because the program is closing.
    void abort();

Q_SIGNALS:
    // Once, however the request ended.
    void finished();

private:
    void take();
    void breached(Breach why);
    void end();

    QNetworkReply *m_reply;
    qint64 m_maxBody;
    QTimer m_deadline;
    QByteArray m_body;
    Breach m_breach = Breach::None;
    bool m_finished = false;
};
