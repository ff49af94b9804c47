// SPDX-License-Identifier: MIT
// The day's backup, taken on a thread of its own so that the window never waits for it.
#pragma once

#include "core/database.h"

#include <QObject>
#include <QString>

#include <atomic>

class QThread;

class DailyBackup : public QObject {
    Q_OBJECT
public:
    DailyBackup(Database database, QString folder, int keepDays, QObject *parent = nullptr);
    // A backup still running is stopped; its unfinished copy goes, nothing is left half-written.
    ~DailyBackup() override;

    void start();
    bool isRunning() const;

Q_SIGNALS:
    void progressed(int done, int total);
    // `problem` is empty when the backup was taken or none was needed; `written` names the file.
    void finished(const QString &problem, const QString &written);

private:
    Database m_database;
    bool m_onServer;
    QString m_folder;
    int m_keepDays;
    std::atomic<bool> m_stop{false};
    QThread *m_thread = nullptr;
};
