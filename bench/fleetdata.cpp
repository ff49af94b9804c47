// SPDX-License-Identifier: MIT
#include "fleetdata.h"

#include "core/base/error.h"

#include <QDate>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <vector>

namespace {

struct Row {
    qint64 when; // seconds since the first day, for ordering
    int vehicle;
    QDate day;
    qint64 km, price, litres, money; // × 10000
    bool full;
    int station;
};

const char *stations[] = {"中石化一站", "中石油城东站", "壳牌北环站", "中海油高速服务区", "中化南门站", "延长壳牌西站"};
const char *types[] = {"93＃汽油", "97＃汽油", "柴油", "90＃汽油"};

QString plateOf(int vehicle)
{
    return vehicle == 0 ? HeavyPlate : QStringLiteral("京B%1").arg(vehicle, 5, 10, QLatin1Char('0'));
}

// One vehicle's records over ten years: odometer rising, 30–55 litres, some partial fills.
void vehicleRows(int vehicle, int count, QRandomGenerator &rng, std::vector<Row> &out)
{
    // Ten years up to today, so that the twelve-month chart has its full share of records.
    const QDate start = QDate::currentDate().addDays(-3652);
    const double span = 3652.0 * 86400.0;
    const double step = span / count;
    qint64 km = 10000 + rng.bounded(50000);
    for (int i = 0; i < count; ++i) {
        Row r;
        r.when = qint64(i * step + rng.bounded(int(std::max(1.0, step / 2))));
        r.vehicle = vehicle;
        r.day = start.addDays(r.when / 86400);
        km += 150 + rng.bounded(500);
        r.km = km * 10000 + rng.bounded(10) * 1000;
        r.price = 60000 + rng.bounded(25000); // 6.00 – 8.50
        r.litres = (30 + rng.bounded(25)) * 10000 + rng.bounded(100) * 100;
        r.money = r.litres * r.price / 10000 / 100 * 100; // cents
        r.full = rng.bounded(100) >= 18;
        r.station = int(rng.bounded(6));
        out.push_back(r);
    }
}

void exec(QSqlQuery &q, const QString &sql)
{
    if (!q.exec(sql))
        throw AppError(q.lastError().text());
}

} // namespace

void fillFleet(const QString &path, const FleetShape &shape)
{
    QRandomGenerator rng(shape.seed);
    std::vector<Row> rows;
    rows.reserve(std::size_t(shape.heavyRecords) + std::size_t(shape.otherVehicles) * std::size_t(shape.otherRecords));
    vehicleRows(0, shape.heavyRecords, rng, rows);
    for (int v = 1; v <= shape.otherVehicles; ++v)
        vehicleRows(v, shape.otherRecords, rng, rows);
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.when < b.when; });

    const QString connection = QStringLiteral("velmora-fleetdata");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (!db.open())
            throw AppError(db.lastError().text());
        QSqlQuery q(db);
        exec(q, QStringLiteral("PRAGMA journal_mode=OFF"));
        exec(q, QStringLiteral("PRAGMA synchronous=OFF"));
        db.transaction();
        q.prepare(QStringLiteral("INSERT INTO car (cp, cx, bda, per, useper) VALUES (?, ?, ?, ?, ?)"));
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
        QStringList plates;
        for (int v = 0; v <= shape.otherVehicles; ++v)
            plates << plateOf(v);
        for (const Row &r : rows) {
            q.addBindValue(plates[r.vehicle]);
            q.addBindValue(QString(r.day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 22:20:58")));
            q.addBindValue(r.km);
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
        exec(q, QStringLiteral("ANALYZE"));
    }
    QSqlDatabase::removeDatabase(connection);
}
