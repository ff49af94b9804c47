// Every statement form the windows run. Values are always bound, never written into the text;
// table and column names come only from the code.
#pragma once

#include <QDate>
#include <QString>
#include <QList>
#include <QPair>
#include <QVariantList>

#include "fixed4.h"
#include "schema.h"

struct Statement {
    QString table;       // where the rows come from and where appended or edited rows go
    QString sql;
    QVariantList binds;
    bool selects = true; // false: run with execute(), there is no result
};

// A value in the form its column keeps: decimals from their exact text (or a Fixed4) as integers
// × 10000, dates and date-times as "yyyy-MM-dd HH:mm:ss" text. Raises DbError for a value the
// column cannot hold.
QVariant toStoredValue(const ColumnDef &column, const QVariant &value);

namespace Sql {

// All rows of a table, in the order they were added.
Statement selectAll(const char *table);
// Rows whose column equals the value (text compares without letter case).
Statement selectWhereEquals(const char *table, const char *column, const QVariant &value);
// Deletes the rows whose column equals the value.
Statement deleteWhereEquals(const char *table, const char *column, const QVariant &value);

// A vehicle's fuel records of the days `from` … `to`, both included.
Statement oilOfVehicleBetween(const QString &plate, QDate from, QDate to);
// All fuel records of a vehicle.
Statement oilOfVehicle(const QString &plate);
Statement oilById(qint64 id);
Statement deleteOilById(qint64 id);
// The vehicle's records with a reading above `reading`.
Statement oilReadingAbove(const QString &plate, Fixed4 reading);
// The vehicle's records on a later calendar day than `day`.
Statement oilAfterDay(const QString &plate, QDate day);
// Other records of the vehicle (not `id`) on a later day with a lower reading.
Statement oilLaterWithLowerReading(const QString &plate, Fixed4 reading, QDate day, qint64 id);
// Other records of the vehicle (not `id`) on the same day or earlier with a higher reading.
Statement oilEarlierWithHigherReading(const QString &plate, Fixed4 reading, QDate day, qint64 id);

// The litres a vehicle bought in each calendar month from `first` to `last` (both days included):
// rows of month ("yyyy-MM") and litres (decimal × 10000).
Statement litresByMonth(const QString &plate, QDate first, QDate last);

// The users with that name and level (0 administrator, 1 ordinary).
Statement adminByNameAndLevel(const QString &name, int level);
Statement deleteAdminByNameAndLevel(const QString &name, int level);

// A new row with the given columns; the others take their defaults. Values are converted to the
// column's stored form (see toStoredValue).
Statement insertRow(const char *table, const QList<QPair<const char *, QVariant>> &values);
// Changes the given columns of the row with that ID.
Statement updateRow(const char *table, qint64 id, const QList<QPair<const char *, QVariant>> &values);

} // namespace Sql
