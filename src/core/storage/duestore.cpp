// SPDX-License-Identifier: MIT
#include "core/storage/duestore.h"

#include "core/base/columns.h"
#include "core/base/textforms.h"
#include "core/storage/fieldmap.h"

namespace {

namespace H = Column::DueChange;

// The name is wrapped in double quotes and nothing else is done to it.
QString col(const char *name)
{
    return u'"' + QLatin1String(name) + u'"';
}

// Maps a due item to the column that stores it. Licence maps to a column of the driver table;
// every other item maps to a vehicle column.
const char *columnOf(DueItem item)
{
    namespace V = Column::Vehicle;
    switch (item) {
    case DueItem::CompulsoryInsurance:
        return V::CompulsoryInsuranceDue;
    case DueItem::CommercialInsurance:
        return V::CommercialInsuranceDue;
    case DueItem::Inspection:
        return V::InspectionDue;
    case DueItem::ServiceDate:
        return V::ServiceDue;
    case DueItem::ServiceDistance:
        return V::ServiceDueKm;
    case DueItem::Licence:
        return Column::Driver::LicenceDue;
    }
    return nullptr;
}

const char *tableOf(Reminder::Owner owner)
{
    return owner == Reminder::Owner::Vehicle ? Table::Vehicles : Table::Drivers;
}

// This reverses columnOf(), but only among the items belonging to `owner`. An unrecognised name
// gives nullopt, and history() skips that row.
std::optional<DueItem> itemOfColumn(const QString &column, Reminder::Owner owner)
{
    for (DueItem item : {DueItem::CompulsoryInsurance, DueItem::CommercialInsurance, DueItem::Inspection,
                         DueItem::ServiceDate, DueItem::ServiceDistance, DueItem::Licence})
        if (isDriverItem(item) == (owner == Reminder::Owner::Driver) && column == QLatin1String(columnOf(item)))
            return item;
    return std::nullopt;
}

// The service distance is stored as a decimal number of km; every other item is stored as a day.
QVariant storedValue(DueItem item, const DueValue &value)
{
    return item == DueItem::ServiceDistance ? FieldForm::Decimal::stored(value.km) : FieldForm::Day::stored(value.day);
}

} // namespace

// One query is run per plate. It takes the odometer of that plate's latest fuel record that holds
// an integer, latest by date, then by ID. A plate with no such record is left out of the result.
// An empty list returns before any connection is opened.
QHash<QString, FixedDecimal> DueStore::latestReadings(const QStringList &plates) const
{
    namespace F = Column::Fuel;
    QHash<QString, FixedDecimal> readings;
    if (plates.isEmpty())
        return readings;
    Connection c(m_database);
    const QString sql = QLatin1String("SELECT ") + col(F::Odometer) + QLatin1String(" FROM ")
                        + quotedName(Table::FuelRecords) + QLatin1String(" WHERE ") + c.sameText(F::Plate)
                        + QLatin1String(" AND ") + c.holdsInteger(F::Odometer) + QLatin1String(" ORDER BY ")
                        + col(F::Date) + QLatin1String(" DESC, \"ID\" DESC LIMIT 1");
    for (const QString &plate : plates)
        c.select(sql, {plate}, Table::FuelRecords, [&](const StoredRow &row) {
            if (const StoredDecimal reading = row.decimal(0))
                readings.insert(plate, *reading);
        });
    return readings;
}

// This is a compare-and-set. The stored value is read, and the change goes ahead only if it still
// equals `before`. Otherwise the method returns false and nothing is written, so another user's
// newer value is never overwritten. The update and its history row are committed together.
bool DueStore::renew(qint64 ownerId, DueItem item, const DueValue &before, const DueValue &after,
                     const QString &userName, const QDateTime &when)
{
    Connection c(m_database);
    if (c.schemaVersion() < Since)
        refuseOlderLayout(c, dueItemText(item));
    const Reminder::Owner owner = isDriverItem(item) ? Reminder::Owner::Driver : Reminder::Owner::Vehicle;
    const char *table = tableOf(owner);
    const QString column = col(columnOf(item));
    // The transaction is started serialised on every engine. On the server, FOR UPDATE also locks
    // the row until the commit, so no one can change it between the read and the update.
    Transaction t(c, Transaction::Start::Serialised);
    QSqlQuery row = c.exec(QLatin1String("SELECT ") + column + QLatin1String(" FROM ") + quotedName(table)
                               + QLatin1String(" WHERE \"ID\" = ?") + QLatin1String(c.onServer() ? " FOR UPDATE" : ""),
                           {ownerId}, table);
    if (!Connection::next(row))
        return false;
    const QueryRow stored(row);
    // A distance is read as a decimal and a date is parsed from text. Each DueValue fills only its
    // own half, so the comparison with `before` is like for like.
    const DueValue now = item == DueItem::ServiceDistance ? DueValue{{}, stored.decimal(0)}
                                                          : DueValue{readStoredDate(stored.text(0)), {}};
    // The select is finished before the update runs on the same connection.
    row.finish();
    if (now != before)
        return false;
    c.exec(QLatin1String("UPDATE ") + quotedName(table) + QLatin1String(" SET ") + column
               + QLatin1String(" = ? WHERE \"ID\" = ?"),
           {storedValue(item, after), ownerId}, table);
    // The history row records the table name and the bare column name, which itemOfColumn() maps
    // back later, along with the before and after values in their text form.
    c.insert(QLatin1String("INSERT INTO ") + quotedName(Table::DueChanges) + u'(' + col(H::OwnerTable) + u','
                 + col(H::OwnerId) + u',' + col(H::Item) + u',' + col(H::Before) + u',' + col(H::After) + u','
                 + col(H::UserName) + u',' + col(H::When) + QLatin1String(") VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {QLatin1String(table), ownerId, QLatin1String(columnOf(item)), Stored::fromText(before.text()),
              Stored::fromText(after.text()), userName, storedDateTime(when)},
             Table::DueChanges);
    t.commit();
    return true;
}

// On an older layout, the result is empty rather than an error. Rows come in ID order, that is,
// the order they were inserted.
std::vector<DueChange> DueStore::history(Reminder::Owner owner, qint64 ownerId) const
{
    std::vector<DueChange> changes;
    Connection c(m_database);
    if (c.schemaVersion() < Since)
        return changes;
    c.select(QLatin1String("SELECT ") + col(H::Item) + u',' + col(H::Before) + u',' + col(H::After) + u','
                 + col(H::UserName) + u',' + col(H::When) + QLatin1String(" FROM ") + quotedName(Table::DueChanges)
                 + QLatin1String(" WHERE ") + c.sameText(H::OwnerTable) + QLatin1String(" AND ") + col(H::OwnerId)
                 + QLatin1String(" = ? ORDER BY \"ID\""),
             {QLatin1String(tableOf(owner)), ownerId}, Table::DueChanges, [&](const StoredRow &row) {
                 const std::optional<DueItem> item = itemOfColumn(row.text(0), owner);
                 if (!item)
                     return;
                 changes.push_back({*item, row.text(1), row.text(2), row.text(3), readStoredDateTime(row.text(4))});
             });
    return changes;
}

// This runs on the caller's connection, so the delete belongs to whatever transaction the caller
// has open. Below Since it does nothing.
void DueStore::removeHistoryIn(Connection &c, const char *ownerTable, qint64 ownerId)
{
    if (c.schemaVersion() < Since)
        return;
    c.exec(QLatin1String("DELETE FROM ") + quotedName(Table::DueChanges) + QLatin1String(" WHERE ")
               + c.sameText(H::OwnerTable) + QLatin1String(" AND ") + col(H::OwnerId) + QLatin1String(" = ?"),
           {QLatin1String(ownerTable), ownerId}, Table::DueChanges);
}
