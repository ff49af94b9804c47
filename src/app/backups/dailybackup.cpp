// SPDX-License-Identifier: MIT
#include "app/backups/dailybackup.h"

#include "core/services/fleetlog.h"
#include "core/base/error.h"

#include <QDateTime>
#include <QPointer>
#include <QThread>

DailyBackup::DailyBackup(const FleetLog &log, QObject *parent)
    : QObject(parent), m_log(log)
{}

DailyBackup::~DailyBackup()
{
    // Set before waiting, so the progress callback starts returning false and the thread queues no
    // finished signal to an object that is being destroyed.
    m_stop = true;
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

bool DailyBackup::isRunning() const
{
    return m_thread && m_thread->isRunning();
}

void DailyBackup::start()
{
    // m_thread is never reset, so a second start is ignored even after the first backup has
    // finished; each DailyBackup takes at most one backup.
    if (m_thread)
        return;
    m_thread = QThread::create([this] {
        QString problem, written;
        // Every exception is caught on the worker thread, because one that escaped the thread
        // function would end the program; its text reaches the window only through finished.
        try {
            const Backups::Daily daily =
                m_log.takeDailyBackup(QDateTime::currentDateTime(), [this](int done, int total) {
                    // Reported to the window's thread; the copy stops when the window goes.
                    QMetaObject::invokeMethod(
                        this, [this, done, total] { Q_EMIT progressed(done, total); }, Qt::QueuedConnection);
                    return !m_stop;
                });
            written = daily.written;
        } catch (const AppError &e) {
            problem = e.message();
        } catch (const std::exception &e) {
            problem = QString::fromUtf8(e.what());
        }
        if (!m_stop)
            QMetaObject::invokeMethod(
                this, [this, problem, written] { Q_EMIT finished(problem, written); }, Qt::QueuedConnection);
    });
    // Low priority, so the copy yields to the window's own thread.
    m_thread->start(QThread::LowPriority);
}
