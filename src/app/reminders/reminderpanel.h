// SPDX-License-Identifier: MIT
// The home page's 到期提醒 after a login: what is overdue (red) or comes due soon, a double click
// opening the vehicle or driver, 标记完成 renewing the selected one's day or reading.
#pragma once

#include "core/log/reminders.h"

#include <QGroupBox>

class FigureTable;
class FleetLog;
class QModelIndex;
class QPushButton;

class ReminderPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit ReminderPanel(FleetLog &log, QWidget *parent = nullptr);

    // Reads the reminders again; the panel follows the registers and the records by itself while
    // it is shown.
    void refresh();
    const ReminderTable &reminders() const { return m_table; }

Q_SIGNALS:
    void opened(const Reminder &reminder);
    // After each reading: how many reminders, how many of them overdue.
    void counted(int total, int overdue);

private:
    void markSelectedDone();
    void openRow(const QModelIndex &index);
    void followChanges();

    FleetLog &m_log;
    ReminderTable m_table;
    FigureTable *m_grid;
    QPushButton *m_markDoneButton;
};
