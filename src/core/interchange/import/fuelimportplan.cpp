// SPDX-License-Identifier: MIT
#include "core/interchange/import/fuelimportplan.h"

#include "core/storage/fuellogstore.h"
#include "core/base/textforms.h"

#include <algorithm>

namespace {

// Gives the raw fixed-point value, or 0 when empty, so fills without a reading still sort and form
// a key.
qint64 rawReading(const StoredDecimal &value)
{
    return value ? value->raw() : 0;
}

FuelRecord recordOf(const ImportedFill &fill, const QString &plate, const DriverNames &drivers)
{
    FuelRecord r;
    r.plate = plate;
    r.date = fill.date;
    r.time = fill.time.isValid() ? fill.time : QTime(0, 0);
    r.odometer = fill.odometerKm;
    r.fuelType = fill.fuelType;
    r.unitPrice = fill.unitPrice;
    r.litres = fill.litres;
    r.amount = fill.amount;
    r.setFull(fill.full);
    r.missed = fill.missed;
    r.station = fill.station;
    r.notes = fill.notes;
    // An identity-card number from the file wins; otherwise a name is looked up by its match key,
    // and an unknown name gets the empty string that QMap::value returns, so no driver is
    // recorded.
    r.driverId = !fill.driverId.isEmpty() ? fill.driverId
                 : fill.driver.isEmpty()  ? QString()
                                          : drivers.value(matchKey(fill.driver));
    return r;
}

} // namespace

// A name whose key is empty, or whose card is blank, is left out; when two drivers share a key,
// the first in the list keeps it.
DriverNames driverNamesOf(const QList<Driver> &drivers)
{
    DriverNames names;
    for (const Driver &d : drivers) {
        const QString key = matchKey(d.name);
        if (!key.isEmpty() && !trimText(d.identityCard).isEmpty() && !names.contains(key))
            names.insert(key, d.identityCard);
    }
    return names;
}

// A record with no valid date can still raise the highest reading, but it adds no day and no (day,
// raw reading) pair.
VehicleHistory VehicleHistory::of(const QList<FuelRecord> &records)
{
    VehicleHistory h;
    for (const FuelRecord &r : records) {
        if (r.odometer && (!h.highestReading || *r.odometer > *h.highestReading))
            h.highestReading = r.odometer;
        if (r.date.isValid()) {
            h.latestDay = std::max(h.latestDay, r.date);
            h.readings.insert({r.date, rawReading(r.odometer)});
        }
    }
    return h;
}

// The history is fetched once per plate. Accepted fills then update that copy, so later rows of
// the same file are checked against them as well as against the log.
ImportPlan planImport(const ImportResult &read, const PlateChoice &plates,
                      const std::function<VehicleHistory(const QString &plate)> &history, QDate today,
                      const DriverNames &drivers)
{
    ImportPlan plan;
    plan.notFuel = read.notFuel;
    plan.refused = read.refused;
    plan.warnings = read.warnings;

    // Grouped by plate: two names of the file may go to one vehicle.
    QMap<QString, QList<const ImportedFill *>> byPlate;
    QStringList order;
    for (const ImportedFill &fill : read.fills) {
        // A vehicle name missing from the choice gives an empty plate, so its rows are refused
        // rather than dropped.
        const QString plate = trimText(plates.value(fill.vehicle));
        if (plate.isEmpty()) {
            plan.refused.append(
                {fill.line, fill.vehicle.isEmpty()
                                ? QStringLiteral("没有选定车牌号")
                                : QStringLiteral("文件中的车辆“%1”没有对应的车牌号").arg(fill.vehicle)});
            continue;
        }
        // Keying by upper case puts plates chosen as "ab1" and "AB1" into one group. `order` keeps
        // the order in which plates are first seen, because QMap iterates its keys sorted.
        const QString key = plate.toUpper();
        if (!byPlate.contains(key))
            order << key;
        byPlate[key].append(&fill);
    }
    for (const QString &key : std::as_const(order)) {
        QList<const ImportedFill *> &fills = byPlate[key];
        // As the first of the file's rows names it: two names may differ in letter case.
        const QString plate = trimText(plates.value(fills.first()->vehicle));
        // Stable, so rows with the same day and reading keep file order. Example: a fill on day 3
        // at 1200 km and a fill on day 2 at 1300 km come out day 2 first, and the day 3 row is
        // then refused for reading below 1300.
        std::stable_sort(fills.begin(), fills.end(), [](const ImportedFill *a, const ImportedFill *b) {
            if (a->date != b->date)
                return a->date < b->date;
            return rawReading(a->odometerKm) < rawReading(b->odometerKm);
        });
        VehicleHistory h = history(plate);
        // Taken before any row is accepted, so the "earlier than the latest record" rule looks
        // only at the log, not at rows accepted from this file.
        const QDate latestBefore = h.latestDay;
        for (const ImportedFill *fill : std::as_const(fills)) {
            const QPair<QDate, qint64> reading{fill->date, rawReading(fill->odometerKm)};
            // Checked before the refusal rules, so a repeat counts as a duplicate even for a
            // retired vehicle.
            if (h.readings.contains(reading)) {
                ++plan.duplicates;
                continue;
            }
            QString refusal;
            // The first rule that fails gives the reason. A retired vehicle's rows are refused for
            // that reason, whatever else is wrong with them.
            if (h.retired.isValid())
                refusal = QStringLiteral("车辆 %1 已于 %2 停用，不能导入加油记录").arg(plate, dateText(h.retired));
            else if (!fill->date.isValid())
                refusal = QStringLiteral("没有加油日期");
            else if (!fill->odometerKm)
                refusal = QStringLiteral("没有里程表读数");
            else if (!fill->litres)
                refusal = QStringLiteral("没有加油量");
            else if (fill->date > today)
                refusal = QStringLiteral("加油日期 %1 晚于今天 %2").arg(dateText(fill->date), dateText(today));
            else if (latestBefore.isValid() && fill->date < latestBefore)
                refusal = QStringLiteral("加油日期 %1 早于车辆 %2 已有的最近加油日期 %3")
                              .arg(dateText(fill->date), plate, dateText(latestBefore));
            else if (h.highestReading && *fill->odometerKm < *h.highestReading)
                refusal = QStringLiteral("里程表读数 %1 低于此前的读数 %2")
                              .arg(fill->odometerKm->toText(), h.highestReading->toText());
            if (!refusal.isEmpty()) {
                plan.refused.append({fill->line, refusal});
                continue;
            }
            // Only accepted rows enter the history, so a refused row neither marks a later twin as
            // a duplicate nor raises the reading bar.
            h.readings.insert(reading);
            h.highestReading = fill->odometerKm;
            plan.records.append(recordOf(*fill, plate, drivers));
        }
    }
    std::stable_sort(plan.refused.begin(), plan.refused.end(),
                     [](const ImportNote &a, const ImportNote &b) { return a.line < b.line; });
    return plan;
}

// Keyed by plate in upper case. When two file vehicles go to one plate, the first in the map's key
// order wins. A file plate that differs from the chosen one, ignoring case, is kept among the
// remarks.
QMap<QString, Vehicle> describedVehicles(const ImportResult &read, const PlateChoice &plates)
{
    QMap<QString, Vehicle> vehicles;
    for (auto d = read.vehicles.cbegin(); d != read.vehicles.cend(); ++d) {
        const QString plate = trimText(plates.value(d.key()));
        if (plate.isEmpty() || vehicles.contains(plate.toUpper()))
            continue;
        Vehicle v;
        v.plate = plate;
        v.makeAndModel = d->makeAndModel;
        v.chassisNumber = d->vin;
        QStringList remarks;
        if (!d->year.isEmpty())
            remarks << QStringLiteral("年份：%1").arg(d->year);
        if (!d->plate.isEmpty() && d->plate.compare(plate, Qt::CaseInsensitive) != 0)
            remarks << QStringLiteral("文件中的车牌号：%1").arg(d->plate);
        if (!d->notes.isEmpty())
            remarks << d->notes;
        v.remarks = remarks.join(u'\n');
        vehicles.insert(plate.toUpper(), v);
    }
    return vehicles;
}

// Only non-empty trimmed plates go to addBatch. The planning lambda reads history through the same
// store and stores its result in `plan`, which is returned only when addBatch reports success.
std::optional<ImportPlan> importFills(FuelLogStore &store, const ImportResult &read, const PlateChoice &plates,
                                      QDate today, const FuelLogStore::Progress &progress, const DriverNames &drivers)
{
    ImportPlan plan;
    QStringList chosen;
    for (const QString &plate : plates)
        if (!trimText(plate).isEmpty())
            chosen << trimText(plate);
    const auto added = store.addBatch(
        chosen,
        [&] {
            plan = planImport(
                read, plates,
                [&](const QString &plate) {
                    VehicleHistory h = VehicleHistory::of(store.records(plate));
                    h.retired = store.vehicleRetired(plate);
                    return h;
                },
                today, drivers);
            return plan.records;
        },
        progress, describedVehicles(read, plates));
    if (!added)
        return std::nullopt;
    return plan;
}

QString importSummary(const ImportPlan &plan, bool dryRun)
{
    QString text = QStringLiteral("%1：%2 条\n")
                       .arg(dryRun ? QStringLiteral("可以导入") : QStringLiteral("已导入"))
                       .arg(plan.records.size());
    text += QStringLiteral("已在记录中（跳过）：%1 条\n").arg(plan.duplicates);
    text += QStringLiteral("不是加油记录（跳过）：%1 条\n").arg(plan.notFuel);
    text += QStringLiteral("无法导入：%1 条\n").arg(plan.refused.size());
    for (const ImportNote &n : plan.refused)
        text += (n.line > 0 ? QStringLiteral("  第 %1 行：").arg(n.line) : QStringLiteral("  ")) + n.text + u'\n';
    if (!plan.warnings.isEmpty()) {
        text += QStringLiteral("提示：\n");
        for (const ImportNote &n : plan.warnings)
            text += (n.line > 0 ? QStringLiteral("  第 %1 行：").arg(n.line) : QStringLiteral("  ")) + n.text + u'\n';
    }
    return text;
}
