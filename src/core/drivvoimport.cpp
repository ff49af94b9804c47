// SPDX-License-Identifier: MIT
// Drivvo's export: sections (##Refuelling, ##Expense, ##Service), every field quoted, column names
// in the user's language, newest rows first.
#include "core/importrows.h"

namespace {

namespace Col {
// Indexes shared by `positions`, `names` and `column`, with Count as their size. In name matching,
// Odometer through Full must be found, while Station, Driver, Note and Vehicle may be absent.
enum { Odometer, Date, Fuel, Price, Total, Volume, Full, Station, Driver, Note, Vehicle, Count };
} // namespace Col

// Where Drivvo puts each column, for names we do not know.
constexpr int positions[Col::Count] = {0, 1, 2, 3, 4, 5, 6, 23, 24, 27, 29};

// Known column names, in lower case, without the unit ("Одометр (км)", "Цена / л").
const QStringList names[Col::Count] = {
    {"odometer", "одометр", "odômetro", "odometro", "odómetro", "kilometerstand", "przebieg"},
    {"date", "дата", "data", "datum", "fecha"},
    {"fuel", "топливо", "combustível", "combustivel", "combustible", "kraftstoff", "paliwo"},
    {"price", "цена", "preço", "preco", "precio", "preis", "cena"},
    {"total cost", "total", "общая стоимость", "valor total", "costo total", "gesamtkosten", "koszt całkowity"},
    {"volume", "объем", "объём", "volumen", "objętość"},
    {"full tank", "полный бак", "tanque cheio", "tanque lleno", "voller tank", "pełny bak"},
    {"gas station", "station", "азс", "posto de combustível", "posto", "gasolinera", "tankstelle", "stacja"},
    {"driver", "водитель", "motorista", "conductor", "fahrer", "kierowca"},
    {"note", "notes", "примечание", "observação", "observacao", "nota", "notiz", "uwagi"},
    {"vehicle", "автомобиль", "veículo", "veiculo", "vehículo", "fahrzeug", "pojazd"},
};

// Cuts a header at its first `(` or `/` and collapses white space, so "Одометр (км)" gives
// "Одометр" and "Цена / л" gives "Цена". A name with neither character is kept whole.
QString headerName(const QString &text)
{
    qsizetype end = 0;
    while (end < text.size() && text[end] != u'(' && text[end] != u'/')
        ++end;
    return text.left(end).simplified();
}

} // namespace

// A one-field row beginning "##" opens a section, and the row right after it is taken as that
// section's header. Rows before the first section line are ignored. Only the Refuelling section
// yields fills.
ImportResult readDrivvo(QStringView text)
{
    FillRows out(ImportFormat::Drivvo);
    CsvReader reader(text);
    CsvRow row;
    bool anySection = false, refuelling = false, header = false;
    int column[Col::Count] = {};
    while (reader.next(row)) {
        const QString first = cell(row, 0);
        if (row.fields.size() == 1 && first.startsWith(QLatin1String("##"))) {
            anySection = true;
            // The section name is trimmed and lower-cased before it is compared, so "##
            // Refuelling" also opens the fuel section.
            refuelling = first.mid(2).trimmed().toLower() == QLatin1String("refuelling");
            // Each new section needs its own header row, so the header seen in an earlier section
            // is forgotten.
            header = false;
            continue;
        }
        if (!anySection)
            continue;
        if (!header) {
            header = true;
            if (!refuelling)
                continue;
            QStringList columnNames;
            for (const QString &name : row.fields)
                columnNames << headerName(name);
            const HeaderColumns h(columnNames);
            bool allKnown = true;
            for (int f = 0; f < Col::Count; ++f) {
                column[f] = h.find(names[f]);
                // Only the first seven fields decide whether the names were recognised. A missing
                // Station, Driver, Note or Vehicle just leaves -1 in its slot.
                allKnown = allKnown && (column[f] >= 0 || f >= Col::Station);
            }
            if (!allKnown) {
                // Every column, found or not, is replaced by its fixed position, and any position
                // past the header's width becomes -1. For example, a 20-field header keeps columns
                // 0 to 6 and sets Station (23), Driver (24), Note (27) and Vehicle (29) to -1.
                for (int f = 0; f < Col::Count; ++f)
                    column[f] = positions[f] < row.fields.size() ? positions[f] : -1;
                out.warn(row.line, QStringLiteral("列名未能全部识别，按 Drivvo 的列顺序读取"));
            }
            continue;
        }
        // Header rows were consumed above, so only data rows of non-refuelling sections are
        // counted here.
        if (!refuelling) {
            out.skipNotFuel();
            continue;
        }
        RowValues v;
        ImportedFill f;
        f.line = row.line;
        // The date cell is read as a day in yyyy-M-d form, with a time in either H:mm:ss or H:mm.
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
        out.add(std::move(f), {}, v.fault(), FillRows::ZeroOdometer::NotRecorded);
    }
    // A file with no "##" line is reported as belonging to another format, not as an empty import.
    if (!anySection)
        return out.notThisFormat(QStringLiteral("未找到“##Refuelling”等段"));
    return out.take();
}
