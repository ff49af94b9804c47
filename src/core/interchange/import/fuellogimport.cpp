// SPDX-License-Identifier: MIT
// FuelLog's (Android) export: "## vehicles" with each vehicle's units, "## fillups" naming their
// vehicle by make and model; `,` or `;` between fields.
#include "core/interchange/import/importrows.h"
#include "core/base/textforms.h"

#include <QHash>

namespace {

// Picks the separator from the first line that is neither blank nor a "##" title: semicolon only
// when that line holds more semicolons than commas, so "make;model;distance" gives ';'. A tie, or
// a text of titles alone, gives a comma.
QChar separatorOf(QStringView text)
{
    for (QStringView line : text.split(u'\n')) {
        const QStringView t = line.trimmed();
        if (!t.isEmpty() && !t.startsWith(u"##"))
            return t.count(u';') > t.count(u',') ? u';' : u',';
    }
    return u',';
}

// One vehicle's units; a non-empty fault makes every fill naming that vehicle a refusal carrying
// this reason.
struct VehicleUnits {
    FileUnits units;
    QString fault; // the unit codes cannot be read
};

// Joins make and model with a control character rather than a blank, so make "A B" with model "C"
// and make "A" with model "B C" give different keys.
QString vehicleKey(const QString &make, const QString &model)
{
    return make + QChar(0x1F) + model;
}

// Distance code "1" keeps kilometres and "2" means miles; volume code "1" keeps litres, "2" means
// US gallons and "3" UK gallons. Any other code is a fault. When both codes are unknown, only the
// distance fault is kept.
VehicleUnits unitsOf(const QString &distance, const QString &volume)
{
    VehicleUnits v;
    if (distance == QLatin1String("2"))
        v.units.distance = Unit::Mile;
    else if (distance != QLatin1String("1"))
        v.fault = QStringLiteral("未知的里程单位“%1”").arg(distance);
    if (volume == QLatin1String("2"))
        v.units.volume = Unit::UsGallon;
    else if (volume == QLatin1String("3"))
        v.units.volume = Unit::UkGallon;
    else if (volume != QLatin1String("1") && v.fault.isEmpty())
        v.fault = QStringLiteral("未知的油量单位“%1”").arg(volume);
    return v;
}

class FuelLogReader final : public FuelFileReader {
public:
    QString name() const override { return QStringLiteral("fuellog"); }
    QString title() const override { return QStringLiteral("FuelLog（安卓）"); }
    bool recognises(const FileHead &head) const override { return head.hasSection({"fillups", "vehicles"}); }
    ImportResult read(QStringView text, const ReadOptions &options) const override;
};

} // namespace

// One static reader, built on the first call and shared by every caller.
const FuelFileReader &fuelLogReader()
{
    static const FuelLogReader reader;
    return reader;
}

ImportResult FuelLogReader::read(QStringView text, const ReadOptions &) const
{
    FillRows out(this);
    // The separator is chosen once for the whole text before any row is split.
    const QList<CsvRow> rows = readCsv(text, {separatorOf(text)});
    struct Section {
        QString title;
        const CsvRow *header = nullptr;
        QList<const CsvRow *> rows;
    };
    QList<Section> sections;
    // A row whose only field starts with "##" opens a section, titled by the rest in lower case.
    // The next row is its header and later rows are its data. Rows before the first title belong
    // to no section and are dropped. The pointers stay valid because `rows` outlives both passes.
    for (const CsvRow &row : rows) {
        if (row.fields.size() == 1 && cell(row, 0).startsWith(QLatin1String("##")))
            sections << Section{cell(row, 0).mid(2).trimmed().toLower(), nullptr, {}};
        else if (!sections.isEmpty() && !sections.last().header)
            sections.last().header = &row;
        else if (!sections.isEmpty())
            sections.last().rows << &row;
    }

    QHash<QString, VehicleUnits> vehicles;
    const Section *fills = nullptr;
    // Vehicles are collected before any fill is read, so the two sections may come in either
    // order. A repeated make and model replaces the earlier units. A later "fillups" section
    // replaces an earlier one. Rows of any other section, or of a section with no header, count as
    // not fuel.
    for (const Section &s : sections) {
        if (s.title == QLatin1String("fillups") && s.header) {
            fills = &s;
        } else if (s.title == QLatin1String("vehicles") && s.header) {
            const HeaderColumns h(s.header->fields);
            const int make = h.find({"make"}), model = h.find({"model"});
            const int distance = h.find({"distance"}), volume = h.find({"volume"});
            for (const CsvRow *row : s.rows)
                vehicles.insert(vehicleKey(cell(*row, make), cell(*row, model)),
                                unitsOf(cell(*row, distance), cell(*row, volume)));
        } else {
            out.skipNotFuel(int(s.rows.size()));
        }
    }
    if (!fills)
        return out.notThisFormat(QStringLiteral("未找到“## fillups”段"));

    const HeaderColumns h(fills->header->fields);
    const int make = h.find({"make"}), model = h.find({"model"}), date = h.find({"date"});
    const int mileage = h.find({"mileage"}), fuel = h.find({"fuel"}), price = h.find({"price"});
    const int partial = h.find({"partial"}), note = h.find({"note"});
    // Each fill is named by make and model joined by a blank and trimmed, so a row with only a
    // model is named by the model alone.
    for (const CsvRow *row : fills->rows) {
        RowValues v;
        ImportedFill f;
        f.line = row->line;
        f.vehicle = QStringList{cell(*row, make), cell(*row, model)}.join(u' ').trimmed();
        // An unknown vehicle or unreadable unit codes refuse the row before its values are read.
        // RowValues keeps the first refusal, so this reason wins over any later number fault.
        const auto vehicle = vehicles.constFind(vehicleKey(cell(*row, make), cell(*row, model)));
        if (vehicle == vehicles.cend())
            v.refuse(QStringLiteral("车辆“%1”不在“## vehicles”段中，单位未知").arg(f.vehicle));
        else if (!vehicle->fault.isEmpty())
            v.refuse(vehicle->fault);
        v.dateTime(cell(*row, date), {QStringLiteral("yyyy-M-d")}, {QStringLiteral("H:mm:ss"), QStringLiteral("H:mm")},
                   f.date, f.time);
        f.odometerKm = v.number(cell(*row, mileage), Caption::Odometer);
        f.litres = v.number(cell(*row, fuel), Caption::Litres);
        f.unitPrice = v.number(cell(*row, price), Caption::UnitPrice);
        // A blank partial field means not partial, so the fill counts as full.
        f.full = !v.flag(cell(*row, partial), Caption::Full, false);
        f.notes = cell(*row, note);
        // An unknown vehicle gets kilometres and litres here, but its fault already makes `add`
        // refuse the row.
        out.add(std::move(f), vehicle == vehicles.cend() ? FileUnits{} : vehicle->units, v.fault());
    }
    return out.take();
}
