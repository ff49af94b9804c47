// SPDX-License-Identifier: MIT
#include "core/log/suspiciousfills.h"

#include "core/base/textforms.h"
#include "core/log/fuellog.h"
#include "core/log/fuellogtable.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

// Appended straight after the usual figure in the consumption flag's figures, so it carries its
// own leading space.
const QString PerHundredKm = QStringLiteral(" 升/百公里");

// Reorders `values`.
double medianInPlace(std::span<double> values)
{
    // The upper middle index. For five values it is 2, the middle one. For four values it is also
    // 2, and the median is then the mean of indices 1 and 2.
    const std::size_t half = values.size() / 2;
    // A vehicle's last spans are a few values: sorting them beats selecting and picks the same ones,
    // unless a NaN or a negative zero (equal to zero, yet another number) is among them.
    const auto unordered = [](double v) { return std::isnan(v) || (v == 0 && std::signbit(v)); };
    // An insertion sort over at most 16 values. It is skipped when a NaN or a negative zero is
    // present, because the selection below handles those.
    if (values.size() <= 16 && std::none_of(values.begin(), values.end(), unordered)) {
        for (std::size_t i = 1; i < values.size(); ++i)
            for (std::size_t j = i; j > 0 && values[j] < values[j - 1]; --j)
                std::swap(values[j], values[j - 1]);
        // Odd counts take the middle value; even counts average the two middle values.
        return values.size() % 2 == 1 ? values[half] : (values[half - 1] + values[half]) / 2;
    }
    // nth_element leaves no value above values[half] before it. For an even count, the lower
    // middle value is therefore the largest of the first half. Example: {4,1,3,2} gives values[2]
    // = 3 and a first half of {1,2}, so the median is (2 + 3) / 2 = 2.5.
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(half), values.end());
    const double upper = values[half];
    if (values.size() % 2 == 1)
        return upper;
    return (*std::max_element(values.begin(), values.begin() + std::ptrdiff_t(half)) + upper) / 2;
}

// Takes the vector by value, so the reordering never reaches the caller's copy.
double median(std::vector<double> values)
{
    return medianInPlace(values);
}

// Above zero: a blank box stored as 0 by older programs is no figure.
bool isPositive(const StoredDecimal &value)
{
    // False when the value is absent, zero or negative.
    return value && value->raw() > 0;
}

// The flag takes the record's id, plate and date and pairs them with the rule and its two texts.
SuspiciousFill flagOf(const FuelRecord &record, Suspicion rule, QString reason, QString figures)
{
    return {record.id, record.plate, record.date, rule, std::move(reason), std::move(figures)};
}

// A quotient in double precision that equals the bound in decimals may come out a hair beyond it.
bool beyond(double value, double bound)
{
    // The slack is 1e-9 times the bound, and never less than 1e-9. Example: with a bound of 10,
    // the value 10.000000005 is not beyond, but 10.00000002 is.
    return value > bound + 1e-9 * std::max(1.0, std::abs(bound));
}

} // namespace

// A short text for each rule, read back by suspicionOfKey(). A value outside the five cases gives
// an empty key.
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
    // A linear search over the five rules. A rule missing from this list could never be read back
    // from its key.
    for (Suspicion rule : {Suspicion::AboveTank, Suspicion::CloseFills, Suspicion::UnusualConsumption,
                           Suspicion::UnusualPrice, Suspicion::AmountMismatch})
        if (key == suspicionKey(rule))
            return rule;
    return std::nullopt;
}

QString SuspiciousFill::text() const
{
    // The reason followed by its figures in full-width parentheses.
    return reason + u'（' + figures + u'）';
}

std::optional<SuspiciousFill> checkTank(const FuelRecord &record, const StoredDecimal &tankLitres)
{
    // No flag when the tank size is missing or not above zero, when litres are missing, or when
    // litres are at most the tank size. A fill exactly equal to the tank passes.
    if (!isPositive(tankLitres) || !record.litres || *record.litres <= *tankLitres)
        return std::nullopt;
    return flagOf(record, Suspicion::AboveTank, QStringLiteral("加油量超过油箱容积"),
                  QStringLiteral("加油量/油箱容积 %1/%2 升").arg(record.litres->toText(), tankLitres->toText()));
}

std::optional<SuspiciousFill> checkCloseFills(const FuelRecord &previous, const FuelRecord &record, double minKm)
{
    // Two records with invalid dates are never counted as the same day.
    const bool sameDay = record.date.isValid() && record.date == previous.date;
    std::optional<DecimalSum> distance;
    // The distance is exact decimal subtraction, and only known when both odometers are present.
    if (record.odometer && previous.odometer)
        distance = DecimalSum(*record.odometer) - DecimalSum(*previous.odometer);
    // A negative distance, where the odometer went back, never counts as too short. Example: with
    // minKm 50, odometers of 10000 then 10020 give 20, which is too short.
    const bool tooShort = distance && distance->raw() >= 0 && distance->toDouble() < minKm;
    if (!sameDay && !tooShort)
        return std::nullopt;
    const QString driven = distance ? QStringLiteral("里程差 %1 公里").arg(distance->toText()) : QStringLiteral("里程差未知");
    // When both conditions hold, the same-day reason is the one shown.
    return flagOf(record, Suspicion::CloseFills,
                  sameDay ? QStringLiteral("同一天内再次加油") : QStringLiteral("距上次加油行驶里程过短"),
                  QStringLiteral("%1，上次加油 %2").arg(driven, shownDate(previous)));
}

namespace {

// The consumption rule once the usual figure and the median absolute deviation are known.
std::optional<SuspiciousFill> consumptionFlag(const FuelRecord &closing, double estimate, double usual, double mad,
                                              double k)
{
    // The MAD scaled to a standard deviation's measure; at least two percent of the usual figure.
    constexpr double NormalScale = 1.4826;
    // Example: usual 8 with a MAD of 0 gives a spread of max(0, 0.16, 0.01) = 0.16. With k = 3 the
    // range is 7.52 to 8.48.
    const double spread = std::max({NormalScale * mad, 0.02 * std::abs(usual), 0.01});
    const double low = usual - k * spread, high = usual + k * spread;
    // Both sides use beyond(), so an estimate exactly on low or high is not flagged.
    if (!beyond(estimate, high) && !beyond(low, estimate))
        return std::nullopt;
    return flagOf(closing, Suspicion::UnusualConsumption,
                  estimate > high ? QStringLiteral("本箱油耗远高于该车常值") : QStringLiteral("本箱油耗远低于该车常值"),
                  QStringLiteral("本箱油耗/常值 %1/%2%3，常值范围 %4–%5")
                      .arg(twoDecimalText(estimate), twoDecimalText(usual), PerHundredKm, twoDecimalText(low),
                           twoDecimalText(high)));
}

// A vehicle's last spans' estimates kept in order of their value as they come and go, so that the
// consumption rule needs no sorting for each refuelling: sorted when first asked, then kept so. It
// gives the figures checkConsumption() works out, and gives up (ordered() false) on a value that is
// not finite or a negative zero.
class LastSpans {
public:
    // A negative count is taken as zero, and add() then keeps nothing.
    explicit LastSpans(int count) : m_count(std::size_t(std::max(0, count))) {}

    bool ordered() const { return m_ordered; }
    // `all`: every estimate so far, the new one last.
    void add(std::span<const double> all)
    {
        // `all` must hold at least the new estimate.
        const double added = all.back();
        // Once false, this stays false; the caller then falls back to checkConsumption().
        m_ordered = m_ordered && std::isfinite(added) && !(added == 0 && std::signbit(added));
        // Before the first check() nothing is kept, since that call sorts its window straight from
        // `all`.
        if (!m_ordered || !m_sorting || m_count == 0)
            return;
        // A full window loses the estimate that lies m_count places before the new one. Example:
        // with m_count 5 and seven estimates, the window moves from indices 1–5 to 2–6, so index 1
        // goes. lower_bound finds it exactly, because all values are finite and none is a negative
        // zero.
        if (all.size() > m_count)
            m_sorted.erase(std::lower_bound(m_sorted.begin(), m_sorted.end(), all[all.size() - 1 - m_count]));
        // upper_bound keeps equal values in arrival order and the vector sorted.
        m_sorted.insert(std::upper_bound(m_sorted.begin(), m_sorted.end(), added), added);
    }
    // The rule on the last spans of `all`; only while ordered().
    std::optional<SuspiciousFill> check(const FuelRecord &closing, double estimate, std::span<const double> all,
                                        double k)
    {
        // n is the window size: all earlier estimates until there are m_count of them.
        const std::size_t n = std::min(all.size(), m_count), half = n / 2;
        if (n < std::size_t(FewestEarlierSpans))
            return std::nullopt;
        // The first check sorts the last n estimates once; later add() calls keep them sorted.
        if (!m_sorting) {
            m_sorted.assign(all.end() - std::ptrdiff_t(n), all.end());
            std::sort(m_sorted.begin(), m_sorted.end());
            m_sorting = true;
        }
        const double usual = n % 2 == 1 ? m_sorted[half] : (m_sorted[half - 1] + m_sorted[half]) / 2;
        // The deviations grow away from the usual figure on both sides: merged, the middle ones.
        std::size_t below = std::size_t(std::lower_bound(m_sorted.begin(), m_sorted.end(), usual) - m_sorted.begin());
        std::size_t above = below;
        double previous = 0, current = 0;
        // Walks outward from `usual`, each step taking the smaller deviation of the two sides, and
        // stops after half + 1 steps. `current` ends as the deviation of rank half and `previous`
        // as the one of rank half − 1. Example: {1,2,3,4,10} with usual 3 takes 0, 1, 1, so the
        // MAD is 1.
        for (std::size_t taken = 0; taken <= half; ++taken) {
            previous = current;
            const double left = below > 0 ? std::abs(m_sorted[below - 1] - usual) : 0;
            const double right = above < n ? std::abs(m_sorted[above] - usual) : 0;
            // A side is taken only while it has values left. With taken ≤ half < n, both sides are
            // never empty at once, so the zero defaults are never picked.
            if (above == n || (below > 0 && left <= right)) {
                current = left;
                --below;
            } else {
                current = right;
                ++above;
            }
        }
        // The MAD is the middle deviation for an odd count, and the mean of the two middle
        // deviations for an even count.
        return consumptionFlag(closing, estimate, usual, n % 2 == 1 ? current : (previous + current) / 2, k);
    }

private:
    std::size_t m_count;
    // Only valid while m_sorting is true.
    std::vector<double> m_sorted; // the last m_count estimates, once m_sorting
    bool m_sorting = false;
    // False once a NaN, an infinity or a negative zero has been added.
    bool m_ordered = true;
};

} // namespace

// Works from scratch over the given estimates. It is used when LastSpans has given up.
std::optional<SuspiciousFill> checkConsumption(const FuelRecord &closing, double estimate,
                                               std::span<const double> earlier, double k)
{
    if (earlier.size() < std::size_t(FewestEarlierSpans))
        return std::nullopt;
    // A copy, because medianInPlace() reorders it.
    std::vector<double> values(earlier.begin(), earlier.end());
    const double usual = medianInPlace(values);
    // Overwrites every slot with the deviation from `usual`. It reads `earlier` in its original
    // order, so the reordering above does no harm.
    for (std::size_t i = 0; i < earlier.size(); ++i)
        values[i] = std::abs(earlier[i] - usual);
    return consumptionFlag(closing, estimate, usual, medianInPlace(values), k);
}

// Needs a positive price and at least two other prices. A median of zero or below gives no flag.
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
    // A signed percentage. Example: 8.40 against a median of 8.00 is 5%, which is not beyond a
    // limit of 5.
    const double difference = (record.unitPrice->toDouble() - usual) / usual * 100;
    if (!beyond(std::abs(difference), percent))
        return std::nullopt;
    return flagOf(record, Suspicion::UnusualPrice, QStringLiteral("单价与同站同期价格相差过大"),
                  QStringLiteral("单价/同站中位价 %1/%2 元，相差 %3%")
                      .arg(record.unitPrice->toText(), shortestText(usual), twoDecimalText(difference)));
}

std::optional<SuspiciousFill> checkAmount(const FuelRecord &record)
{
    // All three figures must be above zero.
    if (!isPositive(record.amount) || !isPositive(record.litres) || !isPositive(record.unitPrice))
        return std::nullopt;
    // In units of 10⁻⁸: litres × price exactly, against the amount.
    constexpr __int128 scale = FixedDecimal::Scale;
    const __int128 product = __int128(record.litres->raw()) * record.unitPrice->raw();
    const __int128 difference = __int128(record.amount->raw()) * scale - product;
    // The product has twice the raw scale, and so does the amount times `scale`. The bound
    // scale²/100 therefore lets through one cent. Example: 40 litres at 7.5 is 300; an amount of
    // 300.01 passes, and 300.02 is flagged.
    if ((difference < 0 ? -difference : difference) <= scale * scale / 100)
        return std::nullopt;
    // The product is positive, so adding half a unit before dividing rounds it to the nearest unit
    // of the amount's scale.
    const DecimalSum expected = DecimalSum::fromRaw((product + scale / 2) / scale);
    return flagOf(record, Suspicion::AmountMismatch, QStringLiteral("金额与加油量×单价不符"),
                  QStringLiteral("金额/加油量×单价 %1/%2 元").arg(record.amount->toText(), expected.toTwoDecimals()));
}

namespace {

// The median of sorted `values` with one element equal to `left` taken out, as medianInPlace()
// gives it for the rest.
double medianWithout(const std::vector<double> &values, double left)
{
    // `values` must hold an element equal to `left`. `rest` skips the first such element.
    const std::size_t at = std::size_t(std::lower_bound(values.begin(), values.end(), left) - values.begin());
    const auto rest = [&](std::size_t i) { return values[i < at ? i : i + 1]; };
    const std::size_t count = values.size() - 1, half = count / 2;
    if (count % 2 == 1)
        return rest(half);
    return (rest(half - 1) + rest(half)) / 2;
}

// The price rule's flag once the median of `others` is known: most prices are near it, and only
// those that are not pay for the rule's record and texts.
std::optional<SuspiciousFill> priceFlag(qint64 recordId, const QString &plate, QDate date, FixedDecimal price,
                                        double usual, const std::vector<FixedDecimal> &others, double percent)
{
    // A quick reject that needs no record. Anything that survives it, including a median of zero
    // or below, goes to checkPrice(). checkPrice() recomputes the median from the same `others`
    // and makes the final decision.
    if (usual > 0 && !beyond(std::abs((price.toDouble() - usual) / usual * 100), percent))
        return std::nullopt;
    // Only the fields that checkPrice() and flagOf() read are filled.
    FuelRecord record;
    record.id = recordId;
    record.plate = plate;
    record.date = date;
    record.unitPrice = price;
    return checkPrice(record, others, percent);
}

} // namespace

int StationKeys::textId(const QString &text)
{
    // The recent ring matches shared copies of a string by data pointer and size, with no hashing.
    // Entries with a negative id never match.
    for (const Recent &r : m_recent)
        if (r.text.constData() == text.constData() && r.text.size() == text.size() && r.id >= 0)
            return r.id;
    // Ids are dense from zero in order of first sight, and m_matched is indexed by them.
    int id = int(m_matched.size());
    if (const auto known = m_ids.constFind(text); known != m_ids.cend()) {
        id = *known;
    } else {
        m_ids.insert(text, id);
        m_matched.push_back(matchKey(text));
    }
    // The ring is overwritten round-robin.
    m_recent[std::size_t(m_nextRecent)] = {text, id};
    m_nextRecent = (m_nextRecent + 1) % int(m_recent.size());
    return id;
}

int StationKeys::keyOf(const QString &station, const QString &fuelType)
{
    // Texts with equal match keys end up with one key, so different spellings of a station or fuel
    // type are compared together.
    const int stationId = textId(station), typeId = textId(fuelType);
    // A few stations and fuel types: their pairs in a table, others hashed.
    constexpr int Few = 64;
    // Ids below 64 index a 4096-entry table, which is allocated by the first such pair that gets
    // its key worked out.
    const bool few = stationId < Few && typeId < Few;
    if (few && !m_fewPairs.empty() && m_fewPairs[std::size_t(stationId * Few + typeId)] != Unknown)
        return m_fewPairs[std::size_t(stationId * Few + typeId)];
    // Both ids packed into one 64-bit hash key.
    const qint64 pair = qint64(stationId) << 32 | quint32(typeId);
    if (const auto known = m_keyOfPair.constFind(pair); known != m_keyOfPair.cend())
        return *known;
    const QString &matchedStation = m_matched[std::size_t(stationId)];
    int key = -1;
    // A station whose match key is empty gets key −1, and that result is cached like any other.
    if (!matchedStation.isEmpty()) {
        const QString matched = matchedStation + u'\n' + m_matched[std::size_t(typeId)];
        key = int(m_keys.size());
        if (const auto found = m_keys.constFind(matched); found != m_keys.cend())
            key = *found;
        else
            m_keys.insert(matched, key);
    }
    m_keyOfPair.insert(pair, key);
    if (few) {
        // Only the first call grows the table; later calls leave it as it is.
        m_fewPairs.resize(Few * Few, Unknown);
        m_fewPairs[std::size_t(stationId * Few + typeId)] = key;
    }
    return key;
}

PriceCheck::PriceCheck(int days, double percent, Checked checked)
    : m_days(std::max(0, days)), m_percent(percent), m_checked(std::move(checked))
{
}

// Fills must come in date order, as fleetSuspiciousFills() sorts them. Only then can pending fills
// be checked once the current day has moved more than m_days past them.
void PriceCheck::add(PricedFill fill)
{
    // Fills without a valid date or a positive price are neither compared nor checked.
    if (!fill.date.isValid() || fill.unitPrice.raw() <= 0)
        return;
    const int key = m_keys.keyOf(fill.station, fill.fuelType);
    if (key < 0)
        return;
    if (std::size_t(key) >= m_byStation.size())
        m_byStation.resize(std::size_t(key) + 1);
    const qint64 day = fill.date.toJulianDay();
    // Every later fill falls on this day or after, so a pending fill more than m_days before it
    // cannot gain another comparison.
    checkUpTo(day - m_days);
    std::deque<Entry> &entries = m_byStation[std::size_t(key)];
    // What no refuelling still to be checked can be compared with.
    while (!entries.empty() && entries.front().day < day - 2 * qint64(m_days))
        entries.pop_front();
    // Each fill counts as a comparison, including those m_checked rejects.
    entries.push_back({day, fill.recordId, fill.unitPrice});
    if (m_checked(fill))
        m_pending.push_back({key, std::move(fill), day});
}

QHash<qint64, SuspiciousFill> PriceCheck::finish()
{
    // The largest day flushes every pending fill.
    checkUpTo(std::numeric_limits<qint64>::max());
    // Hands over the flags and leaves none behind.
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
    // The fill's own entry is excluded by record id. Later fills up to m_days after it are already
    // in the deque, because of the order in which checkUpTo() runs.
    for (const Entry &e : m_byStation[std::size_t(pending.key)])
        if (std::abs(e.day - pending.day) <= m_days && e.recordId != pending.fill.recordId)
            m_others.push_back(e.price);
    if (m_others.size() < 2)
        return;
    m_prices.clear();
    for (FixedDecimal price : m_others)
        m_prices.push_back(price.toDouble());
    const PricedFill &fill = pending.fill;
    // medianInPlace() reorders only the scratch m_prices; m_others keeps its order for
    // checkPrice().
    if (std::optional<SuspiciousFill> flag = priceFlag(fill.recordId, fill.plate, fill.date, fill.unitPrice,
                                                       medianInPlace(m_prices), m_others, m_percent))
        m_flags.insert(fill.recordId, *std::move(flag));
}

PriceBatch::PriceBatch(QDate from, QDate to, int days, double percent) : m_days(std::max(0, days)), m_percent(percent)
{
    m_checkedFrom = from.toJulianDay();
    m_checkedTo = to.toJulianDay();
    // Every stored day is an offset from m_first, the first day any checked fill can be compared
    // with.
    m_first = m_checkedFrom - m_days;
    // Days kept as 32-bit offsets: far more than the years a date picker offers.
    m_last = std::min(m_checkedTo + m_days, m_first + std::numeric_limits<qint32>::max());
}

void PriceBatch::add(const FuelRecord &record, int owner)
{
    if (record.date.isValid() && record.unitPrice)
        add(record.id, record.plate, record.station, record.fuelType, record.date, record.unitPrice->raw(), owner);
}

void PriceBatch::add(const PricedFill &fill, int owner)
{
    if (fill.date.isValid())
        add(fill.recordId, fill.plate, fill.station, fill.fuelType, fill.date, fill.unitPrice.raw(), owner);
}

void PriceBatch::add(qint64 recordId, const QString &plate, const QString &station, const QString &fuelType, QDate date,
                     qint64 price, int owner)
{
    const qint64 day = date.toJulianDay();
    // Prices not above zero, or on days no checked fill can reach, are dropped.
    if (price <= 0 || day < m_first || day > m_last)
        return;
    const int key = m_keys.keyOf(station, fuelType);
    if (key < 0)
        return;
    // A vehicle's records nearly always spell its plate alike, mostly in shared copies: one entry
    // for a run of them.
    const auto samePlate = [&plate](const QString &text) {
        return (text.constData() == plate.constData() && text.size() == plate.size()) || text == plate;
    };
    // Consecutive adds for one owner and plate share a single plate entry.
    if (m_plates.empty() || m_plates.back().owner != owner || !samePlate(m_plates.back().text))
        m_plates.push_back({plate, owner});
    if (std::size_t(key) >= m_stations.size())
        m_stations.resize(std::size_t(key) + 1);
    Station &s = m_stations[std::size_t(key)];
    // Storage grows in whole blocks, so earlier entries never move.
    if (s.count == s.blocks.size() * BlockSize)
        s.blocks.push_back(std::make_unique<Block>());
    (*s.blocks.back())[s.count % BlockSize] = {recordId, price, qint32(day - m_first), qint32(m_plates.size() - 1)};
    ++s.count;
}

std::vector<PriceBatch::Price> PriceBatch::byDay(Station &station) const
{
    std::vector<Price> sorted(station.count);
    const auto each = [&station](const auto &use) {
        for (std::size_t i = 0; i < station.count; ++i)
            use((*station.blocks[i / BlockSize])[i % BlockSize]);
    };
    // Counted by day where the days are a few years; sorted otherwise. Equal days keep their order
    // either way, which nothing depends on.
    const qint64 days = m_last - m_first + 1;
    // A counting sort over day offsets. Example: days {2,0,2} over three days give counts
    // [0,1,0,2] and prefix sums [0,1,1,3]. Day 0 then lands in slot 0 and the two day-2 entries in
    // slots 1 and 2.
    if (days <= (1 << 20)) {
        std::vector<std::size_t> at(std::size_t(days) + 1, 0);
        each([&at](const Price &p) { ++at[std::size_t(p.day) + 1]; });
        std::partial_sum(at.begin(), at.end(), at.begin());
        each([&](const Price &p) { sorted[at[std::size_t(p.day)]++] = p; });
    } else {
        std::size_t i = 0;
        each([&](const Price &p) { sorted[i++] = p; });
        std::stable_sort(sorted.begin(), sorted.end(), [](const Price &a, const Price &b) { return a.day < b.day; });
    }
    // The station's storage is freed once its prices are copied out.
    station = {};
    return sorted;
}

std::vector<PriceBatch::Flag> PriceBatch::finish()
{
    std::vector<Flag> flags;
    for (Station &station : m_stations)
        check(byDay(station), flags);
    // Swapping with an empty vector releases the memory.
    std::vector<Station>().swap(m_stations);
    // Ordered by owner, then by record id.
    std::sort(flags.begin(), flags.end(), [](const Flag &a, const Flag &b) {
        return a.owner != b.owner ? a.owner < b.owner : a.flag.recordId < b.flag.recordId;
    });
    return flags;
}

void PriceBatch::check(const std::vector<Price> &prices, std::vector<Flag> &flags) const
{
    const qint32 checkedFrom = qint32(m_checkedFrom - m_first), checkedTo = qint32(m_checkedTo - m_first);
    // An entry with a negative owner is only compared with, never flagged.
    const auto owner = [&](const Price &p) { return m_plates[std::size_t(p.plate)].owner; };
    std::vector<double> window; // the prices of the days around one day, in order
    std::vector<FixedDecimal> others;
    const std::size_t count = prices.size();
    // The window [low, high) follows the days.
    std::size_t low = 0, high = 0;
    // Walks one day at a time. Skipped days still enter the window later, since low and high only
    // move forward.
    for (std::size_t day = 0; day < count;) {
        const qint32 d = prices[day].day;
        std::size_t dayEnd = day;
        bool checked = false;
        for (; dayEnd < count && prices[dayEnd].day == d; ++dayEnd)
            checked = checked || owner(prices[dayEnd]) >= 0;
        if (!checked || d < checkedFrom || d > checkedTo) {
            day = dayEnd;
            continue;
        }
        // Extends the sorted window to every price within m_days after d.
        for (; high < count && prices[high].day <= qint64(d) + m_days; ++high) {
            const double price = FixedDecimal::fromRaw(prices[high].price).toDouble();
            window.insert(std::upper_bound(window.begin(), window.end(), price), price);
        }
        // Needs no bound check: the entries of day d are in range, so low stops at `day` at the
        // latest.
        for (; prices[low].day < qint64(d) - m_days; ++low) {
            const double price = FixedDecimal::fromRaw(prices[low].price).toDouble();
            window.erase(std::lower_bound(window.begin(), window.end(), price));
        }
        // Fewer than two others: no comparison.
        for (std::size_t i = day; i < dayEnd && window.size() >= 3; ++i) {
            const Price &p = prices[i];
            if (owner(p) < 0)
                continue;
            const FixedDecimal price = FixedDecimal::fromRaw(p.price);
            // The window holds this very price, converted from the same raw value, so
            // medianWithout() finds it.
            const double usual = medianWithout(window, price.toDouble());
            if (usual > 0 && !beyond(std::abs((price.toDouble() - usual) / usual * 100), m_percent))
                continue;
            // `others` is built only for prices that survive the quick reject.
            others.clear();
            for (std::size_t j = low; j < high; ++j)
                if (j != i)
                    others.push_back(FixedDecimal::fromRaw(prices[j].price));
            const Plate &plate = m_plates[std::size_t(p.plate)];
            if (std::optional<SuspiciousFill> flag = priceFlag(
                    p.recordId, plate.text, QDate::fromJulianDay(m_first + p.day), price, usual, others, m_percent))
                flags.push_back({plate.owner, *std::move(flag)});
        }
        day = dayEnd;
    }
}

std::vector<SuspiciousFill> suspiciousFills(const VehicleRecords &vehicle, const PriceFlags &prices,
                                            const CheckSettings &settings, const WantedFill &wanted)
{
    return suspiciousFills(vehicle, computeFuelLog(vehicle.records), prices, settings, wanted);
}

std::vector<SuspiciousFill> suspiciousFills(const VehicleRecords &vehicle, const FuelLog &log, const PriceFlags &prices,
                                            const CheckSettings &settings, const WantedFill &wanted)
{
    return suspiciousFills(vehicle, closedSpans(log), prices, settings, wanted);
}

std::vector<SuspiciousFill> suspiciousFills(const VehicleRecords &vehicle, std::span<const ClosedSpan> spans,
                                            const PriceFlags &prices, const CheckSettings &settings,
                                            const WantedFill &wanted)
{
    // Walks the records in order. `spans` must follow them, each span closing on the row given by
    // its lastRow.
    const QList<FuelRecord> &history = vehicle.records;
    std::vector<SuspiciousFill> flags;
    std::size_t span = 0;
    std::vector<double> estimates; // of the spans closed so far
    LastSpans last(settings.consumptionSpans);
    const auto closeSpan = [&] {
        // A span's estimate is added only after the check, so it is never compared with itself.
        estimates.push_back(spans[span++].estimate);
        last.add(estimates);
    };
    for (qsizetype i = 0; i < history.size(); ++i) {
        const FuelRecord &record = history[i];
        const bool closes = span < spans.size() && spans[span].lastRow == i;
        // Records left out are not flagged, but they still close their span, so later checks see
        // its estimate.
        if (wanted && !wanted(record)) {
            if (closes)
                closeSpan();
            continue;
        }
        const auto keep = [&flags](std::optional<SuspiciousFill> flag) {
            if (flag)
                flags.push_back(*std::move(flag));
        };
        keep(checkTank(record, vehicle.tank));
        // Compares with the previous record even when that one is left out.
        if (i > 0)
            keep(checkCloseFills(history[i - 1], record, settings.minKmBetweenFills));
        if (closes) {
            const std::size_t count = std::min(estimates.size(), std::size_t(std::max(0, settings.consumptionSpans)));
            // The incremental window is used while it is ordered; otherwise checkConsumption()
            // gets the same last `count` estimates.
            keep(last.ordered()
                     ? last.check(record, spans[span].estimate, estimates, settings.consumptionMadK)
                     : checkConsumption(record, spans[span].estimate, std::span<const double>(estimates).last(count),
                                        settings.consumptionMadK));
            closeSpan();
        }
        // Price flags are worked out beforehand for the whole fleet and looked up here by record
        // id.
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
    // PriceCheck needs date order. The stable sort keeps the vehicles' order on equal dates.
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
    // An empty header for a column out of range.
    return column >= 0 && column < SuspicionCol::Count ? headers[column] : QString();
}

QString SuspiciousFillsTable::text(int column, int row) const
{
    // An empty text for a row out of range.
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
