// SPDX-License-Identifier: MIT
// Refuellings that deserve a look (可疑加油): five rules over a vehicle's history, its tank and the
// prices the same station charged others. Flags are worked out whenever they are asked for and
// never stored; only a user's mark that one was looked at is kept, by record and rule.
#pragma once

#include "core/base/appsettings.h"
#include "core/base/texttable.h"
#include "core/log/driverreport.h"
#include "core/log/fuellog.h"
#include "core/log/records.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <algorithm>
#include <array>
#include <deque>
#include <functional>
#include <memory>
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
// 3. A closed span's consumption (`closing` is its last refuelling) beyond median ± k × 1.4826 × MAD
// of the spans before it — the modified z-score, so that k = 3.5 is the usual cut for outliers;
// none with fewer than five of them. A spread below a small floor counts as the floor: a history of
// equal tanks does not make every later one stand out.
std::optional<SuspiciousFill> checkConsumption(const FuelRecord &closing, double estimate,
                                               std::span<const double> earlier, double k);
// 4. A unit price more than `percent` from the median of `others` (the same station's prices in
// those days); none with fewer than two others to compare with.
std::optional<SuspiciousFill> checkPrice(const FuelRecord &record, std::vector<FixedDecimal> others, double percent);
// 5. An amount that is not litres × unit price within a cent; only where all three are stored.
std::optional<SuspiciousFill> checkAmount(const FuelRecord &record);

inline constexpr int FewestEarlierSpans = 5;

// A refuelling's unit price where it was bought, as the price rule compares it.
struct PricedFill {
    qint64 recordId = 0;
    QString plate, station, fuelType;
    QDate date;
    FixedDecimal unitPrice;
};

// The station and fuel type of refuellings as the database matches them, numbered from 0 in the
// order first seen; -1 without a station. Each stored text is matched once, and a listing's shared
// copies of a text are known again by their data without hashing it.
class StationKeys {
public:
    int keyOf(const QString &station, const QString &fuelType);

private:
    int textId(const QString &text);

    struct Recent {
        QString text; // held, so that its data cannot make way for another text's
        int id = -1;
    };
    std::array<Recent, 8> m_recent;
    int m_nextRecent = 0;
    QHash<QString, int> m_ids;
    std::vector<QString> m_matched; // by text id
    QHash<qint64, int> m_keyOfPair; // by the two texts' ids
    static constexpr int Unknown = -2;
    std::vector<int> m_fewPairs; // the same for small ids, Unknown where not yet asked
    QHash<QString, int> m_keys;
};

// The price rule over every vehicle's refuellings fed in order of their day: each refuelling that
// `checked` picks is compared with the others of its station and fuel type (both as the database
// matches them) within `days` days as soon as those days have passed, so only a few days' prices
// are ever held. A refuelling without a station, a day or a price above zero is no price.
class PriceCheck {
public:
    using Checked = std::function<bool(const PricedFill &)>;
    PriceCheck(int days, double percent, Checked checked);

    void add(PricedFill fill);
    // The flags by record, once every price is in.
    QHash<qint64, SuspiciousFill> finish();

private:
    struct Entry {
        qint64 day;
        qint64 recordId;
        FixedDecimal price;
    };
    struct Pending {
        int key;
        PricedFill fill;
        qint64 day;
    };
    void checkUpTo(qint64 day); // the refuellings of the days before it
    void check(const Pending &pending);

    int m_days;
    double m_percent;
    Checked m_checked;
    StationKeys m_keys;
    std::vector<std::deque<Entry>> m_byStation;
    std::deque<Pending> m_pending;
    std::vector<FixedDecimal> m_others; // reused for each comparison
    std::vector<double> m_prices;
    QHash<qint64, SuspiciousFill> m_flags;
};

// The same rule over refuellings handed over in any order and compared once all are in: a pass
// that reads whole histories anyway gives it their prices on the way, instead of a second read of
// every price. Refuellings dated `from` … `to` are checked against those `days` days around them;
// the flags are a PriceCheck's fed the same refuellings by day. Each price held takes 24 bytes, kept
// by station and fuel type in blocks, so that neither growing nor ordering them copies them all.
class PriceBatch {
public:
    PriceBatch(QDate from, QDate to, int days, double percent);

    // `owner`: the caller's number for the refuelling's vehicle, handed back with its flag; below
    // zero, the refuelling is only compared with.
    void add(const FuelRecord &record, int owner);
    void add(const PricedFill &fill, int owner);

    struct Flag {
        int owner;
        SuspiciousFill flag;
    };
    // The flags, by owner and then by record.
    std::vector<Flag> finish();

private:
    void add(qint64 recordId, const QString &plate, const QString &station, const QString &fuelType, QDate date,
             qint64 price, int owner);

    struct Price {
        qint64 recordId;
        qint64 price; // raw FixedDecimal
        qint32 day;   // from m_first
        qint32 plate; // in m_plates
    };
    static constexpr std::size_t BlockSize = 4096;
    using Block = std::array<Price, BlockSize>;
    struct Station {
        std::vector<std::unique_ptr<Block>> blocks;
        std::size_t count = 0;
    };
    struct Plate {
        QString text; // as stored in the record
        int owner;
    };
    // One station's prices in order of their day.
    std::vector<Price> byDay(Station &station) const;
    void check(const std::vector<Price> &prices, std::vector<Flag> &flags) const;

    qint64 m_first, m_last, m_checkedFrom, m_checkedTo; // Julian days
    int m_days;
    double m_percent;
    StationKeys m_keys;
    std::vector<Station> m_stations; // by StationKeys key
    std::vector<Plate> m_plates;
};

using PriceFlags = QHash<qint64, SuspiciousFill>;

// Every flag of the vehicle's refuellings that `wanted` picks (all without it), in the order of its
// history; rules 2 and 3 look at the whole history.
// The price rule's flags come from a PriceCheck.
using WantedFill = std::function<bool(const FuelRecord &)>;
std::vector<SuspiciousFill> suspiciousFills(const VehicleRecords &vehicle, const PriceFlags &prices,
                                            const CheckSettings &settings, const WantedFill &wanted = {});
// The same with the vehicle's log worked out already (computeFuelLog() of its records).
std::vector<SuspiciousFill> suspiciousFills(const VehicleRecords &vehicle, const FuelLog &log, const PriceFlags &prices,
                                            const CheckSettings &settings, const WantedFill &wanted = {});
// The same with the log's closed spans worked out already (closedSpans() of it).
std::vector<SuspiciousFill> suspiciousFills(const VehicleRecords &vehicle, std::span<const ClosedSpan> spans,
                                            const PriceFlags &prices, const CheckSettings &settings,
                                            const WantedFill &wanted = {});

// Flags a user has marked as looked at: the record and the rule.
using ReviewedFlags = std::set<std::pair<qint64, Suspicion>>;
// The flags of the vehicles' refuellings dated within `from` … `to` that nobody has marked, vehicle
// by vehicle in the order given; prices are compared across all of them.
std::vector<SuspiciousFill> fleetSuspiciousFills(const QList<VehicleRecords> &vehicles, const CheckSettings &settings,
                                                 QDate from, QDate to, const ReviewedFlags &reviewed);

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
