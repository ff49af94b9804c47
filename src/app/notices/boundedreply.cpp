// SPDX-License-Identifier: MIT
#include "app/notices/boundedreply.h"

#include <QNetworkReply>

#include <algorithm>

// Takes over the reply as its child and bounds it by a deadline and a body size. finished is
// emitted once, whether the reply ended normally or was aborted after a breach.
BoundedReply::BoundedReply(QNetworkReply *reply, int deadlineMs, qint64 maxBody, QObject *parent)
    : QObject(parent), m_reply(reply), m_maxBody(maxBody)
{
    m_reply->setParent(this);
    // Qt's own buffer stays small; the body collects here, where it is counted.
    m_reply->setReadBufferSize(std::clamp<qint64>(maxBody + 1, 1, 64 * 1024));
    connect(m_reply, &QNetworkReply::readyRead, this, &BoundedReply::take);
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        // HEAD is exempt because its reported size describes a body that never arrives.
        if (m_reply->operation() != QNetworkAccessManager::HeadOperation && (received > m_maxBody || total > m_maxBody))
            breached(Breach::TooLarge);
    });
    connect(m_reply, &QNetworkReply::finished, this, &BoundedReply::end);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] { breached(Breach::Deadline); });
    m_deadline.start(deadlineMs);
    // An already-finished reply still ends through the queue, so the caller can connect finished
    // first.
    if (m_reply->isFinished())
        QMetaObject::invokeMethod(this, &BoundedReply::end, Qt::QueuedConnection);
}

void BoundedReply::abort()
{
    if (!m_finished)
        m_reply->abort();
}

void BoundedReply::take()
{
    if (m_breach != Breach::None || !m_reply->isOpen())
        return;
    // Reads at most one byte past the cap, which is enough to detect excess. For example, with a
    // cap of 10 and 8 bytes held, up to 3 are read.
    m_body += m_reply->read(m_maxBody + 1 - m_body.size());
    if (m_body.size() > m_maxBody)
        breached(Breach::TooLarge);
}

void BoundedReply::breached(Breach why)
{
    if (m_finished || m_breach != Breach::None)
        return;
    m_breach = why;
    m_body.clear();
    // squeeze() frees the dropped body's memory as well.
    m_body.squeeze();
    m_reply->abort();
}

void BoundedReply::end()
{
    if (m_finished)
        return;
    take();
    m_finished = true;
    m_deadline.stop();
    Q_EMIT finished();
}
