// SPDX-License-Identifier: MIT
// Fuel consumption by driver: each vehicle's log worked out on its own, its closed spans given to
// the driver who made every refuelling in them, and one row of figures per driver.
#pragma once

#include "core/fuellog.h"
#include "core/records.h"
#include "core/texttable.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

class Database;

// One vehicle's listed records and its norm (litres per 100 km; none without one).
struct VehicleRecords {
    QString plate;
    std::optional<double> norm;
    QList<FuelRecord> records; // in the order they were added
};

struct DriverFigures {
    QString driverId; // empty: the row of spans with several drivers or none
    QString name;
    // Over the refuellings that name the driver (or none, for the shared row).
    int refuellings = 0;
    DecimalSum distance, litres, amount;
    // Over the closed spans given to the driver.
    DecimalSum spanDistance, spanLitres;
    // The spans of vehicles with a norm: their distance, litres, and the litres the norms allow.
    DecimalSum normedDistance, normedLitres;
    double allowedLitres = 0;
    int tanksAboveNorm = 0;

    bool isShared() const { return driverId.isEmpty(); }
    // Litres per 100 km over the given spans; none without any.
    std::optional<double> average() const;
    // The norms of the vehicles driven, weighted by the distance of the spans; none without a norm.
    std::optional<double> weightedNorm() const;
    // How far the spans of vehicles with a norm used more (or less) than the norms allow, in percent.
    std::optional<double> differencePercent() const;
};

// The rows: registered drivers in register order, numbers the register lacks after them, the
// shared row last; only drivers with a refuelling or a span.
std::vector<DriverFigures> computeDriverReport(const QList<VehicleRecords> &vehicles, const QList<Driver> &drivers,
                                               double tolerancePercent);

// The registered vehicles (or the one with `plate`) with their records of the days from … to.
QList<VehicleRecords> vehicleRecords(Database &database, QDate from, QDate to, const QString &plate = {});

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
    DriverReportTable() = default;
    explicit DriverReportTable(std::vector<DriverFigures> rows) : m_rows(std::move(rows)) {}

    const std::vector<DriverFigures> &rows() const { return m_rows; }
    int rowCount() const override { return 1 + int(m_rows.size()); }
    int columnCount() const override { return DriverCol::Count; }
    QString text(int column, int row) const override;

    static QString header(int column);

private:
    std::vector<DriverFigures> m_rows;
};
