// SPDX-License-Identifier: MIT
// Drivvo's export: sections (##Vehicle, ##Refuelling, ##Expense, ##Service), every field quoted,
// column names in the user's language with the units in them, newest rows first.
#include "core/interchange/import/importrows.h"

namespace {

namespace Col {
enum { Odometer, Date, Fuel, Price, Total, Volume, Full, Station, Driver, Note, Vehicle, Count };
} // namespace Col

// Where Drivvo puts each column, for names we do not know.
constexpr int positions[Col::Count] = {0, 1, 2, 3, 4, 5, 6, 23, 24, 27, 29};

// Known column names, in lower case, without the unit ("Одометр (км)", "Цена / л"); the first
// column of a name wins, so the second and third fuel's repeats are left alone.
const QStringList names[Col::Count] = {
    {"odometer", "одометр", "odômetro", "odometro", "odómetro", "kilometerstand", "przebieg"},
    {"date", "дата", "data", "datum", "fecha"},
    {"fuel", "топливо", "combustível", "combustivel", "combustible", "kraftstoff", "paliwo"},
    {"price", "цена", "preço", "preco", "precio", "preis", "cena"},
    {"total cost", "total", "общая стоимость", "valor total", "costo total", "coste total", "importe total",
     "gesamtkosten", "koszt całkowity"},
    {"volume", "объем", "объём", "volumen", "menge", "objętość"},
    {"filled tank completely", "full tank", "полный бак", "tanque cheio", "tanque lleno", "depósito lleno",
     "voller tank", "tank voll", "vollgetankt", "pełny bak"},
    {"gas station", "fuel station", "station", "азс", "заправка", "posto de combustível", "posto", "gasolinera",
     "estación de servicio", "tankstelle", "stacja"},
    {"driver", "водитель", "motorista", "condutor", "conductor", "fahrer", "kierowca"},
    {"notes", "note", "примечание", "observação", "observacao", "observações", "nota", "notas", "observación", "notiz",
     "notizen", "bemerkung", "uwagi"},
    {"vehicle", "автомобиль", "veículo", "veiculo", "vehículo", "fahrzeug", "pojazd"},
};

// How a warning names each column.
const QString captions[Col::Count] = {Caption::Odometer,      Caption::Date,         QStringLiteral("燃油类型"),
                                      Caption::UnitPrice,     Caption::Amount,       Caption::Litres,
                                      Caption::Full,          Caption::Station,      QStringLiteral("驾驶员"),
                                      QStringLiteral("备注"), QStringLiteral("车辆")};

// The ##Vehicle section's columns.
namespace VehicleCol {
enum { Name, Model, Plate, Year, Notes, Count };
} // namespace VehicleCol

const QStringList vehicleNames[VehicleCol::Count] = {
    {"name", "название", "имя", "nome", "nombre"},
    {"model", "модель", "modelo", "modell"},
    {"license plate", "plate", "госномер", "номер", "placa", "matrícula", "kennzeichen"},
    {"year", "год", "ano", "año", "jahr"},
    {"notes", "note", "примечание", "observação", "observações", "notas", "notizen", "notiz"},
};

QString headerName(const QString &text)
{
    qsizetype end = 0;
    while (end < text.size() && text[end] != u'(' && text[end] != u'/')
        ++end;
    return text.left(end).simplified();
}

HeaderColumns headerOf(const CsvRow &row)
{
    QStringList columnNames;
    for (const QString &name : row.fields)
        columnNames << headerName(name);
    return HeaderColumns(columnNames);
}

// The units the header names: "Odometer (mi)" counts miles, "Price / gal" is per US gallon;
// anything else is kilometres and litres.
FileUnits unitsOf(const QString &odometerName, const QString &priceName)
{
    FileUnits units;
    const qsizetype open = odometerName.indexOf(u'('), close = odometerName.indexOf(u')', open + 1);
    if (open >= 0 && close > open
        && odometerName.mid(open + 1, close - open - 1).trimmed().toLower() == QLatin1String("mi"))
        units.distance = Unit::Mile;
    const qsizetype slash = priceName.indexOf(u'/');
    if (slash >= 0 && priceName.mid(slash + 1).trimmed().toLower().startsWith(QLatin1String("gal")))
        units.volume = Unit::UsGallon;
    return units;
}

enum class Section { None, Vehicle, Refuelling, Other };

Section sectionOf(const QString &title)
{
    const QString t = title.mid(2).trimmed().toLower();
    if (t == QLatin1String("refuelling"))
        return Section::Refuelling;
    if (t == QLatin1String("vehicle"))
        return Section::Vehicle;
    return Section::Other;
}

class DrivvoReader final : public FuelFileReader {
public:
    QString name() const override { return QStringLiteral("drivvo"); }
    QString title() const override { return QStringLiteral("Drivvo"); }
    bool recognises(const FileHead &head) const override
    {
        // Newer versions open with a ##Vehicle section: any of these wherever it stands in the head.
        return head.hasSection({"refuelling", "expense", "service"});
    }
    ImportResult read(QStringView text, const ReadOptions &options) const override;
};

} // namespace

const FuelFileReader &drivvoReader()
{
    static const DrivvoReader reader;
    return reader;
}

ImportResult DrivvoReader::read(QStringView text, const ReadOptions &) const
{
    FillRows out(this);
    CsvReader reader(text);
    CsvRow row;
    Section section = Section::None;
    bool header = false;
    int column[Col::Count] = {};
    FileUnits units;
    int vehicleColumn[VehicleCol::Count] = {};
    while (reader.next(row)) {
        const QString first = cell(row, 0);
        if (row.fields.size() == 1 && first.startsWith(QLatin1String("##"))) {
            section = sectionOf(first);
            header = false;
            continue;
        }
        if (section == Section::None)
            continue;
        if (!header) {
            header = true;
            if (section == Section::Vehicle) {
                const HeaderColumns h = headerOf(row);
                for (int f = 0; f < VehicleCol::Count; ++f)
                    vehicleColumn[f] = h.find(vehicleNames[f]);
            } else if (section == Section::Refuelling) {
                // By name where the name is known; by Drivvo's order for the rest, and a column the
                // order puts past the end of this file's header is said to be missing, not dropped.
                const HeaderColumns h = headerOf(row);
                QStringList byPosition, missing;
                for (int f = 0; f < Col::Count; ++f) {
                    column[f] = h.find(names[f]);
                    if (column[f] >= 0)
                        continue;
                    column[f] = positions[f] < row.fields.size() ? positions[f] : -1;
                    if (f == Col::Vehicle) // only files of several vehicles have it
                        continue;
                    (column[f] >= 0 ? byPosition : missing) << captions[f];
                }
                units = unitsOf(cell(row, column[Col::Odometer]), cell(row, column[Col::Price]));
                if (!byPosition.isEmpty())
                    out.warn(row.line, QStringLiteral("列名未能识别，按 Drivvo 的列顺序读取：%1")
                                           .arg(byPosition.join(QStringLiteral("、"))));
                if (!missing.isEmpty())
                    out.warn(row.line, QStringLiteral("文件只有 %1 列，未能读取：%2")
                                           .arg(row.fields.size())
                                           .arg(missing.join(QStringLiteral("、"))));
            }
            continue;
        }
        if (section == Section::Vehicle) {
            VehicleDescription d;
            d.makeAndModel = cell(row, vehicleColumn[VehicleCol::Model]);
            d.plate = cell(row, vehicleColumn[VehicleCol::Plate]);
            d.year = cell(row, vehicleColumn[VehicleCol::Year]);
            d.notes = cell(row, vehicleColumn[VehicleCol::Notes]);
            out.describe(cell(row, vehicleColumn[VehicleCol::Name]), d);
            continue;
        }
        if (section != Section::Refuelling) {
            out.skipNotFuel();
            continue;
        }
        // A row shorter than its header would lose the values past its end without a word.
        QStringList cut;
        for (int f = 0; f < Col::Vehicle; ++f)
            if (column[f] >= row.fields.size())
                cut << captions[f];
        if (!cut.isEmpty())
            out.warn(row.line, QStringLiteral("本行只有 %1 列，未能读取：%2")
                                   .arg(row.fields.size())
                                   .arg(cut.join(QStringLiteral("、"))));
        RowValues v;
        ImportedFill f;
        f.line = row.line;
        v.dateTime(cell(row, column[Col::Date]), {QStringLiteral("yyyy-M-d")},
                   {QStringLiteral("H:mm:ss"), QStringLiteral("H:mm")}, f.date, f.time);
        f.odometerKm = v.number(cell(row, column[Col::Odometer]), Caption::Odometer);
        f.unitPrice = v.number(cell(row, column[Col::Price]), Caption::UnitPrice);
        f.amount = v.number(cell(row, column[Col::Total]), Caption::Amount);
        f.litres = v.number(cell(row, column[Col::Volume]), Caption::Litres);
        f.full = v.flag(cell(row, column[Col::Full]), Caption::Full, true);
        f.fuelType = cell(row, column[Col::Fuel]);
        f.station = cell(row, column[Col::Station]);
        f.driver = cell(row, column[Col::Driver]);
        f.notes = cell(row, column[Col::Note]);
        f.vehicle = cell(row, column[Col::Vehicle]);
        out.add(std::move(f), units, v.fault(), FillRows::ZeroOdometer::NotRecorded);
    }
    if (section == Section::None)
        return out.notThisFormat(QStringLiteral("未找到“##Refuelling”等段"));
    return out.take();
}
