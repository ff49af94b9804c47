// SPDX-License-Identifier: MIT
// The day's backup, taken on a thread of its own so that the window never waits for it.
#pragma once


#include <QObject>
#include <QString>

#include <atomic>

class FleetLog;
class QThread;

class DailyBackup : public QObject {
    Q_OBJECT
public:
    explicit DailyBackup(const FleetLog &log, QObject *parent = nullptr);
    // A backup still running is stopped; its unfinished copy goes, nothing is left half-written.
    ~DailyBackup() override;

    void start();
    bool isRunning() const;

Q_SIGNALS:
    void progressed(int done, int total);
    // `problem` is empty when the backup was taken or none was needed; `written` names the file.
    void finished(const QString &problem, const QString &written);

private:
    const FleetLog &m_log;
    std::atomic<bool> m_stop{false};
    QThread *m_thread = nullptr;
};
