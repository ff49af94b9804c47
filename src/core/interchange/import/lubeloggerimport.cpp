// SPDX-License-Identifier: MIT
// LubeLogger's fuel records of one vehicle, written in the server's culture; columns by name, with
// the names its own importer also takes.
#include "core/interchange/import/importrows.h"
#include "core/base/textforms.h"

namespace {

FileUnits factorsOf(ImportUnits units)
{
    switch (units) {
    case ImportUnits::KilometresLitres:
        break;
    case ImportUnits::MilesUsGallons:
        return {Unit::Mile, Unit::UsGallon};
    case ImportUnits::MilesUkGallons:
        return {Unit::Mile, Unit::UkGallon};
    }
    return {};
}

class LubeLoggerReader final : public FuelFileReader {
public:
    QString name() const override { return QStringLiteral("lubelogger"); }
    QString title() const override { return QStringLiteral("LubeLogger"); }
    bool recognises(const FileHead &head) const override
    {
        return head.fields.size() > 1
               && HeaderColumns(head.fields).find({"fuelconsumed", "isfilltofull", "missedfuelup"}) >= 0;
    }
    ImportResult read(QStringView text, const ReadOptions &options) const override;
    bool needsUnits() const override { return true; }
};

} // namespace

const FuelFileReader &lubeLoggerReader()
{
    static const LubeLoggerReader reader;
    return reader;
}

// The header is the first CSV row. An empty text leaves no fields, so every `find` below is
// negative and the not-this-format return follows.
ImportResult LubeLoggerReader::read(QStringView text, const ReadOptions &options) const
{
    FillRows out(this);
    CsvReader reader(text);
    CsvRow row;
    // Each `find` tries its names in turn and gives a negative column when the header has none of
    // them. Only date and quantity are required below; a file without odometer, cost, price or
    // notes columns is still read.
    const HeaderColumns h(reader.next(row) ? row.fields : QStringList());
    const int date = h.find({"date", "fuelup_date"}), odometer = h.find({"odometer", "odo"});
    const int quantity = h.find({"fuelconsumed", "litres", "liters", "gallons", "quantity", "qty"});
    const int cost = h.find({"cost", "total cost", "total price"}), price = h.find({"price"});
    const int full = h.find({"isfilltofull", "filled up"});
    const int partial = h.find({"partial_fuelup", "partial tank", "partial_fill"});
    const int missed = h.find({"missed_fuelup", "missedfuelup", "missed fill up"}), notes = h.find({"notes"});
    // The reason for refusing says the first row lacks the Date and FuelConsumed columns, the
    // names this format writes for the two required fields.
    if (date < 0 || quantity < 0)
        return out.notThisFormat(QStringLiteral("首行缺少 Date 和 FuelConsumed 列"));
    // The file does not say its units: the user does, or they are kilometres and litres.
    FileUnits units = factorsOf(options.units.value_or(ImportUnits::KilometresLitres));
    // `row` still holds the header here, so this reads the quantity column's name, not a value. A
    // column headed "Gallons" makes the volume US gallons, but only when the user chose no units.
    if (!options.units && cell(row, quantity).toLower() == QLatin1String("gallons"))
        units.volume = Unit::UsGallon;
    // The warning is issued whether the units came from the user or from the default. The factors
    // are named by comparing numerators, so the default FileUnits fall through to kilometres and
    // litres. For example, MilesUkGallons gives Mile and UkGallon, which name miles and imperial
    // gallons.
    out.warn(
        0, QStringLiteral("文件中没有单位，按%1、%2读取")
               .arg(units.distance.numerator == Unit::Mile.numerator ? QStringLiteral("英里") : QStringLiteral("公里"),
                    units.volume.numerator == Unit::UsGallon.numerator   ? QStringLiteral("美制加仑")
                    : units.volume.numerator == Unit::UkGallon.numerator ? QStringLiteral("英制加仑")
                                                                         : QStringLiteral("升")));

    while (reader.next(row)) {
        // The culture shows in the day: 20.01.2024 comes with decimal commas, 1/20/2024 (or
        // 2024-01-20) with decimal points.
        const QString day = cell(row, date);
        // The decimal mark and the date formats are decided row by row from the day alone.
        // "20.01.2024" reads with decimal commas as d.M.yyyy. "1/20/2024" reads with decimal
        // points, trying M/d/yyyy and then yyyy-M-d.
        const bool dotted = day.contains(u'.');
        RowValues v({dotted ? DecimalMark::Comma : DecimalMark::Point, false});
        ImportedFill f;
        f.line = row.line;
        f.date = v.date(day, dotted ? QStringList{QStringLiteral("d.M.yyyy")}
                                    : QStringList{QStringLiteral("M/d/yyyy"), QStringLiteral("yyyy-M-d")});
        f.odometerKm = v.number(cell(row, odometer), Caption::Odometer);
        f.litres = v.number(cell(row, quantity), Caption::Litres);
        f.amount = v.number(cell(row, cost), Caption::Amount);
        f.unitPrice = v.number(cell(row, price), Caption::UnitPrice);
        // Built once and compared after lower-casing, so "TRUE" and "Full" both count.
        static const QStringList fullTexts{"1", "true", "full"}, missedTexts{"1", "true"};
        // The full column wins over the partial one. Under partial, only exactly "1" makes a fill
        // partial, so "true" there still reads as full. With neither column, `f.full` keeps
        // ImportedFill's own default.
        if (full >= 0)
            f.full = fullTexts.contains(cell(row, full).toLower());
        else if (partial >= 0)
            f.full = cell(row, partial) != QLatin1String("1");
        f.missed = missedTexts.contains(cell(row, missed).toLower());
        f.notes = cell(row, notes);
        // Every row gets the same units chosen above, together with whatever RowValues refused
        // while reading it.
        out.add(std::move(f), units, v.fault());
    }
    return out.take();
}
