// SPDX-License-Identifier: MIT
#include "core/log/consumptiontrend.h"

#include "core/base/textforms.h"

ConsumptionTrend consumptionTrend(const FuelLog &log, const std::optional<ConsumptionNorm> &norm)
{
    ConsumptionTrend trend;
    // Without a norm, `norm` and `limit` stay empty and no point can be marked.
    if (norm) {
        trend.norm = norm->litresPer100Km;
        trend.limit = norm->limit();
        trend.tolerancePercent = norm->tolerancePercent;
    }
    for (const ClosedSpan &span : closedSpans(log)) {
        if (!span.date.isValid())
            continue; // no place on a time axis
        // Points keep the order in which `closedSpans` yields them. `aboveNorm` is set only when a
        // norm exists and `isExceededBy` the span's estimate.
        trend.points.append(
            {span.date, span.litres, span.distance, span.estimate, norm && norm->isExceededBy(span.estimate)});
    }
    return trend;
}

QString trendPointText(const TrendPoint &point)
{
    return QStringLiteral("%1\n加油量：%2 升\n行驶里程：%3 公里\n油耗：%4 升/百公里%5")
        .arg(dateText(point.date), point.litres.toTwoDecimals(), point.distance.toText(),
             twoDecimalText(point.estimate), point.aboveNorm ? QStringLiteral("（超定额）") : QString());
}
