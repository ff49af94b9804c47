// SPDX-License-Identifier: MIT
// 标记完成: the new day (or service reading) of a reminder, with the values it had before.
#pragma once

#include "core/log/reminders.h"

#include <QDialog>

#include <vector>

class DatePicker;
class QLineEdit;

class RenewDialog : public QDialog {
    Q_OBJECT
public:
    RenewDialog(const Reminder &reminder, const std::vector<DueChange> &history, QWidget *parent = nullptr);

    // What was entered; empty when the reading typed is no number.
    DueValue next() const;

private:
    void accept() override;

    const Reminder m_reminder;
    DatePicker *m_dayPicker = nullptr;
    QLineEdit *m_kmEdit = nullptr;
};
