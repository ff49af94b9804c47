// SPDX-License-Identifier: MIT
// The fleet summary: which spans each vehicle's row counts, the period before, the total, the texts.
#include "core/log/fleetsummary.h"

#include "support/tabletexts.h"

#include <QtTest>

namespace {

// "车 TYPE NORM" starts a vehicle (NORM "-": none); then "yyyy-MM-dd reading litres amount mark".
QList<VehicleRecords> vehiclesOf(const QStringList &rows)
{
    QList<VehicleRecords> vehicles;
    // Ids run on across all vehicles, so every record gets a distinct id in the order its row
    // appears.
    qint64 id = 0;
    for (const QString &row : rows) {
        const QStringList f = row.split(u' ');
        if (f[0] == QStringLiteral("车")) {
            VehicleRecords v;
            // Plates are V1, V2 and so on, in the order the vehicle lines appear, which is how the
            // expected rows name them.
            v.plate = QStringLiteral("V%1").arg(vehicles.size() + 1);
            v.type = f[1];
            // With "-" the norm keeps its default, and the expected rows then leave the norm,
            // above % and above columns blank.
            if (f[2] != QLatin1String("-"))
                v.norm = f[2].toDouble();
            vehicles << v;
            continue;
        }
        FuelRecord r;
        r.id = ++id;
        // A record belongs to the nearest vehicle line above it.
        r.plate = vehicles.last().plate;
        r.date = QDate::fromString(f[0], Qt::ISODate);
        r.odometer = FixedDecimal::parse(f[1]);
        r.litres = FixedDecimal::parse(f[2]);
        r.amount = FixedDecimal::parse(f[3]);
        r.fullMark = f[4];
        vehicles.last().records << r;
    }
    return vehicles;
}

} // namespace

// Each _data method feeds its rows to the test slot of the same name, and QTest runs that slot
// once per row.
class TstFleetSummary : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void periods_data();
    void periods();
    void figuresByVehicle_data();
    void figuresByVehicle();
    void everyRowAgreesWithItself();
};

// Each row gives today's date, the bounds of the chosen period, and the first day of the period
// before, which must be exactly as long.
void TstFleetSummary::periods_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QDate>("beforeFrom");
    const QDate today(2026, 3, 31);
    // March has 31 days, so the period before ends Feb 28 and starts Jan 29: 3 January days plus
    // 28 February days.
    QTest::newRow("this month") << int(Period::ThisMonth) << today << QDate(2026, 3, 1) << QDate(2026, 3, 31)
                                << QDate(2026, 1, 29);
    QTest::newRow("last month, across a year") << int(Period::LastMonth) << QDate(2026, 1, 15) << QDate(2025, 12, 1)
                                               << QDate(2025, 12, 31) << QDate(2025, 10, 31);
    // February 2028 has 29 days, so the period before runs Jan 3 to Jan 31.
    QTest::newRow("last month of a leap year's March") << int(Period::LastMonth) << QDate(2028, 3, 1)
                                                       << QDate(2028, 2, 1) << QDate(2028, 2, 29) << QDate(2028, 1, 3);
    // October to December is 92 days, and July to September is also 92, so the period before
    // starts Jul 1.
    QTest::newRow("this quarter") << int(Period::ThisQuarter) << QDate(2026, 11, 5) << QDate(2026, 10, 1)
                                  << QDate(2026, 12, 31) << QDate(2026, 7, 1);
    QTest::newRow("this year") << int(Period::ThisYear) << today << QDate(2026, 1, 1) << QDate(2026, 12, 31)
                               << QDate(2025, 1, 1);
}

void TstFleetSummary::periods()
{
    QFETCH(int, period);
    QFETCH(QDate, today);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QDate, beforeFrom);
    const Days days = periodOf(Period(period), today);
    QCOMPARE(days, (Days{from, to}));
    // The period before is as long and ends the day before.
    QCOMPARE(days.before(), (Days{beforeFrom, from.addDays(-1)}));
}

void TstFleetSummary::figuresByVehicle_data()
{
    // plate|type|fills|km|litres|amount|average|norm|above %|above|per km|average change|amount change|suspicious
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("rows");
    // clang-format off
    QTest::newRow("a span closing in the period, against one closing in the month before")
        << QStringList{"车 货车 8", "2026-01-20 1000 10 70 是", "2026-02-10 1500 40 280 是", "2026-03-10 2000 45 360 是"}
        << QString()
        << QStringList{"V1|货车|1|500|45|360|9.00|8.00|+12.50|1|0.72|↑ 12.50%|↑ 28.57%|0",
                       "车队合计||1|500|45|360|9.00|8.00|+12.50|1|0.72|↑ 12.50%|↑ 28.57%|0"};
    // The "否" fill on Mar 5 does not close the span, so Feb 25 to Mar 20 gives 800 km and 20+20
    // litres, which is 5.00. The litres of the opening fill are not counted.
    QTest::newRow("a span opened before the period and closed in it counts whole")
        << QStringList{"车 货车 -", "2026-02-25 1000 10 70 是", "2026-03-05 1300 20 140 否", "2026-03-20 1800 20 140 是"}
        << QString()
        << QStringList{"V1|货车|2|800|40|280|5.00||||0.35|||0",
                       "车队合计||2|800|40|280|5.00||||0.35|||0"};
    // The span closes Apr 1, so March has no figures. The total's norm is blank with no distance
    // to weight it.
    QTest::newRow("a span closing after the period waits for its own period")
        << QStringList{"车 货车 8", "2026-03-01 1000 10 70 是", "2026-04-01 1500 40 280 是"}
        << QString()
        << QStringList{"V1|货车|0|0|0|0||8.00||||||0",
                       "车队合计||0|0|0|0||||||||0"};
    // The total norm is (8*500 + 12*1500)/2000 = 11.00. The total cost per km is 1720/2000 = 0.86.
    QTest::newRow("the total adds the vehicles, its norm weighted by distance")
        << QStringList{"车 货车 8", "2026-03-01 1000 10 70 是", "2026-03-11 1500 40 280 是",
                       "车 客车 12", "2026-03-01 100 10 70 是", "2026-03-21 1600 180 1440 是"}
        << QString()
        << QStringList{"V1|货车|1|500|40|280|8.00|8.00|0.00|0|0.56|||0",
                       "V2|客车|1|1500|180|1440|12.00|12.00|0.00|0|0.96|||0",
                       "车队合计||2|2000|220|1720|11.00|11.00|0.00|0|0.86|||0"};
    // The filter " bus " matches "Bus" after trimming and ignoring case, so V2 is dropped from
    // both its own row and the total.
    QTest::newRow("one vehicle type, letter case and blanks aside")
        << QStringList{"车 Bus 8", "2026-03-01 1000 10 70 是", "2026-03-11 1500 40 280 是",
                       "车 货车 12", "2026-03-01 100 10 70 是", "2026-03-21 1600 180 1440 是"}
        << QStringLiteral(" bus ")
        << QStringList{"V1|Bus|1|500|40|280|8.00|8.00|0.00|0|0.56|||0",
                       "车队合计||1|500|40|280|8.00|8.00|0.00|0|0.56|||0"};
    // The month before averaged 50*100/500 = 10.00 at 400, so March's 8.00 and 200 show as down
    // 20% and down 50%.
    QTest::newRow("a lower average and amount than the month before")
        << QStringList{"车 货车 -", "2026-01-31 1000 10 70 是", "2026-02-20 1500 50 400 是", "2026-03-20 2000 40 200 是"}
        << QString()
        << QStringList{"V1|货车|1|500|40|200|8.00||||0.40|↓ 20.00%|↓ 50.00%|0",
                       "车队合计||1|500|40|200|8.00||||0.40|↓ 20.00%|↓ 50.00%|0"};
    // clang-format on
}

void TstFleetSummary::figuresByVehicle()
{
    QFETCH(QStringList, records);
    QFETCH(QString, type);
    QFETCH(QStringList, rows);
    // Every case summarises March 2026, so the period before is Jan 29 to Feb 28.
    const FleetSummaryTable table(
        computeFleetSummary(vehiclesOf(records), 10, {QDate(2026, 3, 1), QDate(2026, 3, 31)}, type));
    QCOMPARE(rowTexts(table), rows);
}

void TstFleetSummary::everyRowAgreesWithItself()
{
    // A year of a few vehicles with partial fills: each row's average is its own litres over its own
    // distance, and the total row is the sum of the vehicles' rows.
    QStringList records;
    for (int v = 0; v < 3; ++v) {
        records << QStringLiteral("车 型%1 %2").arg(v % 2).arg(7 + v);
        int reading = 1000;
        for (int d = 0; d < 120; ++d) {
            // Each reading rises by 180 to 319, so distances are always positive. The fills fall
            // every 3 days from Jan 1, which covers both the second quarter and the quarter
            // before.
            reading += 180 + (d * 37 + v * 11) % 140;
            const double litres = 12 + (d * 13 + v) % 30;
            records << QStringLiteral("%1 %2 %3 %4 %5")
                           .arg(QDate(2026, 1, 1).addDays(d * 3).toString(Qt::ISODate))
                           .arg(reading)
                           .arg(litres)
                           .arg(litres * 7.5)
                           .arg(d % 3 == 1 ? QStringLiteral("否") : QStringLiteral("是"));
        }
    }
    const FleetSummary summary =
        computeFleetSummary(vehiclesOf(records), 10, {QDate(2026, 4, 1), QDate(2026, 6, 30)});
    QCOMPARE(summary.vehicles.size(), std::size_t(3));
    SpanFigures added;
    for (const VehicleSummary &v : summary.vehicles) {
        // Both periods must hold spans, or the comparisons below would check nothing.
        QVERIFY(v.now.spans > 0 && v.before.spans > 0);
        QCOMPARE(*v.now.average(), v.now.litres.toDouble() * 100 / v.now.distance.toDouble());
        added.add(v.now);
    }
    // The total row must equal the vehicles' rows summed field by field.
    QCOMPARE(summary.total.now.distance, added.distance);
    QCOMPARE(summary.total.now.litres, added.litres);
    QCOMPARE(summary.total.now.amount, added.amount);
    QCOMPARE(summary.total.now.refuellings, added.refuellings);
}

QTEST_GUILESS_MAIN(TstFleetSummary)
#include "tst_fleetsummary.moc"
