// SPDX-License-Identifier: MIT
#include "core/storage/registerstore.h"

#include "core/base/columns.h"
#include "core/storage/duestore.h"
#include "core/storage/fieldmaps.h"
#include "core/storage/fieldmap.h"
#include "core/storage/registerrows.h"
#include "core/base/textforms.h"

namespace {

// What tells one register from the other: its field map, its key and the table of its photos.
template <typename Record>
struct Shape {
    // Called rather than stored, so the field map is fetched from its accessor on each use.
    const FieldMap<Record> &(*fields)();
    const char *keyColumn;
    // A pointer to member; keyOf reads the key through it from any record of the type.
    QString Record::*key;
    PhotoTable photos;
    const char *retiredColumn;
    // The fuel records' column that names a record of the register.
    const char *fuelColumn;
};

// The primary template is left empty; only the Vehicle and Driver specialisations below are filled
// in, and only those two are instantiated at the end of the file.
template <typename Record>
constexpr Shape<Record> ShapeOf{};
template <>
constexpr Shape<Vehicle> ShapeOf<Vehicle>{.fields = &vehicleFields,
                                          .keyColumn = Column::Vehicle::Plate,
                                          .key = &Vehicle::plate,
                                          .photos = {Table::VehiclePhotos, Column::Photo::VehicleKey},
                                          .retiredColumn = Column::Vehicle::Retired,
                                          .fuelColumn = Column::Fuel::Plate};
template <>
constexpr Shape<Driver> ShapeOf<Driver>{.fields = &driverFields,
                                        .keyColumn = Column::Driver::IdentityCard,
                                        .key = &Driver::identityCard,
                                        .photos = {Table::DriverPhotos, Column::Photo::DriverKey},
                                        .retiredColumn = Column::Driver::Retired,
                                        .fuelColumn = Column::Fuel::DriverId};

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
    // Same tail as the photo rows use: one bound key, the lowest Id first.
    return QLatin1String(" WHERE ") + c.sameText(ShapeOf<Record>.keyColumn) + QLatin1String(" ORDER BY ")
           + quotedName(Column::Id) + QLatin1String(" LIMIT 1");
}

// A column the layout lacks (an older database's norm) reads as the record's default; a value for
// it is refused.
template <typename Record>
QVariantList insertValues(const Connection &c, const Record &record)
{
    // The kept-field check runs before the values are built, against the same connection's layout.
    fields<Record>().checkKept(c, record);
    return fields<Record>().insertValues(record, c.schemaVersion());
}

// Retiring needs the column the layout of version 4 added.
void needRetiredColumn(const Connection &c)
{
    if (c.schemaVersion() < 4)
        refuseOlderLayout(c, QStringLiteral("停用日期"));
}

template <typename Record>
bool namedByRecords(Connection &c, const QString &key)
{
    // Only existence matters: LIMIT 1 stops at the first matching fuel record.
    QSqlQuery q = c.exec(QLatin1String("SELECT 1 FROM ") + quotedName(Table::FuelRecords) + QLatin1String(" WHERE ")
                             + c.sameText(ShapeOf<Record>.fuelColumn) + QLatin1String(" LIMIT 1"),
                         {key}, Table::FuelRecords);
    return Connection::next(q);
}

} // namespace

template <typename Record>
QList<Record> RegisterStore<Record>::all() const
{
    Connection c(m_database);
    // The selection follows the schema version, so an older layout reads only the columns it has.
    const auto &selection = fields<Record>().selection(c.schemaVersion());
    QSqlQuery q = c.exec(selection.sql() + QLatin1String(" ORDER BY ") + quotedName(Column::Id), {}, table<Record>());
    // Built once; it reads whichever row q currently stands on as next() advances.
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
    // The insert's ID is returned. The photo is stored under the record's own key. commit is
    // reached only after both succeed.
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
    // No row has the key: returns false without committing, so nothing is written.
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
    // Runs on the caller's connection inside the caller's transaction; it opens none of its own.
    QSqlQuery known = c.exec(QLatin1String("SELECT 1 FROM ") + quotedName(table<Record>()) + firstWithKey<Record>(c),
                             {keyOf(record)}, table<Record>());
    const bool isKnown = Connection::next(known);
    known.finish();
    if (isKnown)
        return;
    c.exec(fields<Record>().insertSql(c.schemaVersion()), insertValues(c, record), table<Record>());
}

template <typename Record>
int RegisterStore<Record>::setRetired(const QList<qint64> &ids, QDate day)
{
    Connection c(m_database);
    // The layout check comes before the transaction is opened.
    needRetiredColumn(c);
    Transaction t(c);
    const QString retired = quotedName(ShapeOf<Record>.retiredColumn);
    // With a valid day: "SET retired = ? WHERE Id = ? AND retired IS NULL", so a record already
    // retired keeps its day. An invalid day matches only rows that hold a day.
    const QString sql = QLatin1String("UPDATE ") + quotedName(table<Record>()) + QLatin1String(" SET ") + retired
                        + QLatin1String(" = ? WHERE ") + quotedName(Column::Id) + QLatin1String(" = ? AND ") + retired
                        + QLatin1String(day.isValid() ? " IS NULL" : " IS NOT NULL");
    const QVariant stored = FieldForm::Day::stored(day);
    int changed = 0;
    for (const qint64 id : ids)
        changed += c.exec(sql, {stored, id}, table<Record>()).numRowsAffected() > 0 ? 1 : 0;
    t.commit();
    return changed;
}

template <typename Record>
bool RegisterStore<Record>::hasRecords(const QString &key) const
{
    Connection c(m_database);
    return namedByRecords<Record>(c, key);
}

template <typename Record>
typename RegisterStore<Record>::Removal RegisterStore<Record>::remove(qint64 id)
{
    Connection c(m_database);
    // Serialised: a record added meanwhile on another workstation is either seen or waits.
    Transaction t(c, Transaction::Start::Serialised);
    const char *keyColumn = ShapeOf<Record>.keyColumn;
    QSqlQuery row = c.exec(QLatin1String("SELECT ") + quotedName(keyColumn) + QLatin1String(" FROM ")
                               + quotedName(table<Record>()) + QLatin1String(" WHERE ") + quotedName(Column::Id)
                               + QLatin1String(c.onServer() ? " = ? FOR UPDATE" : " = ?"),
                           {id}, table<Record>());
    if (!Connection::next(row))
        return Removal::Gone;
    const QString key = QueryRow(row).text(0);
    row.finish();
    // An empty key skips the fuel-record check.
    if (!key.isEmpty() && namedByRecords<Record>(c, key))
        return Removal::HasRecords;
    c.exec(QLatin1String("DELETE FROM ") + quotedName(table<Record>()) + QLatin1String(" WHERE ")
               + quotedName(Column::Id) + QLatin1String(" = ?"),
           {id}, table<Record>());
    // Several rows may share the key, so the photos go only when no row is left under it, and then
    // every photo row for that key is removed.
    QSqlQuery others = c.exec(QLatin1String("SELECT 1 FROM ") + quotedName(table<Record>()) + firstWithKey<Record>(c),
                              {key}, table<Record>());
    const bool keyStillHeld = Connection::next(others);
    others.finish();
    if (!keyStillHeld) {
        const PhotoTable photos = ShapeOf<Record>.photos;
        c.exec(QLatin1String("DELETE FROM ") + quotedName(photos.table) + QLatin1String(" WHERE ")
                   + c.sameText(photos.ownerColumn),
               {key}, photos.table);
    }
    // The history is removed in the same transaction, so it goes only together with the row.
    DueStore::removeHistoryIn(c, table<Record>(), id);
    t.commit();
    return Removal::Removed;
}

template <typename Record>
QDate RegisterStore<Record>::retiredIn(Connection &c, const QString &key)
{
    // Before layout 4 there is no retired column, so every record reads as in service.
    if (c.schemaVersion() < 4)
        return {};
    QSqlQuery q = c.exec(QLatin1String("SELECT ") + quotedName(ShapeOf<Record>.retiredColumn) + QLatin1String(" FROM ")
                             + quotedName(table<Record>()) + firstWithKey<Record>(c),
                         {key}, table<Record>());
    return Connection::next(q) ? readStoredDate(QueryRow(q).text(0)) : QDate();
}

// The member templates are defined only in this file; these two lines produce the code for
// vehicles and drivers that the header's extern declarations rely on.
template class RegisterStore<Vehicle>;
template class RegisterStore<Driver>;
