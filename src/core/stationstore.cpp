// SPDX-License-Identifier: MIT
#include "core/stationstore.h"

#include "core/columns.h"

namespace {

// The quoted name is built once, on the first call, and reused by every query of the store.
const QString &table()
{
    static const QString name = quotedName(Table::Stations);
    return name;
}

const QString &nameColumn()
{
    static const QString name = quotedName(Column::Station::Name);
    return name;
}

} // namespace

// Each row becomes a PetrolStation of its ID and name, in ID order; an empty table gives an empty
// list.
QList<PetrolStation> StationStore::all() const
{
    Connection c(m_database);
    QSqlQuery q = c.exec(QLatin1String("SELECT \"ID\", ") + nameColumn() + QLatin1String(" FROM ") + table()
                             + QLatin1String(" ORDER BY \"ID\""),
                         {}, Table::Stations);
    QList<PetrolStation> stations;
    while (Connection::next(q))
        stations.append({Stored::integer(q.value(0)), Stored::text(q.value(1))});
    return stations;
}

// The name is matched with the comparison Connection::sameText builds, and LIMIT 1 stops at the
// first match.
bool StationStore::contains(const QString &name) const
{
    Connection c(m_database);
    QSqlQuery q = c.exec(QLatin1String("SELECT 1 FROM ") + table() + QLatin1String(" WHERE ")
                             + c.sameText(Column::Station::Name) + QLatin1String(" LIMIT 1"),
                         {name}, Table::Stations);
    return Connection::next(q);
}

// The insert commits in its own transaction, and the new row's ID from Connection::insert is
// returned.
qint64 StationStore::add(const QString &name)
{
    Connection c(m_database);
    Transaction t(c);
    const qint64 id = c.insert(QLatin1String("INSERT INTO ") + table() + QLatin1String(" (") + nameColumn()
                                   + QLatin1String(") VALUES (?)"),
                               {name}, Table::Stations);
    t.commit();
    return id;
}

// Every row whose name matches under sameText is deleted, not only the first.
void StationStore::remove(const QString &name)
{
    Connection c(m_database);
    Transaction t(c);
    c.exec(QLatin1String("DELETE FROM ") + table() + QLatin1String(" WHERE ") + c.sameText(Column::Station::Name),
           {name}, Table::Stations);
    t.commit();
}

// The caller's connection is used, with no transaction of its own, so the lookup and insert join
// whatever the caller has open.
void StationStore::registerName(Connection &c, const QString &name)
{
    QSqlQuery known = c.exec(QLatin1String("SELECT 1 FROM ") + quotedName(Table::Stations) + QLatin1String(" WHERE ")
                                 + c.sameText(Column::Station::Name) + QLatin1String(" LIMIT 1"),
                             {name}, Table::Stations);
    const bool isKnown = Connection::next(known);
    // finish releases the SELECT's result before the INSERT runs on the same connection.
    known.finish();
    if (!isKnown)
        c.exec(QLatin1String("INSERT INTO ") + quotedName(Table::Stations) + QLatin1String(" (")
                   + quotedName(Column::Station::Name) + QLatin1String(") VALUES (?)"),
               {name}, Table::Stations);
}
