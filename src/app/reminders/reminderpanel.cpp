// SPDX-License-Identifier: MIT
#include "app/reminders/reminderpanel.h"

#include "app/reminders/renewdialog.h"
#include "core/services/fleetlog.h"
#include "ui/desktop.h"
#include "ui/figuretable.h"
#include "ui/guard.h"
#include "ui/rightsgate.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QVBoxLayout>

ReminderPanel::ReminderPanel(FleetLog &log, QWidget *parent)
    : QGroupBox(QStringLiteral("到期提醒"), parent), m_log(log)
{
    setObjectName(QStringLiteral("reminderPanel"));
    m_grid = new FigureTable;
    m_grid->setObjectName(QStringLiteral("reminderGrid"));
    m_grid->setToolTip(QStringLiteral("双击打开车辆或驾驶员"));
    m_markDoneButton = new QPushButton(QStringLiteral("标记完成"));
    m_markDoneButton->setObjectName(QStringLiteral("markDoneButton"));
    m_markDoneButton->setToolTip(QStringLiteral("输入选定提醒的新日期或新里程"));
    (new RightsGate(m_log, this))->guard(m_markDoneButton, Right::ManageRegisters);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_markDoneButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    connect(m_grid, &QTableView::doubleClicked, this, guardedSlot(this, &ReminderPanel::openRow));
    connect(m_markDoneButton, &QPushButton::clicked, this, guardedSlot(this, &ReminderPanel::markSelectedDone));
    // A vehicle's new reading moves its service reminder; a changed register or a restored log
    // changes any.
    for (auto signal : {&ChangeNotifier::vehiclesChanged, &ChangeNotifier::driversChanged,
                        &ChangeNotifier::databaseReplaced})
        connect(&m_log.changes(), signal, this, guardedSlot(this, &ReminderPanel::followChanges));
    connect(&m_log.changes(), &ChangeNotifier::recordsChanged, this,
            guardedSlot(this, &ReminderPanel::followChanges));
}

// The table is built anew from the log each time; rows refers into m_table, which the two
// callbacks below read by grid row.
void ReminderPanel::refresh()
{
    m_table = ReminderTable(m_log.reminders());
    const std::vector<Reminder> &rows = m_table.reminders();
    m_grid->fill(
        m_table,
        [&rows](int column, int row) -> QVariant {
            const Reminder &r = rows[std::size_t(row)];
            // Only the Due and Remaining columns get a number: kilometres for a reminder by
            // distance, otherwise the Julian day and the days left. Any other column gets an empty
            // QVariant.
            if (column != ReminderCol::Due && column != ReminderCol::Remaining)
                return {};
            if (r.byDistance())
                return column == ReminderCol::Due ? r.dueKm->toDouble() : r.kmLeft.toDouble();
            return column == ReminderCol::Due ? QVariant(r.due.toJulianDay()) : QVariant(r.daysLeft);
        },
        [&rows](int, int row) { return rows[std::size_t(row)].overdue() ? QColor(Qt::red) : QColor(); });
    // Sizes are set after filling, so the columns fit the new contents; the last column takes what
    // width is left.
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // Emitted on every refresh, including the one after 标记完成.
    Q_EMIT counted(m_table.rowCount(), m_table.overdueCount());
}

void ReminderPanel::followChanges()
{
    // A hidden panel skips the reading, and changes made meanwhile are not kept, so it is brought
    // up to date by the next refresh().
    if (!isHidden())
        refresh();
}

void ReminderPanel::openRow(const QModelIndex &index)
{
    // The grid's row is turned into a row of m_table; a negative result means none, and nothing is
    // opened.
    const int row = m_grid->tableRow(index.row());
    if (row >= 0)
        Q_EMIT opened(m_table.reminders()[std::size_t(row)]);
}

void ReminderPanel::markSelectedDone()
{
    const QModelIndexList picked = m_grid->selectionModel()->selectedRows();
    // The first selected row is taken, and with no selection the current index's row.
    const int row = picked.isEmpty() ? m_grid->tableRow(m_grid->currentIndex().row())
                                     : m_grid->tableRow(picked.first().row());
    if (row < 0) {
        Desktop::instance().message(QStringLiteral("请先选择一条提醒"));
        return;
    }
    // Copied, because the refresh() below replaces m_table and the vector the row lies in.
    const Reminder reminder = m_table.reminders()[std::size_t(row)];
    // The owner's earlier due changes are passed for the history list, and the dialog is centred
    // on the panel's window.
    RenewDialog dialog(reminder, m_log.dueChanges(reminder.owner, reminder.ownerId), window());
    if (Desktop::instance().runModal(dialog) != QDialog::Accepted)
        return;
    // The panel is refreshed whether the change was stored or not; a failure is only told.
    const Result<void> done = m_log.markDone(reminder, dialog.next());
    if (!done)
        Desktop::instance().message(done.message());
    refresh();
}
