// SPDX-License-Identifier: MIT
#include "core/log/reportheading.h"

#include "core/base/textforms.h"

namespace {

QString toleranceText(double percent)
{
    // The percent value's text from shortestText, followed by a percent sign.
    return shortestText(percent) + u'%';
}

} // namespace

QList<ReportFact> ReportHeading::facts() const
{
    // The title comes first, followed by the section lines flattened; these already have blank
    // facts removed.
    QList<ReportFact> out{{QStringLiteral("报告"), title}};
    for (const QList<ReportFact> &section : sections())
        out += section;
    return out;
}

QList<QList<ReportFact>> ReportHeading::sections() const
{
    // The heading has four sections: subject and period, the statistics, the norm and tolerance,
    // and when and by whom it was made. An invalid madeAt becomes an empty text, so it is dropped
    // below.
    QList<QList<ReportFact>> out{{subject, {QStringLiteral("统计期间"), period}},
                                 statistics,
                                 {{QStringLiteral("油耗定额"), norm}, {QStringLiteral("允许超出定额"), tolerance}},
                                 {{QStringLiteral("制表时间"),
                                   madeAt.isValid() ? madeAt.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString()},
                                  {QStringLiteral("制表人"), madeBy}}};
    for (QList<ReportFact> &section : out)
        section.removeIf([](const ReportFact &f) { return f.value.trimmed().isEmpty(); });
    out.removeIf([](const QList<ReportFact> &section) { return section.isEmpty(); });
    return out;
}

QString periodText(const std::optional<Days> &days)
{
    // No range at all means the listing covers every record; a range with an unreadable end gives
    // an empty text, which sections() then drops.
    if (!days)
        return AllRecordsText;
    if (!days->from.isValid() || !days->to.isValid())
        return {};
    return dateText(days->from) + QStringLiteral(" 至 ") + dateText(days->to);
}

QList<ReportFact> statisticsLines(const StatisticsTexts &t)
{
    return {{QStringLiteral("总里程"), t.totalDistance},    {QStringLiteral("总天数"), t.totalDays},
            {QStringLiteral("平均里程"), t.distancePerDay}, {QStringLiteral("总耗油量"), t.totalLitres},
            {QStringLiteral("平均油耗"), t.litresPer100Km}, {QStringLiteral("总油费"), t.totalAmount},
            {QStringLiteral("平均油价"), t.pricePerLitre},  {QStringLiteral("平均油费"), t.amountPerKm}};
}

QString aboveNormText(int tanks)
{
    return QStringLiteral("%1 次").arg(tanks);
}

ReportHeading fuelListingHeading(const QString &plate, const std::optional<Days> &days, const FuelLogTable &listing,
                                 const std::optional<ConsumptionNorm> &norm)
{
    ReportHeading h;
    h.title = QStringLiteral("加油记录");
    h.subject = {QStringLiteral("车辆"), plate};
    // Without a listing the heading carries only the title and the vehicle.
    if (!listing.hasListing())
        return h;
    h.period = periodText(days);
    // The texts carry the blanks that line them up on the page.
    for (const ReportFact &line : statisticsLines(statisticsTexts(listing.log().statistics)))
        h.statistics << ReportFact{line.caption, line.value.simplified()};
    if (norm) {
        // On the page the count stands between the litres and the average consumption.
        h.statistics.insert(4, {AboveNormCaption, aboveNormText(tanksAboveNorm(listing.log(), *norm))});
        h.norm = twoDecimalText(norm->litresPer100Km) + QStringLiteral(" 升/百公里");
        h.tolerance = toleranceText(norm->tolerancePercent);
    }
    return h;
}

ReportHeading driverReportHeading(const QString &plate, Days days, double tolerancePercent, std::optional<double> norm)
{
    ReportHeading h;
    h.title = QStringLiteral("驾驶员油耗统计");
    // An empty plate means the report covers the whole fleet.
    h.subject = {QStringLiteral("车辆"), plate.isEmpty() ? WholeFleetText : plate};
    h.period = periodText(days);
    if (norm)
        h.norm = twoDecimalText(*norm) + QStringLiteral(" 升/百公里");
    // The tolerance is always shown, while the norm appears only when one is given.
    h.tolerance = toleranceText(tolerancePercent);
    return h;
}

ReportHeading fleetSummaryHeading(const FleetSummary &summary, const QString &type, double tolerancePercent)
{
    ReportHeading h;
    h.title = QStringLiteral("车队油耗汇总");
    // The type is trimmed, and a blank type names the whole fleet without a vehicle-type note.
    h.subject = {QStringLiteral("车辆"), type.trimmed().isEmpty()
                                             ? WholeFleetText
                                             : WholeFleetText + QStringLiteral("（车型：%1）").arg(type.trimmed())};
    h.period = periodText(summary.days);
    h.tolerance = toleranceText(tolerancePercent);
    return h;
}
