// SPDX-License-Identifier: MIT
#include "core/log/fleetsummary.h"

#include "core/base/textforms.h"

// Both ends of each period are included, as in Days. The quarter's first month comes from integer
// division: month 5 gives (5 - 1) / 3 * 3 + 1 = 4, and month 12 gives 10.
Days periodOf(Period period, QDate today)
{
    const QDate month(today.year(), today.month(), 1);
    switch (period) {
    case Period::ThisMonth:
        return {month, month.addMonths(1).addDays(-1)};
    case Period::LastMonth:
        return {month.addMonths(-1), month.addDays(-1)};
    case Period::ThisQuarter: {
        const QDate quarter(today.year(), (today.month() - 1) / 3 * 3 + 1, 1);
        return {quarter, quarter.addMonths(3).addDays(-1)};
    }
    case Period::ThisYear:
        return {QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)};
    }
    // Reached only for a value outside the enum; it returns Days with two invalid dates.
    return {};
}

bool VehicleSummary::aboveNorm() const
{
    // A missing difference, as with no norm or no closed span, counts as not above the norm, and
    // so does exactly zero.
    const auto difference = now.differencePercent();
    return difference && *difference > 0;
}

FleetSummary emptyFleetSummary(Days days)
{
    FleetSummary summary;
    summary.days = days;
    summary.total.plate = FleetTotalText;
    return summary;
}

void addVehicle(FleetSummary &summary, const VehicleRecords &vehicle, double tolerancePercent, const FlagChecks *checks)
{
    // Spans closing in the period before are kept too, so the change columns have figures to
    // compare against; `before` has the same length as `days`.
    const Days days = summary.days, before = days.before();
    VehicleSummary row;
    row.plate = vehicle.plate;
    row.type = vehicle.type;
    row.norm = vehicle.norm;
    // The log is worked out over the vehicle's whole history, so spans that opened before the
    // period still count when they close inside it.
    const FuelLog log = computeFuelLog(vehicle.records);
    const std::optional<ConsumptionNorm> norm =
        vehicle.norm ? std::optional(ConsumptionNorm{*vehicle.norm, tolerancePercent}) : std::nullopt;
    const std::vector<ClosedSpan> spans = closedSpans(log);
    for (const ClosedSpan &span : spans) {
        // Spans with an invalid date, or closing outside both periods, are dropped; `days.from`
        // splits the rest into before and now.
        if (!span.date.isValid() || span.date < before.from || span.date > days.to)
            continue;
        (span.date < days.from ? row.before : row.now).add(log, span, norm);
    }
    // The total adds up the rows' figures; its norm is later derived from these sums through
    // weightedNorm.
    summary.total.now.add(row.now);
    summary.total.before.add(row.before);
    if (checks) {
        // Only refuellings dated in the period itself are checked, never those in the period
        // before.
        const auto inDays = [&days](const FuelRecord &r) {
            return r.date.isValid() && r.date >= days.from && r.date <= days.to;
        };
        qint64 lastFlagged = 0;
        for (SuspiciousFill &flag : suspiciousFills(vehicle, spans, checks->prices, checks->settings, inDays)) {
            // A mark covers one rule of one refuelling, so the same record's other rules still
            // count.
            if (checks->reviewed.contains({flag.recordId, flag.rule}))
                continue;
            // A refuelling counts once however many rules it broke; its flags come together.
            row.suspicious += flag.recordId != lastFlagged || lastFlagged == 0 ? 1 : 0;
            lastFlagged = flag.recordId;
            summary.flags.push_back(std::move(flag));
        }
    }
    summary.vehicles.push_back(std::move(row));
}

// The price batch works over the whole period with the configured price window, gathering fills of
// every vehicle before it judges any of them.
FleetSummaryBuilder::FleetSummaryBuilder(Days days, double tolerancePercent, const CheckSettings &settings,
                                         const ReviewedFlags &reviewed)
    : m_summary(emptyFleetSummary(days)), m_tolerance(tolerancePercent), m_settings(settings), m_reviewed(reviewed),
      m_prices(days.from, days.to, settings.priceDays, settings.pricePercent)
{}

void FleetSummaryBuilder::addVehicle(const VehicleRecords &vehicle)
{
    // This is the index the row will take, because the call below appends it; finish() matches
    // price flags to vehicles by this owner number.
    const int owner = int(m_summary.vehicles.size());
    for (const FuelRecord &r : vehicle.records)
        m_prices.add(r, owner);
    // finish() appends one end entry, so `m_firstFlag[v + 1]` always bounds vehicle v.
    m_firstFlag.push_back(m_summary.flags.size());
    // m_noPrices keeps the price rule out of the per-vehicle pass; its flags come from m_prices
    // once all vehicles are in.
    const FlagChecks checks{m_noPrices, m_settings, m_reviewed};
    ::addVehicle(m_summary, vehicle, m_tolerance, &checks);
}

FleetSummary FleetSummaryBuilder::finish()
{
    const std::vector<PriceBatch::Flag> prices = m_prices.finish();
    // Without price flags, the flags and counts from addVehicle already stand.
    if (prices.empty())
        return std::move(m_summary);
    m_firstFlag.push_back(m_summary.flags.size());
    // Vehicle by vehicle, the earlier flags are moved aside and merged back with the price flags.
    std::vector<SuspiciousFill> earlier = std::exchange(m_summary.flags, {});
    m_summary.flags.reserve(earlier.size() + prices.size());
    auto price = prices.begin();
    for (std::size_t v = 0; v < m_summary.vehicles.size(); ++v) {
        // A vehicle's flags come in the order of its history, which is that of the records' IDs,
        // and a record's in the order of the rules.
        const auto before = [](const SuspiciousFill &a, const SuspiciousFill &b) {
            return a.recordId != b.recordId ? a.recordId < b.recordId : a.rule < b.rule;
        };
        const std::size_t first = m_summary.flags.size();
        auto other = earlier.begin() + std::ptrdiff_t(m_firstFlag[v]);
        const auto othersEnd = earlier.begin() + std::ptrdiff_t(m_firstFlag[v + 1]);
        // The shared iterator moves on only while a flag belongs to vehicle v, so each vehicle
        // takes its own consecutive run of the price list.
        for (; price != prices.end() && price->owner == int(v); ++price) {
            if (m_reviewed.contains({price->flag.recordId, price->flag.rule}))
                continue;
            // This is an ordered merge. Earlier flags with IDs 3 and 7 around a price flag with ID
            // 5 come out as 3, 5, 7. On an equal record and rule, the price flag goes first.
            for (; other != othersEnd && before(*other, price->flag); ++other)
                m_summary.flags.push_back(std::move(*other));
            m_summary.flags.push_back(price->flag);
        }
        for (; other != othersEnd; ++other)
            m_summary.flags.push_back(std::move(*other));
        VehicleSummary &row = m_summary.vehicles[v];
        // The count is redone because the price flags may add refuellings. For example, merged IDs
        // 5, 5, 9 give 2.
        row.suspicious = 0;
        qint64 lastFlagged = 0;
        for (std::size_t i = first; i < m_summary.flags.size(); ++i) {
            const qint64 id = m_summary.flags[i].recordId;
            row.suspicious += id != lastFlagged || lastFlagged == 0 ? 1 : 0;
            lastFlagged = id;
        }
    }
    return std::move(m_summary);
}

FleetSummary computeFleetSummary(const QList<VehicleRecords> &vehicles, double tolerancePercent, Days days,
                                 const QString &type, const FlagChecks *checks)
{
    FleetSummary summary = emptyFleetSummary(days);
    // An empty key keeps every vehicle.
    const QString wantedType = matchKey(type);
    for (const VehicleRecords &vehicle : vehicles)
        if (wantedType.isEmpty() || matchKey(vehicle.type) == wantedType)
            addVehicle(summary, vehicle, tolerancePercent, checks);
    return summary;
}

QString changeText(std::optional<double> before, std::optional<double> now)
{
    if (!before || !now || *before == 0)
        return {};
    // Example: before 8, now 9 gives |1 / 8 * 100|, written as "12.50", and the result "↑ 12.50%".
    const QString percent = twoDecimalText(std::abs((*now - *before) / *before * 100));
    // A change too small to show gets no arrow.
    if (percent == QLatin1String("0.00"))
        return QStringLiteral("0.00%");
    return (*now > *before ? QStringLiteral("↑ ") : QStringLiteral("↓ ")) + percent + u'%';
}

const VehicleSummary *FleetSummaryTable::vehicleAt(int row) const
{
    // Row `vehicles.size()` is the total row, so it returns null here like any row out of range.
    if (row < 0 || row >= int(m_summary.vehicles.size()))
        return nullptr;
    return &m_summary.vehicles[std::size_t(row)];
}

QString FleetSummaryTable::caption(int column)
{
    static const QString headers[FleetCol::Count] = {
        QStringLiteral("车牌号"),         QStringLiteral("车型"),
        QStringLiteral("加油次数"),       QStringLiteral("行驶里程(公里)"),
        QStringLiteral("加油量(升)"),     QStringLiteral("金额"),
        QStringLiteral("平均油耗(升/百公里)"), QStringLiteral("定额(升/百公里)"),
        QStringLiteral("超出定额(%)"),    QStringLiteral("超定额次数"),
        QStringLiteral("每公里油费(元/公里)"), QStringLiteral("油耗环比"),
        QStringLiteral("金额环比"),       QStringLiteral("可疑加油")};
    // Columns outside 0 … Count - 1 get an empty header.
    return column >= 0 && column < FleetCol::Count ? headers[column] : QString();
}

QString FleetSummaryTable::text(int column, int row) const
{
    using namespace FleetCol;
    // The row after the last vehicle is the total.
    const bool total = row == int(m_summary.vehicles.size());
    if (row < 0 || row > int(m_summary.vehicles.size()))
        return {};
    const VehicleSummary &v = total ? m_summary.total : m_summary.vehicles[std::size_t(row)];
    const SpanFigures &f = v.now;
    // A missing figure leaves the cell empty.
    const auto optional = [](std::optional<double> value) { return value ? twoDecimalText(*value) : QString(); };
    const auto perKm = [](const SpanFigures &s) -> std::optional<double> {
        // Without distance there is no cost per kilometre; the cell stays empty instead of
        // dividing by zero.
        if (s.distance.isZero())
            return std::nullopt;
        return s.amount.toDouble() / s.distance.toDouble();
    };
    // The total's norm is what the vehicles' norms allow over its distance; a vehicle's is its own.
    const std::optional<double> norm = total ? f.weightedNorm() : v.norm;
    switch (column) {
    case Plate:
        return v.plate;
    case Type:
        return v.type;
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
        return optional(norm);
    case AboveNormPercent:
        // Signs::Plain drops the sign before a positive difference, for sheets.
        return differenceText(f.differencePercent(), m_signs == Signs::Shown);
    case AboveNorm:
        // The count shows only where some span was measured against a norm.
        return f.weightedNorm() ? QString::number(f.tanksAboveNorm) : QString();
    case AmountPerKm:
        return optional(perKm(f));
    case AverageChange:
        return changeText(v.before.average(), f.average());
    case AmountChange:
        // A period without spans has no amount to compare, so its cell is empty rather than a
        // change from zero.
        return changeText(v.before.spans > 0 ? std::optional(v.before.amount.toDouble()) : std::nullopt,
                          f.spans > 0 ? std::optional(f.amount.toDouble()) : std::nullopt);
    case Suspicious:
        // The total row's own `suspicious` is never set by addVehicle, so the rows' counts are
        // summed instead.
        return QString::number(total ? totalSuspicious() : v.suspicious);
    default:
        return {};
    }
}

int FleetSummaryTable::totalSuspicious() const
{
    int count = 0;
    for (const VehicleSummary &v : m_summary.vehicles)
        count += v.suspicious;
    return count;
}
