// SPDX-License-Identifier: MIT
#include "core/log/fuellogtable.h"

#include "core/base/textforms.h"

namespace {

const QString PerHundredKm = QStringLiteral("升/百公里");

QString decimalText(const StoredDecimal &value)
{
    // A missing stored value gives an empty cell.
    return value ? value->toText() : QString();
}

} // namespace

QString shownDate(const FuelRecord &record)
{
    // An unreadable stored date is shown raw behind a prefix; if there is none, the cell stays
    // empty.
    if (record.date.isValid())
        return dateText(record.date);
    return record.unreadableDate.isNull() ? QString() : QStringLiteral("无效日期：") + record.unreadableDate;
}

QString estimateText(const FuelLogRow &row)
{
    switch (row.estimateKind) {
    case FuelLogRow::Estimate::NotComputable:
        return NotComputable;
    case FuelLogRow::Estimate::Provisional:
        // This is cut to two decimals, then written by shortestText with the unit joined directly.
        // PerFill puts a space before the unit, and Stretch shows the number alone.
        return shortestText(truncateToTwoDecimals(row.estimate)) + PerHundredKm;
    case FuelLogRow::Estimate::PerFill:
        return twoDecimalText(row.estimate) + u' ' + PerHundredKm;
    case FuelLogRow::Estimate::Stretch:
        return twoDecimalText(row.estimate);
    }
    // Reached only for a value outside the enum.
    return {};
}

QString FuelLogTable::caption(int column)
{
    static const QString headers[FuelCol::Count] = {
        QStringLiteral("序号"),           QStringLiteral("加油日期"),   QStringLiteral("里程表读数"),
        QStringLiteral("行驶里程(公里)"), QStringLiteral("加油量(升)"), QStringLiteral("燃油类型"),
        QStringLiteral("金额"),           QStringLiteral("加满状态"),   QStringLiteral("上箱油耗估计"),
        QStringLiteral("加油站"),         QStringLiteral("备注"),       QStringLiteral("ID")};
    return column >= 0 && column < FuelCol::Count ? headers[column] : QString();
}

// An unlisted table has one blank row. A listing has its data rows plus the summary: three records
// give 4 rows, and an empty listing, whose rows still hold one entry, gives 2.
int FuelLogTable::rowCount() const
{
    // The data rows (at least one), and after a listing the summary row.
    return int(m_listed ? m_log.rows.size() : 1) + (m_listed ? 1 : 0);
}

const FuelRecord *FuelLogTable::recordAt(int row) const
{
    // An empty listing's single row has no record behind it, so it gets null.
    if (!m_listed || row < 0 || row >= m_log.records.size())
        return nullptr;
    return &m_log.records[row];
}

QString FuelLogTable::text(int column, int row) const
{
    using namespace FuelCol;
    // Before anything is listed, every cell is empty.
    if (!m_listed || row < 0 || row >= rowCount())
        return {};
    // The summary row fills only the number, distance, litres and amount columns.
    if (isSummaryRow(row)) {
        switch (column) {
        case No:
            return SummaryText;
        case Distance:
            return m_log.summary.distance.toText();
        case Litres:
            return m_log.summary.litres.toText();
        case Amount:
            return m_log.summary.money.toText();
        default:
            return {};
        }
    }
    // These three columns come from the computed row, so even an empty listing's row shows "1",
    // the unknown-distance text and NotComputable.
    const FuelLogRow &computed = m_log.rows[std::size_t(row)];
    switch (column) {
    case No:
        return QString::number(row + 1);
    case Distance:
        return computed.distanceKnown ? computed.distance.toText() : UnknownText;
    case Estimate:
        return estimateText(computed);
    default:
        break;
    }
    const FuelRecord *r = recordAt(row);
    if (!r)
        return {}; // the empty row of a listing without records
    switch (column) {
    case Date:
        return r->date.isValid() ? dateText(r->date) : shownDate(*r);
    case Odometer:
        return decimalText(r->odometer);
    case Litres:
        return decimalText(r->litres);
    case FuelType:
        return r->fuelType;
    case Amount:
        return decimalText(r->amount);
    case Full:
        return r->fullMark;
    case Station:
        return r->station;
    case Notes:
        return r->notes;
    case Id:
        return QString::number(r->id);
    default:
        return {};
    }
}

StatisticsTexts StatisticsTexts::initial()
{
    // Before any listing, each statistic shows twelve blanks in place of its number, followed by
    // its unit.
    const QString blanks(12, u' ');
    return {blanks + QStringLiteral("公里   "),
            blanks + QStringLiteral("升"),
            blanks + QStringLiteral("元"),
            blanks + QStringLiteral("天"),
            blanks + QStringLiteral("元/升  "),
            blanks + QStringLiteral("公里/天    "),
            blanks + QStringLiteral("升/百公里     "),
            blanks + QStringLiteral("元/公里      ")};
}

StatisticsTexts statisticsTexts(const FuelStatistics &s)
{
    // The distance keeps its full text, litres and money are cut to two decimals, the days use
    // their shortest form, and the averages use two decimals.
    return {s.distance.toText() + QStringLiteral(" 公里 "),
            s.litres.toTwoDecimals() + QStringLiteral(" 升 "),
            s.money.toTwoDecimals() + QStringLiteral(" 元 "),
            shortestText(s.totalDays) + QStringLiteral(" 天 "),
            twoDecimalText(s.pricePerLitre) + QStringLiteral(" 元/升  "),
            twoDecimalText(s.distancePerDay) + QStringLiteral(" 公里/天  "),
            twoDecimalText(s.litresPer100Km) + QStringLiteral(" 升/百公里  "),
            twoDecimalText(s.amountPerKm) + QStringLiteral("  元/公里  ")};
}
