// SPDX-License-Identifier: MIT
#include "app/backups/dailybackup.h"

#include "core/backups.h"
#include "core/databasecopy.h"
#include "core/error.h"

#include <QDateTime>
#include <QPointer>
#include <QThread>

DailyBackup::DailyBackup(Database database, QString folder, int keepDays, QObject *parent)
    : QObject(parent), m_database(std::move(database)), m_onServer(m_database.settings().onServer()),
      m_folder(std::move(folder)), m_keepDays(keepDays)
{}

DailyBackup::~DailyBackup()
{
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
    if (m_thread)
        return;
    m_thread = QThread::create([this] {
        QString problem, written;
        try {
            // A file is copied page by page; a shared database's rows go to a file of their own.
            const Backups::Copier copy = [this](const QString &target, const Backups::Progress &progress) {
                if (!m_onServer) {
                    Backups::copyDatabase(m_database.path(), target, progress);
                    return;
                }
                DatabaseCopy::backUp(m_database, target, [&](qint64 done, qint64 total) {
                    const double scale = total > 1000000 ? double(total) / 1000000 : 1;
                    return progress(int(double(done) / scale), int(double(total) / scale));
                });
            };
            const Backups::Daily daily = Backups::takeDaily(
                copy, m_folder, m_keepDays, QDateTime::currentDateTime(), [this](int done, int total) {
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
    m_thread->start(QThread::LowPriority);
}
