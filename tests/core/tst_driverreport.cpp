// SPDX-License-Identifier: MIT
// Consumption by driver: which spans a driver is given, and the figures of each row.
#include "core/log/driverreport.h"

#include "support/tabletexts.h"

#include <QtTest>

namespace {

// Vehicles and their records: "车 N" starts a vehicle whose norm is N ("-": none); then records
// "reading litres mark driver [漏]", the driver an identity-card number or "-" for none.
QList<VehicleRecords> vehiclesOf(const QStringList &rows)
{
    // Each "车" row appends a vehicle named V1, V2, … by its position, and each later row becomes a
    // record of the vehicle added most recently.
    QList<VehicleRecords> vehicles;
    // The counter is shared by all vehicles, so ids and dates rise across the whole list: the
    // first record is dated 2026-01-02 and the fourth 2026-01-05, whichever vehicle they belong
    // to.
    qint64 id = 0;
    for (const QString &row : rows) {
        const QStringList f = row.split(u' ');
        if (f[0] == QStringLiteral("车")) {
            VehicleRecords v;
            v.plate = QStringLiteral("V%1").arg(vehicles.size() + 1);
            // With "-" the norm stays unset, which the report shows as empty norm, difference and
            // above fields.
            if (f[1] != QLatin1String("-"))
                v.norm = f[1].toDouble();
            vehicles << v;
            continue;
        }
        FuelRecord r;
        r.id = ++id;
        r.plate = vehicles.last().plate;
        r.date = QDate(2026, 1, 1).addDays(int(id));
        r.odometer = FixedDecimal::parse(f[0]);
        r.litres = FixedDecimal::parse(f[1]);
        r.fullMark = f[2];
        r.driverId = f[3] == QLatin1String("-") ? QString() : f[3];
        // value() returns an empty string for a four-field row, so only a fifth field of "漏" marks
        // the fill as missed.
        r.missed = f.value(4) == QStringLiteral("漏");
        vehicles.last().records << r;
    }
    return vehicles;
}

// Two registered drivers with identity numbers A and B, which the records name in their driver
// field.
QList<Driver> registered()
{
    Driver a, b;
    a.name = QStringLiteral("张三");
    a.identityCard = QStringLiteral("A");
    b.name = QStringLiteral("李四");
    b.identityCard = QStringLiteral("B");
    return {a, b};
}

} // namespace

class TstDriverReport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void figuresByDriver_data();
    void figuresByDriver();
};

void TstDriverReport::figuresByDriver_data()
{
    // The records are dated 2026-01-02, 01-03, … in order, across all vehicles.
    // clang-format off
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("rows"); // name|number|fills|km|litres|money|average|norm|difference|above
    const QDate first(2026, 1, 1), last(2026, 12, 31);
    // The opening fill at 100 counts in no span; 100→600 (40 L) and 600→1100 (45 L) give 85 L over
    // 1000 km, 8.50, and (8.50 − 8.00) / 8.00 is +6.25.
    QTest::newRow("one driver")
        << QStringList{"车 8", "100 10 是 A", "600 40 是 A", "1100 45 是 A"} << first << last
        << QStringList{"张三|A|2|1000|85|0|8.50|8.00|+6.25|1"};
    // The span 100→1100 holds fills by both A and B, so its three fills, 1000 km and 80 L all go
    // to the shared row and none to either driver.
    QTest::newRow("a stretch of two drivers goes to the shared row, with all its figures")
        << QStringList{"车 8", "100 10 是 A", "400 20 否 A", "700 20 否 B", "1100 40 是 A"} << first << last
        << QStringList{"未指定/多人||3|1000|80|0|8.00|8.00|0.00|0"};
    QTest::newRow("a fill naming no driver")
        << QStringList{"车 8", "100 10 是 A", "600 40 是 -"} << first << last
        << QStringList{"未指定/多人||1|500|40|0|8.00|8.00|0.00|0"};
    // The missed fill drops the span 100→600 with its 60 L; only 600→1100 remains for 张三, 40 L
    // over 500 km.
    QTest::newRow("a missed fill-up leaves its span to nobody")
        << QStringList{"车 8", "100 10 是 A", "600 60 是 A 漏", "1100 40 是 A"} << first << last
        << QStringList{"张三|A|1|500|40|0|8.00|8.00|0.00|0"};
    QTest::newRow("partial fills of one driver")
        << QStringList{"车 8", "100 10 是 A", "400 30 否 A", "700 30 是 A"} << first << last
        << QStringList{"张三|A|2|600|60|0|10.00|8.00|+25.00|1"};
    // The norm is weighted by distance: (500 × 8 + 1500 × 12) / 2000 = 11.00, equal to 220 L over
    // 2000 km, so the difference is 0.00.
    QTest::newRow("the norm weighted by the distance of each vehicle")
        << QStringList{"车 8", "100 10 是 A", "600 40 是 A", "车 12", "100 10 是 A", "1600 180 是 A"} << first << last
        << QStringList{"张三|A|2|2000|220|0|11.00|11.00|0.00|0"};
    QTest::newRow("a vehicle without a norm leaves the row's norm empty")
        << QStringList{"车 8", "100 10 是 A", "600 44 是 A", "车 -", "100 10 是 A", "600 60 是 A"} << first << last
        << QStringList{"张三|A|2|1000|104|0|10.40|||"};
    QTest::newRow("below the norm")
        << QStringList{"车 10", "100 10 是 B", "600 40 是 B"} << first << last
        << QStringList{"李四|B|1|500|40|0|8.00|10.00|-20.00|0"};
    // "a" matches the registered A despite its case and goes to 张三, while "X9" has no register
    // entry and gets its own row with no name; the opening "x9" fill closes no span.
    QTest::newRow("a number the register lacks, letter case aside")
        << QStringList{"车 -", "100 10 是 x9", "600 40 是 X9", "1100 40 是 a"} << first << last
        << QStringList{"张三|A|1|500|40|0|8.00|||", "|X9|1|500|40|0|8.00|||"};
    // Dated 01-02 … 01-05: a span of two fills closing on 01-04 (8.00), a per-fill tank on 01-05 (9.00).
    const QStringList ranged{"车 8", "100 10 是 A", "400 20 否 A", "600 20 是 A", "1100 45 是 A"};
    // The span closing on 01-04 also holds the fill of 01-03, which lies outside the range but
    // still counts.
    QTest::newRow("a span closing in the range counts whole")
        << ranged << QDate(2026, 1, 4) << QDate(2026, 1, 4) << QStringList{"张三|A|2|500|40|0|8.00|8.00|0.00|0"};
    QTest::newRow("a span closing after the range does not count")
        << ranged << QDate(2026, 1, 2) << QDate(2026, 1, 3) << QStringList{};
    QTest::newRow("two spans") << ranged << QDate(2026, 1, 3) << QDate(2026, 1, 5)
                               << QStringList{"张三|A|3|1000|85|0|8.50|8.00|+6.25|1"};
    // The norm 7.804 shows as 7.80 and 49.38 L over 500 km as 9.88; (9.88 − 7.80) / 7.80 = +26.67,
    // whereas the unrounded figures would give about +26.55.
    QTest::newRow("the difference from the figures as shown")
        << QStringList{"车 7.804", "100 10 是 A", "600 49.38 是 A"} << first << last
        << QStringList{"张三|A|1|500|49.38|0|9.88|7.80|+26.67|1"};
    // clang-format on
}

void TstDriverReport::figuresByDriver()
{
    QFETCH(QStringList, records);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, rows);
    const DriverReportTable table(computeDriverReport(vehiclesOf(records), registered(), 10, from, to));
    QCOMPARE(rowTexts(table), rows);
    // A sheet holds the difference as a number, without its sign of a rise.
    for (int r = 0; r < table.rowCount(); ++r)
        QCOMPARE(table.forSheet().text(DriverCol::Difference, r),
                 QString(table.text(DriverCol::Difference, r)).remove(u'+'));
}

QTEST_GUILESS_MAIN(TstDriverReport)
#include "tst_driverreport.moc"
