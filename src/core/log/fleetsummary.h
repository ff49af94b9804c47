// SPDX-License-Identifier: MIT
// The fleet at a glance: one row of figures per vehicle over the spans that close in a period,
// beside the same figures of the period of equal length before it, and the fleet's total.
#pragma once

#include "core/base/texttable.h"
#include "core/log/driverreport.h"
#include "core/log/suspiciousfills.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

// The quick choices of a period, each worked out from today.
enum class Period { ThisMonth, LastMonth, ThisQuarter, ThisYear };

struct Days {
    QDate from, to; // both included

    qint64 length() const { return from.daysTo(to) + 1; }
    // The days of equal length that end the day before `from`.
    Days before() const { return {from.addDays(-length()), from.addDays(-1)}; }
    friend bool operator==(const Days &, const Days &) = default;
};

Days periodOf(Period period, QDate today);

struct VehicleSummary {
    QString plate, type;
    std::optional<double> norm; // litres per 100 km
    SpanFigures now, before;    // the period's spans, and those of the period before it
    int suspicious = 0;         // refuellings in the period with a flag nobody marked

    bool aboveNorm() const;
};

struct FleetSummary {
    Days days;
    std::vector<VehicleSummary> vehicles; // in register order
    VehicleSummary total;                  // the fleet's: every vehicle's spans added up
    // The period's refuellings that deserve a look and nobody marked, vehicle by vehicle.
    std::vector<SuspiciousFill> flags;
};

// What the flags of a summary are worked out with; a summary without it has none.
struct FlagChecks {
    const PriceFlags &prices; // the price rule's flags of the period
    const CheckSettings &settings;
    const ReviewedFlags &reviewed;
};

// The spans are those of each vehicle's whole history, as in the driver report: a span belongs to
// the period its closing refuelling falls in. A summary is built a vehicle at a time.
FleetSummary emptyFleetSummary(Days days);
void addVehicle(FleetSummary &summary, const VehicleRecords &vehicle, double tolerancePercent,
                const FlagChecks *checks = nullptr);
// A summary with flags whose price rule compares the refuellings of every vehicle added, and of
// others handed over: the histories give their prices while they are read, and the price rule's
// flags join their vehicles' flags once all are in (see PriceBatch).
class FleetSummaryBuilder {
public:
    FleetSummaryBuilder(Days days, double tolerancePercent, const CheckSettings &settings,
                        const ReviewedFlags &reviewed);
    void addVehicle(const VehicleRecords &vehicle);
    // A refuelling of a vehicle left out of the summary, only to compare prices with.
    void addPrice(const PricedFill &fill) { m_prices.add(fill, -1); }
    FleetSummary finish();

private:
    FleetSummary m_summary;
    double m_tolerance;
    const CheckSettings &m_settings;
    const ReviewedFlags &m_reviewed;
    PriceFlags m_noPrices; // the price rule's flags come from m_prices
    PriceBatch m_prices;
    std::vector<std::size_t> m_firstFlag; // each vehicle's first in m_summary.flags
};

// Vehicles of `type` only when it is given (compared without blanks and letter case).
FleetSummary computeFleetSummary(const QList<VehicleRecords> &vehicles, double tolerancePercent, Days days,
                                 const QString &type = {}, const FlagChecks *checks = nullptr);

inline const QString FleetTotalText = QStringLiteral("车队合计");

namespace FleetCol {
enum : int {
    Plate = 0,
    Type,
    Refuellings,
    Distance,
    Litres,
    Amount,
    Average,
    Norm,
    AboveNormPercent,
    AboveNorm,
    AmountPerKm,
    AverageChange,
    AmountChange,
    Suspicious,
    Count
};
}

// The change of a figure against the period before: "↑ 5.20%", "↓ 3.10%", "0.00%"; empty when
// either is missing or the earlier one is zero.
QString changeText(std::optional<double> before, std::optional<double> now);

// The summary's texts, for the page, the command line and the exports: the vehicles, then the total.
class FleetSummaryTable : public TextTable {
public:
    // A sheet's cells hold numbers: no sign before a positive difference there.
    enum class Signs { Shown, Plain };
    FleetSummaryTable() = default;
    explicit FleetSummaryTable(FleetSummary summary, Signs signs = Signs::Shown)
        : m_summary(std::move(summary)), m_signs(signs)
    {}

    const FleetSummary &summary() const { return m_summary; }
    // The vehicle on a row; null for the total row.
    const VehicleSummary *vehicleAt(int row) const;

    int rowCount() const override { return int(m_summary.vehicles.size()) + 1; }
    int columnCount() const override { return FleetCol::Count; }
    QString header(int column) const override { return caption(column); }
    QString text(int column, int row) const override;

    static QString caption(int column);
    FleetSummaryTable forSheet() const { return FleetSummaryTable(m_summary, Signs::Plain); }

private:
    int totalSuspicious() const;

    FleetSummary m_summary;
    Signs m_signs = Signs::Shown;
};
