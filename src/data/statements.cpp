// Statement texts, built from the table definitions only.
#include "statements.h"

#include "dberror.h"
#include "schema.h"
#include "textforms.h"

#include <QDateTime>

namespace {

// An unknown table name throws DbError, so every statement built below names only defined tables.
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
    // The name is written as defined, not as the caller spelled it: "CP" comes out as "cp",
    // double-quoted as an identifier.
    return u'"' + QLatin1String(c->name) + u'"';
}

QString quoted(const TableDef &t)
{
    return u'"' + QLatin1String(t.name) + u'"';
}

} // namespace

QVariant toStoredValue(const ColumnDef &column, const QVariant &value)
{
    // A null of any type becomes a null QString variant, which binds as SQL NULL.
    if (value.isNull())
        return QVariant(QMetaType::fromType<QString>());
    const QString columnName = QLatin1String(column.name);
    switch (column.kind) {
    case ColumnKind::AutoNumber:
        throw DbError(QStringLiteral("the column '%1' is numbered by the database").arg(columnName));
    case ColumnKind::Text:
    case ColumnKind::LongText:
        return value.toString();
    case ColumnKind::Integer: {
        bool ok = false;
        // Strings are parsed after trimText, other types convert directly; a double is refused
        // even when it holds a whole value such as 3.0.
        const qint64 v = value.typeId() == QMetaType::QString ? trimText(value.toString()).toLongLong(&ok)
                                                              : value.toLongLong(&ok);
        if (!ok || value.typeId() == QMetaType::Double)
            throw DbError(QStringLiteral("%1: '%2' is not a whole number").arg(columnName, value.toString()));
        return v;
    }
    case ColumnKind::Decimal: {
        if (value.metaType() == QMetaType::fromType<Fixed4>())
            return qint64(value.value<Fixed4>().raw());
        if (value.typeId() == QMetaType::QString) {
            const auto f = Fixed4::parse(value.toString());
            if (!f)
                throw DbError(QStringLiteral("%1: '%2' is not a number").arg(columnName, value.toString()));
            return qint64(f->raw());
        }
        bool ok = false;
        const qint64 whole = value.toLongLong(&ok);
        // Other values must be whole numbers: 12 is stored as 12 × Fixed4::Scale, and a double or
        // a number whose product would leave the qint64 range is refused.
        if (!ok || value.typeId() == QMetaType::Double || whole > INT64_MAX / Fixed4::Scale
            || whole < INT64_MIN / Fixed4::Scale)
            throw DbError(QStringLiteral("%1: decimals are written from their text").arg(columnName));
        return whole * Fixed4::Scale;
    }
    case ColumnKind::Date:
    case ColumnKind::DateTime: {
        QDateTime dt;
        // A QDate counts from the start of its day; anything that is neither QDate nor QDateTime
        // is read as stored text, and the result is written back in the stored form.
        if (value.typeId() == QMetaType::QDate)
            dt = value.toDate().startOfDay();
        else if (value.typeId() == QMetaType::QDateTime)
            dt = value.toDateTime();
        else
            dt = readStoredDateTime(value.toString());
        if (!dt.isValid())
            throw DbError(QStringLiteral("%1: '%2' is not a date").arg(columnName, value.toString()));
        return storedDateTime(dt);
    }
    case ColumnKind::Bytes:
        return value.toByteArray();
    }
    return value;
}

namespace Sql {

Statement selectAll(const char *tableName)
{
    const TableDef &t = table(tableName);
    return {QLatin1String(t.name), QLatin1String("SELECT * FROM ") + quoted(t) + QLatin1String(" ORDER BY ID"), {}};
}

Statement selectWhereEquals(const char *tableName, const char *col, const QVariant &value)
{
    const TableDef &t = table(tableName);
    // The value is bound as given, not through toStoredValue, so a decimal or a date must already
    // be in its stored form to match.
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
    // The range is half-open, from the start of from to the start of the day after to, so records
    // at any time on the last day are included.
    return {QStringLiteral("oil"),
            QStringLiteral("SELECT * FROM oil WHERE cp = ? AND addoildate >= ? AND addoildate < ? ORDER BY ID"),
            {plate, dayBound(from), dayBound(to.addDays(1))}};
}

Statement oilById(qint64 id)
{
    return selectWhereEquals("oil", "ID", id);
}

Statement deleteOilById(qint64 id)
{
    return deleteWhereEquals("oil", "ID", id);
}

Statement oilReadingAbove(const QString &plate, Fixed4 reading)
{
    // The raw scaled integer compares directly with the Decimal column, so readings are compared
    // exactly.
    return {QStringLiteral("oil"), QStringLiteral("SELECT * FROM oil WHERE cp = ? AND curkm > ? ORDER BY ID"),
            {plate, qint64(reading.raw())}};
}

Statement oilAfterDay(const QString &plate, QDate day)
{
    // The bound is the start of the next day, so records on day itself are left out.
    return {QStringLiteral("oil"), QStringLiteral("SELECT * FROM oil WHERE cp = ? AND addoildate >= ? ORDER BY ID"),
            {plate, dayBound(day.addDays(1))}};
}

Statement oilLaterWithLowerReading(const QString &plate, Fixed4 reading, QDate day, qint64 id)
{
    // Rows on days after day with a lower reading, the record id itself excluded.
    return {QStringLiteral("oil"),
            QStringLiteral("SELECT * FROM oil WHERE cp = ? AND curkm < ? AND addoildate >= ? AND ID <> ? ORDER BY ID"),
            {plate, qint64(reading.raw()), dayBound(day.addDays(1)), id}};
}

Statement oilEarlierWithHigherReading(const QString &plate, Fixed4 reading, QDate day, qint64 id)
{
    // Unlike the statement above, < the start of the next day takes in records on day itself.
    return {QStringLiteral("oil"),
            QStringLiteral("SELECT * FROM oil WHERE cp = ? AND curkm > ? AND addoildate < ? AND ID <> ? ORDER BY ID"),
            {plate, qint64(reading.raw()), dayBound(day.addDays(1)), id}};
}

Statement litresByMonth(const QString &plate, QDate first, QDate last)
{
    return {QStringLiteral("oil"),
            QStringLiteral("SELECT substr(addoildate, 1, 7) AS month, SUM(oil) AS litres FROM oil "
                           "WHERE cp = ? AND addoildate >= ? AND addoildate < ? GROUP BY month ORDER BY month"),
            {plate, dayBound(first), dayBound(last.addDays(1))}};
}

Statement adminByNameAndLevel(const QString &name, int level)
{
    // name matches without letter case through the column's NOCASE collation.
    return {QStringLiteral("admin"), QStringLiteral("SELECT * FROM admin WHERE name = ? AND whatdo = ? ORDER BY ID"),
            {name, level}};
}

Statement deleteAdminByNameAndLevel(const QString &name, int level)
{
    return {QStringLiteral("admin"), QStringLiteral("DELETE FROM admin WHERE name = ? AND whatdo = ?"), {name, level},
            false};
}

Statement insertRow(const char *tableName, const QList<QPair<const char *, QVariant>> &values)
{
    const TableDef &t = table(tableName);
    QStringList names, marks;
    QVariantList binds;
    for (const auto &[name, value] : values) {
        names << column(t, name);
        marks << QStringLiteral("?");
        // column() has already thrown for an unknown name, so the definition looked up again here
        // exists; each value is turned into its stored form before binding.
        binds << toStoredValue(*t.column(QLatin1String(name)), value);
    }
    // With no values the row gets only its ID and the declared defaults.
    const QString sql = names.isEmpty()
        ? QLatin1String("INSERT INTO ") + quoted(t) + QLatin1String(" DEFAULT VALUES")
        : QString(QLatin1String("INSERT INTO ") + quoted(t) + QLatin1String(" (") + names.join(u',')
                  + QLatin1String(") VALUES (") + marks.join(u',') + u')');
    return {QLatin1String(t.name), sql, binds, false};
}

Statement updateRow(const char *tableName, qint64 id, const QList<QPair<const char *, QVariant>> &values)
{
    const TableDef &t = table(tableName);
    QStringList sets;
    QVariantList binds;
    for (const auto &[name, value] : values) {
        sets << column(t, name) + QLatin1String(" = ?");
        binds << toStoredValue(*t.column(QLatin1String(name)), value);
    }
    // An UPDATE with no SET part is not valid SQL, so an empty change list is refused.
    if (sets.isEmpty())
        throw DbError(QStringLiteral("nothing to change in %1").arg(QLatin1String(t.name)));
    // ID goes last, matching the final ? of WHERE ID = ?.
    binds << id;
    return {QLatin1String(t.name),
            QLatin1String("UPDATE ") + quoted(t) + QLatin1String(" SET ") + sets.join(u',') + QLatin1String(" WHERE ID = ?"),
            binds, false};
}

Statement oilOfVehicle(const QString &plate)
{
    return selectWhereEquals("oil", "cp", plate);
}

} // namespace Sql
