// SPDX-License-Identifier: MIT
// The stored values as they are, no computed columns, so that a file imports back into the same
// records.
#include "core/fuelcsvwriter.h"

#include "core/csvreader.h"
#include "core/exportfile.h"
#include "core/textforms.h"

namespace {

QString decimalText(const StoredDecimal &value)
{
    // An absent value is written as an empty field.
    return value ? value->toText() : QString();
}

// The stored form yyyy-MM-dd HH:mm:ss, without the cost of a general formatter.
QString dateTimeText(const FuelRecord &r)
{
    // An unreadable date is written back as the raw text it was stored as, so re-importing keeps
    // it.
    if (!r.date.isValid())
        return r.unreadableDate;
    // A record without a time is written as midnight.
    const QTime t = r.time.isValid() ? r.time : QTime(0, 0);
    // Two digits per part, tens then units, so 9:05:07 becomes " 09:05:07". Every hour, minute and
    // second fits two digits.
    const char time[9] = {' ', char('0' + t.hour() / 10),   char('0' + t.hour() % 10),
                          ':', char('0' + t.minute() / 10), char('0' + t.minute() % 10),
                          ':', char('0' + t.second() / 10), char('0' + t.second() % 10)};
    return dateText(r.date) + QLatin1String(time, 9);
}

} // namespace

const QStringList &fuelCsvHeader()
{
    // These names are the file's first line, and the reader finds each column by its exact text.
    static const QStringList header{
        QStringLiteral("车牌号"),   QStringLiteral("加油日期"), QStringLiteral("里程表读数"),
        QStringLiteral("燃油类型"), QStringLiteral("单价"),     QStringLiteral("加油量(升)"),
        QStringLiteral("金额"),     QStringLiteral("加满"),     QStringLiteral("前次加油未记录"),
        QStringLiteral("加油站"),   QStringLiteral("备注"),     QStringLiteral("驾驶员身份证号")};
    return header;
}

QByteArray fuelCsv(const QList<FuelRecord> &records)
{
    // Lines end in CRLF, and about 96 characters are reserved for each row.
    QString text = fuelCsvHeader().join(u',') + QLatin1String("\r\n");
    text.reserve(text.size() + records.size() * 96);
    for (qsizetype i = 0; i < records.size(); ++i) {
        const FuelRecord &r = records[i];
        // Fields follow the header's order. The full mark uses FuelRecord's two texts, and the
        // missed flag is "1" or "0".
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
    // The whole text is built in memory first, then handed to saveExportFile in a single call.
    saveExportFile(path, fuelCsv(records));
}
