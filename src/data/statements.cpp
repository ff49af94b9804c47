// Statement texts, built from the table definitions only.
#include "statements.h"

#include "dberror.h"
#include "schema.h"
#include "textforms.h"

namespace {

const TableDef &table(const char *name)
{
    const TableDef *t = findTable(QLatin1String(name));
    if (!t)
        throw DbError(QStringLiteral("no such table: %1").arg(QLatin1String(name)));
    return *t;
}

QString column(const TableDef &t, const char *name)
{
    const ColumnDef *c = t.column(QLatin1String(name));
    if (!c)
        throw DbError(QStringLiteral("no such column: %1.%2").arg(QLatin1String(t.name), QLatin1String(name)));
    return u'"' + QLatin1String(c->name) + u'"';
}

QString quoted(const TableDef &t)
{
    return u'"' + QLatin1String(t.name) + u'"';
}

} // namespace

namespace Sql {

Statement selectAll(const char *tableName)
{
    const TableDef &t = table(tableName);
    return {QLatin1String(t.name), QLatin1String("SELECT * FROM ") + quoted(t) + QLatin1String(" ORDER BY ID"), {}};
}

Statement selectWhereEquals(const char *tableName, const char *col, const QVariant &value)
{
    const TableDef &t = table(tableName);
    return {QLatin1String(t.name),
            QLatin1String("SELECT * FROM ") + quoted(t) + QLatin1String(" WHERE ") + column(t, col)
                + QLatin1String(" = ? ORDER BY ID"),
            {value}};
}

Statement deleteWhereEquals(const char *tableName, const char *col, const QVariant &value)
{
    const TableDef &t = table(tableName);
    return {QLatin1String(t.name),
            QLatin1String("DELETE FROM ") + quoted(t) + QLatin1String(" WHERE ") + column(t, col) + QLatin1String(" = ?"),
            {value}, false};
}

Statement oilOfVehicleBetween(const QString &plate, QDate from, QDate to)
{
    return {QStringLiteral("oil"),
            QStringLiteral("SELECT * FROM oil WHERE addoildate >= ? AND addoildate <= ? AND cp = ? ORDER BY ID"),
            {dayBound(from), dayBound(to), plate}};
}

Statement oilOfVehicle(const QString &plate)
{
    return selectWhereEquals("oil", "cp", plate);
}

} // namespace Sql
