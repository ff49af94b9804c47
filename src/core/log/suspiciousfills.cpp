// SPDX-License-Identifier: MIT
#include "core/log/suspiciousfills.h"

#include "core/base/textforms.h"
#include "core/log/fuellog.h"
#include "core/log/fuellogtable.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString PerHundredKm = QStringLiteral(" 升/百公里");

// Reorders `values`.
double medianInPlace(std::vector<double> &values)
{
    const std::size_t half = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(half), values.end());
    const double upper = values[half];
    if (values.size() % 2 == 1)
        return upper;
    return (*std::max_element(values.begin(), values.begin() + std::ptrdiff_t(half)) + upper) / 2;
}

double median(std::vector<double> values)
{
    return medianInPlace(values);
}

// Above zero: a blank box stored as 0 by older programs is no figure.
bool isPositive(const StoredDecimal &value)
{
    return value && value->raw() > 0;
}

SuspiciousFill flagOf(const FuelRecord &record, Suspicion rule, QString reason, QString figures)
{
    return {record.id, record.plate, record.date, rule, std::move(reason), std::move(figures)};
}

// A quotient in double precision that equals the bound in decimals may come out a hair beyond it.
bool beyond(double value, double bound)
{
    return value > bound + 1e-9 * std::max(1.0, std::abs(bound));
}

} // namespace

QString suspicionKey(Suspicion rule)
{
    switch (rule) {
    case Suspicion::AboveTank:
        return QStringLiteral("tank");
    case Suspicion::CloseFills:
        return QStringLiteral("close");
    case Suspicion::UnusualConsumption:
        return QStringLiteral("consumption");
    case Suspicion::UnusualPrice:
        return QStringLiteral("price");
    case Suspicion::AmountMismatch:
        return QStringLiteral("amount");
    }
    return {};
}

std::optional<Suspicion> suspicionOfKey(QStringView key)
{
    for (Suspicion rule : {Suspicion::AboveTank, Suspicion::CloseFills, Suspicion::UnusualConsumption,
                           Suspicion::UnusualPrice, Suspicion::AmountMismatch})
        if (key == suspicionKey(rule))
            return rule;
    return std::nullopt;
}

QString SuspiciousFill::text() const
{
    return reason + u'（' + figures + u'）';
}

std::optional<SuspiciousFill> checkTank(const FuelRecord &record, const StoredDecimal &tankLitres)
{
    if (!isPositive(tankLitres) || !record.litres || *record.litres <= *tankLitres)
        return std::nullopt;
    return flagOf(record, Suspicion::AboveTank, QStringLiteral("加油量超过油箱容积"),
                  QStringLiteral("加油量/油箱容积 %1/%2 升").arg(record.litres->toText(), tankLitres->toText()));
}

std::optional<SuspiciousFill> checkCloseFills(const FuelRecord &previous, const FuelRecord &record, double minKm)
{
    const bool sameDay = record.date.isValid() && record.date == previous.date;
    std::optional<DecimalSum> distance;
    if (record.odometer && previous.odometer)
        distance = DecimalSum(*record.odometer) - DecimalSum(*previous.odometer);
    const bool tooShort = distance && distance->raw() >= 0 && distance->toDouble() < minKm;
    if (!sameDay && !tooShort)
        return std::nullopt;
    const QString driven = distance ? QStringLiteral("里程差 %1 公里").arg(distance->toText()) : QStringLiteral("里程差未知");
    return flagOf(record, Suspicion::CloseFills,
                  sameDay ? QStringLiteral("同一天内再次加油") : QStringLiteral("距上次加油行驶里程过短"),
                  QStringLiteral("%1，上次加油 %2").arg(driven, shownDate(previous)));
}

std::optional<SuspiciousFill> checkConsumption(const FuelRecord &closing, double estimate,
                                               std::span<const double> earlier, double k)
{
    if (earlier.size() < std::size_t(FewestEarlierSpans))
        return std::nullopt;
    const double usual = median({earlier.begin(), earlier.end()});
    std::vector<double> deviations;
    deviations.reserve(earlier.size());
    for (double value : earlier)
        deviations.push_back(std::abs(value - usual));
    // The MAD scaled to a standard deviation's measure; at least two percent of the usual figure.
    constexpr double NormalScale = 1.4826;
    const double spread = std::max({NormalScale * median(std::move(deviations)), 0.02 * std::abs(usual), 0.01});
    const double low = usual - k * spread, high = usual + k * spread;
    if (!beyond(estimate, high) && !beyond(low, estimate))
        return std::nullopt;
    return flagOf(closing, Suspicion::UnusualConsumption,
                  estimate > high ? QStringLiteral("本箱油耗远高于该车常值") : QStringLiteral("本箱油耗远低于该车常值"),
                  QStringLiteral("本箱油耗/常值 %1/%2%3，常值范围 %4–%5")
                      .arg(twoDecimalText(estimate), twoDecimalText(usual), PerHundredKm, twoDecimalText(low),
                           twoDecimalText(high)));
}

std::optional<SuspiciousFill> checkPrice(const FuelRecord &record, std::vector<FixedDecimal> others, double percent)
{
    if (!isPositive(record.unitPrice) || others.size() < 2)
        return std::nullopt;
    std::vector<double> prices;
    prices.reserve(others.size());
    for (FixedDecimal price : others)
        prices.push_back(price.toDouble());
    const double usual = median(std::move(prices));
    if (usual <= 0)
        return std::nullopt;
    const double difference = (record.unitPrice->toDouble() - usual) / usual * 100;
    if (!beyond(std::abs(difference), percent))
        return std::nullopt;
    return flagOf(record, Suspicion::UnusualPrice, QStringLiteral("单价与同站同期价格相差过大"),
                  QStringLiteral("单价/同站中位价 %1/%2 元，相差 %3%")
                      .arg(record.unitPrice->toText(), shortestText(usual), twoDecimalText(difference)));
}

std::optional<SuspiciousFill> checkAmount(const FuelRecord &record)
{
    if (!isPositive(record.amount) || !isPositive(record.litres) || !isPositive(record.unitPrice))
        return std::nullopt;
    // In units of 10⁻⁸: litres × price exactly, against the amount.
    constexpr __int128 scale = FixedDecimal::Scale;
    const __int128 product = __int128(record.litres->raw()) * record.unitPrice->raw();
    const __int128 difference = __int128(record.amount->raw()) * scale - product;
    if ((difference < 0 ? -difference : difference) <= scale * scale / 100)
        return std::nullopt;
    const DecimalSum expected = DecimalSum::fromRaw((product + scale / 2) / scale);
    return flagOf(record, Suspicion::AmountMismatch, QStringLiteral("金额与加油量×单价不符"),
                  QStringLiteral("金额/加油量×单价 %1/%2 元").arg(record.amount->toText(), expected.toTwoDecimals()));
}

PriceCheck::PriceCheck(int days, double percent, Checked checked)
    : m_days(std::max(0, days)), m_percent(percent), m_checked(std::move(checked))
{
}

int PriceCheck::keyOf(const PricedFill &fill)
{
    const QString text = fill.station + u'\n' + fill.fuelType;
    if (const auto known = m_keyOfText.constFind(text); known != m_keyOfText.cend())
        return *known;
    const QString station = matchKey(fill.station);
    int key = -1;
    if (!station.isEmpty()) {
        const QString matched = station + u'\n' + matchKey(fill.fuelType);
        key = int(m_keys.size());
        const auto found = m_keys.constFind(matched);
        if (found != m_keys.cend()) {
            key = *found;
        } else {
            m_keys.insert(matched, key);
            m_byStation.emplace_back();
        }
    }
    m_keyOfText.insert(text, key);
    return key;
}

void PriceCheck::add(PricedFill fill)
{
    if (!fill.date.isValid() || fill.unitPrice.raw() <= 0)
        return;
    const int key = keyOf(fill);
    if (key < 0)
        return;
    const qint64 day = fill.date.toJulianDay();
    checkUpTo(day - m_days);
    std::deque<Entry> &entries = m_byStation[std::size_t(key)];
    // What no refuelling still to be checked can be compared with.
    while (!entries.empty() && entries.front().day < day - 2 * qint64(m_days))
        entries.pop_front();
    entries.push_back({day, fill.recordId, fill.unitPrice});
    if (m_checked(fill))
        m_pending.push_back({key, std::move(fill), day});
}

QHash<qint64, SuspiciousFill> PriceCheck::finish()
{
    checkUpTo(std::numeric_limits<qint64>::max());
    return std::exchange(m_flags, {});
}

void PriceCheck::checkUpTo(qint64 day)
{
    while (!m_pending.empty() && m_pending.front().day < day) {
        check(m_pending.front());
        m_pending.pop_front();
    }
}

void PriceCheck::check(const Pending &pending)
{
    m_others.clear();
    for (const Entry &e : m_byStation[std::size_t(pending.key)])
        if (std::abs(e.day - pending.day) <= m_days && e.recordId != pending.fill.recordId)
            m_others.push_back(e.price);
    // Most prices are near the others: the rule's record and texts only for those that are not.
    if (m_others.size() < 2)
        return;
    m_prices.clear();
    for (FixedDecimal price : m_others)
        m_prices.push_back(price.toDouble());
    const double usual = medianInPlace(m_prices);
    const double price = pending.fill.unitPrice.toDouble();
    if (usual > 0 && !beyond(std::abs((price - usual) / usual * 100), m_percent))
        return;
    FuelRecord record;
    record.id = pending.fill.recordId;
    record.plate = pending.fill.plate;
    record.date = pending.fill.date;
    record.unitPrice = pending.fill.unitPrice;
    if (std::optional<SuspiciousFill> flag = checkPrice(record, m_others, m_percent))
        m_flags.insert(record.id, *std::move(flag));
}

std::vector<SuspiciousFill> suspiciousFills(const VehicleRecords &vehicle, const PriceFlags &prices,
                                            const CheckSettings &settings, const WantedFill &wanted)
{
    return suspiciousFills(vehicle, computeFuelLog(vehicle.records), prices, settings, wanted);
}

std::vector<SuspiciousFill> suspiciousFills(const VehicleRecords &vehicle, const FuelLog &log, const PriceFlags &prices,
                                            const CheckSettings &settings, const WantedFill &wanted)
{
    const QList<FuelRecord> &history = vehicle.records;
    const std::vector<ClosedSpan> spans = closedSpans(log);
    std::vector<SuspiciousFill> flags;
    std::size_t span = 0;
    std::vector<double> estimates; // of the spans closed so far
    for (qsizetype i = 0; i < history.size(); ++i) {
        const FuelRecord &record = history[i];
        const bool closes = span < spans.size() && spans[span].lastRow == i;
        if (wanted && !wanted(record)) {
            if (closes)
                estimates.push_back(spans[span++].estimate);
            continue;
        }
        const auto keep = [&flags](std::optional<SuspiciousFill> flag) {
            if (flag)
                flags.push_back(*std::move(flag));
        };
        keep(checkTank(record, vehicle.tank));
        if (i > 0)
            keep(checkCloseFills(history[i - 1], record, settings.minKmBetweenFills));
        if (closes) {
            const std::size_t count = std::min(estimates.size(), std::size_t(std::max(0, settings.consumptionSpans)));
            keep(checkConsumption(record, spans[span].estimate,
                                  std::span<const double>(estimates).last(count), settings.consumptionMadK));
            estimates.push_back(spans[span++].estimate);
        }
        if (const auto price = prices.constFind(record.id); price != prices.cend())
            flags.push_back(*price);
        keep(checkAmount(record));
    }
    return flags;
}

std::vector<SuspiciousFill> fleetSuspiciousFills(const QList<VehicleRecords> &vehicles, const CheckSettings &settings,
                                                 QDate from, QDate to, const ReviewedFlags &reviewed)
{
    std::vector<PricedFill> fills;
    for (const VehicleRecords &vehicle : vehicles)
        for (const FuelRecord &r : vehicle.records)
            if (r.date.isValid() && r.unitPrice)
                fills.push_back({r.id, r.plate, r.station, r.fuelType, r.date, *r.unitPrice});
    std::stable_sort(fills.begin(), fills.end(), [](const PricedFill &a, const PricedFill &b) { return a.date < b.date; });
    PriceCheck check(settings.priceDays, settings.pricePercent,
                     [&](const PricedFill &f) { return f.date >= from && f.date <= to; });
    for (PricedFill &fill : fills)
        check.add(std::move(fill));
    const PriceFlags prices = check.finish();
    std::vector<SuspiciousFill> flags;
    const auto inDays = [&](const FuelRecord &r) { return r.date.isValid() && r.date >= from && r.date <= to; };
    for (const VehicleRecords &vehicle : vehicles)
        for (SuspiciousFill &flag : suspiciousFills(vehicle, prices, settings, inDays))
            if (!reviewed.contains({flag.recordId, flag.rule}))
                flags.push_back(std::move(flag));
    return flags;
}

QString SuspiciousFillsTable::header(int column) const
{
    static const QString headers[SuspicionCol::Count] = {QStringLiteral("车牌号"), QStringLiteral("加油日期"),
                                                         QStringLiteral("原因"), QStringLiteral("数值")};
    return column >= 0 && column < SuspicionCol::Count ? headers[column] : QString();
}

QString SuspiciousFillsTable::text(int column, int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    const SuspiciousFill &flag = m_flags[std::size_t(row)];
    switch (column) {
    case SuspicionCol::Plate:
        return flag.plate;
    case SuspicionCol::Date:
        return flag.date.isValid() ? dateText(flag.date) : QString();
    case SuspicionCol::Reason:
        return flag.reason;
    case SuspicionCol::Figures:
        return flag.figures;
    default:
        return {};
    }
}
