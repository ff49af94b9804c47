// The consumption rule and the listing's figures, worked on the fuel grid's cell texts:
// row 0 the header, rows 1 … N the records in list order.
#pragma once

#include "cellgrid.h"

#include <QString>

// Columns of the fuel grid.
namespace FuelCol {
enum : int { No = 0, Date, Reading, Distance, Litres, FuelType, Money, Full, Estimate, Station, Memo, Id, Count };
}

inline const QString UnknownText = QStringLiteral("未知");
inline const QString NotComputable = QStringLiteral("不可计算");
inline const QString SummaryText = QStringLiteral("汇总");

// Writes every data row's distance (column 3) and provisional estimate (column 8).
void distancePass(CellGrid &grid);
// Rewrites the estimates of rows 2 … N by the full-to-full rule.
void fullToFullPass(CellGrid &grid);

struct FuelStatistics {
    double totalKm = 0, totalOil = 0, totalMoney = 0, totalDays = 0;
    double avgOilMoney = 0, avgKm = 0, avgOil = 0, avgMoney = 0;
    // The label texts, units included.
    QString TotalKM, TotalOil, TotalMoney, TotalDays, AvgOilMoney, AvgKM, AvgOil, AvgMoney;

    // What the labels show before the first listing.
    static FuelStatistics initial();
};

// Totals and averages of the listed rows (after both passes).
FuelStatistics computeStatistics(const CellGrid &grid);
// Appends the summary row "汇总".
void appendSummaryRow(CellGrid &grid);
