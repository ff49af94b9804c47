// SPDX-License-Identifier: MIT
// What the reminders read beside the registers, and a due value renewed with its earlier one kept.
#pragma once

#include "core/log/reminders.h"
#include "core/storage/database.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>

#include <vector>

class DueStore {
public:
    explicit DueStore(Database &database) : m_database(database) {}

    // Each plate's reading of its latest refuelling (by day) whose reading can be read; a plate
    // without one is left out. Keys as given.
    QHash<QString, FixedDecimal> latestReadings(const QStringList &plates) const;

    // The value of `item` on the vehicle or driver row `ownerId` goes from `before` to `after`,
    // and `before` is kept in its history: both or neither. False when the row is gone or no longer
    // holds `before` (another workstation changed it). Throws AppError on an older layout.
    bool renew(qint64 ownerId, DueItem item, const DueValue &before, const DueValue &after, const QString &userName,
               const QDateTime &when);
    // The row's earlier values, oldest first; none on a layout from before they were kept.
    std::vector<DueChange> history(Reminder::Owner owner, qint64 ownerId) const;

    // The history of a register row, deleted inside its store's write.
    static void removeHistoryIn(Connection &c, const char *ownerTable, qint64 ownerId);

    // The layout version that keeps due days.
    static constexpr int Since = 5;

private:
    Database &m_database;
};
