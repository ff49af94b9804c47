// SPDX-License-Identifier: MIT
// What a report says above its table: what it is, whom and which days it covers, the figures the
// page shows beside the table, the norm, and when and by whom it was made. The HTML report, the
// PDF, the printout and the workbook's second sheet all show it.
#pragma once

#include "core/log/fleetsummary.h"
#include "core/log/fuellog.h"
#include "core/log/fuellogtable.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

struct ReportFact {
    QString caption; // without the colon
    QString value;

    friend bool operator==(const ReportFact &, const ReportFact &) = default;
};

struct ReportHeading {
    QString title;
    ReportFact subject;           // 车辆 and the plate, or 全车队
    QString period;               // "2024-01-01 至 2024-03-31", or 全部记录
    QList<ReportFact> statistics; // as the page shows them, in its order
    QString norm;                 // "8.00 升/百公里"; empty where no one norm applies
    QString tolerance;            // "10%"; empty where no norm applies
    QDateTime madeAt;
    QString madeBy; // the logged-in user; on the command line the system's user

    void sign(const QDateTime &at, const QString &by)
    {
        madeAt = at;
        madeBy = by;
    }
    // One fact a line, the title first; the empty ones left out.
    QList<ReportFact> facts() const;
    // The facts without the title, in the groups a page sets apart: whom and when, the figures,
    // the norm, who made it.
    QList<QList<ReportFact>> sections() const;
};

inline const QString AllRecordsText = QStringLiteral("全部记录");
inline const QString WholeFleetText = QStringLiteral("全车队");

// "2024-01-01 至 2024-03-31"; 全部记录 without days, nothing for days not chosen yet.
QString periodText(const std::optional<Days> &days);

// The fuel page's eight statistics, row by row as it places them, each with its caption ("总里程").
QList<ReportFact> statisticsLines(const StatisticsTexts &texts);
inline const QString AboveNormCaption = QStringLiteral("超定额次数");
// "3 次"
QString aboveNormText(int tanks);

// The fuel page's listing of a vehicle: its statistics as the page shows them, the tanks above the
// norm among them when the vehicle has one.
ReportHeading fuelListingHeading(const QString &plate, const std::optional<Days> &days, const FuelLogTable &listing,
                                 const std::optional<ConsumptionNorm> &norm);
// The driver report over the days, of one vehicle (its norm when it has one) or of the whole fleet.
ReportHeading driverReportHeading(const QString &plate, Days days, double tolerancePercent,
                                  std::optional<double> norm = std::nullopt);
// The fleet summary, of one vehicle type when given.
ReportHeading fleetSummaryHeading(const FleetSummary &summary, const QString &type, double tolerancePercent);
