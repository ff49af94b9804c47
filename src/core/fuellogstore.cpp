// SPDX-License-Identifier: MIT
// Statements over the fuel records. Rows come back in the order they were added (ascending ID):
// every listing and the full-to-full estimates depend on that order.
#include "core/fuellogstore.h"

#include "core/columns.h"
#include "core/textforms.h"

namespace F = Column::Fuel;

namespace {

// Positions in the SELECT list built by selectColumns. readRecord reads by these indexes, so both
// must keep the same order.
enum Field { Id, Plate, Date, Odometer, FuelType, UnitPrice, Litres, Amount, FullMark, Station, Notes };

const QString &selectColumns()
{
    // Ends in " WHERE ", so every caller must append a condition. select and first then add the
    // ordering.
    static const QString sql = QLatin1String("SELECT ")
                               + columnList({Column::Id, F::Plate, F::Date, F::Odometer, F::FuelType, F::UnitPrice,
                                             F::Litres, F::Amount, F::FullMark, F::Station, F::Notes})
                               + QLatin1String(" FROM ") + quotedName(Table::FuelRecords) + QLatin1String(" WHERE ");
    return sql;
}

QString col(const char *name)
{
    return quotedName(name);
}

// The bound just after day `day`: midnight of the next day, or, after the pickers' last day, a
// text above every stored time of that day.
QString afterDay(QDate day)
{
    static const QDate last(9999, 12, 31);
    // Text comparison against the stored dates works because `~` sorts above digits and space.
    // Every stored time on the last day therefore falls below "9999-12-31~".
    return day < last ? dayBound(day.addDays(1)) : QStringLiteral("9999-12-31~");
}

// A stored date in the program's own form. Dates written in another form compare with the day
// bounds by accident, so they take part in no range and no date check.
QString readableDate()
{
    const QString date = quotedName(F::Date);
    // Accepts a date alone (10 characters) or a date with time (19 characters), both with dashes
    // in the fifth and eighth places.
    return QLatin1String("length(") + date + QLatin1String(") IN (10, 19) AND substr(") + date
           + QLatin1String(", 5, 1) = '-' AND substr(") + date + QLatin1String(", 8, 1) = '-'");
}

// A reading compared with another: only a value the program could have written counts (text or a
// real in the column is no reading, as it is none in a listing).
QString readingCompared(const Connection &c, const char *comparison)
{
    // The comparison text is appended as given, so callers may continue the condition inside it,
    // as with " < ? AND ".
    return c.holdsInteger(F::Odometer) + QLatin1String(" AND ") + col(F::Odometer) + QLatin1String(comparison);
}

const QString &byId()
{
    static const QString sql = quotedName(Column::Id) + QLatin1String(" = ?");
    return sql;
}

FuelRecord readRecord(const StoredRow &row)
{
    FuelRecord r;
    r.id = row.integer(Id);
    r.plate = row.text(Plate);
    // A non-null date that cannot be parsed keeps its raw text in unreadableDate. A null date
    // leaves both the date and that text empty.
    if (!row.dateAndTime(Date, r.date, r.time) && !row.isNull(Date))
        r.unreadableDate = row.text(Date);
    r.odometer = row.decimal(Odometer);
    r.fuelType = row.text(FuelType);
    r.unitPrice = row.decimal(UnitPrice);
    r.litres = row.decimal(Litres);
    r.amount = row.decimal(Amount);
    r.fullMark = row.text(FullMark);
    r.station = row.text(Station);
    r.notes = row.text(Notes);
    return r;
}

QVariant storedWhen(const FuelRecord &r)
{
    if (!r.date.isValid())
        return QVariant(QMetaType::fromType<QString>());
    // A record with no date is stored as a null of string type. A missing time is stored as
    // midnight.
    return storedDateTime(r.date, r.time.isValid() ? r.time : QTime(0, 0));
}

} // namespace

QList<FuelRecord> FuelLogStore::select(Connection &c, const QString &condition, const QVariantList &binds)
{
    QList<FuelRecord> records;
    // Ascending ID gives insertion order, which the listings and estimates rely on.
    c.select(selectColumns() + condition + QLatin1String(" ORDER BY \"ID\""), binds, Table::FuelRecords,
             [&](const StoredRow &row) { records.append(readRecord(row)); });
    return records;
}

std::optional<FuelRecord> FuelLogStore::first(Connection &c, const QString &condition, const QVariantList &binds,
                                              bool last)
{
    std::optional<FuelRecord> found;
    // `last` picks the highest ID instead of the lowest. LIMIT 1 means the callback runs at most
    // once.
    c.select(selectColumns() + condition + QLatin1String(" ORDER BY \"ID\" ") + QLatin1String(last ? "DESC" : "ASC")
                 + QLatin1String(" LIMIT 1"),
             binds, Table::FuelRecords, [&](const StoredRow &row) { found = readRecord(row); });
    return found;
}

QList<FuelRecord> FuelLogStore::records(const QString &plate) const
{
    Connection c(m_database);
    return select(c, c.sameText(F::Plate), {plate});
}

QList<FuelRecord> FuelLogStore::records(const QString &plate, QDate from, QDate to) const
{
    Connection c(m_database);
    // From the start of `from` up to, but not including, the day after `to`, so both end days
    // count. Dates in other forms are left out.
    return select(c,
                  c.sameText(F::Plate) + QLatin1String(" AND ") + col(F::Date) + QLatin1String(" >= ? AND ")
                      + col(F::Date) + QLatin1String(" < ? AND ") + readableDate(),
                  {plate, dayBound(from), afterDay(to)});
}

std::optional<FuelRecord> FuelLogStore::record(qint64 id) const
{
    Connection c(m_database);
    return first(c, byId(), {id});
}

qint64 FuelLogStore::add(const FuelRecord &r)
{
    Connection c(m_database);
    Transaction t(c);
    // A station is recorded under its given text only when its trimmed text is not empty and no
    // stored name matches it by sameText.
    if (!trimText(r.station).isEmpty()) {
        QSqlQuery known =
            c.exec(QLatin1String("SELECT 1 FROM ") + quotedName(Table::Stations) + QLatin1String(" WHERE ")
                       + c.sameText(Column::Station::Name) + QLatin1String(" LIMIT 1"),
                   {r.station}, Table::Stations);
        const bool isKnown = Connection::next(known);
        // The lookup is finished before the insert on the same connection.
        known.finish();
        if (!isKnown)
            c.exec(QLatin1String("INSERT INTO ") + quotedName(Table::Stations) + QLatin1String(" (")
                       + col(Column::Station::Name) + QLatin1String(") VALUES (?)"),
                   {r.station}, Table::Stations);
    }
    // Distance is written as 0 and never from the record.
    const qint64 id = c.insert(QLatin1String("INSERT INTO ") + quotedName(Table::FuelRecords) + QLatin1String(" (")
                                   + columnList({F::Plate, F::Date, F::Odometer, F::StoredDistance, F::FuelType,
                                                 F::UnitPrice, F::Litres, F::Amount, F::FullMark, F::Station, F::Notes})
                                   + QLatin1String(") VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
                               {Stored::fromText(r.plate), storedWhen(r), Stored::fromDecimal(r.odometer), 0,
                                Stored::fromText(r.fuelType), Stored::fromDecimal(r.unitPrice),
                                Stored::fromDecimal(r.litres), Stored::fromDecimal(r.amount),
                                Stored::fromText(r.fullMark), Stored::fromText(r.station), Stored::fromText(r.notes)},
                               Table::FuelRecords);
    // The commit comes after both the station insert and the fuel record insert, so both happen in
    // one transaction.
    t.commit();
    return id;
}

bool FuelLogStore::change(const FuelRecord &original, const FuelRecord &changed)
{
    // The distance is derived, never stored: the column is written as 0, which also makes sure the
    // statement names at least one column.
    QStringList sets{col(F::StoredDistance) + QLatin1String(" = ?")};
    QVariantList binds{0};
    auto set = [&](bool differs, const char *column, const QVariant &value) {
        if (!differs)
            return;
        sets << col(column) + QLatin1String(" = ?");
        binds << value;
    };
    set(changed.plate != original.plate, F::Plate, Stored::fromText(changed.plate));
    set(changed.date != original.date || changed.time != original.time, F::Date, storedWhen(changed));
    set(changed.odometer != original.odometer, F::Odometer, Stored::fromDecimal(changed.odometer));
    set(changed.fuelType != original.fuelType, F::FuelType, Stored::fromText(changed.fuelType));
    set(changed.unitPrice != original.unitPrice, F::UnitPrice, Stored::fromDecimal(changed.unitPrice));
    set(changed.litres != original.litres, F::Litres, Stored::fromDecimal(changed.litres));
    set(changed.amount != original.amount, F::Amount, Stored::fromDecimal(changed.amount));
    set(changed.fullMark != original.fullMark, F::FullMark, Stored::fromText(changed.fullMark));
    set(changed.station != original.station, F::Station, Stored::fromText(changed.station));
    set(changed.notes != original.notes, F::Notes, Stored::fromText(changed.notes));
    // The ID is bound last because it fills the WHERE placeholder, which comes after every SET
    // placeholder.
    binds << original.id;

    Connection c(m_database);
    Transaction t(c);
    QSqlQuery q = c.exec(QLatin1String("UPDATE ") + quotedName(Table::FuelRecords) + QLatin1String(" SET ")
                             + sets.join(u',') + QLatin1String(" WHERE ") + byId(),
                         binds, Table::FuelRecords);
    // False when no row has the original's ID, for example after it was removed.
    const bool found = q.numRowsAffected() > 0;
    t.commit();
    return found;
}

void FuelLogStore::remove(qint64 id)
{
    Connection c(m_database);
    Transaction t(c);
    // Removing an ID that no longer exists deletes nothing and reports nothing.
    c.exec(QLatin1String("DELETE FROM ") + quotedName(Table::FuelRecords) + QLatin1String(" WHERE ") + byId(), {id},
           Table::FuelRecords);
    t.commit();
}

std::optional<FuelRecord> FuelLogStore::firstWithReadingAbove(const QString &plate, FixedDecimal reading) const
{
    Connection c(m_database);
    // Returns the earliest added record of that plate whose integer reading is above `reading`.
    return first(c, c.sameText(F::Plate) + QLatin1String(" AND ") + readingCompared(c, " > ?"),
                 {plate, Stored::fromDecimal(reading)});
}

std::optional<FuelRecord> FuelLogStore::lastAfterDay(const QString &plate, QDate day) const
{
    Connection c(m_database);
    // Returns the newest by ID among records dated after `day`, since the bound is the start of
    // the following day.
    return first(
        c, c.sameText(F::Plate) + QLatin1String(" AND ") + col(F::Date) + QLatin1String(" >= ? AND ") + readableDate(),
        {plate, afterDay(day)}, true);
}

std::optional<FuelRecord> FuelLogStore::firstLaterWithLowerReading(const QString &plate, FixedDecimal reading,
                                                                   QDate day, qint64 id) const
{
    Connection c(m_database);
    // Among records dated after `day` with a lower reading, returns the first added one. The
    // record `id` itself is excluded.
    return first(c,
                 c.sameText(F::Plate) + QLatin1String(" AND ") + readingCompared(c, " < ? AND ") + col(F::Date)
                     + QLatin1String(" >= ? AND \"ID\" <> ? AND ") + readableDate(),
                 {plate, Stored::fromDecimal(reading), afterDay(day), id});
}

std::optional<FuelRecord> FuelLogStore::firstEarlierWithHigherReading(const QString &plate, FixedDecimal reading,
                                                                      QDate day, qint64 id) const
{
    Connection c(m_database);
    // The date must sort below the bound after `day`, so records on `day` itself count too. The
    // record `id` is excluded.
    return first(c,
                 c.sameText(F::Plate) + QLatin1String(" AND ") + readingCompared(c, " > ? AND ") + col(F::Date)
                     + QLatin1String(" < ? AND \"ID\" <> ? AND ") + readableDate(),
                 {plate, Stored::fromDecimal(reading), afterDay(day), id});
}

QList<MonthLitres> FuelLogStore::litresByMonth(const QString &plate, QDate firstDay, QDate lastDay) const
{
    // Only the integers the program wrote count; text or a real in the column is no quantity.
    const QString litres = col(F::Litres), date = col(F::Date);
    Connection c(m_database);
    QSqlQuery q =
        c.exec(QLatin1String("SELECT substr(") + date + QLatin1String(", 1, 7) AS month, ")
                   + c.integerSum(QLatin1String("CASE WHEN ") + c.holdsInteger(F::Litres) + QLatin1String(" THEN ")
                                  + litres + QLatin1String(" END"))
                   + QLatin1String(" FROM ") + quotedName(Table::FuelRecords) + QLatin1String(" WHERE ")
                   + c.sameText(F::Plate) + QLatin1String(" AND ") + date + QLatin1String(" >= ? AND ") + date
                   + QLatin1String(" < ? AND ") + readableDate() + QLatin1String(" GROUP BY month ORDER BY month"),
               {plate, dayBound(firstDay), afterDay(lastDay)}, Table::FuelRecords);
    // Months without any readable record in the range do not appear in the list.
    QList<MonthLitres> months;
    while (Connection::next(q)) {
        const QVariant sum = q.value(1);
        // A month whose litres are all non-integers sums to NULL, which is read as 0.
        months.append({q.value(0).toString(), DecimalSum::fromRaw(sum.isNull() ? 0 : sum.toLongLong())});
    }
    return months;
}
