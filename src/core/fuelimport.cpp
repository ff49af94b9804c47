// SPDX-License-Identifier: MIT
// The formats by name, telling them apart by their first line, and handing a file to its reader.
#include "core/fuelimport.h"

#include "core/error.h"
#include "core/importrows.h"
#include "core/safefile.h"
#include "core/textforms.h"

#include <QDir>

namespace {

struct FormatNames {
    ImportFormat format;
    // Key matched by formatFromName after trimming and lower-casing, and read as Latin-1.
    const char *name;
    // Text shown to the user, decoded as UTF-8.
    const char *title;
};

// importFormats lists formats in this table's order. namesOf falls back to its first entry.
constexpr FormatNames formatNames[] = {
    {ImportFormat::FuellyWeb, "fuelly", "Fuelly 网站导出"},
    {ImportFormat::FuellyApp, "fuelly-app", "Fuelly / aCar 手机应用 CSV"},
    {ImportFormat::ACar, "acar", "aCar 导出 CSV"},
    {ImportFormat::Spritmonitor, "spritmonitor", "Spritmonitor"},
    {ImportFormat::Drivvo, "drivvo", "Drivvo"},
    {ImportFormat::LubeLogger, "lubelogger", "LubeLogger"},
    {ImportFormat::FuelLog, "fuellog", "FuelLog（安卓）"},
    {ImportFormat::Velmora, "velmora", "本程序的 CSV"},
};

// The first row's fields, split at `,` or, when that leaves one field holding `;`, at `;`.
QStringList firstRowFields(QStringView text)
{
    CsvRow row;
    if (!CsvReader(text).next(row))
        return {};
    // A file separated by semicolons reads as one field holding `;`, so it is read again with `;`
    // as the separator. For example, "Datum;KM-Stand" becomes two fields.
    if (row.fields.size() == 1 && row.fields[0].contains(u';'))
        CsvReader(text, {u';'}).next(row);
    return row.fields;
}

const FormatNames &namesOf(ImportFormat format)
{
    for (const FormatNames &n : formatNames)
        if (n.format == format)
            return n;
    // A format missing from the table gets the first entry's name and title.
    return formatNames[0];
}

} // namespace

QList<ImportFormat> importFormats()
{
    QList<ImportFormat> formats;
    for (const FormatNames &n : formatNames)
        formats << n.format;
    return formats;
}

QString formatName(ImportFormat format)
{
    return QString::fromLatin1(namesOf(format).name);
}

std::optional<ImportFormat> formatFromName(const QString &name)
{
    const QString wanted = trimText(name).toLower();
    for (const FormatNames &n : formatNames)
        if (wanted == QLatin1String(n.name))
            return n.format;
    return std::nullopt;
}

QString formatTitle(ImportFormat format)
{
    return QString::fromUtf8(namesOf(format).title);
}

QByteArray readImportFile(const QString &path)
{
    QByteArray bytes;
    const FileOutcome read = SafeFile::read(path, bytes, MaxImportBytes);
    // A read that fails, including one over MaxImportBytes, raises an AppError naming the path in
    // the platform's own separators.
    if (!read.ok())
        throw AppError(QStringLiteral("无法读取文件 %1：%2").arg(QDir::toNativeSeparators(path), read.reason()));
    return bytes;
}

std::optional<ImportFormat> detectFormat(const QByteArray &bytes)
{
    // The first 64 KiB show it; whole lines only, so a character cut at the end cannot spoil the
    // decoding.
    const QByteArray head = bytes.left(64 * 1024);
    // Without any newline the whole head is decoded as it is.
    const qsizetype lastBreak = head.lastIndexOf('\n');
    const QString text = fileText(lastBreak < 0 ? head : head.left(lastBreak + 1), true);
    const QStringList fields = firstRowFields(text);
    if (fields.isEmpty())
        return std::nullopt;
    const QString first = trimText(fields[0]).toLower();
    // The program's own header is checked first, by its first column name.
    if (first == QStringLiteral("车牌号"))
        return ImportFormat::Velmora;
    if (fields.size() == 1) {
        if (first.startsWith(QLatin1String("##"))) {
            static const QStringList drivvoSections{"refuelling", "expense", "service"};
            // "##" followed by refuelling, expense or service means Drivvo. Any other "##" line is
            // taken as FuelLog.
            return drivvoSections.contains(trimText(first.mid(2))) ? ImportFormat::Drivvo : ImportFormat::FuelLog;
        }
        // aCar's section lines stand alone on the first row.
        static const QStringList aCarSections{"metadata", "vehicles", "fill-up records", "event records",
                                              "trip records"};
        if (aCarSections.contains(first))
            return ImportFormat::ACar;
        return std::nullopt;
    }
    const HeaderColumns header(fields);
    const QString second = trimText(fields[1]).toLower();
    // Checks with more than one field compare the lower-cased first one or two names and look up
    // further columns in the header.
    if (first == QLatin1String("car_name") && header.find({"fuelup_date"}) >= 0)
        return ImportFormat::FuellyWeb;
    if ((first == QLatin1String("datum") && second == QLatin1String("km-stand"))
        || (first == QLatin1String("date") && second == QLatin1String("odometer") && header.find({"trip"}) == 2))
        return ImportFormat::Spritmonitor;
    if (first == QLatin1String("type") && fields.size() >= 10)
        return ImportFormat::FuellyApp;
    // Any one of these three column names is enough for LubeLogger.
    if (header.find({"fuelconsumed", "isfilltofull", "missedfuelup"}) >= 0)
        return ImportFormat::LubeLogger;
    return std::nullopt;
}

ImportResult readFuelFile(const QByteArray &bytes, ImportFormat format)
{
    // A file with invalid UTF-8 is refused as a whole before any reader sees it. The reason goes
    // into the result's refused list.
    if (const auto bad = badUtf8Byte(bytes)) {
        ImportResult refused;
        refused.refused << *bad;
        return refused;
    }
    // Only the program's own format passes true to fileText.
    const QString text = fileText(bytes, format == ImportFormat::Velmora);
    switch (format) {
    case ImportFormat::FuellyWeb:
        return readFuellyWeb(text);
    case ImportFormat::FuellyApp:
        return readFuellyApp(text);
    case ImportFormat::ACar:
        return readACar(text);
    case ImportFormat::Spritmonitor:
        return readSpritmonitor(text);
    case ImportFormat::Drivvo:
        return readDrivvo(text);
    case ImportFormat::LubeLogger:
        return readLubeLogger(text);
    case ImportFormat::FuelLog:
        return readFuelLog(text);
    case ImportFormat::Velmora:
        return readVelmoraCsv(text);
    }
    // Reached only for a value outside the listed formats, which yields an empty result.
    return {};
}
