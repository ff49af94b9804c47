// The consumption rule, the statistics and the summary row, on grids of cell texts.
#include "consumption.h"
#include "fuellog.h"

#include <QtTest>

namespace {

// A grid from rows "date reading litres money mark"; "-" stands for an empty cell.
CellGrid gridOf(const QStringList &rows)
{
    // Starts from the empty fuel grid cut to its header row, then appends one row per line with
    // only the date, reading, litres, money and full columns set; a missing or "-" field becomes
    // empty. With no lines one empty record is appended, which is why the "no record" cases still
    // yield one distance and one estimate.
    CellGrid g = emptyFuelGrid();
    g.setRowCount(1);
    for (const QString &r : rows) {
        const QStringList f = r.split(u' ');
        QStringList row(FuelCol::Count);
        auto take = [](const QString &s) { return s == QLatin1String("-") ? QString() : s; };
        row[FuelCol::Date] = take(f.value(0));
        row[FuelCol::Reading] = take(f.value(1));
        row[FuelCol::Litres] = take(f.value(2));
        row[FuelCol::Money] = take(f.value(3));
        row[FuelCol::Full] = take(f.value(4));
        g.appendRow(row);
    }
    if (g.rowCount() == 1)
        g.appendRow({});
    return g;
}

// Skips row 0, the header.
QStringList column(const CellGrid &g, int col)
{
    QStringList out;
    for (int r = 1; r < g.rowCount(); ++r)
        out << g.cell(col, r);
    return out;
}

const QStringList workedExample{
    "2012-01-01 100 40 300 是", "2012-01-11 600 40 300 是", "2012-01-20 1000 30 225 否",
    "2012-02-01 1600 50 375 是", "2012-02-10 2000 20 150 否"};

} // namespace

class TstConsumption : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void workedExample();
    void passes_data();
    void passes();
    void statistics_data();
    void statistics();
    void summaryRow();
    void initialLabels();
};

void TstConsumption::workedExample()
{
    // The namespace qualifier is needed because the member function of the same name hides the
    // list.
    CellGrid g = gridOf(::workedExample);
    // distancePass fills each distance and a per-row estimate from that row's own litres over its
    // distance, printed without trailing zeros: 30 / 400 × 100 = 7.5 and 50 / 600 × 100 = 8.33.
    distancePass(g);
    QCOMPARE(column(g, FuelCol::Distance), (QStringList{"未知", "500", "400", "600", "400"}));
    QCOMPARE(column(g, FuelCol::Estimate),
             (QStringList{"不可计算", "8升/百公里", "7.5升/百公里", "8.33升/百公里", "5升/百公里"}));
    // fullToFullPass replaces these with estimates over runs closed by a full fill: rows 3 and 4
    // give (30 + 50) / (400 + 600) × 100 = 8.00, and row 5, never closed, becomes 不可计算.
    fullToFullPass(g);
    QCOMPARE(column(g, FuelCol::Estimate), (QStringList{"不可计算", "8.00 升/百公里", "8.00", "8.00", "不可计算"}));

    // The totals leave out the first record's fill (140 L, 1050), and the days run from 1 January
    // to 10 February, 40 of them.
    const FuelStatistics s = computeStatistics(g);
    QCOMPARE(s.TotalKM, QStringLiteral("1900 公里 "));
    QCOMPARE(s.TotalOil, QStringLiteral("140.00 升 "));
    QCOMPARE(s.TotalMoney, QStringLiteral("1050.00 元 "));
    QCOMPARE(s.TotalDays, QStringLiteral("40 天 "));
    QCOMPARE(s.AvgOil, QStringLiteral("7.36 升/百公里  "));
    QCOMPARE(s.AvgOilMoney, QStringLiteral("7.50 元/升  "));
    QCOMPARE(s.AvgMoney, QStringLiteral("0.55  元/公里  "));
    QCOMPARE(s.AvgKM, QStringLiteral("47.50 公里/天  "));

    // The summary row, unlike the statistics, sums the first record too: 180 L and 1350.
    appendSummaryRow(g);
    const int last = g.rowCount() - 1;
    QCOMPARE(g.row(last), (QStringList{"汇总", "", "", "1900", "180", "", "1350", "", "", "", "", ""}));
}

void TstConsumption::passes_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("distance");
    QTest::addColumn<QStringList>("estimate");
    QTest::newRow("no record") << QStringList{} << QStringList{"未知"} << QStringList{"不可计算"};
    QTest::newRow("one record") << QStringList{"2012-01-01 100 40 300 是"} << QStringList{"未知"}
                                << QStringList{"不可计算"};
    QTest::newRow("first row partial") << QStringList{"- 100 40 - 否", "- 600 40 - 是"} << QStringList{"未知", "500"}
                                       << QStringList{"不可计算", "8.00 升/百公里"};
    // One run of three rows: (20 + 25 + 35) / (300 + 300 + 400) × 100 = 8.00, shown bare on each
    // of them.
    QTest::newRow("full partial partial full")
        << QStringList{"- 100 10 - 是", "- 400 20 - 否", "- 700 25 - 否", "- 1100 35 - 是"}
        << QStringList{"未知", "300", "300", "400"} << QStringList{"不可计算", "8.00", "8.00", "8.00"};
    QTest::newRow("trailing partials") << QStringList{"- 100 10 - 是", "- 400 20 - 否", "- 700 25 - 否"}
                                       << QStringList{"未知", "300", "300"}
                                       << QStringList{"不可计算", "不可计算", "不可计算"};
    // A run closed with no litres gives no estimate rather than 0.
    QTest::newRow("zero litres after full") << QStringList{"- 100 10 - 是", "- 600 0 - 是"}
                                            << QStringList{"未知", "500"} << QStringList{"不可计算", "不可计算"};
    // 40.63 / 500 × 100 = 8.126, which shows as 8.13.
    QTest::newRow("cut then round") << QStringList{"- 100 10 - 是", "- 600 40.63 - 是"} << QStringList{"未知", "500"}
                                    << QStringList{"不可计算", "8.13 升/百公里"};
    QTest::newRow("empty mark is full") << QStringList{"- 100 10 - 是", "- 600 40 - -"} << QStringList{"未知", "500"}
                                        << QStringList{"不可计算", "8.00 升/百公里"};
    QTest::newRow("zero distance") << QStringList{"- 100 10 - 是", "- 100 5 - 否"} << QStringList{"未知", "0"}
                                   << QStringList{"不可计算", "不可计算"};
    QTest::newRow("zero distance closing a run")
        << QStringList{"- 100 10 - 是", "- 100 5 - 否", "- 100 5 - 是"} << QStringList{"未知", "0", "0"}
        << QStringList{"不可计算", "不可计算", "不可计算"};
    // The difference must come out exactly 86.9689, with no binary rounding noise; 7 / 86.9689 ×
    // 100 = 8.049 shows 8.05.
    QTest::newRow("exact differences") << QStringList{"- 3364.7303 10 - 是", "- 3451.6992 7 - 是"}
                                       << QStringList{"未知", "86.9689"} << QStringList{"不可计算", "8.05 升/百公里"};
    // The empty reading takes part as −1: from 100 it gives −101, and 10 / −101 × 100 = −9.90; the
    // row after it gets 未知 and no estimate.
    QTest::newRow("empty reading falls back")
        << QStringList{"- 100 10 - 是", "- - 10 - 是", "- 700 10 - 是"} << QStringList{"未知", "-101", "未知"}
        << QStringList{"不可计算", "-9.90 升/百公里", "不可计算"};
}

void TstConsumption::passes()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, distance);
    QFETCH(QStringList, estimate);
    CellGrid g = gridOf(rows);
    distancePass(g);
    fullToFullPass(g);
    QCOMPARE(column(g, FuelCol::Distance), distance);
    QCOMPARE(column(g, FuelCol::Estimate), estimate);
}

void TstConsumption::statistics_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("labels"); // TotalKM TotalOil TotalMoney TotalDays AvgOilMoney AvgKM AvgOil AvgMoney
    QTest::newRow("no record") << QStringList{}
                               << QStringList{"0 公里 ", "0.00 升 ", "0.00 元 ", "0 天 ", "0.00 元/升  ",
                                              "0.00 公里/天  ", "0.00 升/百公里  ", "0.00  元/公里  "};
    // A single record adds nothing, since the first fill is left out of every total.
    QTest::newRow("one record") << QStringList{"2012-01-01 100 40 300 是"}
                                << QStringList{"0 公里 ", "0.00 升 ", "0.00 元 ", "0 天 ", "0.00 元/升  ",
                                               "0.00 公里/天  ", "0.00 升/百公里  ", "0.00  元/公里  "};
    // Averages are cut, not rounded: 999.99 / 100 = 9.9999 shows 9.99, 1201 / 3 = 400.33, 100 /
    // 1201 × 100 = 8.326 shows 8.32 and 999.99 / 1201 = 0.8326 shows 0.83.
    QTest::newRow("averages are cut")
        << QStringList{"2012-01-01 0 5 10 是", "2012-01-04 1201 100 999.99 是"}
        << QStringList{"1201 公里 ", "100.00 升 ", "999.99 元 ", "3 天 ", "9.99 元/升  ", "400.33 公里/天  ",
                       "8.32 升/百公里  ", "0.83  元/公里  "};
    // Totals round half away from zero: 9436.5025 × 2 = 18873.005 and 9436.5 + 9436.505 =
    // 18873.005 both show 18873.01, while the per-100 km average 9436.5025 is cut to 9436.50.
    QTest::newRow("exact totals round half away")
        << QStringList{"2012-01-01 0 1 1 是", "2012-01-02 100 9436.5025 9436.5 是", "2012-01-03 200 9436.5025 9436.505 是"}
        << QStringList{"200 公里 ", "18873.01 升 ", "18873.01 元 ", "2 天 ", "1.00 元/升  ", "100.00 公里/天  ",
                       "9436.50 升/百公里  ", "94.36  元/公里  "};
    // An unreadable date makes the day count 0, and the per-day average then shows 0.00 instead of
    // dividing by zero.
    QTest::newRow("dates that are not dates") << QStringList{"x 0 1 1 是", "2012-01-02 100 10 75 是"}
                                              << QStringList{"100 公里 ", "10.00 升 ", "75.00 元 ", "0 天 ",
                                                             "7.50 元/升  ", "0.00 公里/天  ", "10.00 升/百公里  ",
                                                             "0.75  元/公里  "};
}

void TstConsumption::statistics()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, labels);
    CellGrid g = gridOf(rows);
    distancePass(g);
    fullToFullPass(g);
    const FuelStatistics s = computeStatistics(g);
    QCOMPARE((QStringList{s.TotalKM, s.TotalOil, s.TotalMoney, s.TotalDays, s.AvgOilMoney, s.AvgKM, s.AvgOil,
                          s.AvgMoney}),
             labels);
}

void TstConsumption::summaryRow()
{
    CellGrid empty = gridOf({});
    distancePass(empty);
    appendSummaryRow(empty);
    // The header, the single empty record gridOf adds, and the summary.
    QCOMPARE(empty.rowCount(), 3);
    QCOMPARE(empty.cell(FuelCol::No, 2), QStringLiteral("汇总"));
    QCOMPARE(empty.cell(FuelCol::Distance, 2), QStringLiteral("0"));
    QCOMPARE(empty.cell(FuelCol::Litres, 2), QStringLiteral("0"));
    QCOMPARE(empty.cell(FuelCol::Money, 2), QStringLiteral("0"));
    QVERIFY(empty.cell(FuelCol::Id, 2).isEmpty());

    // The first record counts here, though not in the tab's totals.
    CellGrid one = gridOf({"2012-01-01 100 35.5 267.825 是"});
    distancePass(one);
    appendSummaryRow(one);
    // The sums keep the precision as typed, here three decimals for money, rather than two places.
    QCOMPARE(one.cell(FuelCol::Litres, 2), QStringLiteral("35.5"));
    QCOMPARE(one.cell(FuelCol::Money, 2), QStringLiteral("267.825"));
}

void TstConsumption::initialLabels()
{
    // initial() gives label texts made of leading spaces and the unit, with no figure.
    const FuelStatistics s = FuelStatistics::initial();
    QCOMPARE(s.TotalKM, QStringLiteral("            公里   "));
    QCOMPARE(s.TotalOil, QStringLiteral("            升"));
    QCOMPARE(s.AvgKM, QStringLiteral("            公里/天    "));
    QCOMPARE(s.AvgOil, QStringLiteral("            升/百公里     "));
    QCOMPARE(s.AvgMoney, QStringLiteral("            元/公里      "));
}

// No application object is needed: the functions work on plain grids of text.
QTEST_APPLESS_MAIN(TstConsumption)
#include "tst_consumption.moc"
