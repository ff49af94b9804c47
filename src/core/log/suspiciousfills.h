// SPDX-License-Identifier: MIT
// Refuellings that deserve a look (可疑加油): five rules over a vehicle's history, its tank and the
// prices the same station charged others. Flags are worked out whenever they are asked for and
// never stored; only a user's mark that one was looked at is kept, by record and rule.
#pragma once

#include "core/base/appsettings.h"
#include "core/base/texttable.h"
#include "core/log/driverreport.h"
#include "core/log/records.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <set>
#include <span>
#include <utility>
#include <vector>

enum class Suspicion : quint8 {
    AboveTank,          // more litres than the tank holds
    CloseFills,         // refuelled again the same day, or after only a few kilometres
    UnusualConsumption, // a tank far from the vehicle's usual consumption
    UnusualPrice,       // a unit price far from the same station's in those days
    AmountMismatch,     // the amount is not litres × unit price
};

// The rule's name as a review mark stores it; the stored names never change.
QString suspicionKey(Suspicion rule);
std::optional<Suspicion> suspicionOfKey(QStringView key);

struct SuspiciousFill {
    qint64 recordId = 0;
    QString plate;
    QDate date;
    Suspicion rule = Suspicion::AboveTank;
    QString reason;  // what deserves the look, in a few words
    QString figures; // the figures that showed it, "加油量/油箱容积 75/60 升"

    // Both, for a tooltip: "加油量超过油箱容积（加油量/油箱容积 75/60 升）".
    QString text() const;

    friend bool operator==(const SuspiciousFill &, const SuspiciousFill &) = default;
};

// The rules, each on the values it needs; none when the refuelling passes.
// 1. More litres than the tank holds; no check without a capacity.
std::optional<SuspiciousFill> checkTank(const FuelRecord &record, const StoredDecimal &tankLitres);
// 2. Refuelled on the day of the refuelling before, or fewer than `minKm` kilometres after it.
std::optional<SuspiciousFill> checkCloseFills(const FuelRecord &previous, const FuelRecord &record, double minKm);
// 3. A closed span's consumption (`closing` is its last refuelling) beyond median ± k × MAD of the
// spans before it; none with fewer than five of them. A MAD below a small floor counts as the
// floor: a history of equal tanks does not make every later one stand out.
std::optional<SuspiciousFill> checkConsumption(const FuelRecord &closing, double estimate,
                                               std::span<const double> earlier, double k);
// 4. A unit price more than `percent` from the median of `others` (the same station's prices in
// those days); none with fewer than two others to compare with.
std::optional<SuspiciousFill> checkPrice(const FuelRecord &record, std::vector<FixedDecimal> others, double percent);
// 5. An amount that is not litres × unit price within a cent; only where all three are stored.
std::optional<SuspiciousFill> checkAmount(const FuelRecord &record);

inline constexpr int FewestEarlierSpans = 5;

// The unit prices of refuellings by station and fuel type (both as the database matches them),
// gathered once for every vehicle checked with them.
class StationPrices {
public:
    // A refuelling with a station, a day and a unit price above zero; any other is left out.
    void add(qint64 recordId, const QString &station, const QString &fuelType, QDate date, FixedDecimal unitPrice);
    void add(const FuelRecord &record);
    // The prices of the other refuellings of the record's station and fuel type within `days` days
    // before or after its day.
    std::vector<FixedDecimal> near(const FuelRecord &record, int days) const;

private:
    struct Entry {
        qint64 day, recordId;
        FixedDecimal price;
    };
    mutable QHash<QString, std::vector<Entry>> m_byStation;
    mutable bool m_sorted = true;
};

// Every flag of the vehicle's refuellings that `wanted` picks (all without it), in the order of its
// history; rules 2 and 3 look at the whole history.
using WantedFill = std::function<bool(const FuelRecord &)>;
std::vector<SuspiciousFill> suspiciousFills(const VehicleRecords &vehicle, const StationPrices &prices,
                                            const CheckSettings &settings, const WantedFill &wanted = {});

// Flags a user has marked as looked at: the record and the rule.
using ReviewedFlags = std::set<std::pair<qint64, Suspicion>>;
// The flags of the vehicles' refuellings dated within `from` … `to` that nobody has marked, vehicle
// by vehicle in the order given.
std::vector<SuspiciousFill> fleetSuspiciousFills(const QList<VehicleRecords> &vehicles, const StationPrices &prices,
                                                 const CheckSettings &settings, QDate from, QDate to,
                                                 const ReviewedFlags &reviewed);

namespace SuspicionCol {
enum : int { Plate = 0, Date, Reason, Figures, Count };
}

// The flags' texts, for the page and the command line.
class SuspiciousFillsTable : public TextTable {
public:
    SuspiciousFillsTable() = default;
    explicit SuspiciousFillsTable(std::vector<SuspiciousFill> flags) : m_flags(std::move(flags)) {}

    const std::vector<SuspiciousFill> &flags() const { return m_flags; }
    int rowCount() const override { return int(m_flags.size()); }
    int columnCount() const override { return SuspicionCol::Count; }
    QString header(int column) const override;
    QString text(int column, int row) const override;

private:
    std::vector<SuspiciousFill> m_flags;
};
