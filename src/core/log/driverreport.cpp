// SPDX-License-Identifier: MIT
#include "core/log/driverreport.h"

#include "core/base/textforms.h"

#include <QHash>
#include <QSet>

namespace {

DecimalSum valueOr0(const StoredDecimal &value)
{
    // An empty stored amount counts as zero, so a refuelling without an amount still adds to the
    // sum.
    return value ? DecimalSum(*value) : DecimalSum();
}

// The driver every record of the span names; empty when they differ or one names none.
QString soleDriver(const FuelLog &log, const ClosedSpan &span)
{
    // The first record's key sets the bar, and each later record up to `lastRow` must give the
    // same key. A one-record span returns that record's key.
    const QString first = matchKey(log.records[span.firstRow].driverId);
    for (qsizetype r = span.firstRow + 1; r <= span.lastRow; ++r)
        if (matchKey(log.records[r].driverId) != first)
            return {};
    return first;
}

} // namespace

void SpanFigures::add(const FuelLog &log, const ClosedSpan &span, const std::optional<ConsumptionNorm> &norm)
{
    ++spans;
    distance += span.distance;
    litres += span.litres;
    // Rows `firstRow` to `lastRow` count inclusively, so a span over rows 3 to 5 adds three
    // refuellings.
    for (qsizetype r = span.firstRow; r <= span.lastRow; ++r) {
        ++refuellings;
        amount += valueOr0(log.records[r].amount);
    }
    // A span without a norm still counts in `spans` but not in `normedSpans`, and that gap keeps
    // `weightedNorm` empty later.
    if (!norm)
        return;
    ++normedSpans;
    // The norm is scaled by the span's distance. A norm of 8 over 250 km allows 20 litres.
    allowedLitres += norm->litresPer100Km * span.distance.toDouble() / 100;
    tanksAboveNorm += norm->isExceededBy(span.estimate) ? 1 : 0;
}

void SpanFigures::add(const SpanFigures &other)
{
    refuellings += other.refuellings;
    distance += other.distance;
    litres += other.litres;
    amount += other.amount;
    spans += other.spans;
    normedSpans += other.normedSpans;
    allowedLitres += other.allowedLitres;
    tanksAboveNorm += other.tanksAboveNorm;
}

std::optional<double> SpanFigures::average() const
{
    // Zero distance gives no average rather than a division by zero.
    if (distance.isZero())
        return std::nullopt;
    return litres.toDouble() * 100 / distance.toDouble();
}

std::optional<double> SpanFigures::weightedNorm() const
{
    // Every span must carry a norm. Continuing the example, 20 allowed litres over 250 km gives
    // back 8.
    if (distance.isZero() || spans == 0 || normedSpans < spans)
        return std::nullopt;
    return allowedLitres * 100 / distance.toDouble();
}

std::optional<double> SpanFigures::differencePercent() const
{
    const auto avg = average(), norm = weightedNorm();
    if (!avg || !norm)
        return std::nullopt;
    // Both figures pass through the two-decimal text first, so the percent matches what the row
    // shows. An average of 8.456 shows as 8.46, and against a norm of 8 it gives (8.46 − 8) ÷ 8 ×
    // 100 = 5.75.
    const double shownAverage = twoDecimalText(*avg).toDouble(), shownNorm = twoDecimalText(*norm).toDouble();
    if (shownNorm <= 0)
        return std::nullopt;
    return (shownAverage - shownNorm) / shownNorm * 100;
}

std::vector<DriverFigures> computeDriverReport(const QList<VehicleRecords> &vehicles, const QList<Driver> &drivers,
                                               double tolerancePercent, QDate from, QDate to)
{
    QHash<QString, DriverFigures> byId;
    DriverFigures shared;
    shared.name = SharedDriverText;
    // An empty key goes to the shared row. Any other key gets its entry on first use and keeps the
    // trimmed raw id of the record that created it.
    auto figuresOf = [&](const QString &key, const QString &id) -> DriverFigures & {
        if (key.isEmpty())
            return shared;
        auto found = byId.find(key);
        if (found == byId.end()) {
            found = byId.insert(key, DriverFigures{});
            found->driverId = trimText(id);
        }
        return *found;
    };

    for (const VehicleRecords &vehicle : vehicles) {
        const FuelLog log = computeFuelLog(vehicle.records);
        const std::optional<ConsumptionNorm> norm =
            vehicle.norm ? std::optional(ConsumptionNorm{*vehicle.norm, tolerancePercent}) : std::nullopt;
        for (const ClosedSpan &span : closedSpans(log)) {
            // Both bounds are inclusive and are tested against the closing fill's date. Undated
            // spans are dropped.
            if (!span.date.isValid() || span.date < from || span.date > to)
                continue;
            const QString key = soleDriver(log, span);
            figuresOf(key, log.records[span.firstRow].driverId).add(log, span, norm);
        }
    }

    std::vector<DriverFigures> rows;
    QSet<QString> placed;
    // A register entry with an empty or repeated key, or with no spans, gives no row. A placed row
    // takes its name and trimmed identity card from the register.
    for (const Driver &d : drivers) {
        const QString key = matchKey(d.identityCard);
        if (key.isEmpty() || placed.contains(key) || !byId.contains(key))
            continue;
        placed.insert(key);
        DriverFigures f = byId.value(key);
        f.name = d.name;
        f.driverId = trimText(d.identityCard);
        rows.push_back(f);
    }
    // Numbers the register does not hold, in a fixed order.
    QStringList unknown;
    for (auto it = byId.cbegin(); it != byId.cend(); ++it)
        if (!placed.contains(it.key()))
            unknown << it.key();
    // Sorting the remaining keys stops the hash's iteration order from deciding the row order.
    // These rows keep an empty name.
    unknown.sort();
    for (const QString &key : std::as_const(unknown))
        rows.push_back(byId.value(key));
    // The shared row appears only if some span fell to it.
    if (shared.spans > 0)
        rows.push_back(shared);
    return rows;
}

QString differenceText(std::optional<double> difference, bool signShown)
{
    if (!difference)
        return {};
    // A rounding's sign on a figure that shows as nothing says nothing.
    const QString text = twoDecimalText(*difference);
    // For example, −0.004 prints as "-0.00" and 0.004 as "0.00"; both return "0.00", so neither
    // gets a sign.
    if (text == QLatin1String("0.00") || text == QLatin1String("-0.00"))
        return QStringLiteral("0.00");
    // A negative keeps the minus that `twoDecimalText` gave it. Only a rise gains a plus, and only
    // when asked.
    return *difference > 0 && signShown ? QString(u'+' + text) : text;
}

QString DriverReportTable::caption(int column)
{
    static const QString headers[DriverCol::Count] = {QStringLiteral("驾驶员"),
                                                      QStringLiteral("身份证号"),
                                                      QStringLiteral("加油次数"),
                                                      QStringLiteral("行驶里程(公里)"),
                                                      QStringLiteral("加油量(升)"),
                                                      QStringLiteral("金额"),
                                                      QStringLiteral("平均油耗(升/百公里)"),
                                                      QStringLiteral("定额(升/百公里)"),
                                                      QStringLiteral("超出定额(%)"),
                                                      QStringLiteral("超定额次数")};
    // Out-of-range columns get an empty caption.
    return column >= 0 && column < DriverCol::Count ? headers[column] : QString();
}

QString DriverReportTable::text(int column, int row) const
{
    using namespace DriverCol;
    if (row < 0 || row >= int(m_rows.size()))
        return {};
    const DriverFigures &f = m_rows[std::size_t(row)];
    const auto optional = [](std::optional<double> value) { return value ? twoDecimalText(*value) : QString(); };
    switch (column) {
    case Name:
        return f.name;
    case IdentityCard:
        return f.driverId;
    case Refuellings:
        return QString::number(f.refuellings);
    case Distance:
        return f.distance.toText();
    case Litres:
        return f.litres.toText();
    case Amount:
        return f.amount.toText();
    case Average:
        return optional(f.average());
    case Norm:
        return optional(f.weightedNorm());
    case Difference:
        return differenceText(f.differencePercent(), m_signs == Signs::Shown);
    case AboveNorm:
        // The count is shown only when the row has a weighted norm, so a row with any unnormed
        // span shows blank rather than a partial count.
        return f.weightedNorm() ? QString::number(f.tanksAboveNorm) : QString();
    default:
        return {};
    }
}
