// SPDX-License-Identifier: MIT
// Fuelio's backup CSV of one vehicle: "## Vehicle" (its description, units and tanks), "## Log" (the
// refuellings, newest first), then costs, categories, stations and pictures. Units stand in the
// log's column names ("Odo (mi)", "Fuel (litres)"); a second tank may hold a fuel not sold by the
// litre.
#include "core/interchange/import/importrows.h"
#include "core/base/textforms.h"

namespace {

// The unit in a column name's brackets, lower case: "Fuel (litres)" gives "litres".
QString unitOf(const QString &columnName)
{
    // Takes the first "(" and the last ")", so "Fuel (gal (US))" gives "gal (us)". A name without
    // a bracket pair gives an empty unit.
    const qsizetype open = columnName.indexOf(u'('), close = columnName.lastIndexOf(u')');
    return open >= 0 && close > open ? trimText(columnName.mid(open + 1, close - open - 1)).toLower() : QString();
}

// The volume unit as a factor to the litre; empty for kilograms, cubic metres, kilowatt-hours
// and whatever else is no volume of liquid.
std::optional<UnitFactor> volumeOf(const QString &unit)
{
    // Spaces and dots are removed, so "gal (us)" becomes "gal(us)" and "u.s. gal" becomes "usgal".
    // An empty unit, from a name without brackets, counts as litres.
    QString u = unit;
    u.remove(u' ').remove(u'.');
    static const QStringList litre{"", "l", "litre", "litres", "liter", "liters"};
    static const QStringList usGallon{"gal",     "galus",   "usgal",      "gallon",
                                      "gallons", "gal(us)", "gallon(us)", "gallons(us)"};
    static const QStringList ukGallon{"galuk", "ukgal", "impgal", "gal(uk)", "gallon(uk)", "gallons(uk)"};
    if (litre.contains(u))
        return Unit::Same;
    if (usGallon.contains(u))
        return Unit::UsGallon;
    if (ukGallon.contains(u))
        return Unit::UkGallon;
    return std::nullopt;
}

struct Section {
    QString title; // lower case, without "##"
    const CsvRow *header = nullptr;
    QList<const CsvRow *> rows;
};

// Rows before the first "##" title are dropped. After a title, the first row is its header and the
// rest are its rows. The pointers point into `rows`, which must outlive the result.
QList<Section> sectionsOf(const QList<CsvRow> &rows)
{
    QList<Section> sections;
    for (const CsvRow &row : rows) {
        const QString first = cell(row, 0);
        if (row.fields.size() == 1 && first.startsWith(QLatin1String("##")))
            sections << Section{first.mid(2).trimmed().toLower(), nullptr, {}};
        else if (sections.isEmpty())
            continue;
        else if (!sections.last().header)
            sections.last().header = &row;
        else
            sections.last().rows << &row;
    }
    return sections;
}

class FuelioReader final : public FuelFileReader {
public:
    QString name() const override { return QStringLiteral("fuelio"); }
    QString title() const override { return QStringLiteral("Fuelio（安卓）"); }
    // A "## Log" title among the head's rows is enough to claim the file.
    bool recognises(const FileHead &head) const override { return head.hasSection({"log"}); }
    ImportResult read(QStringView text, const ReadOptions &options) const override;
};

} // namespace

const FuelFileReader &fuelioReader()
{
    static const FuelioReader reader;
    return reader;
}

ImportResult FuelioReader::read(QStringView text, const ReadOptions &) const
{
    FillRows out(this);
    const QList<CsvRow> rows = readCsv(text);
    const QList<Section> sections = sectionsOf(rows);
    const Section *vehicle = nullptr, *log = nullptr;
    // A repeated title with a header replaces the earlier one. The rows of each "costs" section
    // count as not fuel.
    for (const Section &s : sections) {
        if (s.title == QLatin1String("vehicle") && s.header)
            vehicle = &s;
        else if (s.title == QLatin1String("log") && s.header)
            log = &s;
        else if (s.title == QLatin1String("costs"))
            out.skipNotFuel(int(s.rows.size()));
    }
    if (!log)
        return out.notThisFormat(QStringLiteral("未找到“## Log”段"));

    // Tank 2's unit is the vehicle's; 0 is the litre.
    QString secondTankUnit;
    if (vehicle && !vehicle->rows.isEmpty()) {
        const HeaderColumns h(vehicle->header->fields);
        const CsvRow &v = *vehicle->rows.first();
        VehicleDescription d;
        // Joined with a space and trimmed, so a missing make or model leaves just the other.
        d.makeAndModel = QStringList{cell(v, h.find({"make"})), cell(v, h.find({"model"}))}.join(u' ').trimmed();
        d.year = cell(v, h.find({"year"}));
        d.vin = cell(v, h.find({"vin"}));
        d.plate = cell(v, h.find({"plate"}));
        d.notes = cell(v, h.find({"description"}));
        out.describe(QString(), d);
        secondTankUnit = cell(v, h.find({"fuelunittank2"}));
    }

    const QStringList &names = log->header->fields;
    QStringList bare;
    // Columns are matched without their bracketed unit, so "Odo (mi)" is found as "odo". A name
    // without "(" stays whole, because left(-1) returns the whole string. `names` keeps the full
    // names for unitOf.
    for (const QString &name : names)
        bare << trimText(name.left(name.indexOf(u'('))).toLower();
    const HeaderColumns h(bare);
    const int date = h.find({"data"}), odometer = h.find({"odo"}), fuel = h.find({"fuel"});
    const int full = h.find({"full"}), price = h.find({"price"}), city = h.find({"city"});
    const int notes = h.find({"notes"}), missed = h.find({"missed"}), tank = h.find({"tanknumber"});
    const int volumePrice = h.find({"volumeprice"});
    if (date < 0 || fuel < 0)
        return out.notThisFormat(QStringLiteral("“## Log”段缺少 Data 或 Fuel 列"));

    FileUnits units;
    const QString distanceUnit = odometer >= 0 ? unitOf(names[odometer]) : QString();
    // Only miles are recognised; any other unit, or no odometer column, keeps the FileUnits
    // default.
    if (distanceUnit == QLatin1String("mi") || distanceUnit.startsWith(QLatin1String("mile")))
        units.distance = Unit::Mile;
    const QString firstTankUnit = unitOf(names[fuel]);
    const std::optional<UnitFactor> firstTank = volumeOf(firstTankUnit);
    // The tank-2 unit is a code: empty or "0" means litres, and any other code gives no volume.
    const bool secondTankInLitres = secondTankUnit.isEmpty() || secondTankUnit == QLatin1String("0");

    int skipped = 0;
    QStringList skippedUnits;
    for (const CsvRow *row : log->rows) {
        const QString tankNumber = cell(*row, tank);
        const bool secondTank = tankNumber == QLatin1String("2");
        // Tank 2 rows use the vehicle's code; every other row uses the unit in the Fuel column's
        // name. A Fuel column in "kg" gives no factor, so those rows are skipped.
        const std::optional<UnitFactor> volume =
            secondTank ? (secondTankInLitres ? std::optional(Unit::Same) : std::nullopt) : firstTank;
        if (!volume) {
            // The log keeps litres only: a tank of gas or a battery waits until it can hold them.
            ++skipped;
            const QString unit = secondTank ? QStringLiteral("第 2 油箱单位代码 %1").arg(secondTankUnit)
                                            : QStringLiteral("第 1 油箱单位 %1").arg(firstTankUnit);
            if (!skippedUnits.contains(unit))
                skippedUnits << unit;
            continue;
        }
        // `units` is shared across rows, so each row sets its own volume before add.
        units.volume = *volume;
        RowValues v;
        ImportedFill f;
        f.line = row->line;
        v.dateTime(cell(*row, date), {QStringLiteral("yyyy-M-d")}, {QStringLiteral("H:mm"), QStringLiteral("H:mm:ss")},
                   f.date, f.time);
        f.odometerKm = v.number(cell(*row, odometer), Caption::Odometer);
        f.litres = v.number(cell(*row, fuel), Caption::Litres);
        f.amount = v.number(cell(*row, price), Caption::Amount);
        f.unitPrice = v.number(cell(*row, volumePrice), Caption::UnitPrice);
        // A price of 0 beside a total is no price: the total decides.
        if (f.unitPrice && f.unitPrice->raw() == 0 && f.amount && f.amount->raw() != 0)
            f.unitPrice.reset();
        f.full = v.flag(cell(*row, full), Caption::Full, true);
        f.missed = v.flag(cell(*row, missed), Caption::Missed, false);
        f.station = cell(*row, city);
        f.notes = cell(*row, notes);
        out.add(std::move(f), units, v.fault());
    }
    // Skipped rows also count as not fuel, and one whole-file warning names how many there were
    // and each distinct unit once.
    if (skipped > 0) {
        out.skipNotFuel(skipped);
        out.warn(0, QStringLiteral("%1 条记录的燃料不以升计量（%2），暂不能导入，已跳过")
                        .arg(skipped)
                        .arg(skippedUnits.join(QStringLiteral("、"))));
    }
    return out.take();
}
