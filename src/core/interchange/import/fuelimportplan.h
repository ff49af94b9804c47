// SPDX-License-Identifier: MIT
// Turning the rows read from a file into records of the log: which vehicle each goes to, which
// are already there, which the log's rules refuse; and adding them all in one go.
#pragma once

#include "core/interchange/import/fuelimport.h"
#include "core/log/records.h"

#include <QDate>
#include <QMap>
#include <QSet>
#include <QString>

#include <functional>

class FuelLogStore;

// What a vehicle's log already holds, as far as an import asks.
struct VehicleHistory {
    StoredDecimal highestReading;
    QDate latestDay;
    QSet<QPair<QDate, qint64>> readings; // day and odometer × 10000 of every record
    QDate retired;                        // the vehicle's retirement day; invalid while it serves

    static VehicleHistory of(const QList<FuelRecord> &records);
};

struct ImportPlan {
    QList<FuelRecord> records; // to add, in this order
    int duplicates = 0;        // already in the log, or twice in the file
    int notFuel = 0;
    QList<ImportNote> refused; // by the reader and by the log's rules, in line order
    QList<ImportNote> warnings;
};

// The file's vehicle names (empty: a file of one vehicle) and the plate each goes to.
using PlateChoice = QMap<QString, QString>;

// The driver register by name (trimmed, ASCII letters in lower case): the identity-card number of
// the first driver registered under each name.
using DriverNames = QMap<QString, QString>;
DriverNames driverNamesOf(const QList<Driver> &drivers);

// Each vehicle's rows in order of day and reading; a row already in the log (same plate, day and
// reading) or earlier in the file is a duplicate; a row dated after `today`, before the vehicle's
// latest record, or with a reading below one before it is refused, as the record dialog would;
// every row of a retired vehicle is refused.
// A driver named in the file is recorded when `drivers` knows the name, else none is.
ImportPlan planImport(const ImportResult &read, const PlateChoice &plates,
                      const std::function<VehicleHistory(const QString &plate)> &history, QDate today,
                      const DriverNames &drivers = {});

// The vehicles the file describes, as registered under the plates chosen for them (by plate in
// upper case): make and model, VIN as the chassis number, year and notes among the remarks.
QMap<QString, Vehicle> describedVehicles(const ImportResult &read, const PlateChoice &plates);

// Plans against the log as it is inside one transaction and adds every planned record (and the
// vehicles and stations they name that are not registered yet): all or nothing. The plan that was
// carried out; none after a cancel through `progress`, which leaves the log as it was.
std::optional<ImportPlan> importFills(FuelLogStore &store, const ImportResult &read, const PlateChoice &plates, QDate today,
                          const std::function<bool(qsizetype done, qsizetype total)> &progress = {}, const DriverNames &drivers = {});

// The summary shown, printed and saved at the end: counts, then every refusal and warning.
QString importSummary(const ImportPlan &plan, bool dryRun = false);
