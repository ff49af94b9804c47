// SPDX-License-Identifier: MIT
// Fuel consumption by driver: each vehicle's log worked out on its own, its closed spans given to
// the driver who made every refuelling in them, and one row of figures per driver.
#pragma once

#include "core/log/fuellog.h"
#include "core/log/records.h"
#include "core/base/texttable.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

// One vehicle's records and its norm (litres per 100 km; none without one).
struct VehicleRecords {
    QString plate;
    std::optional<double> norm;
    QList<FuelRecord> records; // the vehicle's whole history, in the order they were added
    QString type;              // 车型, as registered
    StoredDecimal tank;        // litres the tank holds; empty: not known
};

// A report row's figures, all over the same tanks: the closed spans given to the row.
struct SpanFigures {
    int refuellings = 0; // the refuellings inside the spans
    DecimalSum distance, litres, amount;
    int spans = 0, normedSpans = 0;
    double allowedLitres = 0; // what the norms allow over the spans of vehicles with a norm
    int tanksAboveNorm = 0;

    // Litres per 100 km; none without distance.
    std::optional<double> average() const;
    // The norms weighted by the distance of each span; none unless every span has a norm.
    std::optional<double> weightedNorm() const;
    // (average − norm) ÷ norm × 100 of the two figures as shown, so that the row reads right.
    std::optional<double> differencePercent() const;
    // Spans of vehicles without a norm keep the row's norm empty.
    bool lacksNorm() const { return spans > 0 && normedSpans < spans; }

    // Counts the span in, its refuellings and their amounts; with a norm, what it allows.
    void add(const FuelLog &log, const ClosedSpan &span, const std::optional<ConsumptionNorm> &norm);
    void add(const SpanFigures &other);
};

struct DriverFigures : SpanFigures {
    QString driverId; // empty: the row of spans with several drivers or none
    QString name;

    bool isShared() const { return driverId.isEmpty(); }
};

// The rows: registered drivers in register order, numbers the register lacks after them, the
// shared row last; only rows with a span. A span belongs to the days `from` … `to` when the fill
// that closes it does; the spans are those of each vehicle's whole history, never cut by the days.
std::vector<DriverFigures> computeDriverReport(const QList<VehicleRecords> &vehicles, const QList<Driver> &drivers,
                                               double tolerancePercent, QDate from, QDate to);

// A difference in percent with two decimals; a rise with its plus sign when `signShown`.
QString differenceText(std::optional<double> difference, bool signShown);

inline const QString SharedDriverText = QStringLiteral("未指定/多人");

namespace DriverCol {
enum : int {
    Name = 0,
    IdentityCard,
    Refuellings,
    Distance,
    Litres,
    Amount,
    Average,
    Norm,
    Difference,
    AboveNorm,
    Count
};
}

// The report's texts, for the page, the command line and the exports.
class DriverReportTable : public TextTable {
public:
    // A sheet's cells hold numbers: no plus sign before a positive difference there.
    enum class Signs { Shown, Plain };
    DriverReportTable() = default;
    explicit DriverReportTable(std::vector<DriverFigures> rows, Signs signs = Signs::Shown)
        : m_rows(std::move(rows)), m_signs(signs)
    {}

    const std::vector<DriverFigures> &rows() const { return m_rows; }
    int rowCount() const override { return int(m_rows.size()); }
    int columnCount() const override { return DriverCol::Count; }
    QString header(int column) const override { return caption(column); }
    QString text(int column, int row) const override;

    static QString caption(int column);

    DriverReportTable forSheet() const { return DriverReportTable(m_rows, Signs::Plain); }

private:
    std::vector<DriverFigures> m_rows;
    Signs m_signs = Signs::Shown;
};
