// SPDX-License-Identifier: MIT
#include "fleetdata.h"

#include "core/base/error.h"

#include <QDate>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// One refuelling as generated: each vehicle's rows are made apart, then all are sorted by `when`
// so that the vehicles interleave in time.
struct Row {
    // Offset from the start day in seconds; the day is derived from it and the final sort orders
    // by it.
    qint64 when; // seconds since the first day, for ordering
    int vehicle;
    QDate day;
    // Scaled integers: a value of 1 is stored as 10000. For example, a price of 7.00 is stored as
    // 70000.
    qint64 km, price, litres, money; // × 10000
    bool full;
    int station;
};

// Indexed by Row::station, drawn from 0..5. priceOf offsets each index from the middle: station 0
// pays 0.1 less, station 5 pays 0.1 more.
const char *stations[] = {"中石化一站", "中石油城东站", "壳牌北环站", "中海油高速服务区", "中化南门站", "延长壳牌西站"};
const char *types[] = {"93＃汽油", "97＃汽油", "柴油", "90＃汽油"};

QString plateOf(int vehicle)
{
    // Vehicle 0 gets HeavyPlate. Any other vehicle's number is zero-padded to five digits, so
    // vehicle 7 becomes 京B00007.
    return vehicle == 0 ? HeavyPlate : QStringLiteral("京B%1").arg(vehicle, 5, 10, QLatin1Char('0'));
}

// The pump price of a day, as fuel prices go: set for the whole country, moving slowly over the
// years; each station a few fen above or below it.
qint64 priceOf(QDate day, int station)
{
    // The phase of the price curve repeats every 36525 days.
    const double years = double(day.toJulianDay() % 36525) / 365.25;
    const double yuan = 7.0 + 0.8 * std::sin(years * 2.3) + 0.04 * (station - 2.5);
    // Rounds to whole fen, then scales to ×10000. For example, 6.9 becomes 690 fen and is stored
    // as 69000.
    return qint64(std::llround(yuan * 100)) * 100;
}

// One vehicle's records over ten years: odometer rising, the litres of the kilometres driven at the
// vehicle's own consumption give or take a little, some partial fills.
void vehicleRows(int vehicle, int count, QRandomGenerator &rng, std::vector<Row> &out)
{
    // From 700 to 1199, that is 7.00 to 11.99 litres per 100 km.
    const int per100Km = 700 + int(rng.bounded(500)); // litres × 100 per 100 km
    // Ten years up to today, so that the twelve-month chart has its full share of records.
    const QDate start = QDate::currentDate().addDays(-3652);
    // With 20000 records, each step is about 15777 seconds.
    const double span = 3652.0 * 86400.0;
    const double step = span / count;
    qint64 km = 10000 + rng.bounded(50000);
    for (int i = 0; i < count; ++i) {
        Row r;
        // The jitter stays under half a step, so a vehicle's rows keep their order. The max()
        // keeps bounded()'s argument at 1 or more when there are more records than seconds.
        r.when = qint64(i * step + rng.bounded(int(std::max(1.0, step / 2))));
        r.vehicle = vehicle;
        r.day = start.addDays(r.when / 86400);
        // Between 150 and 649 km per fill.
        const qint64 driven = 150 + rng.bounded(500);
        km += driven;
        // Adds 0.0 to 0.9 km, in steps of 1000.
        r.km = km * 10000 + rng.bounded(10) * 1000;
        r.station = int(rng.bounded(6));
        r.price = priceOf(r.day, r.station);
        // Within 4 % of the vehicle's consumption, in hundredths of a litre.
        r.litres = driven * per100Km * (96 + qint64(rng.bounded(9))) / 100 / 100 * 100;
        // For example, 360000 × 70000 / 10000 gives 2520000, that is 252.00, truncated to whole
        // fen.
        r.money = r.litres * r.price / 10000 / 100 * 100; // cents
        // Values 0..17 of 100 are partial fills, so about 18 %.
        r.full = rng.bounded(100) >= 18;
        out.push_back(r);
    }
}

void exec(QSqlQuery &q, const QString &sql)
{
    // Throws, so any failing statement ends the whole fill.
    if (!q.exec(sql))
        throw AppError(q.lastError().text());
}

} // namespace

// The same seed yields the same rows. Only the dates shift, because they are counted back from
// today.
void fillFleet(const QString &path, const FleetShape &shape)
{
    QRandomGenerator rng(shape.seed);
    std::vector<Row> rows;
    rows.reserve(std::size_t(shape.heavyRecords) + std::size_t(shape.otherVehicles) * std::size_t(shape.otherRecords));
    vehicleRows(0, shape.heavyRecords, rng, rows);
    for (int v = 1; v <= shape.otherVehicles; ++v)
        vehicleRows(v, shape.otherRecords, rng, rows);
    // A stable sort keeps ties in vehicle order, so the IDs the inserts receive are reproducible
    // and interleave in time.
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.when < b.when; });

    // The scope below must end, destroying db and q, before removeDatabase is called on this
    // connection.
    const QString connection = QStringLiteral("velmora-fleetdata");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (!db.open())
            throw AppError(db.lastError().text());
        QSqlQuery q(db);
        // Turns off the journal and syncing to speed up bulk loading.
        exec(q, QStringLiteral("PRAGMA journal_mode=OFF"));
        exec(q, QStringLiteral("PRAGMA synchronous=OFF"));
        db.transaction();
        q.prepare(QStringLiteral("INSERT INTO car (cp, cx, bda, per, useper) VALUES (?, ?, ?, ?, ?)"));
        // Runs up to otherVehicles inclusive, matching the vehicles generated. Every third vehicle
        // is a truck.
        for (int v = 0; v <= shape.otherVehicles; ++v) {
            q.addBindValue(plateOf(v));
            q.addBindValue(v % 3 == 0 ? QStringLiteral("货车") : QStringLiteral("轿车"));
            q.addBindValue(QStringLiteral("2002-12-01 22:20:58"));
            q.addBindValue(QStringLiteral("驾驶员%1").arg(v % shape.drivers));
            q.addBindValue(QStringLiteral("车队%1").arg(v % 7));
            if (!q.exec())
                throw AppError(q.lastError().text());
        }
        q.prepare(QStringLiteral("INSERT INTO us (name, sex, fda, bj, tel, sid) VALUES (?, ?, ?, ?, ?, ?)"));
        for (int d = 0; d < shape.drivers; ++d) {
            q.addBindValue(QStringLiteral("驾驶员%1").arg(d));
            q.addBindValue(d % 4 == 0 ? QStringLiteral("女") : QStringLiteral("男"));
            q.addBindValue(QStringLiteral("1975-06-01 00:00:00"));
            q.addBindValue(QStringLiteral("L%1").arg(100000 + d));
            q.addBindValue(QStringLiteral("1390000%1").arg(1000 + d));
            q.addBindValue(QStringLiteral("11010119750601%1").arg(1000 + d));
            if (!q.exec())
                throw AppError(q.lastError().text());
        }
        for (const char *s : stations) {
            q.prepare(QStringLiteral("INSERT INTO you (name) VALUES (?)"));
            q.addBindValue(QString::fromUtf8(s));
            if (!q.exec())
                throw AppError(q.lastError().text());
        }
        q.prepare(QStringLiteral("INSERT INTO oil (cp, addoildate, curkm, gokm, oiltype, oilprice, oil, money, isfull, "
                                 "oilstation, addoilmemo) VALUES (?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?)"));
        // Formats each plate once instead of once per row.
        QStringList plates;
        for (int v = 0; v <= shape.otherVehicles; ++v)
            plates << plateOf(v);
        for (const Row &r : rows) {
            q.addBindValue(plates[r.vehicle]);
            q.addBindValue(QString(r.day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 22:20:58")));
            q.addBindValue(r.km);
            // Each vehicle always uses one fuel type.
            q.addBindValue(QString::fromUtf8(types[r.vehicle % 4]));
            q.addBindValue(r.price);
            q.addBindValue(r.litres);
            q.addBindValue(r.money);
            q.addBindValue(r.full ? QStringLiteral("是") : QStringLiteral("否"));
            q.addBindValue(QString::fromUtf8(stations[r.station]));
            q.addBindValue(QString());
            if (!q.exec())
                throw AppError(q.lastError().text());
        }
        if (!db.commit())
            throw AppError(db.lastError().text());
        // Gathers statistics for SQLite's query planner after the data is committed.
        exec(q, QStringLiteral("ANALYZE"));
    }
    QSqlDatabase::removeDatabase(connection);
}
