// Readings, litres and amounts in the cells hold at most four decimals, so they are read exactly
// and their differences and sums stay exact; only divisions go through double precision.
#include "consumption.h"

#include "fixed4.h"
#include "textforms.h"

#include <QDate>
#include <optional>

namespace {

const QString PerHundredKm = QStringLiteral("升/百公里");

// Reads a cell as an exact four-decimal value. Empty or unparsable text gives no value, which
// callers turn into 0 or the −1 marker.
std::optional<Decimal4> exact(const QString &cell)
{
    const auto f = Fixed4::parse(cell);
    if (!f)
        return std::nullopt;
    return Decimal4(*f);
}

Decimal4 exactOr0(const QString &cell)
{
    return exact(cell).value_or(Decimal4{});
}

// fromRaw takes the scaled integer, so −Scale is −1.
const Decimal4 MinusOne = Decimal4::fromRaw(-Fixed4::Scale);

// The header is row 0, so data runs from row 1 to this index. The summary row is appended only
// after the passes and statistics.
int lastDataRow(const CellGrid &grid)
{
    return grid.rowCount() - 1;
}

} // namespace

// Distance is this reading minus the previous one. Example: readings 1000 then 1400 with 30 litres
// give distance 400 and an estimate of 30 ÷ 400 × 100 = 7.5, shown after cutTwoDecimals and
// generalForm.
void distancePass(CellGrid &grid)
{
    using namespace FuelCol;
    for (int i = 1; i <= lastDataRow(grid); ++i) {
        // −1 marks a missing previous reading; the header above row 1 never is one.
        const Decimal4 prev = i == 1 ? MinusOne : exact(grid.cell(Reading, i - 1)).value_or(MinusOne);
        const Decimal4 cur = exact(grid.cell(Reading, i)).value_or(MinusOne);
        if (prev == MinusOne) {
            grid.setCell(Distance, i, UnknownText);
            grid.setCell(Estimate, i, NotComputable);
            continue;
        }
        const Decimal4 distance = cur - prev;
        grid.setCell(Distance, i, distance.toText());
        // A zero distance gets no estimate, so the division below never divides by zero.
        if (distance.isZero()) {
            grid.setCell(Estimate, i, NotComputable);
            continue;
        }
        const double litres = exactOr0(grid.cell(Litres, i)).toDouble();
        const double q = litres / distance.toDouble() * 100;
        grid.setCell(Estimate, i, generalForm(cutTwoDecimals(q)) + PerHundredKm);
    }
}

// Rows whose Full cell is 否 open or extend a run, and the next full row closes it. The run's
// distances and litres, that row's included, are summed, and one ratio goes to every row of the
// run. Example: 200 km/10 L and 150 km/5 L marked 否, then 250 km/25 L full, give 40 × 100 ÷ 600 =
// 6.666… through twoDecimalForm on all three rows. Row 1 keeps its distancePass estimate.
void fullToFullPass(CellGrid &grid)
{
    using namespace FuelCol;
    const int n = lastDataRow(grid);
    if (n < 2)
        return;
    bool open = false;
    int runStart = 0;
    Decimal4 kmSum, litreSum;
    for (int i = 2; i <= n; ++i) {
        const Decimal4 km = exactOr0(grid.cell(Distance, i));
        const Decimal4 litres = exactOr0(grid.cell(Litres, i));
        if (grid.cell(Full, i) == u"否") {
            if (!open) {
                runStart = i;
                open = true;
            }
            kmSum += km;
            litreSum += litres;
            continue;
        }
        if (open) {
            kmSum += km;
            litreSum += litres;
            // A run whose summed distance is zero keeps the estimates distancePass wrote.
            if (!kmSum.isZero()) {
                const QString value = twoDecimalForm(litreSum.toDouble() * 100 / kmSum.toDouble());
                for (int r = runStart; r <= i; ++r)
                    grid.setCell(Estimate, r, value);
            }
        } else if (!km.isZero() && !litres.isZero()) {
            grid.setCell(Estimate, i, twoDecimalForm(litres.toDouble() * 100 / km.toDouble()) + u' ' + PerHundredKm);
        } else {
            grid.setCell(Estimate, i, NotComputable);
        }
        open = false;
        runStart = 0;
        kmSum = litreSum = Decimal4{};
    }
    // A run still open after the last row has no closing full fill, so all its rows are marked not
    // computable.
    if (open)
        for (int r = runStart; r <= n; ++r)
            grid.setCell(Estimate, r, NotComputable);
}

FuelStatistics FuelStatistics::initial()
{
    // Each label gets twelve spaces in place of its number.
    const QString blanks(12, u' ');
    FuelStatistics s;
    s.TotalKM = blanks + QStringLiteral("公里   ");
    s.TotalOil = blanks + QStringLiteral("升");
    s.TotalMoney = blanks + QStringLiteral("元");
    s.TotalDays = blanks + QStringLiteral("天");
    s.AvgOilMoney = blanks + QStringLiteral("元/升  ");
    s.AvgKM = blanks + QStringLiteral("公里/天    ");
    s.AvgOil = blanks + QStringLiteral("升/百公里     ");
    s.AvgMoney = blanks + QStringLiteral("元/公里      ");
    return s;
}

// Litres and money are summed from row 2 on, leaving out row 1. Distance is the last reading minus
// the first, and days run from row 1's date to row N's. Example: readings 1000 and 1600 with 42
// litres in rows 2… give 42 ÷ 600 × 100 = 7. An average whose divisor is zero stays 0.
FuelStatistics computeStatistics(const CellGrid &grid)
{
    using namespace FuelCol;
    const int n = lastDataRow(grid);
    Decimal4 litres, money;
    for (int i = 2; i <= n; ++i) {
        litres += exactOr0(grid.cell(Litres, i));
        money += exactOr0(grid.cell(Money, i));
    }
    const Decimal4 distance = exactOr0(trimText(grid.cell(Reading, n))) - exactOr0(trimText(grid.cell(Reading, 1)));
    const QDate first = QDate::fromString(grid.cell(Date, 1), QLatin1String(DateFormat));
    const QDate last = QDate::fromString(grid.cell(Date, n), QLatin1String(DateFormat));

    FuelStatistics s;
    s.totalKm = distance.toDouble();
    s.totalOil = litres.toDouble();
    s.totalMoney = money.toDouble();
    s.totalDays = first.isValid() && last.isValid() ? double(first.daysTo(last)) : 0;
    if (!litres.isZero())
        s.avgOilMoney = cutTwoDecimals(s.totalMoney / s.totalOil);
    if (s.totalDays != 0)
        s.avgKm = cutTwoDecimals(s.totalKm / s.totalDays);
    if (!distance.isZero()) {
        s.avgOil = cutTwoDecimals(s.totalOil / s.totalKm * 100);
        s.avgMoney = cutTwoDecimals(s.totalMoney / s.totalKm);
    }
    s.TotalKM = distance.toText() + QStringLiteral(" 公里 ");
    s.TotalOil = litres.toTwoDecimals() + QStringLiteral(" 升 ");
    s.TotalMoney = money.toTwoDecimals() + QStringLiteral(" 元 ");
    s.TotalDays = generalForm(s.totalDays) + QStringLiteral(" 天 ");
    s.AvgOilMoney = twoDecimalForm(s.avgOilMoney) + QStringLiteral(" 元/升  ");
    s.AvgKM = twoDecimalForm(s.avgKm) + QStringLiteral(" 公里/天  ");
    s.AvgOil = twoDecimalForm(s.avgOil) + QStringLiteral(" 升/百公里  ");
    s.AvgMoney = twoDecimalForm(s.avgMoney) + QStringLiteral("  元/公里  ");
    return s;
}

// Sums distance, litres and money over every data row, row 1 included. Cells that do not parse,
// such as the unknown distance text, count as 0.
void appendSummaryRow(CellGrid &grid)
{
    using namespace FuelCol;
    const int n = lastDataRow(grid);
    Decimal4 km, litres, money;
    for (int i = 1; i <= n; ++i) {
        km += exactOr0(grid.cell(Distance, i));
        litres += exactOr0(grid.cell(Litres, i));
        money += exactOr0(grid.cell(Money, i));
    }
    QStringList row(grid.columnCount());
    row[No] = SummaryText;
    row[Distance] = km.toText();
    row[Litres] = litres.toText();
    row[Money] = money.toText();
    grid.appendRow(std::move(row));
}
