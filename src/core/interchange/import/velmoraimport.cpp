// SPDX-License-Identifier: MIT
// This program's own CSV read back: the stored values as they are, so a file imports back into
// the same records.
#include "core/interchange/export/fuelcsvwriter.h"
#include "core/interchange/import/importrows.h"
#include "core/base/textforms.h"

namespace {

// These values index `fuelCsvHeader()` below, so their order must match the writer's header names
// one for one.
enum Column { Plate, When, Odometer, FuelType, UnitPrice, Litres, Amount, Full, Missed, Station, Notes, DriverId };

class VelmoraCsvReader final : public FuelFileReader {
public:
    QString name() const override { return QStringLiteral("velmora"); }
    QString title() const override { return QStringLiteral("本程序的 CSV"); }
    // The file is recognised by its first header name alone.
    bool recognises(const FileHead &head) const override { return head.first() == fuelCsvHeader().first(); }
    ImportResult read(QStringView text, const ReadOptions &options) const override;
    // Of these three readers, only this one answers true here.
    bool readsCodePage936() const override { return true; }
};

} // namespace

const FuelFileReader &velmoraCsvReader()
{
    static const VelmoraCsvReader reader;
    return reader;
}

ImportResult VelmoraCsvReader::read(QStringView text, const ReadOptions &) const
{
    FillRows out(this);
    CsvReader reader(text);
    CsvRow row;
    // Files written before drivers were kept end at the notes.
    int column[DriverId + 1];
    const HeaderColumns h(reader.next(row) ? row.fields : QStringList());
    // Each column is found by its exact header name, so columns may come in any order. An absent
    // one stays negative.
    for (int c = Plate; c <= DriverId; ++c)
        column[c] = h.find(QStringList{fuelCsvHeader()[c]});
    // Only plate, date-and-time and litres are required. The refusal quotes the whole expected
    // header, joined with commas.
    if (column[Plate] < 0 || column[When] < 0 || column[Litres] < 0)
        return out.notThisFormat(QStringLiteral("首行不是“%1”").arg(fuelCsvHeader().join(u',')));
    // Texts are taken as stored, blanks and all.
    auto stored = [&](const CsvRow &row, Column c) { return column[c] < 0 ? QString() : row.fields.value(column[c]); };
    while (reader.next(row)) {
        RowValues v;
        ImportedFill f;
        f.line = row.line;
        f.vehicle = stored(row, Plate);
        const QString when = cell(row, column[When]);
        // Date and time come from the single stored field. An empty field and an unreadable one
        // are refused with different reasons.
        if (!readStoredDateAndTime(when, f.date, f.time))
            v.refuse(when.isEmpty() ? QStringLiteral("缺少加油日期")
                                    : QStringLiteral("加油日期“%1”无法识别").arg(when));
        f.odometerKm = v.number(cell(row, column[Odometer]), Caption::Odometer);
        f.unitPrice = v.number(cell(row, column[UnitPrice]), Caption::UnitPrice);
        f.litres = v.number(cell(row, column[Litres]), Caption::Litres);
        f.amount = v.number(cell(row, column[Amount]), Caption::Amount);
        // Only the exact PartialText makes a fill partial. An empty field or a missing column
        // reads as full.
        f.full = stored(row, Full) != FuelRecord::PartialText;
        const QString missed = cell(row, column[Missed]);
        // Missed accepts "1" or FullText. "0", an empty field and PartialText mean not missed, and
        // any other text, such as "yes", refuses the row.
        f.missed = missed == QLatin1String("1") || missed == FuelRecord::FullText;
        if (!f.missed && !missed.isEmpty() && missed != QLatin1String("0") && missed != FuelRecord::PartialText)
            v.refuse(QStringLiteral("%1“%2”无法识别").arg(Caption::Missed, missed));
        f.fuelType = stored(row, FuelType);
        f.station = stored(row, Station);
        f.notes = stored(row, Notes);
        // The driver goes through `cell`, unlike the other texts, which are kept exactly as
        // stored.
        f.driverId = cell(row, column[DriverId]);
        // Passes no unit factors, since the values are read back as they were stored.
        out.add(std::move(f), {}, v.fault());
    }
    return out.take();
}
