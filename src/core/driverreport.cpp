// SPDX-License-Identifier: MIT
#include "core/driverreport.h"

#include "core/driverstore.h"
#include "core/fuellogstore.h"
#include "core/textforms.h"
#include "core/vehiclestore.h"

#include <QHash>
#include <QSet>

namespace {

// A missing stored decimal counts as zero in the sums.
DecimalSum valueOr0(const StoredDecimal &value)
{
    return value ? DecimalSum(*value) : DecimalSum();
}

// The driver every record of the span names; empty when they differ or one names none.
QString soleDriver(const FuelLog &log, const ClosedSpan &span)
{
    // The ids are compared by matchKey, so ids differing only in outer blanks or ASCII case count
    // as one driver. A span whose records all name none gives an empty key, which is the shared
    // row.
    const QString first = matchKey(log.records[span.firstRow].driverId);
    for (qsizetype r = span.firstRow + 1; r <= span.lastRow; ++r)
        if (matchKey(log.records[r].driverId) != first)
            return {};
    return first;
}

} // namespace

// Litres per 100 km. For example, 40 L over 500 km gives 8.
std::optional<double> DriverFigures::average() const
{
    if (spanDistance.isZero())
        return std::nullopt;
    return spanLitres.toDouble() * 100 / spanDistance.toDouble();
}

// allowedLitres sums norm × distance / 100 per span, so dividing back gives the norm weighted by
// distance. Spans of 100 km at 8 and 300 km at 10 give 38 L, and 38 × 100 / 400 = 9.5.
std::optional<double> DriverFigures::weightedNorm() const
{
    if (normedDistance.isZero())
        return std::nullopt;
    return allowedLitres * 100 / normedDistance.toDouble();
}

std::optional<double> DriverFigures::differencePercent() const
{
    // For example, 41.8 L used against 38 allowed gives +10. A non-positive allowance is rejected,
    // so the division never uses zero.
    if (normedDistance.isZero() || allowedLitres <= 0)
        return std::nullopt;
    return (normedLitres.toDouble() / allowedLitres - 1) * 100;
}

std::vector<DriverFigures> computeDriverReport(const QList<VehicleRecords> &vehicles, const QList<Driver> &drivers,
                                               double tolerancePercent)
{
    QHash<QString, DriverFigures> byId;
    DriverFigures shared;
    shared.name = SharedDriverText;
    // An empty key routes figures to the shared row. A new entry keeps the trimmed raw id of the
    // first record seen under that key.
    auto figuresOf = [&](const QString &key, const QString &id) -> DriverFigures & {
        if (key.isEmpty())
            return shared;
        auto found = byId.find(key);
        if (found == byId.end()) {
            found = byId.insert(key, DriverFigures{});
            found->driverId = trimText(id);
        }
        return *found;
    };

    for (const VehicleRecords &vehicle : vehicles) {
        // Each vehicle's log is worked out on its own, so no distance or span ever joins two
        // vehicles.
        const FuelLog log = computeFuelLog(vehicle.records);
        for (qsizetype i = 0; i < log.records.size(); ++i) {
            const FuelRecord &r = log.records[i];
            // Every refuelling counts for the driver it names, whether or not it lies in a closed
            // span.
            DriverFigures &f = figuresOf(matchKey(r.driverId), r.driverId);
            ++f.refuellings;
            const FuelLogRow &row = log.rows[std::size_t(i)];
            if (row.distanceKnown)
                f.distance += distanceAsShown(row.distance);
            f.litres += valueOr0(r.litres);
            f.amount += valueOr0(r.amount);
        }
        const std::optional<ConsumptionNorm> norm =
            vehicle.norm ? std::optional(ConsumptionNorm{*vehicle.norm, tolerancePercent}) : std::nullopt;
        for (const ClosedSpan &span : closedSpans(log)) {
            const QString key = soleDriver(log, span);
            // A span goes to its sole driver, or else to the shared row.
            DriverFigures &f = figuresOf(key, log.records[span.firstRow].driverId);
            f.spanDistance += span.distance;
            f.spanLitres += span.litres;
            // Vehicles without a norm add to the span figures but not to the normed ones. That is
            // why average() and weightedNorm() can cover different spans.
            if (!norm)
                continue;
            f.normedDistance += span.distance;
            f.normedLitres += span.litres;
            f.allowedLitres += norm->litresPer100Km * span.distance.toDouble() / 100;
            // A span counts as above the norm when isExceededBy holds for its estimate, with the
            // tolerance given to every norm.
            f.tanksAboveNorm += norm->isExceededBy(span.estimate) ? 1 : 0;
        }
    }

    std::vector<DriverFigures> rows;
    QSet<QString> placed;
    for (const Driver &d : drivers) {
        const QString key = matchKey(d.identityCard);
        // Cards are skipped when they are empty or already placed, or when their driver has no
        // figures. The first register entry of a card wins.
        if (key.isEmpty() || placed.contains(key) || !byId.contains(key))
            continue;
        placed.insert(key);
        // The register's name and trimmed card replace the id taken from the records.
        DriverFigures f = byId.value(key);
        f.name = d.name;
        f.driverId = trimText(d.identityCard);
        rows.push_back(f);
    }
    // Numbers the register does not hold, in a fixed order.
    QStringList unknown;
    // QHash order is unspecified, so the unregistered keys are sorted to keep the rows stable.
    for (auto it = byId.cbegin(); it != byId.cend(); ++it)
        if (!placed.contains(it.key()))
            unknown << it.key();
    unknown.sort();
    for (const QString &key : std::as_const(unknown))
        rows.push_back(byId.value(key));
    // The shared row appears only when it has a refuelling or span distance.
    if (shared.refuellings > 0 || !shared.spanDistance.isZero())
        rows.push_back(shared);
    return rows;
}

QList<VehicleRecords> vehicleRecords(Database &database, QDate from, QDate to, const QString &plate)
{
    FuelLogStore store(database);
    QList<VehicleRecords> out;
    QSet<QString> seen;
    for (const Vehicle &v : VehicleStore(database).all()) {
        const QString shown = trimText(v.plate);
        // Plates are compared trimmed and in upper case, so the first vehicle that all() returns
        // wins over later duplicates.
        if (shown.isEmpty() || seen.contains(shown.toUpper()))
            continue;
        // The plate filter also ignores outer blanks and case.
        if (!plate.isEmpty() && shown.compare(trimText(plate), Qt::CaseInsensitive) != 0)
            continue;
        seen.insert(shown.toUpper());
        VehicleRecords vehicle{shown, std::nullopt, store.records(shown, from, to)};
        // A norm of zero or less means the vehicle has none.
        if (v.norm && v.norm->raw() > 0)
            vehicle.norm = v.norm->toDouble();
        out.append(vehicle);
    }
    return out;
}

QString DriverReportTable::header(int column)
{
    static const QString headers[DriverCol::Count] = {QStringLiteral("驾驶员"),
                                                      QStringLiteral("身份证号"),
                                                      QStringLiteral("加油次数"),
                                                      QStringLiteral("行驶里程(公里)"),
                                                      QStringLiteral("加油量(升)"),
                                                      QStringLiteral("金额"),
                                                      QStringLiteral("平均油耗(升/百公里)"),
                                                      QStringLiteral("定额(升/百公里)"),
                                                      QStringLiteral("超出定额(%)"),
                                                      QStringLiteral("超定额次数")};
    return column >= 0 && column < DriverCol::Count ? headers[column] : QString();
}

QString DriverReportTable::text(int column, int row) const
{
    using namespace DriverCol;
    // Row 0 is the header, so figures row r is m_rows[r - 1], and rowCount counts the header too.
    if (row == 0)
        return header(column);
    if (row < 1 || row > int(m_rows.size()))
        return {};
    const DriverFigures &f = m_rows[std::size_t(row - 1)];
    // A figure that cannot be worked out shows as an empty cell.
    const auto optional = [](std::optional<double> value) { return value ? twoDecimalText(*value) : QString(); };
    switch (column) {
    case Name:
        return f.name;
    case IdentityCard:
        return f.driverId;
    case Refuellings:
        return QString::number(f.refuellings);
    case Distance:
        return f.distance.toText();
    case Litres:
        return f.litres.toText();
    case Amount:
        return f.amount.toText();
    case Average:
        return optional(f.average());
    case Norm:
        return optional(f.weightedNorm());
    case Difference: {
        const auto difference = f.differencePercent();
        if (!difference)
            return {};
        // A rounding's sign on a figure that shows as nothing says nothing.
        const QString text = twoDecimalText(*difference);
        // Both zero forms show as "0.00" without a sign.
        if (text == QLatin1String("0.00") || text == QLatin1String("-0.00"))
            return QStringLiteral("0.00");
        // A rise gets an explicit '+', so 10 shows as "+10.00". A fall already carries '-'.
        return *difference > 0 ? QString(u'+' + text) : text;
    }
    case AboveNorm:
        // The cell stays empty when the driver has no normed distance, so "0" means spans were
        // checked and none was above the norm.
        return f.normedDistance.isZero() ? QString() : QString::number(f.tanksAboveNorm);
    default:
        return {};
    }
}
