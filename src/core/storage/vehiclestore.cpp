// SPDX-License-Identifier: MIT
#include "core/storage/vehiclestore.h"

#include "core/storage/columns.h"
#include "core/storage/fieldmaps.h"
#include "core/storage/registerrows.h"

namespace {

constexpr PhotoTable Photos{Table::VehiclePhotos, Column::Photo::VehicleKey};

const FieldMap<Vehicle> &fields()
{
    return vehicleFields();
}

QString firstWithPlate(const Connection &c)
{
    return QLatin1String(" WHERE ") + c.sameText(Column::Vehicle::Plate) + QLatin1String(" ORDER BY ")
           + quotedName(Column::Id) + QLatin1String(" LIMIT 1");
}

// A column the layout lacks (an older database's norm) reads as the record's default; a value for
// it is refused.
QVariantList insertValues(const Connection &c, const Vehicle &v)
{
    fields().checkKept(c, v);
    return fields().insertValues(v, c.schemaVersion());
}

} // namespace

QList<Vehicle> VehicleStore::all() const
{
    Connection c(m_database);
    const auto &selection = fields().selection(c.schemaVersion());
    QSqlQuery q = c.exec(selection.sql() + QLatin1String(" ORDER BY ") + quotedName(Column::Id), {}, Table::Vehicles);
    const QueryRow row(q);
    QList<Vehicle> vehicles;
    while (Connection::next(q))
        vehicles.append(selection.read(row));
    return vehicles;
}

int VehicleStore::count() const
{
    Connection c(m_database);
    QSqlQuery q = c.exec(QLatin1String("SELECT COUNT(*) FROM ") + quotedName(Table::Vehicles), {}, Table::Vehicles);
    return Connection::next(q) ? int(Stored::integer(q.value(0))) : 0;
}

std::optional<Vehicle> VehicleStore::find(const QString &plate) const
{
    Connection c(m_database);
    const auto &selection = fields().selection(c.schemaVersion());
    QSqlQuery q = c.exec(selection.sql() + firstWithPlate(c), {plate}, Table::Vehicles);
    if (!Connection::next(q))
        return std::nullopt;
    return selection.read(QueryRow(q));
}

std::optional<Photo> VehicleStore::photo(const QString &plate) const
{
    Connection c(m_database);
    return readPhoto(c, Photos, plate);
}

qint64 VehicleStore::add(const Vehicle &vehicle, const std::optional<Photo> &photo)
{
    Connection c(m_database);
    Transaction t(c);
    const qint64 id = c.insert(fields().insertSql(c.schemaVersion()), insertValues(c, vehicle), Table::Vehicles);
    if (photo)
        storePhoto(c, Photos, vehicle.plate, *photo);
    t.commit();
    return id;
}

bool VehicleStore::change(const Vehicle &vehicle, const std::optional<Photo> &photo)
{
    Connection c(m_database);
    Transaction t(c);
    QSqlQuery first = c.exec(QLatin1String("SELECT ") + quotedName(Column::Id) + QLatin1String(" FROM ")
                                 + quotedName(Table::Vehicles) + firstWithPlate(c),
                             {vehicle.plate}, Table::Vehicles);
    if (!Connection::next(first))
        return false;
    const qint64 id = Stored::integer(first.value(0));
    first.finish();
    fields().checkKept(c, vehicle);
    c.exec(QLatin1String("UPDATE ") + quotedName(Table::Vehicles) + QLatin1String(" SET ")
               + fields().assignments(c.schemaVersion()) + QLatin1String(" WHERE ") + quotedName(Column::Id)
               + QLatin1String(" = ?"),
           fields().updateValues(vehicle, c.schemaVersion()) << id, Table::Vehicles);
    if (photo)
        storePhoto(c, Photos, vehicle.plate, *photo);
    t.commit();
    return true;
}

void VehicleStore::registerPlate(Connection &c, const QString &plate, const Vehicle &described)
{
    QSqlQuery known = c.exec(QLatin1String("SELECT 1 FROM ") + quotedName(Table::Vehicles) + firstWithPlate(c), {plate},
                             Table::Vehicles);
    const bool isKnown = Connection::next(known);
    known.finish();
    if (isKnown)
        return;
    Vehicle v = described;
    v.id = 0;
    v.plate = plate;
    c.exec(fields().insertSql(c.schemaVersion()), insertValues(c, v), Table::Vehicles);
}
