// SPDX-License-Identifier: MIT
// Statements over the fuel records. Rows come back in the order they were added (ascending ID):
// every listing and the full-to-full estimates depend on that order.
#include "core/storage/fuellogstore.h"

#include "core/base/columns.h"
#include "core/storage/fieldmaps.h"
#include "core/storage/repeatedstatement.h"
#include "core/storage/reviewstore.h"
#include "core/storage/stationstore.h"
#include "core/base/textforms.h"
#include "core/storage/vehiclestore.h"

#include <QMap>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <exception>

namespace F = Column::Fuel;

namespace {

const FieldMap<FuelRecord> &fields()
{
    return fuelRecordFields();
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
    return day < last ? dayBound(day.addDays(1)) : QStringLiteral("9999-12-31~");
}

// A stored date in the program's own form. Dates written in another form compare with the day
// bounds by accident, so they take part in no range and no date check.
QString readableDate()
{
    const QString date = quotedName(F::Date);
    return QLatin1String("length(") + date + QLatin1String(") IN (10, 19) AND substr(") + date
           + QLatin1String(", 5, 1) = '-' AND substr(") + date + QLatin1String(", 8, 1) = '-'");
}

const QString &byId()
{
    static const QString sql = quotedName(Column::Id) + QLatin1String(" = ?");
    return sql;
}

// A question's connection: the write's own while that write's check asks, else one of its own.
class Asked {
public:
    Asked(const Database &database, Connection *writing) : m_connection(writing ? writing : &m_own.emplace(database)) {}
    Connection &operator*() const { return *m_connection; }
    Connection *operator->() const { return m_connection; }

private:
    std::optional<Connection> m_own;
    Connection *m_connection;
};

// A lock, not SERIALIZABLE with a retry: SERIALIZABLE finds two clashing checks only at the
// commit and would have to ask the check again in a loop; with a lock the second writer waits, and
// its check then sees the first one's row and refuses with its own message. The lock is on the
// plate, not on the vehicle's row in the register, which a plate with records may lack: on the
// server an advisory lock on a key of the plate; a SQLite file's serialised transaction already
// holds off every other writer.
constexpr qint32 VehicleLockClass = 0x766c6f67; // "vlog": the program's advisory locks on plates

// The lock key of a plate: plates match without the case of ASCII letters, so their keys do too.
// Two plates of the same key merely wait for each other.
qint32 vehicleKey(const QString &plate)
{
    quint32 hash = 2166136261u; // FNV-1a
    for (char byte : plate.toUtf8()) {
        if (byte >= 'A' && byte <= 'Z')
            byte = char(byte - 'A' + 'a');
        hash = (hash ^ quint8(byte)) * 16777619u;
    }
    return qint32(hash);
}

// Holds off every other writer of these plates' records until the transaction ends. Keys are
// taken in ascending order, so two writers of the same plates never wait for each other in a ring.
void holdVehicles(Connection &c, const QStringList &plates)
{
    if (!c.onServer())
        return;
    QList<qint32> keys;
    for (const QString &plate : plates)
        keys << vehicleKey(plate);
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (qint32 key : keys)
        c.exec(QStringLiteral("SELECT pg_advisory_xact_lock(CAST(? AS integer), CAST(? AS integer))"),
               {VehicleLockClass, key});
}

} // namespace

QList<FuelRecord> FuelLogStore::select(Connection &c, const QString &condition, const QVariantList &binds)
{
    return select(c, fields().selection(c.schemaVersion()), condition, binds);
}

QList<FuelRecord> FuelLogStore::select(Connection &c, const FieldMap<FuelRecord>::Selection &selection,
                                       const QString &condition, const QVariantList &binds, qsizetype expected)
{
    QList<FuelRecord> records;
    records.reserve(expected);
    c.select(selection.sql() + QLatin1String(" WHERE ") + condition + QLatin1String(" ORDER BY \"ID\""), binds,
             Table::FuelRecords, [&](const StoredRow &row) { selection.readInto(records.emplaceBack(), row); });
    return records;
}

std::optional<FuelRecord> FuelLogStore::first(Connection &c, const QString &condition, const QVariantList &binds,
                                              bool last)
{
    const auto &selection = fields().selection(c.schemaVersion());
    std::optional<FuelRecord> found;
    c.select(selection.sql() + QLatin1String(" WHERE ") + condition + QLatin1String(" ORDER BY \"ID\" ")
                 + QLatin1String(last ? "DESC" : "ASC") + QLatin1String(" LIMIT 1"),
             binds, Table::FuelRecords, [&](const StoredRow &row) { found = selection.read(row); });
    return found;
}

QList<FuelRecord> FuelLogStore::records(const QString &plate) const
{
    Asked asked(m_database, m_writing);
    Connection &c = *asked;
    return listing(c, c.sameText(F::Plate), {plate});
}

QDate FuelLogStore::vehicleRetired(const QString &plate) const
{
    Asked asked(m_database, m_writing);
    return VehicleStore::retiredIn(*asked, plate);
}

QList<FuelRecord> FuelLogStore::records(const QString &plate, QDate from, QDate to) const
{
    Asked asked(m_database, m_writing);
    Connection &c = *asked;
    return listing(c,
                   c.sameText(F::Plate) + QLatin1String(" AND ") + col(F::Date) + QLatin1String(" >= ? AND ")
                       + col(F::Date) + QLatin1String(" < ? AND ") + readableDate(),
                   {plate, dayBound(from), afterDay(to)});
}

void FuelLogStore::eachHistory(const QStringList &plates,
                               const std::function<void(const QString &plate, QList<FuelRecord> &&records)> &each) const
{
    Asked asked(m_database, m_writing);
    Connection &c = *asked;
    std::optional<Transaction> snapshot;
    if (!m_writing)
        snapshot.emplace(c);
    for (const QString &plate : plates)
        each(plate, select(c, c.sameText(F::Plate), {plate}));
    if (snapshot)
        snapshot->commit();
}

void FuelLogStore::eachHistory(const QStringList &plates,
                               const std::function<void(const QString &plate, QList<FuelRecord> &&records)> &each,
                               QDate from, QDate to, const std::function<void(PricedFill &&)> &others) const
{
    Asked asked(m_database, m_writing);
    Connection &c = *asked;
    std::optional<Transaction> snapshot;
    if (!m_writing)
        snapshot.emplace(c);
    // A table holds at most as many records as IDs from its first to its last: histories that held
    // that many held every record, which a table nobody deleted from tells without counting it.
    qint64 ids = 0;
    const QString id = quotedName(Column::Id), table = quotedName(Table::FuelRecords);
    c.select(QLatin1String("SELECT MIN(") + id + QLatin1String("), MAX(") + id + QLatin1String(") FROM ") + table, {},
             Table::FuelRecords, [&](const StoredRow &row) {
                 if (!row.isNull(0))
                     ids = row.integer(1) - row.integer(0) + 1;
             });
    const auto selection = fields().selectionWithout(c.schemaVersion(), {F::Notes, F::DriverId});
    qint64 read = 0;
    qsizetype last = 0; // a fleet's vehicles mostly have records of as many years
    for (const QString &plate : plates) {
        QList<FuelRecord> records = select(c, selection, c.sameText(F::Plate), {plate}, last);
        read += records.size();
        last = records.size();
        each(plate, std::move(records));
    }
    qint64 inTable = ids;
    if (read != ids)
        c.select(QLatin1String("SELECT COUNT(*) FROM ") + table, {}, Table::FuelRecords,
                 [&](const StoredRow &row) { inTable = row.integer(0); });
    // Mostly the histories hold every record; else the others' prices, those of the plates read
    // left out as both engines match plates: ASCII letters without their case.
    if (read != inTable) {
        const auto folded = [](const QString &plate) {
            QString key = plate;
            for (QChar &ch : key)
                if (ch >= u'A' && ch <= u'Z')
                    ch = QChar(ch.unicode() - u'A' + u'a');
            return key;
        };
        QSet<QString> readPlates;
        for (const QString &plate : plates)
            readPlates.insert(folded(plate));
        QHash<QString, bool> isRead; // by the stored text: a few plates fill the table
        ReviewStore::eachPrice(c, from, to, [&](PricedFill &&fill) {
            auto known = isRead.constFind(fill.plate);
            if (known == isRead.cend())
                known = isRead.insert(fill.plate, readPlates.contains(folded(fill.plate)));
            if (!*known)
                others(std::move(fill));
        });
    }
    if (snapshot)
        snapshot->commit();
}

QList<FuelRecord> FuelLogStore::listing(Connection &c, const QString &condition, const QVariantList &binds) const
{
    if (c.onServer() || m_writing)
        return select(c, condition, binds);
    // A damaged page of the index a listing walks can end the walk early without an error. The same
    // records counted through the other index (plate and date are in both), in the same snapshot,
    // tell a short listing.
    // Counted first, the list is made once at its size; a failure of the count still comes after
    // one of the listing itself.
    Transaction snapshot(c);
    std::optional<qint64> counted; // a database made without that index is not checked
    std::exception_ptr countFailed;
    try {
        bool indexed = false;
        c.select(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = ?"),
                 {QLatin1String(Index::VehicleDays)}, nullptr,
                 [&](const StoredRow &row) { indexed = row.integer(0) == 1; });
        if (indexed)
            c.select(QLatin1String("SELECT COUNT(*) FROM ") + quotedName(Table::FuelRecords)
                         + QLatin1String(" INDEXED BY ") + QLatin1String(Index::VehicleDays) + QLatin1String(" WHERE ")
                         + condition,
                     binds, Table::FuelRecords, [&](const StoredRow &row) { counted = row.integer(0); });
    } catch (const AppError &) {
        countFailed = std::current_exception();
    }
    const QList<FuelRecord> found = select(c, fields().selection(c.schemaVersion()), condition, binds,
                                           qsizetype(std::clamp<qint64>(counted.value_or(0), 0, 1 << 20)));
    if (countFailed)
        std::rethrow_exception(countFailed);
    if (counted && *counted != found.size())
        throw AppError(databaseFailure(QStringLiteral("database disk image is malformed: %1 records listed through "
                                                      "index %2, %3 counted through %4")
                                           .arg(found.size())
                                           .arg(QLatin1String(Index::VehicleRecords))
                                           .arg(*counted)
                                           .arg(QLatin1String(Index::VehicleDays))));
    snapshot.commit();
    return found;
}

std::optional<FuelRecord> FuelLogStore::record(qint64 id) const
{
    Asked asked(m_database, m_writing);
    Connection &c = *asked;
    return first(c, byId(), {id});
}

ListingStart FuelLogStore::listingStart(const QString &plate, const QList<FuelRecord> &records) const
{
    if (records.isEmpty())
        return ListingStart::VehicleFirstRecord;
    Asked asked(m_database, m_writing);
    Connection &c = *asked;
    const bool earlier =
        first(c, c.sameText(F::Plate) + QLatin1String(" AND ") + quotedName(Column::Id) + QLatin1String(" < ?"),
              {plate, records.first().id})
            .has_value();
    return earlier ? ListingStart::LaterRecord : ListingStart::VehicleFirstRecord;
}

bool FuelLogStore::passes(Connection &writing, const Check &check) const
{
    if (!check)
        return true;
    m_writing = &writing;
    const auto done = qScopeGuard([this] { m_writing = nullptr; });
    return check();
}

qint64 FuelLogStore::add(const FuelRecord &r)
{
    return *add(r, {});
}

std::optional<qint64> FuelLogStore::add(const FuelRecord &r, const Check &check)
{
    Connection c(m_database);
    Transaction t(c, Transaction::Start::Serialised);
    holdVehicles(c, {r.plate});
    if (!passes(c, check))
        return std::nullopt;
    if (!trimText(r.station).isEmpty())
        StationStore::registerName(c, r.station);
    fields().checkKept(c, r);
    const qint64 id = c.insert(fields().insertSql(c.schemaVersion()), fields().insertValues(r, c.schemaVersion()),
                               Table::FuelRecords);
    t.commit();
    return id;
}

std::optional<qsizetype> FuelLogStore::addBatch(const QStringList &plates,
                                                const std::function<QList<FuelRecord>()> &prepare,
                                                const Progress &progress, const QMap<QString, Vehicle> &newVehicles)
{
    Connection c(m_database);
    Transaction t(c, Transaction::Start::Serialised);
    holdVehicles(c, plates);
    QList<FuelRecord> records;
    passes(c, [&] {
        records = prepare();
        return true;
    });
    for (const FuelRecord &r : std::as_const(records))
        fields().checkKept(c, r);

    // Each name once, as first written; names match without letter case, as the tables compare.
    QMap<QString, QString> vehicles, stations;
    for (const FuelRecord &r : std::as_const(records)) {
        if (!vehicles.contains(r.plate.toUpper()))
            vehicles.insert(r.plate.toUpper(), r.plate);
        if (!trimText(r.station).isEmpty() && !stations.contains(r.station.toUpper()))
            stations.insert(r.station.toUpper(), r.station);
    }
    for (const QString &plate : std::as_const(vehicles))
        VehicleStore::registerPlate(c, plate, newVehicles.value(plate.toUpper()));
    for (const QString &station : std::as_const(stations))
        StationStore::registerName(c, station);

    // One statement prepared once for every row: a file of years of refuellings goes in quickly.
    RepeatedStatement insert(c, fields().insertSql(c.schemaVersion()), Table::FuelRecords);
    const qsizetype total = records.size();
    for (qsizetype i = 0; i < total; ++i) {
        insert.run(fields().insertValues(records[i], c.schemaVersion()));
        if (progress && (i % 256 == 255 || i + 1 == total) && !progress(i + 1, total))
            return std::nullopt;
    }
    t.commit();
    return total;
}

FuelLogStore::ChangeResult FuelLogStore::change(const FuelRecord &original, const FuelRecord &changed,
                                                const Check &check)
{
    Connection c(m_database);
    Transaction t(c, Transaction::Start::Serialised);
    holdVehicles(c, {original.plate, changed.plate});
    if (!passes(c, check))
        return ChangeResult::Refused;
    // The record as stored now, read the way `original` was read; on the server its row stays
    // locked against other changes and a delete until this transaction ends.
    const auto &selection = fields().selection(c.schemaVersion());
    std::optional<FuelRecord> stored;
    c.select(selection.sql() + QLatin1String(" WHERE ") + byId() + QLatin1String(c.onServer() ? " FOR UPDATE" : ""),
             {original.id}, Table::FuelRecords, [&](const StoredRow &row) { stored = selection.read(row); });
    if (!stored)
        return ChangeResult::Gone;
    FieldMap<FuelRecord>::Changes changes = fields().changes(original, changed, *stored, c.schemaVersion());
    if (!changes.unkept.isEmpty())
        refuseOlderLayout(c, changes.unkept);
    if (changes.changedMeanwhile)
        return ChangeResult::ChangedMeanwhile;
    changes.values << original.id;
    const QSqlQuery update = c.exec(QLatin1String("UPDATE ") + quotedName(Table::FuelRecords) + QLatin1String(" SET ")
                                        + changes.assignments.join(u',') + QLatin1String(" WHERE ") + byId(),
                                    changes.values, Table::FuelRecords);
    const bool found = update.numRowsAffected() > 0;
    t.commit();
    return found ? ChangeResult::Written : ChangeResult::Gone;
}

void FuelLogStore::remove(qint64 id)
{
    Connection c(m_database);
    Transaction t(c);
    c.exec(QLatin1String("DELETE FROM ") + quotedName(Table::FuelRecords) + QLatin1String(" WHERE ") + byId(), {id},
           Table::FuelRecords);
    // Its review marks go with it.
    if (c.schemaVersion() >= 4)
        c.exec(QLatin1String("DELETE FROM ") + quotedName(Table::ReviewedFlags) + QLatin1String(" WHERE ")
                   + quotedName(Column::Review::RecordId) + QLatin1String(" = ?"),
               {id}, Table::ReviewedFlags);
    t.commit();
}

QList<MonthLitres> FuelLogStore::litresByMonth(const QString &plate, QDate firstDay, QDate lastDay) const
{
    // Only the integers the program wrote count; text or a real in the column is no quantity.
    const QString litres = col(F::Litres), date = col(F::Date);
    Asked asked(m_database, m_writing);
    Connection &c = *asked;
    QSqlQuery q =
        c.exec(QLatin1String("SELECT substr(") + date + QLatin1String(", 1, 7) AS month, ")
                   + c.integerSum(QLatin1String("CASE WHEN ") + c.holdsInteger(F::Litres) + QLatin1String(" THEN ")
                                  + litres + QLatin1String(" END"))
                   + QLatin1String(" FROM ") + quotedName(Table::FuelRecords) + QLatin1String(" WHERE ")
                   + c.sameText(F::Plate) + QLatin1String(" AND ") + date + QLatin1String(" >= ? AND ") + date
                   + QLatin1String(" < ? AND ") + readableDate() + QLatin1String(" GROUP BY month ORDER BY month"),
               {plate, dayBound(firstDay), afterDay(lastDay)}, Table::FuelRecords);
    QList<MonthLitres> months;
    while (Connection::next(q)) {
        const QVariant sum = q.value(1);
        months.append({q.value(0).toString(), DecimalSum::fromRaw(sum.isNull() ? 0 : sum.toLongLong())});
    }
    return months;
}
