// SPDX-License-Identifier: MIT
// This program's own CSV, written and read back: the stored values as they are, no computed
// columns, so a file imports back into the same records.
#include "core/importrows.h"
#include "core/textforms.h"
#include "core/xlswriter.h"

namespace {

// Indexes velmoraCsvHeader() when the reader looks up columns, so the enum must keep the header's
// order. fuelCsv writes each row's fields in this same order.
enum Column { Plate, When, Odometer, FuelType, UnitPrice, Litres, Amount, Full, Missed, Station, Notes, DriverId };

QString decimalText(const StoredDecimal &value)
{
    // An absent value is written as an empty field.
    return value ? value->toText() : QString();
}

// The stored form yyyy-MM-dd HH:mm:ss, without the cost of a general formatter.
QString dateTimeText(const FuelRecord &r)
{
    // A date that could not be read is written back as the text it was stored as, so it survives
    // the round trip unchanged.
    if (!r.date.isValid())
        return r.unreadableDate;
    // A record without a time is written as midnight, 00:00:00.
    const QTime t = r.time.isValid() ? r.time : QTime(0, 0);
    // Each part is written as a tens digit and a units digit, with a leading space. For example,
    // 9:05:07 becomes " 09:05:07". Hours below 24 and minutes and seconds below 60 always fit two
    // digits.
    const char time[9] = {' ', char('0' + t.hour() / 10),   char('0' + t.hour() % 10),
                          ':', char('0' + t.minute() / 10), char('0' + t.minute() % 10),
                          ':', char('0' + t.second() / 10), char('0' + t.second() % 10)};
    return dateText(r.date) + QLatin1String(time, 9);
}

const QStringList &velmoraCsvHeader()
{
    // This header is both what fuelCsv writes and the set of names the reader looks for. Format
    // detection recognises the file by the first of these names.
    static const QStringList header{
        QStringLiteral("车牌号"),   QStringLiteral("加油日期"), QStringLiteral("里程表读数"),
        QStringLiteral("燃油类型"), QStringLiteral("单价"),     QStringLiteral("加油量(升)"),
        QStringLiteral("金额"),     QStringLiteral("加满"),     QStringLiteral("前次加油未记录"),
        QStringLiteral("加油站"),   QStringLiteral("备注"),     QStringLiteral("驾驶员身份证号")};
    return header;
}

} // namespace

QByteArray fuelCsv(const QList<FuelRecord> &records)
{
    // Lines end in CRLF, both after the header and after each row.
    QString text = velmoraCsvHeader().join(u',') + QLatin1String("\r\n");
    // About 96 characters are reserved per row, so the text rarely needs to grow while rows are
    // appended.
    text.reserve(text.size() + records.size() * 96);
    for (qsizetype i = 0; i < records.size(); ++i) {
        const FuelRecord &r = records[i];
        // The full mark is written as one of FuelRecord's two texts, and the missed flag as "1" or
        // "0". The reader accepts both forms for the missed field.
        const QString fields[] = {r.plate,
                                  dateTimeText(r),
                                  decimalText(r.odometer),
                                  r.fuelType,
                                  decimalText(r.unitPrice),
                                  decimalText(r.litres),
                                  decimalText(r.amount),
                                  r.isFull() ? FuelRecord::FullText : FuelRecord::PartialText,
                                  r.missed ? QStringLiteral("1") : QStringLiteral("0"),
                                  r.station,
                                  r.notes,
                                  r.driverId};
        for (qsizetype c = 0; c < qsizetype(std::size(fields)); ++c) {
            if (c > 0)
                text += u',';
            text += csvField(fields[c]);
        }
        text += QLatin1String("\r\n");
    }
    // The UTF-8 byte order mark is put in front of the encoded text.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

void writeFuelCsv(const QString &path, const QList<FuelRecord> &records)
{
    saveExportFile(path, fuelCsv(records));
}

ImportResult readVelmoraCsv(QStringView text)
{
    FillRows out(ImportFormat::Velmora);
    CsvReader reader(text);
    CsvRow row;
    // Files written before drivers were kept end at the notes.
    int column[DriverId + 1];
    // Only the first row is read as a header. An empty file gives an empty header, which then
    // fails the check below.
    const HeaderColumns h(reader.next(row) ? row.fields : QStringList());
    for (int c = Plate; c <= DriverId; ++c)
        column[c] = h.find(QStringList{velmoraCsvHeader()[c]});
    // Only the plate, date and litres columns are required. Files lacking the others still import,
    // with those values read as -1.
    if (column[Plate] < 0 || column[When] < 0 || column[Litres] < 0)
        return out.notThisFormat(QStringLiteral("首行不是“%1”").arg(velmoraCsvHeader().join(u',')));
    // Texts are taken as stored, blanks and all.
    auto stored = [&](const CsvRow &row, Column c) { return column[c] < 0 ? QString() : row.fields.value(column[c]); };
    while (reader.next(row)) {
        RowValues v;
        ImportedFill f;
        f.line = row.line;
        f.vehicle = stored(row, Plate);
        const QString when = cell(row, column[When]);
        // A row without a readable date is refused. The message tells an empty date apart from one
        // that could not be recognised.
        if (!readStoredDateAndTime(when, f.date, f.time))
            v.refuse(when.isEmpty() ? QStringLiteral("缺少加油日期")
                                    : QStringLiteral("加油日期“%1”无法识别").arg(when));
        f.odometerKm = v.number(cell(row, column[Odometer]), Caption::Odometer);
        f.unitPrice = v.number(cell(row, column[UnitPrice]), Caption::UnitPrice);
        f.litres = v.number(cell(row, column[Litres]), Caption::Litres);
        f.amount = v.number(cell(row, column[Amount]), Caption::Amount);
        // Any text other than the partial mark counts as full, including an empty field or a
        // missing column.
        f.full = stored(row, Full) != FuelRecord::PartialText;
        const QString missed = cell(row, column[Missed]);
        // "1" or the full text marks a missed fill. "0", the partial text or an empty field mean
        // none was missed. Anything else, such as "2", refuses the row.
        f.missed = missed == QLatin1String("1") || missed == FuelRecord::FullText;
        if (!f.missed && !missed.isEmpty() && missed != QLatin1String("0") && missed != FuelRecord::PartialText)
            v.refuse(QStringLiteral("%1“%2”无法识别").arg(Caption::Missed, missed));
        f.fuelType = stored(row, FuelType);
        f.station = stored(row, Station);
        f.notes = stored(row, Notes);
        f.driverId = cell(row, column[DriverId]);
        out.add(std::move(f), {}, v.fault());
    }
    return out.take();
}
