// SPDX-License-Identifier: MIT
#include "core/storage/registerstore.h"

#include "core/base/columns.h"
#include "core/storage/fieldmaps.h"
#include "core/storage/registerrows.h"

namespace {

// What tells one register from the other: its field map, its key and the table of its photos.
template <typename Record>
struct Shape {
    const FieldMap<Record> &(*fields)();
    const char *keyColumn;
    QString Record::*key;
    PhotoTable photos;
};

template <typename Record>
constexpr Shape<Record> ShapeOf{};
template <>
constexpr Shape<Vehicle> ShapeOf<Vehicle>{.fields = &vehicleFields,
                                          .keyColumn = Column::Vehicle::Plate,
                                          .key = &Vehicle::plate,
                                          .photos = {Table::VehiclePhotos, Column::Photo::VehicleKey}};
template <>
constexpr Shape<Driver> ShapeOf<Driver>{.fields = &driverFields,
                                        .keyColumn = Column::Driver::IdentityCard,
                                        .key = &Driver::identityCard,
                                        .photos = {Table::DriverPhotos, Column::Photo::DriverKey}};

template <typename Record>
const FieldMap<Record> &fields()
{
    return ShapeOf<Record>.fields();
}

template <typename Record>
const char *table()
{
    return fields<Record>().table();
}

template <typename Record>
const QString &keyOf(const Record &record)
{
    return record.*ShapeOf<Record>.key;
}

// The first row under a key, should the table hold more than one.
template <typename Record>
QString firstWithKey(const Connection &c)
{
    return QLatin1String(" WHERE ") + c.sameText(ShapeOf<Record>.keyColumn) + QLatin1String(" ORDER BY ")
           + quotedName(Column::Id) + QLatin1String(" LIMIT 1");
}

// A column the layout lacks (an older database's norm) reads as the record's default; a value for
// it is refused.
template <typename Record>
QVariantList insertValues(const Connection &c, const Record &record)
{
    fields<Record>().checkKept(c, record);
    return fields<Record>().insertValues(record, c.schemaVersion());
}

} // namespace

template <typename Record>
QList<Record> RegisterStore<Record>::all() const
{
    Connection c(m_database);
    const auto &selection = fields<Record>().selection(c.schemaVersion());
    QSqlQuery q = c.exec(selection.sql() + QLatin1String(" ORDER BY ") + quotedName(Column::Id), {}, table<Record>());
    const QueryRow row(q);
    QList<Record> records;
    while (Connection::next(q))
        records.append(selection.read(row));
    return records;
}

template <typename Record>
std::optional<Record> RegisterStore<Record>::find(const QString &key) const
{
    Connection c(m_database);
    const auto &selection = fields<Record>().selection(c.schemaVersion());
    QSqlQuery q = c.exec(selection.sql() + firstWithKey<Record>(c), {key}, table<Record>());
    if (!Connection::next(q))
        return std::nullopt;
    return selection.read(QueryRow(q));
}

template <typename Record>
std::optional<Photo> RegisterStore<Record>::photo(const QString &key) const
{
    Connection c(m_database);
    return readPhoto(c, ShapeOf<Record>.photos, key);
}

template <typename Record>
qint64 RegisterStore<Record>::add(const Record &record, const std::optional<Photo> &photo)
{
    Connection c(m_database);
    Transaction t(c);
    const qint64 id = c.insert(fields<Record>().insertSql(c.schemaVersion()), insertValues(c, record), table<Record>());
    if (photo)
        storePhoto(c, ShapeOf<Record>.photos, keyOf(record), *photo);
    t.commit();
    return id;
}

template <typename Record>
bool RegisterStore<Record>::change(const Record &record, const std::optional<Photo> &photo)
{
    Connection c(m_database);
    Transaction t(c);
    QSqlQuery first = c.exec(QLatin1String("SELECT ") + quotedName(Column::Id) + QLatin1String(" FROM ")
                                 + quotedName(table<Record>()) + firstWithKey<Record>(c),
                             {keyOf(record)}, table<Record>());
    if (!Connection::next(first))
        return false;
    const qint64 id = Stored::integer(first.value(0));
    first.finish();
    fields<Record>().checkKept(c, record);
    c.exec(QLatin1String("UPDATE ") + quotedName(table<Record>()) + QLatin1String(" SET ")
               + fields<Record>().assignments(c.schemaVersion()) + QLatin1String(" WHERE ") + quotedName(Column::Id)
               + QLatin1String(" = ?"),
           fields<Record>().updateValues(record, c.schemaVersion()) << id, table<Record>());
    if (photo)
        storePhoto(c, ShapeOf<Record>.photos, keyOf(record), *photo);
    t.commit();
    return true;
}

template <typename Record>
void RegisterStore<Record>::registerIn(Connection &c, const Record &record)
{
    QSqlQuery known = c.exec(QLatin1String("SELECT 1 FROM ") + quotedName(table<Record>()) + firstWithKey<Record>(c),
                             {keyOf(record)}, table<Record>());
    const bool isKnown = Connection::next(known);
    known.finish();
    if (isKnown)
        return;
    c.exec(fields<Record>().insertSql(c.schemaVersion()), insertValues(c, record), table<Record>());
}

template class RegisterStore<Vehicle>;
template class RegisterStore<Driver>;
