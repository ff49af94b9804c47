// Every statement form the windows run. Values are always bound, never written into the text;
// table and column names come only from the code.
#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>

struct Statement {
    QString table;       // where the rows come from and where appended or edited rows go
    QString sql;
    QVariantList binds;
    bool selects = true; // false: run with execute(), there is no result
};

namespace Sql {

// All rows of a table, in the order they were added.
Statement selectAll(const char *table);
// Rows whose column equals the value (text compares without letter case).
Statement selectWhereEquals(const char *table, const char *column, const QVariant &value);
// Deletes the rows whose column equals the value.
Statement deleteWhereEquals(const char *table, const char *column, const QVariant &value);

// A vehicle's fuel records from midnight of `from` to midnight of `to` (a record of day `to`
// carries a time of day and so falls outside).
Statement oilOfVehicleBetween(const QString &plate, QDate from, QDate to);
// All fuel records of a vehicle.
Statement oilOfVehicle(const QString &plate);

} // namespace Sql
