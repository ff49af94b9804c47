// SPDX-License-Identifier: MIT
// The stored values as they are, no computed columns, so that a file imports back into the same
// records.
#include "core/interchange/export/fuelcsvwriter.h"

#include "core/base/csvreader.h"
#include "core/interchange/export/exportfile.h"
#include "core/storage/fieldmaps.h"

const QStringList &fuelCsvHeader()
{
    // Built once, on the first call, from the CSV fields in their order; later calls return the
    // same list.
    static const QStringList header = [] {
        QStringList captions;
        for (const auto *field : fuelRecordFields().csvFields())
            captions << field->csvCaption;
        return captions;
    }();
    return header;
}

QByteArray fuelCsv(const QList<FuelRecord> &records)
{
    const auto &fields = fuelRecordFields().csvFields();
    QString text = fuelCsvHeader().join(u',') + QLatin1String("\r\n");
    // The reservation guesses 96 characters a row; it only sets capacity and never limits a row.
    text.reserve(text.size() + records.size() * 96);
    for (const FuelRecord &r : records) {
        for (std::size_t c = 0; c < fields.size(); ++c) {
            if (c > 0)
                text += u',';
            // Each value is passed through csvField, and the columns follow the header's order;
            // rows end in CRLF.
            text += csvField(fields[c]->text(r));
        }
        text += QLatin1String("\r\n");
    }
    // The three bytes are UTF-8's byte-order mark, placed before the UTF-8 text.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

void writeFuelCsv(const QString &path, const QList<FuelRecord> &records)
{
    saveExportFile(path, fuelCsv(records));
}
