// SPDX-License-Identifier: MIT
// The consumption rule, the statistics and the summary row, worked out on records and shown as
// the listing's texts.
#include "core/services/fleetlog.h"
#include "core/log/fuellog.h"
#include "core/log/fuellogtable.h"
#include "core/log/fuelrecordrules.h"

#include <QtTest>

namespace {

// Records from rows "date reading litres money mark [漏]"; "-" stands for an empty (null) value and
// "漏" marks a refuelling before this one as never recorded.
QList<FuelRecord> recordsOf(const QStringList &rows)
{
    QList<FuelRecord> records;
    // Ids run 1, 2, 3… in row order, so a record's id is one more than its row index.
    qint64 id = 0;
    for (const QString &row : rows) {
        // Fields a short row lacks come back from value() as empty strings and are treated like
        // "-".
        const QStringList f = row.split(u' ');
        auto take = [](const QString &s) { return s == QLatin1String("-") ? QString() : s; };
        // An absent or "-" field gives a default StoredDecimal, the null value, rather than a
        // parsed zero; "-" as the reading is what "empty reading falls back" relies on.
        auto decimal = [&](const QString &s) { return take(s).isEmpty() ? StoredDecimal() : FixedDecimal::parse(s); };
        FuelRecord r;
        r.id = ++id;
        // A "-" or malformed date gives an invalid QDate, which "dates that are not dates" expects
        // to add no days.
        r.date = QDate::fromString(take(f.value(0)), QStringLiteral("yyyy-MM-dd"));
        r.odometer = decimal(f.value(1));
        r.litres = decimal(f.value(2));
        r.amount = decimal(f.value(3));
        // The mark is kept as text, so "是", "否" and an empty mark all reach computeFuelLog
        // unchanged.
        r.fullMark = take(f.value(4));
        // Only a sixth field equal to "漏" sets missed; any other sixth field leaves it false.
        r.missed = f.value(5) == QStringLiteral("漏");
        records << r;
    }
    return records;
}

// Builds the displayed table straight from the computed log, with the default listing start, as
// the whole listing would.
FuelLogTable listingOf(const QStringList &rows)
{
    return FuelLogTable(computeFuelLog(recordsOf(rows)));
}

// A column's texts over the data rows (the summary row left out).
QStringList column(const FuelLogTable &t, int col)
{
    // Stops one short of rowCount() because the table appends a summary row after the data rows;
    // for an empty listing that leaves just the single blank data row.
    QStringList out;
    for (int r = 0; r < t.rowCount() - 1; ++r)
        out << t.text(col, r);
    return out;
}

// Puts the eight statistics texts in one fixed order so a whole tab can be compared in one
// QCOMPARE.
QStringList labelsOf(const StatisticsTexts &s)
{
    return {s.totalDistance,       s.totalLitres, s.totalAmount,     s.totalDays,
            s.pricePerLitre, s.distancePerDay, s.litresPer100Km, s.amountPerKm};
}

// Readings 100 to 2000 with 是 full and 否 partial marks: a full-to-full tank, then a 否/是 run, then
// a trailing partial that no full fill closes.
const QStringList workedExample{"2012-01-01 100 40 300 是", "2012-01-11 600 40 300 是", "2012-01-20 1000 30 225 否",
                                "2012-02-01 1600 50 375 是", "2012-02-10 2000 20 150 否"};

} // namespace

class TstFuelLog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void workedExample();
    void distanceAndEstimateColumns_data();
    void distanceAndEstimateColumns();
    void statisticsLabels_data();
    void statisticsLabels();
    void missedFillUp_data();
    void missedFillUp();
    void summaryRow();
    void rangeNeverCutsATankIntoAFalseFigure_data();
    void rangeNeverCutsATankIntoAFalseFigure();
    void rangeStartingWithAPartialFill();
    void tanksAboveTheNorm_data();
    void tanksAboveTheNorm();
    void initialLabels();
    void editWritesOnlyWhatTheUserChanged_data();
    void editWritesOnlyWhatTheUserChanged();
};

// Checks the distance and estimate columns, all eight statistics and the summary row on the worked
// example.
void TstFuelLog::workedExample()
{
    const FuelLogTable t = listingOf(::workedExample);
    // Each distance is the reading minus the previous one, 600−100=500 and so on; the first row
    // has nothing before it.
    QCOMPARE(column(t, FuelCol::Distance), (QStringList{"未知", "500", "400", "600", "400"}));
    // Row 2 is 40 l over 500 km = 8.00 with its unit; rows 3–4 form one run, 30+50=80 l over
    // 400+600=1000 km = 8.00 shown bare on both; row 5's run never closes.
    QCOMPARE(column(t, FuelCol::Estimate), (QStringList{"不可计算", "8.00 升/百公里", "8.00", "8.00", "不可计算"}));

    // The first record's fill is left out: 180−40=140 l and 1350−300=1050 money over 2000−100=1900
    // km and 40 days; 140/1900×100=7.368 shows as 7.36 and 1050/1900=0.552 as 0.55, so averages
    // are cut, not rounded.
    QCOMPARE(labelsOf(statisticsTexts(t.log().statistics)),
             (QStringList{"1900 公里 ", "140.00 升 ", "1050.00 元 ", "40 天 ", "7.50 元/升  ", "47.50 公里/天  ",
                          "7.36 升/百公里  ", "0.55  元/公里  "}));

    const int last = t.rowCount() - 1;
    QStringList summary;
    for (int c = 0; c < t.columnCount(); ++c)
        summary << t.text(c, last);
    // Unlike the tab, the summary row sums every row, the first included: 180 litres and 1350
    // money; its distance 1900 matches.
    QCOMPARE(summary, (QStringList{"汇总", "", "", "1900", "180", "", "1350", "", "", "", "", ""}));
}

void TstFuelLog::tanksAboveTheNorm_data()
{
    // clang-format off
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<double>("norm");
    QTest::addColumn<double>("tolerance");
    QTest::addColumn<QString>("marked");      // per row: x above the norm, - not
    QTest::addColumn<QStringList>("spans");   // "first-last distance litres" per closed span
    QTest::addColumn<int>("tanks");
    // 44 l over 500 km is 8.80 l/100 km, exactly norm 8 plus 10 percent.
    const QStringList fullToFull{"- 100 10 - 是", "- 600 44 - 是"}; // 8.80 l/100 km
    // The limit is not exceeded when a tank equals norm × (1 + tolerance/100); the span is still
    // closed and listed.
    QTest::newRow("exactly at the limit is not above") << fullToFull << 8.0 << 10.0 << "--"
                                                       << QStringList{"1-1 500 44"} << 0;
    // 44.01 l gives 8.802, just over the 8.80 limit, so only row 2 is marked.
    QTest::newRow("a hair above the limit")
        << QStringList{"- 100 10 - 是", "- 600 44.01 - 是"} << 8.0 << 10.0 << "-x" << QStringList{"1-1 500 44.01"} << 1;
    QTest::newRow("a hair below the limit")
        << QStringList{"- 100 10 - 是", "- 600 43.99 - 是"} << 8.0 << 10.0 << "--" << QStringList{"1-1 500 43.99"} << 0;
    // With zero tolerance the limit is the norm itself: 40.05/500×100 = 8.01 > 8.
    QTest::newRow("no tolerance: above the norm itself")
        << QStringList{"- 100 10 - 是", "- 600 40.05 - 是"} << 8.0 << 0.0 << "-x" << QStringList{"1-1 500 40.05"} << 1;
    QTest::newRow("a wide tolerance") << fullToFull << 8.0 << 25.0 << "--" << QStringList{"1-1 500 44"} << 0;
    // The run 20+25+35=80 l over 300+300+400=1000 km gives 8.00 > 7.70, so all three rows carry
    // the mark while tanksAboveNorm counts one span; spans are 0-based row indices.
    QTest::newRow("a stretch is marked on every row and counts once")
        << QStringList{"- 100 10 - 是", "- 400 20 - 否", "- 700 25 - 否", "- 1100 35 - 是"} << 7.0 << 10.0 << "-xxx"
        << QStringList{"1-3 1000 80"} << 1;
    // Each run is 50 l over 600 km, 8.33 > 7.70, so two closed spans count as two tanks.
    QTest::newRow("two stretches count twice")
        << QStringList{"- 100 10 - 是", "- 400 25 - 否", "- 700 25 - 是", "- 1000 20 - 否", "- 1300 30 - 是"}
        << 7.0 << 10.0 << "-xxxx" << QStringList{"1-2 600 50", "3-4 600 50"} << 2;
    // Rows 2–3 cover 200→100, zero net distance, so their run closes nothing, and row 4 is an
    // unclosed partial; even with norm 1 no row is marked.
    QTest::newRow("an open run and a provisional value are never marked")
        << QStringList{"- 100 40 - 是", "- 200 10 - 否", "- 100 5 - 是", "- 400 90 - 否"} << 1.0 << 10.0 << "----"
        << QStringList{} << 0;
    // The span ending at the missed fill is dropped; the next tank alone, 60 l over 500 km =
    // 12.00, is marked.
    QTest::newRow("a missed fill-up closes no span")
        << QStringList{"- 100 10 - 是", "- 600 60 - 是 漏", "- 1100 60 - 是"} << 8.0 << 10.0 << "--x"
        << QStringList{"2-2 500 60"} << 1;
    // clang-format on
}

void TstFuelLog::tanksAboveTheNorm()
{
    QFETCH(QStringList, rows);
    QFETCH(double, norm);
    QFETCH(double, tolerance);
    QFETCH(QString, marked);
    QFETCH(QStringList, spans);
    QFETCH(int, tanks);
    const FuelLog log = computeFuelLog(recordsOf(rows));
    // The norm and tolerance are passed as given; the cases above show tolerance taken as a
    // percentage of the norm.
    const ConsumptionNorm limit{norm, tolerance};
    QString shown;
    // Builds one character per data row, x when isAboveNorm holds, to compare against the expected
    // pattern.
    for (const FuelLogRow &row : log.rows)
        shown += isAboveNorm(row, limit) ? u'x' : u'-';
    QCOMPARE(shown, marked);
    QStringList closed;
    // Spans are rendered "first-last distance litres" using the decimals' own text, so an exact
    // value like 44.01 is compared digit for digit.
    for (const ClosedSpan &span : closedSpans(log))
        closed << QStringLiteral("%1-%2 %3 %4")
                      .arg(span.firstRow)
                      .arg(span.lastRow)
                      .arg(span.distance.toText(), span.litres.toText());
    QCOMPARE(closed, spans);
    QCOMPARE(tanksAboveNorm(log, limit), tanks);
}

void TstFuelLog::distanceAndEstimateColumns_data()
{
    // clang-format off
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("distance");
    QTest::addColumn<QStringList>("estimate");
    // An empty listing still shows one blank data row, whose distance and estimate read as
    // unknown.
    QTest::newRow("no record") << QStringList{} << QStringList{"未知"} << QStringList{"不可计算"};
    QTest::newRow("one record") << QStringList{"2012-01-01 100 40 300 是"} << QStringList{"未知"}
                                << QStringList{"不可计算"};
    // A partial first row has no earlier reading to measure from, yet row 2 closes a tank: 40 l
    // over 500 km = 8.00.
    QTest::newRow("first row partial") << QStringList{"- 100 40 - 否", "- 600 40 - 是"} << QStringList{"未知", "500"}
                                       << QStringList{"不可计算", "8.00 升/百公里"};
    QTest::newRow("full partial partial full")
        << QStringList{"- 100 10 - 是", "- 400 20 - 否", "- 700 25 - 否", "- 1100 35 - 是"}
        << QStringList{"未知", "300", "300", "400"} << QStringList{"不可计算", "8.00", "8.00", "8.00"};
    QTest::newRow("trailing partials") << QStringList{"- 100 10 - 是", "- 400 20 - 否", "- 700 25 - 否"}
                                       << QStringList{"未知", "300", "300"}
                                       << QStringList{"不可计算", "不可计算", "不可计算"};
    // A full tank of zero litres gives no estimate, though its distance is known.
    QTest::newRow("zero litres after full") << QStringList{"- 100 10 - 是", "- 600 0 - 是"}
                                            << QStringList{"未知", "500"} << QStringList{"不可计算", "不可计算"};
    // 40.63/500×100 = 8.126, shown as 8.13.
    QTest::newRow("cut then round") << QStringList{"- 100 10 - 是", "- 600 40.63 - 是"} << QStringList{"未知", "500"}
                                    << QStringList{"不可计算", "8.13 升/百公里"};
    // An empty mark counts as full, so row 2 closes a tank like 是 would.
    QTest::newRow("empty mark is full") << QStringList{"- 100 10 - 是", "- 600 40 - -"} << QStringList{"未知", "500"}
                                        << QStringList{"不可计算", "8.00 升/百公里"};
    // A zero distance leaves the estimate uncomputable instead of dividing by zero.
    QTest::newRow("zero distance") << QStringList{"- 100 10 - 是", "- 100 5 - 否"} << QStringList{"未知", "0"}
                                   << QStringList{"不可计算", "不可计算"};
    QTest::newRow("zero distance closing a run")
        << QStringList{"- 100 10 - 是", "- 100 5 - 否", "- 100 5 - 是"} << QStringList{"未知", "0", "0"}
        << QStringList{"不可计算", "不可计算", "不可计算"};
    // Readings subtract exactly: 3451.6992 − 3364.7303 = 86.9689, and 7/86.9689×100 = 8.049 shows
    // as 8.05.
    QTest::newRow("exact differences") << QStringList{"- 3364.7303 10 - 是", "- 3451.6992 7 - 是"}
                                       << QStringList{"未知", "86.9689"} << QStringList{"不可计算", "8.05 升/百公里"};
    // The run over rows 2–3 covers 100 + (−100) = 0 km, so each row keeps its own value: 10 l/100
    // km and 5/−100×100 = −5, shown without decimals or space.
    QTest::newRow("a run over no distance keeps the provisional values")
        << QStringList{"- 100 40 - 是", "- 200 10 - 否", "- 100 5 - 是"} << QStringList{"未知", "100", "-100"}
        << QStringList{"不可计算", "10升/百公里", "-5升/百公里"};
    // Row 2's −1 is still subtracted (−1 − 100 = −101, 10/−101×100 = −9.90), but row 3 has no
    // usable previous reading and shows unknown.
    QTest::newRow("a reading of -1 reads as a missing one")
        << QStringList{"- 100 10 - 是", "- -1 10 - 是", "- 700 10 - 是"} << QStringList{"未知", "-101", "未知"}
        << QStringList{"不可计算", "-9.90 升/百公里", "不可计算"};
    // The difference −1.8×10^15 is displayed in exponent form, and no estimate is shown for it.
    QTest::newRow("a distance beyond 15 digits is read back as shown")
        << QStringList{"- 900000000000000 1 - 是", "- -900000000000000 7 - 是"} << QStringList{"未知", "-1.8e+15"}
        << QStringList{"不可计算", "不可计算"};
    // An empty reading yields exactly the texts of a reading of −1.
    QTest::newRow("empty reading falls back")
        << QStringList{"- 100 10 - 是", "- - 10 - 是", "- 700 10 - 是"} << QStringList{"未知", "-101", "未知"}
        << QStringList{"不可计算", "-9.90 升/百公里", "不可计算"};
    // clang-format on
}

void TstFuelLog::distanceAndEstimateColumns()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, distance);
    QFETCH(QStringList, estimate);
    const FuelLogTable t = listingOf(rows);
    QCOMPARE(column(t, FuelCol::Distance), distance);
    QCOMPARE(column(t, FuelCol::Estimate), estimate);
}

void TstFuelLog::statisticsLabels_data()
{
    // clang-format off
    QTest::addColumn<QStringList>("rows");
    // Expected labels, listed in the same order as labelsOf returns them.
    QTest::addColumn<QStringList>("labels"); // TotalKM TotalOil TotalMoney TotalDays AvgOilMoney AvgKM AvgOil AvgMoney
    // With no records every statistic reads zero, with the same unit spacing as when filled.
    QTest::newRow("no record") << QStringList{}
                               << QStringList{"0 公里 ", "0.00 升 ", "0.00 元 ", "0 天 ", "0.00 元/升  ",
                                              "0.00 公里/天  ", "0.00 升/百公里  ", "0.00  元/公里  "};
    // One record gives no distance and, since the first record's fill is left out, zero litres and
    // money too.
    QTest::newRow("one record") << QStringList{"2012-01-01 100 40 300 是"}
                                << QStringList{"0 公里 ", "0.00 升 ", "0.00 元 ", "0 天 ", "0.00 元/升  ",
                                               "0.00 公里/天  ", "0.00 升/百公里  ", "0.00  元/公里  "};
    // 999.99/100 = 9.9999 → 9.99, 1201/3 = 400.33, 100/1201×100 = 8.326 → 8.32 and 999.99/1201 =
    // 0.8326 → 0.83: each average is cut to two decimals.
    QTest::newRow("averages are cut")
        << QStringList{"2012-01-01 0 5 10 是", "2012-01-04 1201 100 999.99 是"}
        << QStringList{"1201 公里 ", "100.00 升 ", "999.99 元 ", "3 天 ", "9.99 元/升  ", "400.33 公里/天  ",
                       "8.32 升/百公里  ", "0.83  元/公里  "};
    // Totals are summed exactly and then rounded half away: 2×9436.5025 = 18873.005 → 18873.01;
    // averages are still cut, 18873.005/200 = 94.365 → 94.36.
    QTest::newRow("exact totals round half away")
        << QStringList{"2012-01-01 0 1 1 是", "2012-01-02 100 9436.5025 9436.5 是", "2012-01-03 200 9436.5025 9436.505 是"}
        << QStringList{"200 公里 ", "18873.01 升 ", "18873.01 元 ", "2 天 ", "1.00 元/升  ", "100.00 公里/天  ",
                       "9436.50 升/百公里  ", "94.36  元/公里  "};
    // An invalid first date gives 0 days and a 0.00 per-day figure, while distance and litre
    // averages are still computed.
    QTest::newRow("dates that are not dates") << QStringList{"x 0 1 1 是", "2012-01-02 100 10 75 是"}
                                              << QStringList{"100 公里 ", "10.00 升 ", "75.00 元 ", "0 天 ",
                                                             "7.50 元/升  ", "0.00 公里/天  ", "10.00 升/百公里  ",
                                                             "0.75  元/公里  "};
    // clang-format on
}

void TstFuelLog::statisticsLabels()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, labels);
    QCOMPARE(labelsOf(statisticsTexts(listingOf(rows).log().statistics)), labels);
}

void TstFuelLog::missedFillUp_data()
{
    // clang-format off
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("estimate");
    QTest::addColumn<QString>("average");
    // Unmarked, the distance across the gap would be charged with 60 litres: 9.33 on average.
    QTest::newRow("between full fills")
        << QStringList{"- 100 10 - 是", "- 600 40 - 是", "- 1100 60 - 是 漏", "- 1600 40 - 是"}
        << QStringList{"不可计算", "8.00 升/百公里", "不可计算", "8.00 升/百公里"} << "8.00 升/百公里  ";
    // A missed fill inside a partial run leaves the whole run uncomputed, so no span closes and
    // the average is 0.00.
    QTest::newRow("inside a partial run")
        << QStringList{"- 100 10 - 是", "- 400 20 - 否", "- 700 25 - 否 漏", "- 1100 35 - 是"}
        << QStringList{"不可计算", "不可计算", "不可计算", "不可计算"} << "0.00 升/百公里  ";
    // A missed mark on the first record changes nothing, since no earlier tank exists to break.
    QTest::newRow("on the first record, which starts the log anyway")
        << QStringList{"- 100 10 - 是 漏", "- 600 40 - 是"} << QStringList{"不可计算", "8.00 升/百公里"}
        << "8.00 升/百公里  ";
    // Two missed fills in a row each lose their own tank; row 4 is whole again.
    QTest::newRow("twice in a row")
        << QStringList{"- 100 10 - 是", "- 600 40 - 是 漏", "- 1100 40 - 是 漏", "- 1600 40 - 是"}
        << QStringList{"不可计算", "不可计算", "不可计算", "8.00 升/百公里"} << "8.00 升/百公里  ";
    // A missed full fill still sets a known full level, so rows 3–4 close: 40 l over 500 km =
    // 8.00.
    QTest::newRow("a full missed fill starts a partial run")
        << QStringList{"- 100 10 - 是", "- 600 40 - 是 漏", "- 900 20 - 否", "- 1100 20 - 是"}
        << QStringList{"不可计算", "不可计算", "8.00", "8.00"} << "8.00 升/百公里  ";
    // After a missed partial fill the tank level stays unknown until row 4's full fill; only row
    // 5, 50 l over 500 km, is computed.
    QTest::newRow("a partial missed fill leaves the level unknown up to the next full fill")
        << QStringList{"- 100 10 - 是", "- 600 40 - 否 漏", "- 900 20 - 否", "- 1100 20 - 是", "- 1600 50 - 是"}
        << QStringList{"不可计算", "不可计算", "不可计算", "不可计算", "10.00 升/百公里"} << "10.00 升/百公里  ";
    // The average is total litres over total distance of closed spans, (10+60)/(100+1000)×100 =
    // 6.36, not the mean of 10 and 6.
    QTest::newRow("averages over closed spans, not per-tank values")
        << QStringList{"- 0 10 - 是", "- 100 10 - 是", "- 1100 60 - 是", "- 1200 5 - 是 漏"}
        << QStringList{"不可计算", "10.00 升/百公里", "6.00 升/百公里", "不可计算"} << "6.36 升/百公里  ";
    // clang-format on
}

void TstFuelLog::missedFillUp()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, estimate);
    QFETCH(QString, average);
    const FuelLogTable t = listingOf(rows);
    QCOMPARE(column(t, FuelCol::Estimate), estimate);
    // Only the litres per 100 km label is checked here, since a missed fill only alters which
    // spans feed it.
    QCOMPARE(statisticsTexts(t.log().statistics).litresPer100Km, average);
}

void TstFuelLog::rangeNeverCutsATankIntoAFalseFigure_data()
{
    // clang-format off
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("worked example") << ::workedExample;
    // Mixes runs opened by a partial first row with single full-to-full tanks and a trailing
    // partial.
    QTest::newRow("partial runs and per-fill tanks")
        << QStringList{"- 100 40 - 否", "- 400 20 - 否", "- 700 25 - 是", "- 1000 30 - 是", "- 1300 10 - 否",
                       "- 1500 12 - 否", "- 1900 40 - 是", "- 2300 30 - 是", "- 2500 8 - 否"};
    QTest::newRow("missed fill-ups")
        << QStringList{"- 100 10 - 是", "- 600 40 - 否 漏", "- 900 20 - 否", "- 1100 20 - 是", "- 1600 50 - 是",
                       "- 1700 9 - 否", "- 2100 40 - 是 漏", "- 2400 20 - 否", "- 2800 35 - 是"};
    // Holds zero-distance runs and a zero-litre full fill, whose rows show no estimate in the
    // whole listing.
    QTest::newRow("zero distances and litres")
        << QStringList{"- 100 10 - 是", "- 100 5 - 否", "- 500 30 - 是", "- 900 0 - 是", "- 900 3 - 否",
                       "- 1300 33 - 是"};
    // clang-format on
}

// Every row of a range shows what the same record shows in the whole listing, or "不可计算" where
// the range cuts its tank; the first row of the vehicle's history keeps its place either way.
void TstFuelLog::rangeNeverCutsATankIntoAFalseFigure()
{
    QFETCH(QStringList, rows);
    const QList<FuelRecord> history = recordsOf(rows);
    const FuelLogTable whole(computeFuelLog(history));
    const QString unknown = QStringLiteral("不可计算");
    // Tries every contiguous range from…to, each as its own listing.
    for (qsizetype from = 0; from < history.size(); ++from) {
        for (qsizetype to = from; to < history.size(); ++to) {
            // Only a range starting at the first record of history may treat that record as the
            // vehicle's beginning.
            const ListingStart start = from == 0 ? ListingStart::VehicleFirstRecord : ListingStart::LaterRecord;
            const FuelLog log = computeFuelLog(history.mid(from, to - from + 1), start);
            const FuelLogTable range(log);
            for (qsizetype r = 0; r <= to - from; ++r) {
                const QString shown = range.text(FuelCol::Estimate, int(r));
                const QString expected = whole.text(FuelCol::Estimate, int(from + r));
                // Unknown is always allowed in a range, but any other text must match the whole
                // listing's row exactly.
                if (shown != unknown && shown != expected)
                    QFAIL(qPrintable(QStringLiteral("rows %1-%2, record %3: %4 where the whole listing shows %5")
                                         .arg(from + 1)
                                         .arg(to + 1)
                                         .arg(from + r + 1)
                                         .arg(shown, expected)));
            }
            // The spans a range closes are the whole listing's spans, never a part of one.
            for (const ClosedSpan &span : closedSpans(log)) {
                // Span rows are relative to the range, so from is added before comparing them with
                // the whole listing's.
                const auto all = closedSpans(whole.log());
                const bool found = std::any_of(all.begin(), all.end(), [&](const ClosedSpan &s) {
                    return s.firstRow == span.firstRow + from && s.lastRow == span.lastRow + from
                           && s.litres == span.litres && s.distance == span.distance;
                });
                QVERIFY2(
                    found,
                    qPrintable(
                        QStringLiteral("rows %1-%2 close a span the whole listing lacks").arg(from + 1).arg(to + 1)));
            }
        }
    }
}

void TstFuelLog::rangeStartingWithAPartialFill()
{
    // The partial fill opening the range and the run it belongs to up to its full fill are cut; the
    // tank after it is whole again.
    const QList<FuelRecord> history = recordsOf(
        {"- 1000 40 - 是", "- 1300 20 - 否", "- 1600 25 - 是", "- 1800 15 - 否", "- 2100 24 - 是", "- 2500 36 - 是"});
    // Row 1 is a 否 fill with no known level before it, so it and row 2, which ends its run, are
    // unknown; rows 3–4 give 39 l over 500 km = 7.80 and row 5 gives 36/400 = 9.00.
    const FuelLogTable cut(computeFuelLog(history.mid(1), ListingStart::LaterRecord));
    QCOMPARE(column(cut, FuelCol::Estimate), (QStringList{"不可计算", "不可计算", "7.80", "7.80", "9.00 升/百公里"}));
    // The same rows as the vehicle's own beginning start the first interval whatever the mark.
    const FuelLogTable first(computeFuelLog(history.mid(1), ListingStart::VehicleFirstRecord));
    // As the vehicle's first record the same partial row opens an interval: row 2 gives 25 l over
    // 300 km = 8.33.
    QCOMPARE(column(first, FuelCol::Estimate),
             (QStringList{"不可计算", "8.33 升/百公里", "7.80", "7.80", "9.00 升/百公里"}));
    // The statistics stay over the listed rows.
    QCOMPARE(statisticsTexts(cut.log().statistics).totalLitres, statisticsTexts(first.log().statistics).totalLitres);
}

void TstFuelLog::summaryRow()
{
    const FuelLogTable empty = listingOf({});
    // An empty listing has one blank data row numbered 1 plus the summary row.
    QCOMPARE(empty.rowCount(), 2);
    QCOMPARE(empty.text(FuelCol::No, 0), QStringLiteral("1"));
    QVERIFY(empty.text(FuelCol::Id, 0).isEmpty());
    QCOMPARE(empty.text(FuelCol::No, 1), QStringLiteral("汇总"));
    QCOMPARE(empty.text(FuelCol::Distance, 1), QStringLiteral("0"));
    QCOMPARE(empty.text(FuelCol::Litres, 1), QStringLiteral("0"));
    QCOMPARE(empty.text(FuelCol::Amount, 1), QStringLiteral("0"));
    QVERIFY(empty.text(FuelCol::Id, 1).isEmpty());

    // The first record counts here, though not in the tab's totals.
    const FuelLogTable one = listingOf({"2012-01-01 100 35.5 267.825 是"});
    // The summary shows the first record's exact litres and money, although the tab's totals leave
    // that record out.
    QCOMPARE(one.text(FuelCol::Litres, 1), QStringLiteral("35.5"));
    QCOMPARE(one.text(FuelCol::Amount, 1), QStringLiteral("267.825"));

    // Before any listing: one empty row, no summary.
    const FuelLogTable none;
    // A default-built table has no log: one empty row and no summary.
    QCOMPARE(none.rowCount(), 1);
    QVERIFY(none.text(FuelCol::No, 0).isEmpty());
}

void TstFuelLog::initialLabels()
{
    // Before any listing the labels are blanks followed by the unit, each with its own spacing.
    const StatisticsTexts s = StatisticsTexts::initial();
    QCOMPARE(s.totalDistance, QStringLiteral("            公里   "));
    QCOMPARE(s.totalLitres, QStringLiteral("            升"));
    QCOMPARE(s.distancePerDay, QStringLiteral("            公里/天    "));
    QCOMPARE(s.litresPer100Km, QStringLiteral("            升/百公里     "));
    QCOMPARE(s.amountPerKm, QStringLiteral("            元/公里      "));
}

void TstFuelLog::editWritesOnlyWhatTheUserChanged_data()
{
    // clang-format off
    // The stored record holds values the dialog cannot show: a mark "否 ", a fuel type not in its
    // list, a station with blanks around it. The boxes showed "是", "93＃汽油" and "站".
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // field, mark, fuel type, station after the edit
    // Expected text: the changed field's value, then the merged mark, fuel type and station joined
    // by "|".
    QTest::newRow("nothing changed") << "" << "" << "|否 |E85| 站 ";
    QTest::newRow("the reading") << "reading" << "650" << "650|否 |E85| 站 ";
    // Typing the mark replaces the stored "否 " with exactly what was typed.
    QTest::newRow("the mark") << "mark" << "否" << "否|否|E85| 站 ";
    QTest::newRow("the fuel type") << "type" << "柴油" << "柴油|否 |柴油| 站 ";
    QTest::newRow("the station") << "station" << "中石化" << "中石化|否 |E85|中石化";
    // clang-format on
}

void TstFuelLog::editWritesOnlyWhatTheUserChanged()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    FuelRecord original;
    original.id = 7;
    original.odometer = FixedDecimal::parse(QStringLiteral("600"));
    original.fullMark = QStringLiteral("否 ");
    original.fuelType = QStringLiteral("E85");
    original.station = QStringLiteral(" 站 ");
    // shown holds what the dialog's boxes displayed, which differs from the stored record in mark,
    // fuel type and station.
    FuelRecord shown = original;
    shown.fullMark = QStringLiteral("是");
    shown.fuelType = QStringLiteral("93＃汽油");
    shown.station = QStringLiteral("站");
    // now starts as the displayed record; the branches below change one field as the user would.
    FuelRecord now = shown;
    QString changed;
    if (field == QLatin1String("reading")) {
        now.odometer = FixedDecimal::parse(typed);
        changed = now.odometer->toText();
    } else if (field == QLatin1String("mark")) {
        changed = now.fullMark = typed;
    } else if (field == QLatin1String("type")) {
        changed = now.fuelType = typed;
    } else if (field == QLatin1String("station")) {
        changed = now.station = typed;
    }
    // mergeEdits takes a field from now only where it differs from shown; every other field keeps
    // the original's stored value.
    const FuelRecord r = FleetLog::mergeEdits(original, shown, now);
    QCOMPARE(QStringList({changed, r.fullMark, r.fuelType, r.station}).join(u'|'), stored);
    QCOMPARE(r.id, original.id);
    // The reading keeps the stored value unless it was the edited field.
    if (field != QLatin1String("reading"))
        QCOMPARE(r.odometer, original.odometer);
}

// Runs the tests without creating a QApplication.
QTEST_APPLESS_MAIN(TstFuelLog)
#include "tst_fuellog.moc"
