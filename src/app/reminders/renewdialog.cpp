// SPDX-License-Identifier: MIT
#include "app/reminders/renewdialog.h"

#include "core/base/textforms.h"
#include "core/log/fuelrecordrules.h"
#include "ui/datepicker.h"
#include "ui/desktop.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

// Only one input is made, the reading box for a reminder by distance or else the date picker; the
// other stays null, which next() and accept() use to tell which one was made.
RenewDialog::RenewDialog(const Reminder &reminder, const std::vector<DueChange> &history, QWidget *parent)
    : QDialog(parent), m_reminder(reminder)
{
    setObjectName(QStringLiteral("renewDialog"));
    setWindowTitle(QStringLiteral("标记完成"));
    auto *form = new QFormLayout(this);
    form->addRow(ownerText(reminder.owner) + QStringLiteral("："), new QLabel(reminder.name));
    form->addRow(dueItemText(reminder.item) + QStringLiteral("："),
                 new QLabel(dueText(reminder) + QStringLiteral("（") + remainingText(reminder) + QStringLiteral("）")));
    if (reminder.byDistance()) {
        m_kmEdit = new QLineEdit;
        m_kmEdit->setObjectName(QStringLiteral("nextKmEdit"));
        form->addRow(QStringLiteral("新的保养里程(公里)："), m_kmEdit);
    } else {
        m_dayPicker = new DatePicker;
        m_dayPicker->setObjectName(QStringLiteral("nextDayPicker"));
        // Insurance and the inspection come round once a year.
        m_dayPicker->setDate(reminder.due.addYears(1));
        form->addRow(QStringLiteral("新的到期日期："), m_dayPicker);
    }
    auto *earlier = new QListWidget;
    earlier->setObjectName(QStringLiteral("historyList"));
    // The owner's history covers every item, so only the changes to this reminder's item are
    // listed.
    for (const DueChange &change : history)
        if (change.item == reminder.item)
            earlier->addItem(QStringLiteral("%1 → %2（%3，%4）")
                                 .arg(change.before.isEmpty() ? QStringLiteral("未设置") : change.before, change.after,
                                      change.userName, storedDateTime(change.when)));
    // Held to 96 px, so a long history scrolls instead of growing the dialog.
    earlier->setMaximumHeight(96);
    form->addRow(QStringLiteral("以往记录："), earlier);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    // Bound to the overridden accept(), so OK passes through the reading check below.
    connect(buttons, &QDialogButtonBox::accepted, this, &RenewDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &RenewDialog::reject);
    form->addRow(buttons);
}

DueValue RenewDialog::next() const
{
    // A day reminder gives the picked day and no reading; otherwise the day is empty and the
    // reading is whatever readDecimalBox makes of the typed text.
    if (m_dayPicker)
        return {m_dayPicker->date(), {}};
    return {{}, readDecimalBox(m_kmEdit->text())};
}

void RenewDialog::accept()
{
    // Only a reading is checked; a picked day is always taken. The message tells an empty box
    // apart from text that is no number, and the dialog stays open with the focus back in the box.
    if (m_kmEdit && !next().km) {
        const QString typed = trimText(m_kmEdit->text());
        Desktop::instance().message(typed.isEmpty() ? QStringLiteral("请输入新的保养里程")
                                                    : badNumberMessage(QStringLiteral("保养里程"), typed));
        m_kmEdit->setFocus();
        return;
    }
    QDialog::accept();
}
