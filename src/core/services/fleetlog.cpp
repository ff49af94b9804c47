// SPDX-License-Identifier: MIT
#include "core/services/fleetlog.h"

#include "core/storage/columns.h"
#include "core/storage/databasecopy.h"
#include "core/storage/fieldmaps.h"
#include "core/storage/driverstore.h"
#include "core/storage/fuellogstore.h"
#include "core/log/fuelrecordrules.h"
#include "core/log/registerchecks.h"
#include "core/storage/stationstore.h"
#include "core/base/textforms.h"
#include "core/storage/userstore.h"
#include "core/storage/vehiclestore.h"

#include <QFileInfo>
#include <QSet>

FleetLog::FleetLog(Database database, AppSettings settings)
    : m_database(std::move(database)), m_settings(std::move(settings))
{
    // The settings read once: no connection reads velmora.ini again.
    if (m_database.followsSettings())
        m_database = Database(m_settings.database);
}

QString FleetLog::unreachable() const
{
    const DatabaseSettings where = m_database.settings();
    if (!where.problem.isEmpty())
        return where.problem;
    if (!where.onServer() && !QFileInfo(m_database.path()).isFile())
        return QStringLiteral("no database at ") + m_database.path();
    return {};
}

// Vehicles.

QList<Vehicle> FleetLog::vehicles() const
{
    return VehicleStore(db()).all();
}

int FleetLog::vehicleCount() const
{
    return VehicleStore(db()).count();
}

std::optional<Vehicle> FleetLog::vehicle(const QString &plate) const
{
    return VehicleStore(db()).find(plate);
}

std::optional<Photo> FleetLog::vehiclePhoto(const QString &plate) const
{
    return VehicleStore(db()).photo(plate);
}

namespace {

const char *vehicleField(VehicleCheck::Outcome outcome)
{
    switch (outcome) {
    case VehicleCheck::NoPlate:
        return Column::Vehicle::Plate;
    case VehicleCheck::NoType:
        return Column::Vehicle::Type;
    default:
        return nullptr;
    }
}

const char *driverField(DriverCheck::Outcome)
{
    return nullptr;
}

// Both registers save alike: the register's check, asking the register whether a key is taken,
// then the store's write. `write` adds (the new ID) or changes (whether the row was there).
template <class Store, class Record, class Check, class Field, class Write>
auto saveInRegister(Database &database, const Record &record, RegisterMode mode, Check check, Field field,
                    Write write) -> Result<decltype(write(std::declval<Store &>()))>
{
    Store store(database);
    const auto checked =
        check(record, mode, [&](const QString &key) { return store.find(key).has_value(); });
    if (!checked.ready())
        return Refusal{Refusal::Why::Rule, checked.message(), field(checked.outcome)};
    return write(store);
}

} // namespace

Result<qint64> FleetLog::addVehicle(const Vehicle &vehicle, const std::optional<Photo> &photo)
{
    const Result<qint64> added = saveInRegister<VehicleStore>(
        m_database, vehicle, RegisterMode::Add, checkVehicle, vehicleField,
        [&](VehicleStore &store) { return store.add(vehicle, photo); });
    if (added)
        m_changes.tell(ChangeNotifier::What::Vehicles);
    return added;
}

Result<bool> FleetLog::changeVehicle(const Vehicle &vehicle, const std::optional<Photo> &photo)
{
    const Result<bool> changed = saveInRegister<VehicleStore>(
        m_database, vehicle, RegisterMode::Edit, checkVehicle, vehicleField,
        [&](VehicleStore &store) { return store.change(vehicle, photo); });
    if (changed && *changed)
        m_changes.tell(ChangeNotifier::What::Vehicles);
    return changed;
}

// Drivers.

QList<Driver> FleetLog::drivers() const
{
    return DriverStore(db()).all();
}

std::optional<Driver> FleetLog::driver(const QString &identityCard) const
{
    return DriverStore(db()).find(identityCard);
}

std::optional<Photo> FleetLog::driverPhoto(const QString &identityCard) const
{
    return DriverStore(db()).photo(identityCard);
}

DriverNames FleetLog::driverNames() const
{
    return driverNamesOf(drivers());
}

Result<qint64> FleetLog::addDriver(const Driver &driver, const std::optional<Photo> &photo)
{
    const Result<qint64> added =
        saveInRegister<DriverStore>(m_database, driver, RegisterMode::Add, checkDriver, driverField,
                                    [&](DriverStore &store) { return store.add(driver, photo); });
    if (added)
        m_changes.tell(ChangeNotifier::What::Drivers);
    return added;
}

Result<bool> FleetLog::changeDriver(const Driver &driver, const std::optional<Photo> &photo)
{
    const Result<bool> changed =
        saveInRegister<DriverStore>(m_database, driver, RegisterMode::Edit, checkDriver, driverField,
                                    [&](DriverStore &store) { return store.change(driver, photo); });
    if (changed && *changed)
        m_changes.tell(ChangeNotifier::What::Drivers);
    return changed;
}

// Petrol stations.

QList<PetrolStation> FleetLog::stations() const
{
    return StationStore(db()).all();
}

qint64 FleetLog::addStation(const QString &name)
{
    const qint64 id = StationStore(m_database).add(name);
    m_changes.tell(ChangeNotifier::What::Stations);
    return id;
}

void FleetLog::removeStation(const QString &name)
{
    StationStore(m_database).remove(name);
    m_changes.tell(ChangeNotifier::What::Stations);
}

// The fuel log.

QList<FuelRecord> FleetLog::records(const QString &plate, std::optional<DayRange> days) const
{
    const FuelLogStore store(db());
    return days ? store.records(plate, days->first, days->second) : store.records(plate);
}

std::optional<ConsumptionNorm> FleetLog::norm(const QString &plate) const
{
    if (const auto v = vehicle(plate); v && v->norm && v->norm->raw() > 0)
        return ConsumptionNorm{v->norm->toDouble(), m_settings.normTolerancePercent};
    return std::nullopt;
}

VehicleLog FleetLog::vehicleLog(const QString &plate, std::optional<DayRange> days) const
{
    const FuelLogStore store(db());
    VehicleLog out;
    out.norm = norm(plate);
    const QList<FuelRecord> listed = days ? store.records(plate, days->first, days->second) : store.records(plate);
    out.log = computeFuelLog(listed, days ? store.listingStart(plate, listed) : ListingStart::VehicleFirstRecord);
    return out;
}

MonthlyLitres FleetLog::monthlyLitres(const QString &plate, QDate today) const
{
    const TwelveMonths months = twelveMonthsTo(today);
    return ::monthlyLitres(
        FuelLogStore(db()).litresByMonth(plate, months.first, months.last), today);
}

std::optional<FuelRecord> FleetLog::record(qint64 id) const
{
    return FuelLogStore(db()).record(id);
}

Result<qint64> FleetLog::addRecord(const FuelRecord &record, QDate today)
{
    FuelLogStore store(m_database);
    // The check reads the vehicle's records inside the write, after its lock: a record another
    // workstation adds at the same moment is either seen or waits for this one.
    Result<void> outcome;
    const std::optional<qint64> id = store.add(record, [&] {
        outcome = checkNewRecord(store.records(record.plate), record, today);
        return outcome.ok();
    });
    if (!id)
        return outcome.refusal();
    // A station typed in the dialog joins the list with the record.
    if (!trimText(record.station).isEmpty())
        m_changes.tell(ChangeNotifier::What::Stations);
    m_changes.tellRecords(record.plate);
    return *id;
}

Result<void> FleetLog::changeRecord(const FuelRecord &original, const FuelRecord &changed, const FuelRecord &checked)
{
    FuelLogStore store(m_database);
    Result<void> check;
    const FuelLogStore::ChangeResult result = store.change(original, changed, [&] {
        check = checkChangedRecord(store.records(checked.plate), checked);
        return check.ok();
    });
    switch (result) {
    case FuelLogStore::ChangeResult::Refused:
        return check;
    case FuelLogStore::ChangeResult::Gone:
        m_changes.tellRecords(original.plate);
        return Refusal{Refusal::Why::Gone, RecordGoneMessage};
    case FuelLogStore::ChangeResult::ChangedMeanwhile:
        m_changes.tellRecords(original.plate);
        return Refusal{Refusal::Why::ChangedMeanwhile, RecordChangedMessage};
    case FuelLogStore::ChangeResult::Written:
        break;
    }
    m_changes.tellRecords(original.plate);
    if (changed.plate.compare(original.plate, Qt::CaseInsensitive) != 0)
        m_changes.tellRecords(changed.plate);
    return {};
}

void FleetLog::removeRecord(qint64 id)
{
    FuelLogStore store(m_database);
    const std::optional<FuelRecord> stored = store.record(id);
    store.remove(id);
    if (stored)
        m_changes.tellRecords(stored->plate);
}

FuelRecord FleetLog::mergeEdits(const FuelRecord &stored, const FuelRecord &shownAtLoad, const FuelRecord &shownNow)
{
    return fuelRecordFields().merged(stored, shownAtLoad, shownNow);
}

// Imports.

VehicleHistory FleetLog::history(const QString &plate) const
{
    return VehicleHistory::of(records(plate));
}

ImportPlan FleetLog::planImport(const ImportResult &read, const PlateChoice &plates, QDate today,
                                const DriverNames &drivers) const
{
    return ::planImport(
        read, plates, [&](const QString &plate) { return history(plate); }, today, drivers);
}

std::optional<ImportPlan> FleetLog::importFills(const ImportResult &read, const PlateChoice &plates, QDate today,
                                               const Progress &progress, const DriverNames &drivers)
{
    FuelLogStore store(m_database);
    const std::optional<ImportPlan> done = ::importFills(store, read, plates, today, progress, drivers);
    if (!done || done->records.isEmpty())
        return done;
    const ChangeNotifier::Batch batch(m_changes);
    m_changes.tell(ChangeNotifier::What::Vehicles);
    m_changes.tell(ChangeNotifier::What::Stations);
    for (const FuelRecord &r : done->records)
        m_changes.tellRecords(r.plate);
    return done;
}

// Reports.

QList<VehicleRecords> FleetLog::vehicleRecords(const QString &plate) const
{
    const FuelLogStore store(db());
    QList<VehicleRecords> out;
    QSet<QString> seen;
    for (const Vehicle &v : vehicles()) {
        const QString shown = trimText(v.plate);
        if (shown.isEmpty() || seen.contains(shown.toUpper()))
            continue;
        if (!plate.isEmpty() && shown.compare(trimText(plate), Qt::CaseInsensitive) != 0)
            continue;
        seen.insert(shown.toUpper());
        VehicleRecords vehicle{shown, std::nullopt, store.records(shown), trimText(v.type)};
        if (v.norm && v.norm->raw() > 0)
            vehicle.norm = v.norm->toDouble();
        out.append(vehicle);
    }
    return out;
}

FleetSummary FleetLog::fleetSummary(Days days, const QString &type) const
{
    return computeFleetSummary(vehicleRecords(), m_settings.normTolerancePercent, days, type);
}

QStringList FleetLog::vehicleTypes() const
{
    QStringList types;
    QSet<QString> seen;
    for (const Vehicle &v : vehicles()) {
        const QString type = trimText(v.type);
        if (!type.isEmpty() && !seen.contains(matchKey(type))) {
            seen.insert(matchKey(type));
            types << type;
        }
    }
    return types;
}

std::vector<DriverFigures> FleetLog::driverReport(const QString &plate, QDate from, QDate to) const
{
    return computeDriverReport(vehicleRecords(plate), drivers(), m_settings.normTolerancePercent, from, to);
}

// Users.

QStringList FleetLog::userNames() const
{
    QStringList names;
    for (const User &user : users())
        names << user.name;
    return names;
}

QList<User> FleetLog::users() const
{
    return UserStore(db()).all();
}

std::optional<User> FleetLog::user(const QString &name) const
{
    return UserStore(db()).byName(name);
}

std::optional<User> FleetLog::firstAdministrator() const
{
    return UserStore(db()).firstAdministrator();
}

int FleetLog::administratorCount() const
{
    return UserStore(db()).administratorCount();
}

LoginAttempt FleetLog::logIn(const QString &typedName, const QString &typedPassword)
{
    LoginAttempt attempt = tryLogin(db(), typedName, typedPassword, m_settings.passwordKey);
    if (attempt.outcome == LoginAttempt::LoggedIn)
        m_userName = attempt.name;
    return attempt;
}

User FleetLog::addUser(User user)
{
    User added = UserStore(m_database).add(std::move(user));
    m_changes.tell(ChangeNotifier::What::Users);
    return added;
}

bool FleetLog::removeUser(const User &user)
{
    const bool removed = UserStore(m_database).remove(user);
    if (removed)
        m_changes.tell(ChangeNotifier::What::Users);
    return removed;
}

bool FleetLog::savePassword(const User &user)
{
    const bool saved = UserStore(m_database).savePassword(user);
    if (saved)
        m_changes.tell(ChangeNotifier::What::Users);
    return saved;
}

bool FleetLog::saveRights(const User &user)
{
    const bool saved = UserStore(m_database).saveRights(user);
    if (saved)
        m_changes.tell(ChangeNotifier::What::Users);
    return saved;
}

// Backups.

void FleetLog::backUp(const QString &file, const Backups::Progress &progress) const
{
    // What a killed backup or restore left among the backups goes with the next one of either.
    Backups::removeLeftovers(m_settings.backupFolder);
    copyTo(file, progress);
}

void FleetLog::copyTo(const QString &file, const Backups::Progress &progress) const
{
    if (!onServer()) {
        Backups::copyDatabase(m_database.path(), file, progress);
        return;
    }
    // A shared database's rows go to a file of this program's, like any backup.
    DatabaseCopy::backUp(m_database, file, [&](qint64 done, qint64 total) {
        if (!progress)
            return true;
        const double scale = total > 1000000 ? double(total) / 1000000 : 1;
        return progress(int(double(done) / scale), int(double(total) / scale));
    });
}

Backups::Restored FleetLog::restore(const QString &file, const QDateTime &now)
{
    Backups::removeLeftovers(m_settings.backupFolder);
    const Backups::Restored restored =
        onServer() ? Backups::Restored{DatabaseCopy::restore(file, m_database, m_settings.backupFolder, now), {}, {}}
                   : Backups::restore(file, m_database.path(), m_settings.backupFolder, now);
    m_changes.tellReplaced();
    return restored;
}

Backups::Daily FleetLog::takeDailyBackup(const QDateTime &now, const Backups::Progress &progress) const
{
    return Backups::takeDaily([this](const QString &target, const Backups::Progress &step) { copyTo(target, step); },
                              m_settings.backupFolder, m_settings.backupKeepDays, now, progress);
}

int FleetLog::otherSessions() const
{
    return otherServerSessions(m_database);
}
