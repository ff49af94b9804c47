// SPDX-License-Identifier: MIT
// Fuelly's web export (columns by name, one file for every vehicle) and the CSV of the Fuelly and
// aCar phone apps (columns by position, fuel among services).
#include "core/interchange/import/importrows.h"

namespace {

// A spreadsheet that saved the file again writes 3/14/2014 or 3/14/14.
const QStringList fuellyDates{QStringLiteral("yyyy-M-d"), QStringLiteral("M-d-yyyy"), QStringLiteral("M/d/yyyy"),
                              QStringLiteral("M/d/yy")};
// Forms are tried in order and the first that reads wins. "8:05 PM" fits the first form, while
// "20:05" fails every 12-hour form for lack of AM/PM and falls through to "H:mm".
const QStringList fuellyTimes{QStringLiteral("h:mm AP"), QStringLiteral("h:mm:ss AP"), QStringLiteral("H:mm"),
                              QStringLiteral("H:mm:ss")};

// Only the part before the first blank is examined. "3/14/14 8:00 AM" gives "3/14/14", whose part
// after the second slash, "14", has two characters, so the result is true.
bool hasTwoDigitYear(const QString &dateAndTime)
{
    const QString day = dateAndTime.section(u' ', 0, 0);
    return day.count(u'/') == 2 && day.section(u'/', 2).size() == 2;
}

class FuellyWebReader final : public FuelFileReader {
public:
    QString name() const override { return QStringLiteral("fuelly"); }
    QString title() const override { return QStringLiteral("Fuelly 网站导出"); }
    bool recognises(const FileHead &head) const override
    {
        // Recognised by a first header field of car_name together with a fuelup_date column
        // anywhere in the header.
        return head.first() == QLatin1String("car_name") && HeaderColumns(head.fields).find({"fuelup_date"}) >= 0;
    }
    ImportResult read(QStringView text, const ReadOptions &options) const override;
};

class FuellyAppReader final : public FuelFileReader {
public:
    QString name() const override { return QStringLiteral("fuelly-app"); }
    QString title() const override { return QStringLiteral("Fuelly / aCar 手机应用 CSV"); }
    bool recognises(const FileHead &head) const override
    {
        // Recognised by a first field of "type" and at least ten fields.
        return head.first() == QLatin1String("type") && head.fields.size() >= 10;
    }
    ImportResult read(QStringView text, const ReadOptions &options) const override;
};

} // namespace

const FuelFileReader &fuellyWebReader()
{
    static const FuellyWebReader reader;
    return reader;
}

const FuelFileReader &fuellyAppReader()
{
    static const FuellyAppReader reader;
    return reader;
}

ImportResult FuellyWebReader::read(QStringView text, const ReadOptions &) const
{
    FillRows out(this);
    CsvReader reader(text);
    CsvRow row;
    // A file with no rows gives an empty header, every lookup returns -1, and the check below
    // reports the wrong format.
    const HeaderColumns h(reader.next(row) ? row.fields : QStringList());
    const int car = h.find({"car_name"}), model = h.find({"model"}), date = h.find({"fuelup_date"});
    const int odometer = h.find({"odometer"});
    // Either volume name is accepted, and the first column carrying either one is used. Model,
    // odometer, notes, partial, missed and brand columns may be absent; -1 then reads as an empty
    // cell.
    const int volume = h.find({"litres", "gallons"}), price = h.find({"price"}), notes = h.find({"notes"});
    const int partial = h.find({"partial_fuelup"}), missed = h.find({"missed_fuelup"}), brand = h.find({"brand"});
    if (car < 0 || date < 0 || volume < 0 || price < 0)
        return out.notThisFormat(QStringLiteral("首行缺少 car_name、fuelup_date、litres（或 gallons）、price 列"));
    // Imperial accounts have miles and gallons columns; their odometer counts miles too.
    const FileUnits units{h.find({"miles"}) >= 0 ? Unit::Mile : Unit::Same,
                          h.find({"gallons"}) >= 0 ? Unit::UsGallon : Unit::Same};
    // Gathered over every row so the two-digit-year warning is given once for the file, not once
    // per row.
    bool twoDigitYears = false;
    while (reader.next(row)) {
        RowValues v;
        ImportedFill f;
        f.line = row.line;
        f.vehicle = cell(row, car);
        // The account's model of the car ("Suzuki SX4"), for a vehicle the import registers.
        if (const QString makeAndModel = cell(row, model); !makeAndModel.isEmpty())
            out.describe(f.vehicle, VehicleDescription{makeAndModel, {}, {}, {}, {}});
        // Older exports add the time of day.
        v.dateTime(cell(row, date), fuellyDates, fuellyTimes, f.date, f.time);
        // Only dates that were read count, so an unreadable date does not also raise the warning.
        twoDigitYears = twoDigitYears || (f.date.isValid() && hasTwoDigitYear(cell(row, date)));
        f.odometerKm = v.number(cell(row, odometer), Caption::Odometer);
        f.litres = v.number(cell(row, volume), Caption::Litres);
        f.unitPrice = v.number(cell(row, price), Caption::UnitPrice);
        f.full = !v.flag(cell(row, partial), Caption::Full, false);
        f.missed = v.flag(cell(row, missed), Caption::Missed, false);
        f.station = cell(row, brand);
        f.notes = cell(row, notes);
        // An odometer of 0 counts as no reading: the fill is kept with a warning instead of a zero
        // reading.
        out.add(std::move(f), units, v.fault(), FillRows::ZeroOdometer::NotRecorded);
    }
    if (twoDigitYears)
        out.warn(0, QStringLiteral("日期的年份只有两位数，按 2000 年以后读取（如 3/14/14 为 2014-03-14）"));
    return out.take();
}

ImportResult FuellyAppReader::read(QStringView text, const ReadOptions &) const
{
    // Columns are taken by position. Notes sits at 16, and positions 13 to 15 are not read.
    enum Column {
        Type,
        Economy,
        Date,
        Time,
        Vehicle,
        Odometer,
        FilledUp,
        Price,
        Volume,
        Total,
        Octane,
        Brand,
        Location
    };
    constexpr int Notes = 16;
    FillRows out(this);
    CsvReader reader(text);
    CsvRow row;
    // The header must reach the Location column, that is at least 13 fields.
    if (!reader.next(row) || row.fields.size() <= Location || cell(row, Type).toLower() != QLatin1String("type"))
        return out.notThisFormat(QStringLiteral("首行不是以 Type 开头的列名行"));
    // The labels say the units: MPG and Gallons, or km and litres.
    const QString economy = cell(row, Economy).toLower(), volume = cell(row, Volume).toLower();
    FileUnits units;
    // The units come from the header labels: an economy label with "mpg" or "mi" means miles. A
    // volume label with "gal" means gallons, UK when it also holds "imp" or "uk", US otherwise. So
    // "Gallons" gives US gallons and "Imp Gallons" UK gallons.
    if (economy.contains(QLatin1String("mpg")) || economy.contains(QLatin1String("mi")))
        units.distance = Unit::Mile;
    if (volume.contains(QLatin1String("gal")))
        units.volume = volume.contains(QLatin1String("imp")) || volume.contains(QLatin1String("uk")) ? Unit::UkGallon
                                                                                                     : Unit::UsGallon;
    while (reader.next(row)) {
        // Service rows and any other non-"gas" type are counted as not fuel and otherwise ignored.
        if (cell(row, Type).toLower() != QLatin1String("gas")) {
            out.skipNotFuel();
            continue;
        }
        // Decimal points with currency marks stripped, so "$3.259" reads as 3.259.
        RowValues v({DecimalMark::Point, true});
        ImportedFill f;
        f.line = row.line;
        f.vehicle = cell(row, Vehicle);
        f.date = v.date(cell(row, Date), fuellyDates);
        f.time = v.time(cell(row, Time), fuellyTimes);
        f.odometerKm = v.number(cell(row, Odometer), Caption::Odometer);
        // Only "full", in any case, marks a full tank; anything else, blank included, is partial.
        f.full = cell(row, FilledUp).toLower() == QLatin1String("full");
        f.unitPrice = v.number(cell(row, Price), Caption::UnitPrice);
        f.litres = v.number(cell(row, Volume), Caption::Litres);
        f.amount = v.number(cell(row, Total), Caption::Amount);
        f.fuelType = cell(row, Octane);
        // The brand names the station; the location is used only when the brand is blank.
        f.station = cell(row, Brand).isEmpty() ? cell(row, Location) : cell(row, Brand);
        f.notes = cell(row, Notes);
        out.add(std::move(f), units, v.fault());
    }
    return out.take();
}
