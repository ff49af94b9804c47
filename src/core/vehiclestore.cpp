// SPDX-License-Identifier: MIT
#include "core/vehiclestore.h"

#include "core/columns.h"
#include "core/registerrows.h"
#include "core/schema.h"

namespace {

namespace V = Column::Vehicle;

// Vehicle photos are read and stored in this table under the plate, through readPhoto and
// storePhoto.
constexpr PhotoTable Photos{Table::VehiclePhotos, Column::Photo::VehicleKey};

// Every column of a vehicle but its ID, in the order of values() and readVehicle().
constexpr std::array<const char *, 13> Fields{
    V::Plate,        V::Type,   V::PurchaseDate,       V::EngineNumber, V::MakeAndModel, V::ChassisNumber,
    V::LoadCapacity, V::Driver, V::UserOrOrganisation, V::Insurance,    V::Organisation, V::AnnualInspection,
    V::Remarks};

// Thirteen values in the order of Fields, with neither ID nor norm, ready to bind against
// joinedColumns(Fields).
QVariantList values(const Vehicle &v)
{
    return {Stored::fromText(v.plate),        Stored::fromText(v.type),         Stored::fromDateTime(v.purchaseDate),
            Stored::fromText(v.engineNumber), Stored::fromText(v.makeAndModel), Stored::fromText(v.chassisNumber),
            Stored::fromText(v.loadCapacity), Stored::fromText(v.driver),       Stored::fromText(v.userOrOrganisation),
            Stored::fromText(v.insurance),    Stored::fromText(v.organisation), Stored::fromText(v.annualInspection),
            Stored::fromText(v.remarks)};
}

// The norm came with version 3: an older database reads none and refuses to store one.
bool keepsNorm(const Connection &c)
{
    // The norm column exists only in files of schema version 3 or later.
    return c.schemaVersion() >= 3;
}

void checkNormKept(const Connection &c, const Vehicle &v)
{
    // A vehicle without a norm can be written to any layout; one with a norm makes an older file
    // refuse the write.
    if (v.norm && !keepsNorm(c))
        refuseOlderLayout(c, QStringLiteral("百公里油耗定额"));
}

QString fieldList(const Connection &c)
{
    // The norm column is listed only where it exists, so the column count matches
    // placeholders(Fields.size() + 1) in add().
    return joinedColumns(Fields) + (keepsNorm(c) ? QString(u',' + quotedName(V::Norm)) : QString());
}

QVariantList values(const Connection &c, const Vehicle &v)
{
    // The check runs before any value is bound, so the refusal comes before the statement is
    // prepared.
    checkNormKept(c, v);
    QVariantList list = values(v);
    if (keepsNorm(c))
        list << Stored::fromDecimal(v.norm);
    return list;
}

// Column 0 is the ID, 1 to 13 follow Fields, and 14 is the norm or the NULL that selectVehicles
// puts in its place.
Vehicle readVehicle(const QSqlQuery &q)
{
    Vehicle v;
    v.id = Stored::integer(q.value(0));
    v.plate = Stored::text(q.value(1));
    v.type = Stored::text(q.value(2));
    v.purchaseDate = Stored::dateTime(q.value(3));
    v.engineNumber = Stored::text(q.value(4));
    v.makeAndModel = Stored::text(q.value(5));
    v.chassisNumber = Stored::text(q.value(6));
    v.loadCapacity = Stored::text(q.value(7));
    v.driver = Stored::text(q.value(8));
    v.userOrOrganisation = Stored::text(q.value(9));
    v.insurance = Stored::text(q.value(10));
    v.organisation = Stored::text(q.value(11));
    v.annualInspection = Stored::text(q.value(12));
    v.remarks = Stored::text(q.value(13));
    v.norm = Stored::decimal(q.value(14));
    return v;
}

QString selectVehicles(const Connection &c)
{
    // On an older file ",NULL" keeps the result at 15 columns, so readVehicle's indexes hold on
    // either layout.
    return QLatin1String("SELECT ") + quotedName(Column::Id) + u',' + joinedColumns(Fields)
           + (keepsNorm(c) ? QString(u',' + quotedName(V::Norm)) : QStringLiteral(",NULL")) + QLatin1String(" FROM ")
           + quotedName(Table::Vehicles);
}

QString firstWithPlate(const Connection &c)
{
    // Several rows may share a plate; ORDER BY ID LIMIT 1 settles on the one with the lowest ID.
    return QLatin1String(" WHERE ") + c.sameText(V::Plate) + QLatin1String(" ORDER BY ") + quotedName(Column::Id)
           + QLatin1String(" LIMIT 1");
}

} // namespace

QList<Vehicle> VehicleStore::all() const
{
    Connection c(m_database);
    // Vehicles come back in ID order.
    QSqlQuery q = c.exec(selectVehicles(c) + QLatin1String(" ORDER BY ") + quotedName(Column::Id), {}, Table::Vehicles);
    QList<Vehicle> vehicles;
    while (Connection::next(q))
        vehicles.append(readVehicle(q));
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
    // The plate is bound, never spliced into the SQL; the first matching row wins, and none gives
    // nullopt.
    QSqlQuery q = c.exec(selectVehicles(c) + firstWithPlate(c), {plate}, Table::Vehicles);
    if (!Connection::next(q))
        return std::nullopt;
    return readVehicle(q);
}

std::optional<Photo> VehicleStore::photo(const QString &plate) const
{
    Connection c(m_database);
    return readPhoto(c, Photos, plate);
}

qint64 VehicleStore::add(const Vehicle &vehicle, const std::optional<Photo> &photo)
{
    Connection c(m_database);
    // The vehicle row and its photo share this transaction, so if storePhoto raises, commit is
    // never reached.
    Transaction t(c);
    // With the norm column the placeholder count is 14, otherwise 13, matching fieldList and
    // values(c, ...).
    const qint64 id =
        c.insert(QLatin1String("INSERT INTO ") + quotedName(Table::Vehicles) + QLatin1String(" (") + fieldList(c)
                     + QLatin1String(") VALUES (") + placeholders(Fields.size() + (keepsNorm(c) ? 1 : 0)) + u')',
                 values(c, vehicle), Table::Vehicles);
    if (photo)
        storePhoto(c, Photos, vehicle.plate, *photo);
    t.commit();
    return id;
}

bool VehicleStore::change(const Vehicle &vehicle, const std::optional<Photo> &photo)
{
    Connection c(m_database);
    Transaction t(c);
    // The target is the first row holding the plate; when there is none, the return comes before
    // commit and nothing is written.
    QSqlQuery first = c.exec(QLatin1String("SELECT ") + quotedName(Column::Id) + QLatin1String(" FROM ")
                                 + quotedName(Table::Vehicles) + firstWithPlate(c),
                             {vehicle.plate}, Table::Vehicles);
    if (!Connection::next(first))
        return false;
    const qint64 id = Stored::integer(first.value(0));
    // The SELECT is finished before the UPDATE runs on the same connection.
    first.finish();
    // Only the row with that ID changes, so other rows with the same plate keep their values; the
    // ID is bound last, after the field values.
    c.exec(QLatin1String("UPDATE ") + quotedName(Table::Vehicles) + QLatin1String(" SET ") + assignments(Fields)
               + (keepsNorm(c) ? QString(u',' + quotedName(V::Norm) + QLatin1String(" = ?")) : QString())
               + QLatin1String(" WHERE ") + quotedName(Column::Id) + QLatin1String(" = ?"),
           values(c, vehicle) << id, Table::Vehicles);
    if (photo)
        storePhoto(c, Photos, vehicle.plate, *photo);
    t.commit();
    return true;
}

void VehicleStore::registerPlate(Connection &c, const QString &plate, const Vehicle &fields)
{
    // The check and the insert both run on the caller's connection and commit with the caller's
    // transaction; nothing is committed here.
    QSqlQuery known = c.exec(QLatin1String("SELECT 1 FROM ") + quotedName(Table::Vehicles) + firstWithPlate(c), {plate},
                             Table::Vehicles);
    const bool isKnown = Connection::next(known);
    // The lookup is released before the INSERT is prepared on the same connection.
    known.finish();
    if (isKnown)
        return;
    Vehicle v = fields;
    v.id = 0;
    v.plate = plate;
    // Only the thirteen Fields are written, through values(v): `fields.norm` is never stored here
    // and never checked against the layout.
    c.exec(QLatin1String("INSERT INTO ") + quotedName(Table::Vehicles) + QLatin1String(" (") + joinedColumns(Fields)
               + QLatin1String(") VALUES (") + placeholders(Fields.size()) + u')',
           values(v), Table::Vehicles);
}
