// SPDX-License-Identifier: MIT
#include "core/services/changenotifier.h"

ChangeNotifier::Batch::Batch(ChangeNotifier &notifier) : m_notifier(notifier)
{
    const QMutexLocker lock(&m_notifier.m_mutex);
    // Batches nest. Only their number is kept, and changes are held back while it is above zero.
    ++m_notifier.m_batches;
}

ChangeNotifier::Batch::~Batch()
{
    QStringList order;
    int what = 0;
    {
        const QMutexLocker lock(&m_notifier.m_mutex);
        // An inner batch closing only lowers the count. The outermost one takes the gathered
        // plates and flags under the lock and clears them. It emits after the lock is released, so
        // a slot that tells a change or opens a batch does not wait on the mutex.
        if (--m_notifier.m_batches > 0)
            return;
        std::swap(order, m_notifier.m_plateOrder);
        m_notifier.m_plates.clear();
        std::swap(what, m_notifier.m_what);
    }
    m_notifier.emitChanges(what);
    for (const QString &plate : std::as_const(order))
        Q_EMIT m_notifier.recordsChanged(plate);
}

void ChangeNotifier::tellRecords(const QString &plate)
{
    {
        const QMutexLocker lock(&m_mutex);
        if (m_batches > 0) {
            // Plates are matched without case, but the spelling told first is the one emitted.
            if (!m_plates.contains(plate.toUpper())) {
                m_plates.insert(plate.toUpper());
                m_plateOrder << plate;
            }
            return;
        }
    }
    Q_EMIT recordsChanged(plate);
}

void ChangeNotifier::tell(What what)
{
    {
        const QMutexLocker lock(&m_mutex);
        if (m_batches > 0) {
            // Flags gather bit by bit, so Vehicles told twice during a batch emits vehiclesChanged
            // once.
            m_what |= int(what);
            return;
        }
    }
    emitChanges(int(what));
}

void ChangeNotifier::tellReplaced()
{
    Q_EMIT databaseReplaced();
}

void ChangeNotifier::emitChanges(int what)
{
    // Registers first: a view of records may look up the vehicle they belong to.
    if (what & int(What::Vehicles))
        Q_EMIT vehiclesChanged();
    if (what & int(What::Drivers))
        Q_EMIT driversChanged();
    if (what & int(What::Stations))
        Q_EMIT stationsChanged();
    if (what & int(What::Users))
        Q_EMIT usersChanged();
}
