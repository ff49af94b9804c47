// SPDX-License-Identifier: MIT
#include "checks.h"

#include "core/base/apppaths.h"
#include "core/base/backgroundsetting.h"
#include "core/base/descipher.h"
#include "core/base/fixeddecimal.h"
#include "core/interchange/export/fuelcsvwriter.h"
#include "core/interchange/import/fuelimport.h"
#include "core/log/fuellog.h"
#include "core/log/fuellogtable.h"
#include "core/base/textforms.h"
#include "core/base/textspans.h"
#include "core/base/versioninformation.h"
#include "core/interchange/export/xlswriter.h"

#include <QByteArray>
#include <QString>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Aborts instead of throwing, so the catch blocks in the checks below cannot swallow a broken
// property.
void require(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

QByteArray bytes(const std::uint8_t *data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Three texts out of one input, split at the first two zero bytes.
QStringList threeTexts(const std::uint8_t *data, std::size_t size)
{
    // Splitting at every zero byte and keeping three parts drops any bytes after a third zero;
    // "ab\0cd" gives "ab", "cd" and an empty third text after padding.
    QList<QByteArray> parts = bytes(data, size).split('\0');
    while (parts.size() < 3)
        parts << QByteArray();
    // fromUtf8 replaces invalid sequences rather than failing, so every input reaches the span
    // functions.
    return {QString::fromUtf8(parts[0]), QString::fromUtf8(parts[1]), QString::fromUtf8(parts[2])};
}

// Reads the low byte first, so 0x20 0x00 gives 32; the caller must keep at + 1 inside the array.
quint16 littleEndian16(const QByteArray &b, qsizetype at)
{
    return quint16(quint8(b[at])) | quint16(quint8(b[at + 1]) << 8);
}

} // namespace

void checkTextSpans(const std::uint8_t *data, std::size_t size)
{
    const QStringList texts = threeTexts(data, size);
    const QString &text = texts[0], &before = texts[1], &after = texts[2];
    // Any of the three texts may be empty, the markers included, because missing parts are padded.
    const QString collected = collectSpans(text, before, after);
    // Pieces of the source (one may reach a character past its end marker), each behind a
    // blank-line separator: bounded by a small multiple of the source, never more.
    require(collected.size() <= text.size() * 6, "collectSpans grows beyond its pieces");
    const QString removed = removeSpans(text, before, after);
    require(removed.size() <= text.size(), "removeSpans grows");
    // Both results must already be trimmed, so trimming them again changes nothing.
    require(trimText(removed) == removed && trimText(collected) == collected, "results are trimmed");
}

void checkCipherHex(const std::uint8_t *data, std::size_t size)
{
    DesCipher des;
    const QByteArray input = bytes(data, size);
    // The first eight bytes are the key, fewer or none for short inputs; deciphering the arbitrary
    // tail only has to return, and its result is ignored.
    const QByteArray key = input.left(8);
    (void)des.decryptHex(input.mid(8), key);
    // Trailing zero bytes are removed before enciphering, so the exact comparison below does not
    // depend on how the last partial block is filled.
    QByteArray plain = input.mid(8);
    while (plain.endsWith('\0'))
        plain.chop(1);
    const QByteArray stored = des.encryptToHex(plain, key);
    // Each started 8-byte block becomes 16 hex characters: 9 plain bytes make 2 blocks and 32
    // characters, and an empty text makes none.
    require(stored.size() == (plain.size() + 7) / 8 * 16, "stored form length");
    const QByteArray back = des.decryptHex(stored, key);
    // Cipher bytes that are all blanks or controls read back as nothing; otherwise exactly.
    require(back == plain || back.isEmpty(), "round trip");
}

void checkBackgroundRecord(const std::uint8_t *data, std::size_t size)
{
    const auto setting = decodeBackgroundRecord(bytes(data, size));
    // Inputs longer than one record decode too; only shorter ones are refused.
    require(setting.has_value() == (size >= std::size_t(BackgroundRecordSize)), "a record is 260 bytes");
    if (!setting)
        return;
    try {
        const QByteArray again = encodeBackgroundRecord(*setting);
        require(again.size() == BackgroundRecordSize, "record size");
        const auto back = decodeBackgroundRecord(again);
        // Only the useDefault flag is compared after re-encoding and decoding.
        require(back && back->useDefault == setting->useDefault, "flag survives");
    } catch (const std::runtime_error &) {
        // A path whose characters code page 936 cannot hold is refused, not mangled.
    }
}

void checkNumbers(const std::uint8_t *data, std::size_t size)
{
    // At most 600 bytes are read, which keeps each parse cheap.
    const QString text = QString::fromUtf8(bytes(data, qMin<std::size_t>(size, 600)));
    if (const auto f = FixedDecimal::parse(text)) {
        require(FixedDecimal::parse(f->toText()) == f, "fixed text round trip");
        require(readNumber(f->toText()).has_value(), "fixed text is a number");
        (void)DecimalSum(*f).toTwoDecimals();
    }
    if (const auto v = readNumber(text)) {
        require(std::isfinite(*v), "finite");
        const QString shortest = shortestText(*v);
        require(readNumber(shortest).has_value(), "shortest text reads back");
        const QString two = twoDecimalText(*v);
        // The bound of 4 matches the shortest two-decimal text: one digit, a point and two digits,
        // as in 0.00.
        require(two.size() >= 4 || !std::isfinite(*v), "two decimals");
        const double cut = truncateToTwoDecimals(*v);
        // For -2.567 the cut may be -2.56 but never -2.57; the relative and absolute slack absorbs
        // binary rounding.
        require(std::fabs(cut) <= std::fabs(*v) + 1e-9 * std::fabs(*v) + 1e-12, "cut moves toward zero");
    }
    if (const auto n = sheetNumber(text))
        require(QString::number(n->value, 'f', n->decimals) == text, "a sheet number shows its own digits");
}

void checkWorkbookStrings(const std::uint8_t *data, std::size_t size)
{
    // Cells from the input: a new cell at each zero byte, a new row at each 0x01.
    CellGrid grid(QStringList(4));
    QStringList row;
    for (const QByteArray &cell : bytes(data, size).split('\0')) {
        const QList<QByteArray> rows = cell.split('\1');
        for (int i = 0; i < rows.size(); ++i) {
            // A row is flushed at each 0x01 piece after the first, or when it already holds four
            // cells: pieces A, B and "C\1D" give the row A B C, and D starts the next.
            if (i > 0 || row.size() == 4) {
                grid.appendRow(row);
                row.clear();
            }
            // Bytes are read as UTF-16 code units in host byte order; size / 2 drops an odd
            // trailing byte.
            row << QString::fromUtf16(reinterpret_cast<const char16_t *>(rows[i].constData()), rows[i].size() / 2);
        }
    }
    // This last row is never empty, because splitting even an empty input yields one piece.
    grid.appendRow(row);
    QByteArray stream;
    try {
        stream = workbookStream(grid);
    } catch (const AppError &) {
        return;
    }
    // Every record is whole and no larger than the format allows.
    qsizetype at = 0;
    int records = 0;
    while (at < stream.size()) {
        require(at + 4 <= stream.size(), "record header");
        const quint16 length = littleEndian16(stream, at + 2);
        require(length <= 8224, "record length");
        // Each record is a 4-byte header whose second 16-bit word gives the body length; a walk
        // that overruns the end fails the final test.
        at += 4 + length;
        ++records;
    }
    require(at == stream.size() && records > 10, "records fill the stream");
}

void checkVersionInformation(const std::uint8_t *data, std::size_t size)
{
    const VersionInformation info = parseVersionInformation(bytes(data, size));
    if (info.ok)
        require(std::isfinite(info.version), "a version is a number");
}

void checkFuelLog(const std::uint8_t *data, std::size_t size)
{
    // Records of 17 bytes: reading and litres as raw fixed-point values (a zero high byte of a
    // reading stands for a missing one), then the mark.
    QList<FuelRecord> records;
    DecimalSum litres;
    // At most 64 records; a partial record at the end is ignored.
    for (std::size_t at = 0; at + 17 <= size && records.size() < 64; at += 17) {
        auto raw = [&](std::size_t from) {
            std::int64_t v;
            // memcpy reads an unaligned 8-byte value in host byte order.
            std::memcpy(&v, data + from, sizeof v);
            return v;
        };
        FuelRecord r;
        r.id = records.size() + 1;
        // Ids count from 1 and each date is one day after the previous, so the record order is
        // fixed.
        r.date = QDate(2012, 1, 1).addDays(records.size());
        if (data[at + 7] != 0)
            r.odometer = FixedDecimal::fromRaw(raw(at));
        // Taking the remainder by 2^50 keeps each magnitude below 2^50, so 64 of them sum below
        // 2^56 without overflow; % keeps the sign, so negative litres still occur.
        r.litres = FixedDecimal::fromRaw(raw(at + 8) % (std::int64_t(1) << 50));
        static const char16_t *marks[] = {u"否", u"是", u"", u"否 "};
        // Byte 6 picks entry 2, the empty mark.
        r.fullMark = QString::fromUtf16(marks[data[at + 16] % 4]);
        litres += DecimalSum(*r.litres);
        records << r;
    }
    const FuelLogTable table(computeFuelLog(records));
    // No records still give one row plus the summary, 2 rows; three records give 4.
    require(table.rowCount() == std::max<int>(int(records.size()), 1) + 1, "one row per record, the summary after");
    for (int row = 0; row < table.rowCount(); ++row)
        for (int column = 0; column < table.columnCount(); ++column) {
            const QString text = table.text(column, row);
            // QString::number prints non-finite doubles as nan or inf, so these substrings reveal
            // them.
            require(!text.contains(QLatin1String("nan")) && !text.contains(QLatin1String("inf")), "finite figures");
        }
    require(table.text(FuelCol::Litres, table.rowCount() - 1) == litres.toText(), "summary litres are the sum");
    const StatisticsTexts s = statisticsTexts(table.log().statistics);
    for (const QString &label : {s.totalDistance, s.pricePerLitre, s.distancePerDay, s.litresPer100Km, s.amountPerKm})
        require(!label.contains(QLatin1String("nan")) && !label.contains(QLatin1String("inf")), "finite statistics");
}

void checkFuelImport(const std::uint8_t *data, std::size_t size)
{
    // The first byte picks the format; the rest is the file.
    if (size == 0)
        return;
    const QList<ImportFormat> formats = importFormats();
    const ImportFormat format = formats[data[0] % formats.size()];
    // The higher part of the byte picks the units a user may declare, or none.
    const QList<ImportUnits> units = importUnits();
    ReadOptions options;
    // With three formats and two unit sets, byte 7 picks format 7 % 3 = 1 and choice 7 / 3 % 3 =
    // 2, so units[1]; a choice of 0 declares none.
    if (const int choice = data[0] / int(formats.size()) % (units.size() + 1); choice > 0)
        options.units = units[choice - 1];
    const QByteArray file = bytes(data + 1, size - 1);
    (void)detectFormat(file.left(4096));
    const ImportResult result = readFuelFile(file, format, options);

    // Each \n and each \r counts, so a CRLF counts twice; the total is a loose upper bound for
    // line numbers.
    const qsizetype lines = file.count('\n') + file.count('\r') + 1;
    int previous = 0;
    for (const ImportedFill &f : result.fills) {
        require(f.line > previous && f.line <= lines, "fills in file order, on lines of the file");
        previous = f.line;
        require(f.date.isValid() && f.litres && f.unitPrice && f.amount, "a fill has its day, litres, price and total");
        require(f.litres->raw() >= 0 && f.unitPrice->raw() >= 0 && f.amount->raw() >= 0
                    && (!f.odometerKm || f.odometerKm->raw() >= 0),
                "nothing negative");
    }
    for (const ImportNote &n : result.refused) {
        require(n.line >= 0 && n.line <= lines && !n.text.isEmpty(), "a refusal names its line and reason");
        require(n.line > 0 || result.fills.isEmpty(), "a file refused whole gives no fills");
    }

    // Written as our own CSV and read back, every fill keeps its values.
    QList<FuelRecord> records;
    for (const ImportedFill &f : result.fills) {
        FuelRecord r;
        r.plate = f.vehicle;
        r.date = f.date;
        // A fill without a time is written as midnight, and the comparison below expects that
        // midnight back.
        r.time = f.time.isValid() ? f.time : QTime(0, 0);
        r.odometer = f.odometerKm;
        r.unitPrice = f.unitPrice;
        r.litres = f.litres;
        r.amount = f.amount;
        r.setFull(f.full);
        r.fuelType = f.fuelType;
        r.station = f.station;
        r.notes = f.notes;
        r.missed = f.missed;
        records << r;
    }
    // formatFromName must find this name, since its result is dereferenced.
    const ImportResult back = readFuelFile(fuelCsv(records), *formatFromName(QStringLiteral("velmora")));
    require(back.refused.isEmpty() && back.fills.size() == records.size(), "our CSV reads back whole");
    for (qsizetype i = 0; i < records.size(); ++i) {
        const FuelRecord &r = records[i];
        const ImportedFill &f = back.fills[i];
        require(f.vehicle == r.plate && f.date == r.date && f.time == r.time && f.odometerKm == r.odometer
                    && f.unitPrice == r.unitPrice && f.litres == r.litres && f.amount == r.amount
                    && f.full == r.isFull() && f.missed == r.missed && f.fuelType == r.fuelType
                    && f.station == r.station && f.notes == r.notes,
                "our CSV round trip");
    }
}
