// SPDX-License-Identifier: MIT
// The list of readers, telling formats apart by a file's head, and handing a file to its reader.
#include "core/interchange/import/fuelimport.h"

#include "core/base/error.h"
#include "core/interchange/import/fuelfilereader.h"
#include "core/interchange/import/importrows.h"
#include "core/base/safefile.h"
#include "core/base/textforms.h"

#include <QDir>

#include <algorithm>

namespace {

// The first row's fields, split at `,` or, when that leaves one field holding `;`, at `;`.
QStringList firstRowFields(QStringView text)
{
    CsvRow row;
    if (!CsvReader(text).next(row))
        return {};
    if (row.fields.size() == 1 && row.fields[0].contains(u';'))
        CsvReader(text, {u';'}).next(row);
    return row.fields;
}

struct UnitsNames {
    ImportUnits units;
    const char *name;
    const char *title;
};

constexpr UnitsNames unitsNames[] = {
    {ImportUnits::KilometresLitres, "km-l", "公里、升"},
    {ImportUnits::MilesUsGallons, "mi-usgal", "英里、美制加仑"},
    {ImportUnits::MilesUkGallons, "mi-ukgal", "英里、英制加仑"},
};

// The titles of the `##` sections among the first rows, in lower case without the marks: some
// files open with a vehicle section, or a line of their own, before the one that tells them apart.
QStringList sectionTitles(QStringView text)
{
    QStringList titles;
    CsvReader reader(text);
    CsvRow row;
    for (int rows = 0; rows < 500 && reader.next(row); ++rows) {
        const QString first = trimText(row.fields[0]);
        if (row.fields.size() == 1 && first.startsWith(QLatin1String("##")))
            titles << trimText(first.mid(2)).toLower();
    }
    return titles;
}

} // namespace

// Every reader, in the order a chooser lists them and the order they are asked whether they
// know a file. A new format is its own file, its declaration here and its place in the list.
const FuelFileReader &fuellyWebReader();
const FuelFileReader &fuellyAppReader();
const FuelFileReader &aCarReader();
const FuelFileReader &spritmonitorReader();
const FuelFileReader &drivvoReader();
const FuelFileReader &lubeLoggerReader();
const FuelFileReader &fuelLogReader();
const FuelFileReader &fuelioReader();
const FuelFileReader &velmoraCsvReader();

QList<ImportFormat> importFormats()
{
    return {&fuellyWebReader(),  &fuellyAppReader(), &aCarReader(),   &spritmonitorReader(), &drivvoReader(),
            &lubeLoggerReader(), &fuelLogReader(),   &fuelioReader(), &velmoraCsvReader()};
}

QString FileHead::first() const
{
    return fields.isEmpty() ? QString() : trimText(fields[0]).toLower();
}

bool FileHead::hasSection(std::initializer_list<const char *> titles) const
{
    return std::any_of(titles.begin(), titles.end(),
                       [this](const char *title) { return sections.contains(QLatin1String(title)); });
}

QString formatName(ImportFormat format)
{
    return format->name();
}

std::optional<ImportFormat> formatFromName(const QString &name)
{
    const QString wanted = trimText(name).toLower();
    for (ImportFormat format : importFormats())
        if (wanted == format->name())
            return format;
    return std::nullopt;
}

QString formatTitle(ImportFormat format)
{
    return format->title();
}

QList<ImportUnits> importUnits()
{
    QList<ImportUnits> units;
    for (const UnitsNames &n : unitsNames)
        units << n.units;
    return units;
}

QString unitsName(ImportUnits units)
{
    for (const UnitsNames &n : unitsNames)
        if (n.units == units)
            return QString::fromLatin1(n.name);
    return {};
}

std::optional<ImportUnits> unitsFromName(const QString &name)
{
    const QString wanted = trimText(name).toLower();
    for (const UnitsNames &n : unitsNames)
        if (wanted == QLatin1String(n.name))
            return n.units;
    return std::nullopt;
}

QString unitsTitle(ImportUnits units)
{
    for (const UnitsNames &n : unitsNames)
        if (n.units == units)
            return QString::fromUtf8(n.title);
    return {};
}

bool formatNeedsUnits(ImportFormat format)
{
    return format->needsUnits();
}

QByteArray readImportFile(const QString &path)
{
    QByteArray bytes;
    const FileOutcome read = SafeFile::read(path, bytes, MaxImportBytes);
    if (!read.ok())
        throw AppError(QStringLiteral("无法读取文件 %1：%2").arg(QDir::toNativeSeparators(path), read.reason()));
    return bytes;
}

std::optional<ImportFormat> detectFormat(const QByteArray &bytes)
{
    // The first 64 KiB show it; whole lines only, so a character cut at the end cannot spoil the
    // decoding.
    const QByteArray head = bytes.left(64 * 1024);
    const qsizetype lastBreak = std::max(head.lastIndexOf('\n'), head.lastIndexOf('\r'));
    const QString text = fileText(lastBreak < 0 ? head : head.left(lastBreak + 1), true);
    const FileHead shown{firstRowFields(text), sectionTitles(text)};
    if (shown.fields.isEmpty())
        return std::nullopt;
    for (ImportFormat format : importFormats())
        if (format->recognises(shown))
            return format;
    return std::nullopt;
}

ImportResult readFuelFile(const QByteArray &bytes, ImportFormat format, const ReadOptions &options)
{
    std::optional<ImportNote> badByte;
    const QString text = fileText(bytes, format->readsCodePage936(), &badByte);
    if (badByte) {
        ImportResult refused;
        refused.refused << *badByte;
        return refused;
    }
    return format->read(text, options);
}
