// SPDX-License-Identifier: MIT
// The one place that turns a computed fuel log into the texts the grid, the statistics labels,
// the command line, the report and the workbook show.
#pragma once

#include "core/log/fuellog.h"
#include "core/base/texttable.h"

#include <QString>

// Columns of the fuel grid.
namespace FuelCol {
enum : int { No = 0, Date, Odometer, Distance, Litres, FuelType, Amount, Full, Estimate, Station, Notes, Id, Count };
}

inline const QString UnknownText = QStringLiteral("未知");
inline const QString NotComputable = QStringLiteral("不可计算");
inline const QString SummaryText = QStringLiteral("汇总");

// The listed rows and the summary row "汇总" under the header. Without a listing (`hasListing`
// false) it is one empty row, as the page shows on entry.
class FuelLogTable : public TextTable {
public:
    FuelLogTable() = default;
    explicit FuelLogTable(FuelLog log) : m_log(std::move(log)), m_listed(true) {}

    bool hasListing() const { return m_listed; }
    const FuelLog &log() const { return m_log; }

    int rowCount() const override;
    int columnCount() const override { return FuelCol::Count; }
    QString header(int column) const override { return caption(column); }
    QString text(int column, int row) const override;
    // The record shown on a row; null for the empty row and the summary row.
    const FuelRecord *recordAt(int row) const;
    bool isSummaryRow(int row) const { return m_listed && row == rowCount() - 1; }

    static QString caption(int column);

private:
    FuelLog m_log;
    bool m_listed = false;
};

// The texts of the eight statistics labels, units included.
struct StatisticsTexts {
    QString totalDistance, totalLitres, totalAmount, totalDays, pricePerLitre, distancePerDay, litresPer100Km, amountPerKm;

    // Before the first listing.
    static StatisticsTexts initial();
};
StatisticsTexts statisticsTexts(const FuelStatistics &statistics);

// A record's date as listings and messages show it: "yyyy-MM-dd", empty when none is stored, or
// "无效日期：" and what is stored when that is no date.
QString shownDate(const FuelRecord &record);

// The estimate column's text of a row.
QString estimateText(const FuelLogRow &row);
