// SPDX-License-Identifier: MIT
#include "core/storage/reviewstore.h"

#include "core/base/columns.h"
#include "core/base/textforms.h"

namespace {

namespace R = Column::Review;
namespace F = Column::Fuel;

// Quotes a column name as an SQL identifier, so the query names the column with its exact letters.
QString col(const char *name)
{
    return u'"' + QLatin1String(name) + u'"';
}

} // namespace

ReviewedFlags ReviewStore::reviewed() const
{
    Connection c(m_database);
    ReviewedFlags flags;
    // A layout older than Since has no table of marks, so the empty set is returned without
    // querying.
    if (c.schemaVersion() < Since)
        return flags;
    c.select(QLatin1String("SELECT ") + col(R::RecordId) + u',' + col(R::Rule) + QLatin1String(" FROM ")
                 + quotedName(Table::ReviewedFlags),
             {}, Table::ReviewedFlags, [&](const StoredRow &row) {
                 // A row whose rule text suspicionOfKey() does not recognise is skipped, so the
                 // set only ever holds known rules.
                 if (const auto rule = suspicionOfKey(row.text(1)))
                     flags.insert({row.integer(0), *rule});
             });
    return flags;
}

void ReviewStore::markReviewed(qint64 recordId, Suspicion rule, const QString &userName, const QDateTime &when)
{
    Connection c(m_database);
    // Before Since the table of marks does not exist; per the header, the layout is refused with
    // AppError instead of the insert failing.
    if (c.schemaVersion() < Since)
        refuseOlderLayout(c, QStringLiteral("已核查标记"));
    // The lookup and the insert share one transaction, so both see the same rows.
    Transaction t(c);
    const QString table = quotedName(Table::ReviewedFlags);
    QSqlQuery found = c.exec(QLatin1String("SELECT 1 FROM ") + table + QLatin1String(" WHERE ") + col(R::RecordId)
                                 + QLatin1String(" = ? AND ") + col(R::Rule) + QLatin1String(" = ?"),
                             {recordId, suspicionKey(rule)}, Table::ReviewedFlags);
    const bool marked = Connection::next(found);
    // Releases the SELECT's result before the INSERT runs on the same connection.
    found.finish();
    // Writing only when no row matches keeps one mark per record and rule through this method; a
    // repeated call commits an empty transaction.
    if (!marked)
        c.insert(QLatin1String("INSERT INTO ") + table + u'(' + col(R::RecordId) + u',' + col(R::Rule) + u','
                     + col(R::UserName) + u',' + col(R::When) + QLatin1String(") VALUES (?, ?, ?, ?)"),
                 {recordId, suspicionKey(rule), userName, storedDateTime(when)}, Table::ReviewedFlags);
    t.commit();
}

void ReviewStore::eachPrice(QDate from, QDate to, const std::function<void(PricedFill &&)> &each) const
{
    Connection c(m_database);
    eachPrice(c, from, to, each);
}

// The day bounds become text times: for from = to = one day, the range is that day's midnight
// inclusive up to the next day's midnight exclusive, so the whole day is covered and nothing
// later.
void ReviewStore::eachPrice(Connection &c, QDate from, QDate to, const std::function<void(PricedFill &&)> &each)
{
    // Only the integers the program wrote are prices; a day bound compares as midnight. The index of
    // prices by day gives them in order.
    c.select(QLatin1String("SELECT \"ID\",") + col(F::Plate) + u',' + col(F::Station) + u',' + col(F::FuelType) + u','
                 + col(F::Date) + u',' + col(F::UnitPrice) + QLatin1String(" FROM ") + quotedName(Table::FuelRecords)
                 + QLatin1String(" WHERE ") + col(F::Date) + QLatin1String(" >= ? AND ") + col(F::Date)
                 + QLatin1String(" < ? AND ") + c.holdsInteger(F::UnitPrice) + QLatin1String(" ORDER BY ")
                 + col(F::Date),
             {storedDateTime(from, {0, 0}), storedDateTime(to.addDays(1), {0, 0})}, Table::FuelRecords,
             [&](const StoredRow &row) {
                 PricedFill fill;
                 QTime time;
                 const StoredDecimal price = row.decimal(5);
                 // A row whose price is not a stored decimal or whose date text does not parse is
                 // skipped; the scan goes on.
                 if (!price || !row.dateAndTime(4, fill.date, time))
                     return;
                 fill.recordId = row.integer(0);
                 fill.plate = row.text(1);
                 fill.station = row.text(2);
                 fill.fuelType = row.text(3);
                 fill.unitPrice = *price;
                 each(std::move(fill));
             });
}
