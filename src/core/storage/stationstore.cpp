// SPDX-License-Identifier: MIT
#include "core/storage/stationstore.h"

#include "core/base/columns.h"
#include "core/storage/fieldmaps.h"

namespace {

const QString &table()
{
    // Built once on the first call; C++ makes that first construction happen once even across
    // threads.
    static const QString name = quotedName(Table::Stations);
    return name;
}

void insertName(Connection &c, const QString &name)
{
    const FieldMap<PetrolStation> &fields = stationFields();
    // Runs on the caller's connection and transaction; exec is enough because no ID is needed.
    c.exec(fields.insertSql(c.schemaVersion()), fields.insertValues({0, name}, c.schemaVersion()), Table::Stations);
}

} // namespace

QList<PetrolStation> StationStore::all() const
{
    Connection c(m_database);
    const auto &selection = stationFields().selection(c.schemaVersion());
    // IDs are auto-numbered, so ordering by ID lists stations in the order they were added.
    QSqlQuery q = c.exec(selection.sql() + QLatin1String(" ORDER BY \"ID\""), {}, Table::Stations);
    const QueryRow row(q);
    QList<PetrolStation> stations;
    while (Connection::next(q))
        stations.append(selection.read(row));
    return stations;
}

bool StationStore::contains(const QString &name) const
{
    Connection c(m_database);
    // sameText() compares letter case aside, and LIMIT 1 stops at the first match.
    QSqlQuery q = c.exec(QLatin1String("SELECT 1 FROM ") + table() + QLatin1String(" WHERE ")
                             + c.sameText(Column::Station::Name) + QLatin1String(" LIMIT 1"),
                         {name}, Table::Stations);
    return Connection::next(q);
}

qint64 StationStore::add(const QString &name)
{
    Connection c(m_database);
    Transaction t(c);
    const FieldMap<PetrolStation> &fields = stationFields();
    // No check for an existing name: adding a listed name stores a second row, and remove() then
    // deletes both.
    const qint64 id = c.insert(fields.insertSql(c.schemaVersion()), fields.insertValues({0, name}, c.schemaVersion()),
                               Table::Stations);
    t.commit();
    return id;
}

void StationStore::remove(const QString &name)
{
    Connection c(m_database);
    Transaction t(c);
    c.exec(QLatin1String("DELETE FROM ") + table() + QLatin1String(" WHERE ") + c.sameText(Column::Station::Name),
           {name}, Table::Stations);
    t.commit();
}

void StationStore::registerName(Connection &c, const QString &name)
{
    QSqlQuery known = c.exec(QLatin1String("SELECT 1 FROM ") + table() + QLatin1String(" WHERE ")
                                 + c.sameText(Column::Station::Name) + QLatin1String(" LIMIT 1"),
                             {name}, Table::Stations);
    // The check and the insert both run inside the caller's transaction; finish() frees the result
    // before the insert reuses the connection.
    const bool isKnown = Connection::next(known);
    known.finish();
    if (!isKnown)
        insertName(c, name);
}
