// SPDX-License-Identifier: MIT
#include "core/storage/driverstore.h"

#include "core/storage/columns.h"
#include "core/storage/fieldmaps.h"
#include "core/storage/registerrows.h"

namespace {

// Photos are keyed by the driver's identity-card number, the same key that readPhoto and
// storePhoto are given below.
constexpr PhotoTable Photos{Table::DriverPhotos, Column::Photo::DriverKey};

const FieldMap<Driver> &fields()
{
    return driverFields();
}

// This builds a clause with one placeholder for the identity card, compared through sameText. When
// several rows share a card, the lowest ID wins, so find() and change() always pick the same row.
QString firstWithIdentityCard(const Connection &c)
{
    return QLatin1String(" WHERE ") + c.sameText(Column::Driver::IdentityCard) + QLatin1String(" ORDER BY ")
           + quotedName(Column::Id) + QLatin1String(" LIMIT 1");
}

} // namespace

// The selection depends on the schema version, so an older layout reads only the columns it has.
// Rows are returned in ID order.
QList<Driver> DriverStore::all() const
{
    Connection c(m_database);
    const auto &selection = fields().selection(c.schemaVersion());
    QSqlQuery q = c.exec(selection.sql() + QLatin1String(" ORDER BY ") + quotedName(Column::Id), {}, Table::Drivers);
    const QueryRow row(q);
    QList<Driver> drivers;
    while (Connection::next(q))
        drivers.append(selection.read(row));
    return drivers;
}

// Returns the lowest-ID driver with this identity card, or nullopt when no row matches.
std::optional<Driver> DriverStore::find(const QString &identityCard) const
{
    Connection c(m_database);
    const auto &selection = fields().selection(c.schemaVersion());
    QSqlQuery q = c.exec(selection.sql() + firstWithIdentityCard(c), {identityCard}, Table::Drivers);
    if (!Connection::next(q))
        return std::nullopt;
    return selection.read(QueryRow(q));
}

std::optional<Photo> DriverStore::photo(const QString &identityCard) const
{
    Connection c(m_database);
    return readPhoto(c, Photos, identityCard);
}

// The check, the insert and any photo all run in one transaction that is committed last. If any of
// them throws, the commit is never reached. The returned ID is the one the insert produced.
qint64 DriverStore::add(const Driver &driver, const std::optional<Photo> &photo)
{
    Connection c(m_database);
    Transaction t(c);
    fields().checkKept(c, driver);
    const qint64 id = c.insert(fields().insertSql(c.schemaVersion()), fields().insertValues(driver, c.schemaVersion()),
                               Table::Drivers);
    if (photo)
        storePhoto(c, Photos, driver.identityCard, *photo);
    t.commit();
    return id;
}

// The row is found by identity card. If there is none, the method returns false before anything is
// written, and the photo is ignored.
bool DriverStore::change(const Driver &driver, const std::optional<Photo> &photo)
{
    Connection c(m_database);
    Transaction t(c);
    QSqlQuery first = c.exec(QLatin1String("SELECT ") + quotedName(Column::Id) + QLatin1String(" FROM ")
                                 + quotedName(Table::Drivers) + firstWithIdentityCard(c),
                             {driver.identityCard}, Table::Drivers);
    if (!Connection::next(first))
        return false;
    const qint64 id = Stored::integer(first.value(0));
    // The select is finished before the update runs on the same connection.
    first.finish();
    fields().checkKept(c, driver);
    // The row's ID is appended after the update values, to fill the single placeholder in the
    // WHERE clause.
    c.exec(QLatin1String("UPDATE ") + quotedName(Table::Drivers) + QLatin1String(" SET ")
               + fields().assignments(c.schemaVersion()) + QLatin1String(" WHERE ") + quotedName(Column::Id)
               + QLatin1String(" = ?"),
           fields().updateValues(driver, c.schemaVersion()) << id, Table::Drivers);
    if (photo)
        storePhoto(c, Photos, driver.identityCard, *photo);
    t.commit();
    return true;
}
