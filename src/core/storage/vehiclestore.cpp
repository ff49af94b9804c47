// SPDX-License-Identifier: MIT
#include "core/storage/vehiclestore.h"

#include "core/base/columns.h"

int VehicleStore::count() const
{
    // A COUNT(*) always yields one row; 0 covers a result with no row at all.
    Connection c(m_database);
    QSqlQuery q = c.exec(QLatin1String("SELECT COUNT(*) FROM ") + quotedName(Table::Vehicles), {}, Table::Vehicles);
    return Connection::next(q) ? int(Stored::integer(q.value(0))) : 0;
}

void VehicleStore::registerPlate(Connection &c, const QString &plate, const Vehicle &described)
{
    // Only the `plate` argument names the vehicle: any id or plate in `described` is dropped
    // before registerIn.
    Vehicle v = described;
    v.id = 0;
    v.plate = plate;
    registerIn(c, v);
}
