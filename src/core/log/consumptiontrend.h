// SPDX-License-Identifier: MIT
// The consumption trend of a listing: the estimate of every closed span over time, the vehicle's
// norm and its tolerance, the tanks above it marked.
#pragma once

#include "core/log/fuellog.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

struct TrendPoint {
    QDate date; // of the fill that closed the span
    DecimalSum litres, distance;
    double estimate = 0; // litres per 100 km
    bool aboveNorm = false;
};

struct ConsumptionTrend {
    QList<TrendPoint> points; // in the order of the listing
    std::optional<double> norm;
    // Above this line a tank counts as above the norm: the norm with its tolerance.
    std::optional<double> limit;
    double tolerancePercent = 0;
};

ConsumptionTrend consumptionTrend(const FuelLog &log, const std::optional<ConsumptionNorm> &norm);
// What hovering a point shows: its date, litres, distance and estimate.
QString trendPointText(const TrendPoint &point);
