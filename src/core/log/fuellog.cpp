// SPDX-License-Identifier: MIT
// Readings, litres and amounts are exact fixed-point values, so differences and sums stay exact;
// only divisions go through double precision.
#include "core/log/fuellog.h"

#include "core/base/textforms.h"

#include <cmath>

namespace {

DecimalSum valueOr(const StoredDecimal &value, DecimalSum fallback)
{
    return value ? DecimalSum(*value) : fallback;
}

const DecimalSum MinusOne = DecimalSum::fromRaw(-FixedDecimal::Scale);
const DecimalSum Zero;

void fillDistancesAndEstimates(const QList<FuelRecord> &records, std::vector<FuelLogRow> &rows)
{
    for (qsizetype i = 0; i < records.size(); ++i) {
        FuelLogRow &row = rows[std::size_t(i)];
        // −1 marks a missing previous reading: the first row never has one.
        const DecimalSum prev = i == 0 ? MinusOne : valueOr(records[i - 1].odometer, MinusOne);
        if (prev == MinusOne)
            continue; // "未知", "不可计算"
        const DecimalSum cur = valueOr(records[i].odometer, MinusOne);
        row.distanceKnown = true;
        row.distance = cur - prev;
        if (row.distance.isZero())
            continue;
        const double litres = valueOr(records[i].litres, Zero).toDouble();
        row.estimateKind = FuelLogRow::Estimate::Provisional;
        row.estimate = litres / row.distance.toDouble() * 100; // cut when shown
    }
}

DecimalSum shownDistance(const FuelLogRow &row)
{
    return row.distanceKnown ? distanceAsShown(row.distance) : Zero;
}

// The spans the full-to-full rule closed with a value, and whether a gap was marked in the log.
struct ClosedSpans {
    DecimalSum km, litres;
    bool gapMarked = false;
};

ClosedSpans applyFullToFullEstimates(const QList<FuelRecord> &records, std::vector<FuelLogRow> &rows,
                                     ListingStart start)
{
    const qsizetype n = records.size();
    ClosedSpans closed;
    bool open = false;
    // After a missed fill that did not fill the tank, its level is unknown until the next full fill.
    // So is the level before a range's first row when that row is a partial fill.
    bool levelUnknown = start == ListingStart::LaterRecord && n > 0 && !records[0].isFull();
    qsizetype runStart = 0;
    DecimalSum kmSum, litreSum;
    auto unknown = [&](qsizetype from, qsizetype to) {
        for (qsizetype r = from; r <= to; ++r)
            rows[std::size_t(r)].estimateKind = FuelLogRow::Estimate::NotComputable;
    };
    // The first record stands as the start of the first interval, whatever its marks.
    for (qsizetype i = 1; i < n; ++i) {
        const DecimalSum km = shownDistance(rows[std::size_t(i)]);
        const DecimalSum litres = valueOr(records[i].litres, Zero);
        if (records[i].missed) {
            // A gap: the open run and this record's own distance hold fuel that was never logged.
            closed.gapMarked = true;
            if (open)
                unknown(runStart, i - 1);
            unknown(i, i);
            open = false;
            kmSum = litreSum = DecimalSum{};
            levelUnknown = !records[i].isFull();
            continue;
        }
        if (levelUnknown) {
            unknown(i, i);
            levelUnknown = !records[i].isFull();
            continue;
        }
        if (!records[i].isFull()) {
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
            if (!kmSum.isZero()) {
                closed.km += kmSum;
                closed.litres += litreSum;
                const double value = litreSum.toDouble() * 100 / kmSum.toDouble();
                for (qsizetype r = runStart; r <= i; ++r)
                    rows[std::size_t(r)] = {rows[std::size_t(r)].distanceKnown, rows[std::size_t(r)].distance,
                                            FuelLogRow::Estimate::Stretch, value};
            }
        } else if (!km.isZero() && !litres.isZero()) {
            closed.km += km;
            closed.litres += litres;
            rows[std::size_t(i)].estimateKind = FuelLogRow::Estimate::PerFill;
            rows[std::size_t(i)].estimate = litres.toDouble() * 100 / km.toDouble();
        } else {
            rows[std::size_t(i)].estimateKind = FuelLogRow::Estimate::NotComputable;
        }
        open = false;
        kmSum = litreSum = DecimalSum{};
    }
    if (open)
        unknown(runStart, n - 1);
    return closed;
}

FuelStatistics statisticsOf(const QList<FuelRecord> &records, const ClosedSpans &closed)
{
    FuelStatistics s;
    if (records.isEmpty())
        return s;
    for (qsizetype i = 1; i < records.size(); ++i) {
        s.litres += valueOr(records[i].litres, Zero);
        s.money += valueOr(records[i].amount, Zero);
    }
    const FuelRecord &first = records.first(), &last = records.last();
    s.distance = valueOr(last.odometer, Zero) - valueOr(first.odometer, Zero);
    s.totalDays = first.date.isValid() && last.date.isValid() ? double(first.date.daysTo(last.date)) : 0;

    const double km = s.distance.toDouble(), litres = s.litres.toDouble(), money = s.money.toDouble();
    if (!s.litres.isZero())
        s.pricePerLitre = truncateToTwoDecimals(money / litres);
    if (s.totalDays != 0)
        s.distancePerDay = truncateToTwoDecimals(km / s.totalDays);
    if (!s.distance.isZero()) {
        s.litresPer100Km = truncateToTwoDecimals(litres / km * 100);
        s.amountPerKm = truncateToTwoDecimals(money / km);
    }
    // Across a gap the log lacks fuel that was burnt: the average then counts only the spans that a
    // full fill closed with nothing missing inside.
    if (closed.gapMarked)
        s.litresPer100Km =
            closed.km.isZero() ? 0 : truncateToTwoDecimals(closed.litres.toDouble() / closed.km.toDouble() * 100);
    return s;
}

} // namespace

DecimalSum distanceAsShown(DecimalSum distance)
{
    // Below 10^11 km the text has at most 15 digits and reads back exactly.
    constexpr __int128 exactBound = __int128(100000000000) * FixedDecimal::Scale;
    if (distance.raw() < exactBound && distance.raw() > -exactBound)
        return distance;
    const auto reread = FixedDecimal::parse(distance.toText());
    return reread ? DecimalSum(*reread) : Zero;
}

FuelLog computeFuelLog(QList<FuelRecord> records, ListingStart start)
{
    FuelLog log;
    log.records = std::move(records);
    log.rows.resize(std::size_t(std::max<qsizetype>(log.records.size(), 1)));
    fillDistancesAndEstimates(log.records, log.rows);
    const ClosedSpans closed = applyFullToFullEstimates(log.records, log.rows, start);
    log.statistics = statisticsOf(log.records, closed);
    // Read through a const view: the caller usually still holds the list, and a write access
    // would copy every record.
    const QList<FuelRecord> &listed = log.records;
    for (qsizetype i = 0; i < listed.size(); ++i) {
        log.summary.distance += shownDistance(log.rows[std::size_t(i)]);
        log.summary.litres += valueOr(listed[i].litres, Zero);
        log.summary.money += valueOr(listed[i].amount, Zero);
    }
    return log;
}

std::vector<ClosedSpan> closedSpans(const FuelLog &log)
{
    std::vector<ClosedSpan> spans;
    qsizetype runStart = -1;
    for (qsizetype i = 0; i < log.records.size(); ++i) {
        const FuelLogRow &row = log.rows[std::size_t(i)];
        if (row.estimateKind == FuelLogRow::Estimate::PerFill) {
            spans.push_back(
                {i, i, log.records[i].date, shownDistance(row), valueOr(log.records[i].litres, Zero), row.estimate});
            runStart = -1;
            continue;
        }
        if (row.estimateKind != FuelLogRow::Estimate::Stretch) {
            runStart = -1;
            continue;
        }
        if (runStart < 0)
            runStart = i;
        // The full fill ends the run; the partial fills before it share its value.
        if (!log.records[i].isFull())
            continue;
        ClosedSpan span{runStart, i, log.records[i].date, {}, {}, row.estimate};
        for (qsizetype r = runStart; r <= i; ++r) {
            span.distance += shownDistance(log.rows[std::size_t(r)]);
            span.litres += valueOr(log.records[r].litres, Zero);
        }
        spans.push_back(span);
        runStart = -1;
    }
    return spans;
}

bool ConsumptionNorm::isExceededBy(double estimate) const
{
    // The estimate is a quotient in double precision: a value equal to the limit in decimals may
    // come out a hair above it.
    const double bound = limit();
    return estimate > bound + 1e-9 * std::max(1.0, std::abs(bound));
}

bool isAboveNorm(const FuelLogRow &row, const ConsumptionNorm &norm)
{
    return (row.estimateKind == FuelLogRow::Estimate::PerFill || row.estimateKind == FuelLogRow::Estimate::Stretch)
           && norm.isExceededBy(row.estimate);
}

int tanksAboveNorm(const FuelLog &log, const ConsumptionNorm &norm)
{
    int count = 0;
    for (const ClosedSpan &span : closedSpans(log))
        count += norm.isExceededBy(span.estimate) ? 1 : 0;
    return count;
}
