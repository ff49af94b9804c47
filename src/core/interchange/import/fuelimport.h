// SPDX-License-Identifier: MIT
// Reading the fuel logs other programs write (and our own CSV) into neutral rows: kilometres,
// litres and money, one row per refuelling, with what could not be read named row by row.
// Nothing here touches the database.
#pragma once

#include "core/log/records.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QTime>

#include <optional>

// One refuelling as read from a file. Numbers are in kilometres, litres and the file's money,
// four decimals; the time is invalid when the file has none.
struct ImportedFill {
    int line = 0;    // where the row starts in the file, from 1
    QString vehicle; // the file's name for the vehicle; empty when a file holds one vehicle
    QDate date;
    QTime time;
    StoredDecimal odometerKm, litres, unitPrice, amount;
    bool full = true;
    bool missed = false; // the refuelling before this one was not recorded
    QString fuelType, station, notes;
    QString driver;   // the driver's name, as other programs keep it
    QString driverId; // the driver's identity-card number, as this program's CSV keeps it

    friend bool operator==(const ImportedFill &, const ImportedFill &) = default;
};
Q_DECLARE_TYPEINFO(ImportedFill, Q_RELOCATABLE_TYPE);

// A format is its reader (core/fuelfilereader.h).
class FuelFileReader;
using ImportFormat = const FuelFileReader *;

// Every format, in the order a chooser lists them.
QList<ImportFormat> importFormats();
// A stable lower-case name for the command line: fuelly, fuelly-app, acar, spritmonitor, drivvo,
// lubelogger, fuellog, fuelio, velmora.
QString formatName(ImportFormat format);
std::optional<ImportFormat> formatFromName(const QString &name);
// What the user is shown.
QString formatTitle(ImportFormat format);

// The format a file's first bytes show (header row, section title, separator); empty when none.
std::optional<ImportFormat> detectFormat(const QByteArray &bytes);

// A row number with what was found there; line 0 speaks of the whole file.
struct ImportNote {
    int line = 0;
    QString text;

    friend bool operator==(const ImportNote &, const ImportNote &) = default;
};

// What a file says of one of its vehicles; a vehicle the import registers takes it.
struct VehicleDescription {
    QString makeAndModel, year, vin, plate, notes;

    friend bool operator==(const VehicleDescription &, const VehicleDescription &) = default;
};

struct ImportResult {
    QList<ImportedFill> fills; // in file order
    int notFuel = 0;           // services, expenses, trips and the like, skipped
    QList<ImportNote> refused; // rows that cannot be read, with the reason
    QList<ImportNote> warnings;
    QMap<QString, VehicleDescription> vehicles; // by the file's name for the vehicle, as in ImportedFill
};

// The units of a file that does not say them, as the user declares them.
enum class ImportUnits { KilometresLitres, MilesUsGallons, MilesUkGallons };
// In the order a chooser lists them.
QList<ImportUnits> importUnits();
// For the command line: km-l, mi-usgal, mi-ukgal.
QString unitsName(ImportUnits units);
std::optional<ImportUnits> unitsFromName(const QString &name);
// What the user is shown: "公里、升" and the like.
QString unitsTitle(ImportUnits units);
// Whether files of the format carry no units, so the user is asked for them.
bool formatNeedsUnits(ImportFormat format);

struct ReadOptions {
    // For a format whose files carry no units; empty: kilometres and litres unless a column's name
    // says otherwise.
    std::optional<ImportUnits> units;
};

// The largest file read for an import: decades of a large fleet's refuellings fit many times over.
inline constexpr qint64 MaxImportBytes = 256LL * 1024 * 1024;
// A file to import, whole (at most MaxImportBytes). Throws AppError naming the file and the reason.
QByteArray readImportFile(const QString &path);

// Reads a whole file as the given format. Bad content never throws: it is refused row by row, and
// a file that is not of that format at all gives one refusal saying so.
ImportResult readFuelFile(const QByteArray &bytes, ImportFormat format, const ReadOptions &options = {});
