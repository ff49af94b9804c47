// SPDX-License-Identifier: MIT
#include "app/fuel/flagscan.h"

#include "core/base/error.h"

#include <QThread>

FlagScan::~FlagScan()
{
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

void FlagScan::start(const QString &plate, std::optional<DayRange> days)
{
    m_next = Asked{plate, days};
    ++m_asked;
    // One scan at a time: listings asked for in quick succession do not pile threads up.
    if (!m_thread)
        runNext();
}

void FlagScan::runNext()
{
    const Asked asked = *std::exchange(m_next, std::nullopt);
    const quint64 serial = m_asked;
    m_thread = QThread::create([this, asked, serial] {
        std::vector<SuspiciousFill> flags;
        try {
            flags = m_log.vehicleFlags(asked.plate, asked.days);
        } catch (const AppError &) {
            // The listing itself tells what is wrong with the database; the marks simply stay away.
        }
        QMetaObject::invokeMethod(
            this, [this, serial, plate = asked.plate, flags = std::move(flags)] { finish(serial, plate, flags); },
            Qt::QueuedConnection);
    });
    m_thread->start(QThread::LowPriority);
}

void FlagScan::finish(quint64 serial, const QString &plate, const std::vector<SuspiciousFill> &flags)
{
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    if (serial == m_asked)
        Q_EMIT found(plate, flags);
    if (m_next)
        runNext();
}
