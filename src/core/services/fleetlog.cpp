// SPDX-License-Identifier: MIT
#include "core/services/fleetlog.h"

#include "core/storage/databasecopy.h"
#include "core/storage/fieldmaps.h"
#include "core/storage/driverstore.h"
#include "core/storage/duestore.h"
#include "core/storage/fuellogstore.h"
#include "core/storage/reviewstore.h"
#include "core/log/fuelrecordrules.h"
#include "core/log/registerchecks.h"
#include "core/storage/stationstore.h"
#include "core/base/textforms.h"
#include "core/storage/userstore.h"
#include "core/storage/vehiclestore.h"
#include "core/services/userrules.h"
#include "core/base/passwords.h"

#include <QFileInfo>
#include <QSet>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>

FleetLog::FleetLog(Database database, AppSettings settings)
    : FleetLog(Actor::LoggedInUser, std::move(database), std::move(settings))
{}

// When the database follows the settings, it is rebuilt from the settings read here. logOut() then
// sets the starting rights from the actor: all of them for DatabaseOwner, none otherwise, until
// logIn().
FleetLog::FleetLog(Actor actor, Database database, AppSettings settings)
    : m_database(std::move(database)), m_settings(std::move(settings)), m_actor(actor)
{
    // The settings read once: no connection reads velmora.ini again.
    if (m_database.followsSettings())
        m_database = Database(m_settings.database);
    logOut();
}

// Returns a result instead of throwing, unlike requireRight(). The test is the same, but a missing
// right gives a NotPermitted refusal carrying that right's message rather than an AppError.
Result<void> FleetLog::allowed(Right right) const
{
    if (permits(right))
        return {};
    return Refusal{Refusal::Why::NotPermitted, lackingRightMessage(right)};
}

void FleetLog::requireRight(Right right) const
{
    if (!permits(right))
        throw AppError(lackingRightMessage(right));
}

// Empty text means nothing stands in the way. A problem noted in the settings comes first. Then,
// for a database kept in a file, a path that is not an existing file. A server database is not
// contacted here.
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

// What tells one register from the other at the door: its check and the change it tells.
template <typename Record>
struct Register {
    // The register's rule, given the record, the mode and a lookup that tells whether a key is
    // already taken.
    Result<void> (*check)(const Record &, RegisterMode, const KeyLookup &);
    ChangeNotifier::What changed;
};

// Only Vehicle and Driver have a check and a change to tell, through the two specialisations
// below.
template <typename Record>
constexpr Register<Record> RegisterOf{};
template <>
constexpr Register<Vehicle> RegisterOf<Vehicle>{&checkVehicle, ChangeNotifier::What::Vehicles};
template <>
constexpr Register<Driver> RegisterOf<Driver>{&checkDriver, ChangeNotifier::What::Drivers};

// Both registers save alike: the register's check, asking the register whether a key is taken,
// then the store's write. `write` adds (the new ID, always told) or changes (whether the row was
// there: told only then).
template <typename Record, typename Write>
auto saveInRegister(Database &database, ChangeNotifier &changes, const Record &record, RegisterMode mode,
                    Write write) -> Result<decltype(write(std::declval<RegisterStore<Record> &>()))>
{
    // The key lookup and the later write both go through this one store.
    RegisterStore<Record> store(database);
    const Result<void> checked =
        RegisterOf<Record>.check(record, mode, [&](const QString &key) { return store.find(key).has_value(); });
    if (!checked)
        return checked.refusal();
    const auto written = write(store);
    if (mode == RegisterMode::Add || written)
        changes.tell(RegisterOf<Record>.changed);
    return written;
}

template <typename Record>
Result<qint64> addToRegister(Database &database, ChangeNotifier &changes, const Record &record,
                             const std::optional<Photo> &photo)
{
    return saveInRegister(database, changes, record, RegisterMode::Add,
                          [&](RegisterStore<Record> &store) { return store.add(record, photo); });
}

template <typename Record>
Result<bool> changeInRegister(Database &database, ChangeNotifier &changes, const Record &record,
                              const std::optional<Photo> &photo)
{
    return saveInRegister(database, changes, record, RegisterMode::Edit,
                          [&](RegisterStore<Record> &store) { return store.change(record, photo); });
}

template <typename Record>
QList<Record> inService(QList<Record> records)
{
    // The list arrives by value, so the caller's list keeps every record.
    records.removeIf([](const Record &r) { return !r.inService(); });
    return records;
}

// Retires (a valid day) or restores in the register, and tells the change when there was one.
template <typename Record>
int setRetired(Database &database, ChangeNotifier &changes, const QList<qint64> &ids, QDate day)
{
    // restoreVehicles and restoreDrivers pass a null QDate as the day. The store returns how many
    // rows it changed.
    const int changed = RegisterStore<Record>(database).setRetired(ids, day);
    if (changed > 0)
        changes.tell(RegisterOf<Record>.changed);
    return changed;
}

template <typename Record>
Result<void> removeFromRegister(Database &database, ChangeNotifier &changes, qint64 id, const QString &hasRecords)
{
    // Gone is a refusal, yet it still tells the change, so views that list the removed row read
    // the register again. HasRecords tells nothing, because nothing changed.
    switch (RegisterStore<Record>(database).remove(id)) {
    case RegisterStore<Record>::Removal::HasRecords:
        return Refusal{Refusal::Why::Rule, hasRecords};
    case RegisterStore<Record>::Removal::Gone:
        changes.tell(RegisterOf<Record>.changed);
        return Refusal{Refusal::Why::Gone, QStringLiteral("该记录已被删除")};
    case RegisterStore<Record>::Removal::Removed:
        break;
    }
    changes.tell(RegisterOf<Record>.changed);
    return {};
}

} // namespace

// Each register write checks the right first. A refusal is returned before the database is
// touched.
Result<qint64> FleetLog::addVehicle(const Vehicle &vehicle, const std::optional<Photo> &photo)
{
    if (const Result<void> permitted = allowed(Right::ManageRegisters); !permitted)
        return permitted.refusal();
    return addToRegister(m_database, m_changes, vehicle, photo);
}

Result<bool> FleetLog::changeVehicle(const Vehicle &vehicle, const std::optional<Photo> &photo)
{
    if (const Result<void> permitted = allowed(Right::ManageRegisters); !permitted)
        return permitted.refusal();
    return changeInRegister(m_database, m_changes, vehicle, photo);
}

QList<Vehicle> FleetLog::vehiclesInService() const
{
    return inService(vehicles());
}

Result<int> FleetLog::retireVehicles(const QList<qint64> &ids, QDate day)
{
    if (const Result<void> permitted = allowed(Right::ManageRegisters); !permitted)
        return permitted.refusal();
    return setRetired<Vehicle>(m_database, m_changes, ids, day);
}

Result<int> FleetLog::restoreVehicles(const QList<qint64> &ids)
{
    if (const Result<void> permitted = allowed(Right::ManageRegisters); !permitted)
        return permitted.refusal();
    return setRetired<Vehicle>(m_database, m_changes, ids, {});
}

bool FleetLog::vehicleHasRecords(const QString &plate) const
{
    return VehicleStore(db()).hasRecords(plate);
}

Result<void> FleetLog::removeVehicle(qint64 id)
{
    if (const Result<void> permitted = allowed(Right::ManageRegisters); !permitted)
        return permitted.refusal();
    return removeFromRegister<Vehicle>(m_database, m_changes, id,
                                       QStringLiteral("该车辆已有加油记录，只能停用，不能删除"));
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
    if (const Result<void> permitted = allowed(Right::ManageRegisters); !permitted)
        return permitted.refusal();
    return addToRegister(m_database, m_changes, driver, photo);
}

Result<bool> FleetLog::changeDriver(const Driver &driver, const std::optional<Photo> &photo)
{
    if (const Result<void> permitted = allowed(Right::ManageRegisters); !permitted)
        return permitted.refusal();
    return changeInRegister(m_database, m_changes, driver, photo);
}

QList<Driver> FleetLog::driversInService() const
{
    return inService(drivers());
}

Result<int> FleetLog::retireDrivers(const QList<qint64> &ids, QDate day)
{
    if (const Result<void> permitted = allowed(Right::ManageRegisters); !permitted)
        return permitted.refusal();
    return setRetired<Driver>(m_database, m_changes, ids, day);
}

Result<int> FleetLog::restoreDrivers(const QList<qint64> &ids)
{
    if (const Result<void> permitted = allowed(Right::ManageRegisters); !permitted)
        return permitted.refusal();
    return setRetired<Driver>(m_database, m_changes, ids, {});
}

bool FleetLog::driverHasRecords(const QString &identityCard) const
{
    return DriverStore(db()).hasRecords(identityCard);
}

Result<void> FleetLog::removeDriver(qint64 id)
{
    if (const Result<void> permitted = allowed(Right::ManageRegisters); !permitted)
        return permitted.refusal();
    return removeFromRegister<Driver>(m_database, m_changes, id,
                                      QStringLiteral("该驾驶员已有加油记录，只能停用，不能删除"));
}

// Petrol stations.

QList<PetrolStation> FleetLog::stations() const
{
    return StationStore(db()).all();
}

// Station changes throw AppError when the right is missing, unlike the register methods, which
// return a refusal. The change is told only after the store returns.
qint64 FleetLog::addStation(const QString &name)
{
    requireRight(Right::ManageRegisters);
    const qint64 id = StationStore(m_database).add(name);
    m_changes.tell(ChangeNotifier::What::Stations);
    return id;
}

void FleetLog::removeStation(const QString &name)
{
    requireRight(Right::ManageRegisters);
    StationStore(m_database).remove(name);
    m_changes.tell(ChangeNotifier::What::Stations);
}

// The fuel log.

QList<FuelRecord> FleetLog::records(const QString &plate, std::optional<DayRange> days) const
{
    const FuelLogStore store(db());
    // Without a range, the plate's whole history.
    return days ? store.records(plate, days->first, days->second) : store.records(plate);
}

std::optional<ConsumptionNorm> FleetLog::norm(const QString &plate) const
{
    // A norm of zero or below counts as none. The tolerance comes from the settings and is the
    // same for every vehicle.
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
    // With a range, listingStart tells computeFuelLog how the listing's first record stands to the
    // vehicle's earlier ones. The whole history starts at the vehicle's first record.
    out.log = computeFuelLog(listed, days ? store.listingStart(plate, listed) : ListingStart::VehicleFirstRecord);
    return out;
}

MonthlyLitres FleetLog::monthlyLitres(const QString &plate, QDate today) const
{
    // The store sums litres by month between the first and last day that twelveMonthsTo gives;
    // ::monthlyLitres lays those sums out by month.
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
    if (const Result<void> permitted = allowed(Right::EnterRecords); !permitted)
        return permitted.refusal();
    FuelLogStore store(m_database);
    // The check reads the vehicle's records inside the write, after its lock: a record another
    // workstation adds at the same moment is either seen or waits for this one.
    Result<void> outcome;
    // The check's outcome is kept outside the callback. When no id comes back, the method answers
    // with that outcome's refusal.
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

// The store writes `changed` in place of `original` and can answer Gone or ChangedMeanwhile. The
// rules judge `checked` against the current records of that record's plate.
Result<void> FleetLog::changeRecord(const FuelRecord &original, const FuelRecord &changed, const FuelRecord &checked)
{
    if (const Result<void> permitted = allowed(Right::ChangeRecords); !permitted)
        return permitted.refusal();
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
        // Gone and ChangedMeanwhile still tell the plate, so views read again the row another
        // workstation changed.
        m_changes.tellRecords(original.plate);
        return Refusal{Refusal::Why::Gone, RecordGoneMessage};
    case FuelLogStore::ChangeResult::ChangedMeanwhile:
        m_changes.tellRecords(original.plate);
        return Refusal{Refusal::Why::ChangedMeanwhile, RecordChangedMessage};
    case FuelLogStore::ChangeResult::Written:
        break;
    }
    m_changes.tellRecords(original.plate);
    // A record moved to another plate changes both vehicles' logs. Plates compare without case, so
    // a change of case alone is told once.
    if (changed.plate.compare(original.plate, Qt::CaseInsensitive) != 0)
        m_changes.tellRecords(changed.plate);
    return {};
}

void FleetLog::removeRecord(qint64 id)
{
    requireRight(Right::ChangeRecords);
    FuelLogStore store(m_database);
    // The record is read before it is removed, so that its plate is known for the notice. A record
    // already gone tells nothing.
    const std::optional<FuelRecord> stored = store.record(id);
    store.remove(id);
    if (stored)
        m_changes.tellRecords(stored->plate);
}

FuelRecord FleetLog::mergeEdits(const FuelRecord &stored, const FuelRecord &shownAtLoad, const FuelRecord &shownNow)
{
    // The field map merges three versions of the record: as stored now, as shown when the dialog
    // loaded it, and as shown now.
    return fuelRecordFields().merged(stored, shownAtLoad, shownNow);
}

// Imports.

VehicleHistory FleetLog::history(const QString &plate) const
{
    // The register's retirement day is added to the history; a plate without a register row keeps
    // the history's own value.
    VehicleHistory h = VehicleHistory::of(records(plate));
    if (const std::optional<Vehicle> registered = vehicle(plate))
        h.retired = registered->retired;
    return h;
}

ImportPlan FleetLog::planImport(const ImportResult &read, const PlateChoice &plates, QDate today,
                                const DriverNames &drivers) const
{
    // The planner reaches histories only through this lambda, and each call reads that plate's
    // records afresh.
    return ::planImport(
        read, plates, [&](const QString &plate) { return history(plate); }, today, drivers);
}

std::optional<ImportPlan> FleetLog::importFills(const ImportResult &read, const PlateChoice &plates, QDate today,
                                               const Progress &progress, const DriverNames &drivers)
{
    requireRight(Right::ImportRecords);
    FuelLogStore store(m_database);
    const std::optional<ImportPlan> done = ::importFills(store, read, plates, today, progress, drivers);
    // No plan, or an import that wrote no record, tells nothing.
    if (!done || done->records.isEmpty())
        return done;
    // The batch gathers the notices: Vehicles and Stations once each, and each plate once however
    // many records it got. They are emitted when the batch goes out of scope at the return.
    const ChangeNotifier::Batch batch(m_changes);
    m_changes.tell(ChangeNotifier::What::Vehicles);
    m_changes.tell(ChangeNotifier::What::Stations);
    for (const FuelRecord &r : done->records)
        m_changes.tellRecords(r.plate);
    return done;
}

// Reports.

QStringList FleetLog::wantedPlates(const std::function<bool(const Vehicle &)> &wanted,
                                   QMap<QString, Vehicle> &byPlate) const
{
    // The register's first row of each plate gives its type and norm.
    QStringList plates;
    QSet<QString> seen;
    // Plates are trimmed and matched without case. The first register row of a plate decides: a
    // later row with the same plate is skipped before `wanted` sees it, even when the first row
    // was not wanted.
    for (const Vehicle &v : vehicles()) {
        const QString shown = trimText(v.plate);
        if (shown.isEmpty() || seen.contains(shown.toUpper()))
            continue;
        seen.insert(shown.toUpper());
        if (!wanted(v))
            continue;
        plates << shown;
        byPlate.insert(shown, v);
    }
    return plates;
}

namespace {

VehicleRecords vehicleRecordsOf(const QString &plate, const Vehicle &v, QList<FuelRecord> &&records)
{
    // The records are moved in. The type is trimmed and the tank kept as stored; a norm of zero or
    // below is left unset.
    VehicleRecords vehicle{plate, std::nullopt, std::move(records), trimText(v.type), v.tank};
    if (v.norm && v.norm->raw() > 0)
        vehicle.norm = v.norm->toDouble();
    return vehicle;
}

} // namespace

void FleetLog::eachVehicle(const std::function<bool(const Vehicle &)> &wanted,
                           const std::function<void(VehicleRecords &&)> &each) const
{
    QMap<QString, Vehicle> byPlate;
    const QStringList plates = wantedPlates(wanted, byPlate);
    FuelLogStore(db()).eachHistory(plates, [&](const QString &plate, QList<FuelRecord> &&records) {
        each(vehicleRecordsOf(plate, byPlate[plate], std::move(records)));
    });
}

QList<VehicleRecords> FleetLog::vehicleRecords(const QString &plate) const
{
    QList<VehicleRecords> out;
    eachVehicle(
        [&](const Vehicle &v) {
            // An empty plate takes every vehicle. Otherwise the trimmed plates compare without
            // case.
            return plate.isEmpty() || trimText(v.plate).compare(trimText(plate), Qt::CaseInsensitive) == 0;
        },
        [&](VehicleRecords &&vehicle) { out.append(std::move(vehicle)); });
    return out;
}

namespace {

// Work done on a second thread while this one reads: reading waits on the database, the figures
// on the processor. A few pieces of work wait at most, so that only a few vehicles' records are
// held; the first failure of one is thrown again by finish(), and the rest is not done.
class Worker {
public:
    // m_thread is the last member, so the mutex, the condition and the queue are built before
    // run() starts on the new thread.
    Worker() : m_thread([this] { run(); }) {}
    ~Worker()
    {
        // Without a finish() call, work still queued is done before the join, because run() leaves
        // only when the queue is empty. A failure is not rethrown here.
        stop();
        if (m_thread.joinable())
            m_thread.join();
    }
    Worker(const Worker &) = delete;
    Worker &operator=(const Worker &) = delete;

    void post(std::function<void()> work)
    {
        std::unique_lock lock(m_mutex);
        // At most two pieces wait beside the one running. The reading thread blocks here while the
        // worker is behind, which bounds how many vehicles' records are held.
        m_changed.wait(lock, [this] { return m_waiting.size() < 2; });
        m_waiting.push_back(std::move(work));
        m_changed.notify_all();
    }
    // Once every piece of work is done.
    void finish()
    {
        stop();
        m_thread.join();
        // The failure is read only after the join, once the worker's thread can no longer write
        // it.
        if (m_failed)
            std::rethrow_exception(std::exchange(m_failed, {}));
    }

private:
    void stop()
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_changed.notify_all();
    }
    void run()
    {
        for (;;) {
            std::function<void()> work;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] { return !m_waiting.empty() || m_stopping; });
                // Empty after the wait means stopping with nothing left to do.
                if (m_waiting.empty())
                    return;
                work = std::move(m_waiting.front());
                m_waiting.pop_front();
                // Wakes a post() that is waiting for room in the queue.
                m_changed.notify_all();
            }
            // After a failure, the remaining work is still taken off the queue but dropped, so
            // post() never waits forever.
            if (m_failed)
                continue;
            try {
                work();
            } catch (...) {
                m_failed = std::current_exception();
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_waiting;
    bool m_stopping = false;
    std::exception_ptr m_failed; // only the worker's thread writes it until it ends
    std::thread m_thread;
};

} // namespace

FleetSummary FleetLog::fleetSummary(Days days, const QString &type, Retired retired) const
{
    // Types compare by matchKey; an empty type takes every vehicle.
    const QString wantedType = matchKey(type);
    const ReviewedFlags reviewed = ReviewStore(db()).reviewed();
    FleetSummaryBuilder summary(days, m_settings.normTolerancePercent, m_settings.checks, reviewed);
    QMap<QString, Vehicle> byPlate;
    const QStringList plates = wantedPlates(
        [&](const Vehicle &v) {
            return (wantedType.isEmpty() || matchKey(v.type) == wantedType)
                   && (retired == Retired::Included || v.inService());
        },
        byPlate);
    // The price rule compares every vehicle's prices: those of the histories read on the way, the
    // others' afterwards. The summary is worked out on the worker's thread alone, a vehicle while
    // the next is read.
    const int around = std::max(0, m_settings.checks.priceDays);
    // A negative priceDays counts as zero. The day range given to eachHistory is the report's
    // range widened by `around` days on each side.
    std::vector<PricedFill> others;
    {
        Worker worker;
        // Moves the gathered prices into one piece of work and leaves `others` empty. Prices are
        // sent in batches of 4096, so this thread holds at most one batch.
        const auto postOthers = [&] {
            worker.post([&summary, fills = std::exchange(others, {})] {
                for (const PricedFill &fill : fills)
                    summary.addPrice(fill);
            });
        };
        FuelLogStore(db()).eachHistory(
            plates,
            [&](const QString &plate, QList<FuelRecord> &&records) {
                // The records are moved into the work, together with a copy of the register row.
                // Only `summary` is shared, and nothing but the worker touches it until finish()
                // has joined.
                worker.post([&summary, vehicle = vehicleRecordsOf(plate, byPlate[plate], std::move(records))] {
                    summary.addVehicle(vehicle);
                });
            },
            days.from.addDays(-around), days.to.addDays(around),
            [&](PricedFill &&fill) {
                others.push_back(std::move(fill));
                if (others.size() == 4096)
                    postOthers();
            });
        // Sends the last, partial batch. finish() then waits for all the work and rethrows the
        // first failure. The worker's scope ends before summary.finish() is read.
        postOthers();
        worker.finish();
    }
    return summary.finish();
}

std::vector<SuspiciousFill> FleetLog::vehicleFlags(const QString &plate, std::optional<DayRange> days) const
{
    // Records of a plate the register lacks (imported, say) are looked at too, without a tank.
    VehicleRecords vehicle{plate, std::nullopt, records(plate), {}, {}};
    if (const std::optional<Vehicle> registered = this->vehicle(plate))
        vehicle.tank = registered->tank;
    std::vector<SuspiciousFill> flags;
    // Without a range every record is wanted. With one, a record without a valid date is left out.
    const auto wanted = [&days](const FuelRecord &r) {
        return !days || (r.date.isValid() && r.date >= days->first && r.date <= days->second);
    };
    // The prices around the vehicle's own refuellings on those days.
    QDate first, last;
    // The ids of the wanted records choose which refuellings the PriceCheck judges. first and last
    // bound the days whose prices are read.
    QSet<qint64> ids;
    for (const FuelRecord &r : vehicle.records) {
        if (!wanted(r))
            continue;
        ids.insert(r.id);
        if (r.date.isValid()) {
            first = first.isValid() ? std::min(first, r.date) : r.date;
            last = last.isValid() ? std::max(last, r.date) : r.date;
        }
    }
    // Returns no flags when no wanted record has a valid date; no rule is run then.
    if (!first.isValid())
        return flags;
    const PriceFlags prices = priceFlags(first, last, [&ids](const PricedFill &f) { return ids.contains(f.recordId); });
    const ReviewedFlags reviewed = ReviewStore(db()).reviewed();
    // Flags a user has marked are dropped by record and rule, so a record with two flags keeps the
    // one not yet marked.
    for (SuspiciousFill &flag : suspiciousFills(vehicle, prices, m_settings.checks, wanted))
        if (!reviewed.contains({flag.recordId, flag.rule}))
            flags.push_back(std::move(flag));
    return flags;
}

PriceFlags FleetLog::priceFlags(QDate from, QDate to, const PriceCheck::Checked &checked) const
{
    // A negative priceDays counts as zero. Prices are read from `around` days before `from` to
    // `around` days after `to`, so a refuelling at either edge still has its full window of days.
    const int around = std::max(0, m_settings.checks.priceDays);
    PriceCheck check(around, m_settings.checks.pricePercent, checked);
    ReviewStore(db()).eachPrice(from.addDays(-around), to.addDays(around),
                                [&check](PricedFill &&fill) { check.add(std::move(fill)); });
    return check.finish();
}

Result<void> FleetLog::markReviewed(const SuspiciousFill &flag)
{
    // Marking needs a logged-in user, whose name is stored with the mark; no right is checked. The
    // plate is told so that its views drop the flag.
    if (m_userName.isEmpty())
        return Refusal{Refusal::Why::Rule, QStringLiteral("请先登录，再标记已核查")};
    ReviewStore(db()).markReviewed(flag.recordId, flag.rule, m_userName, QDateTime::currentDateTime());
    m_changes.tellRecords(flag.plate);
    return {};
}

std::vector<Reminder> FleetLog::reminders(QDate today) const
{
    const QList<Vehicle> vehicles = vehiclesInService();
    // Only vehicles with a distance due have their latest reading looked up, all in one query.
    QStringList byDistance;
    for (const Vehicle &v : vehicles)
        if (v.serviceDueKm)
            byDistance << v.plate;
    const QHash<QString, FixedDecimal> readings = DueStore(db()).latestReadings(byDistance);
    std::vector<Reminder> out;
    const auto take = [&out](std::vector<Reminder> &&more) {
        out.insert(out.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    };
    for (const Vehicle &v : vehicles) {
        const auto reading = readings.find(v.plate);
        // A vehicle without a reading gets an empty StoredDecimal.
        take(vehicleReminders(v, reading == readings.end() ? StoredDecimal() : StoredDecimal(*reading), today,
                              m_settings.reminders));
    }
    for (const Driver &d : driversInService())
        take(driverReminders(d, today, m_settings.reminders));
    sortReminders(out);
    return out;
}

Result<void> FleetLog::markDone(const Reminder &reminder, const DueValue &next)
{
    if (const Result<void> permitted = allowed(Right::ManageRegisters); !permitted)
        return permitted.refusal();
    // `before` holds the due value the reminder showed: its km for a distance reminder, its day
    // otherwise. The new value must be given and lie beyond it. Example: due at 20000 km, a next
    // value of 20000 is refused and 25000 is accepted.
    const DueValue before = reminder.byDistance() ? DueValue{{}, reminder.dueKm} : DueValue{reminder.due, {}};
    if (reminder.byDistance() ? !next.km || (before.km && *next.km <= *before.km)
                              : !next.day.isValid() || (before.day.isValid() && next.day <= before.day))
        return Refusal{Refusal::Why::Rule, reminder.byDistance()
                                               ? QStringLiteral("新的保养里程应大于原来的 %1 公里").arg(before.text())
                                               : QStringLiteral("新的到期日期应晚于原来的 %1").arg(before.text())};
    // The owner's register is told whether or not the renewal was written, so the reminder list is
    // read again in either case.
    const bool renewed = DueStore(db()).renew(reminder.ownerId, reminder.item, before, next, m_userName,
                                              QDateTime::currentDateTime());
    const bool ofVehicle = reminder.owner == Reminder::Owner::Vehicle;
    m_changes.tell(ofVehicle ? ChangeNotifier::What::Vehicles : ChangeNotifier::What::Drivers);
    if (!renewed)
        return Refusal{Refusal::Why::Gone,
                       QStringLiteral("该%1的%2已被其他工作站修改或删除，提醒将重新读取")
                           .arg(ownerText(reminder.owner), dueItemText(reminder.item))};
    return {};
}

std::vector<DueChange> FleetLog::dueChanges(Reminder::Owner owner, qint64 ownerId) const
{
    return DueStore(db()).history(owner, ownerId);
}

QStringList FleetLog::vehicleTypes() const
{
    QStringList types;
    QSet<QString> seen;
    // Types are trimmed and matched by matchKey. The first spelling is kept, in register order.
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

Result<User> FleetLog::logIn(const QString &typedName, const QString &typedPassword)
{
    UserStore users(db());
    const Result<User> user = checkLogin(
        typedName, typedPassword, [&](const QString &name) { return users.byName(name); }, m_settings.passwordKey);
    // When the stored form is not yet a hash, a successful login rewrites it as the hash of the
    // password just typed.
    if (user && !isHashedPasswordForm(user->storedPassword)) {
        // The enciphered form gives way to the hash now that the password is known.
        try {
            users.upgradePassword(*user, *storedPasswordForm(typedPassword));
        } catch (const std::runtime_error &) {
            // A database that cannot take the write keeps the old form until a later login; the
            // login itself has succeeded.
        }
    }
    // Only a successful login replaces the user's name and rights; a failed one leaves the current
    // user in place.
    if (user) {
        m_userName = user->name;
        m_granted = user->granted();
        m_changes.tellActing();
    }
    return user;
}

void FleetLog::logOut()
{
    m_userName.clear();
    // The acting change is told even when nobody was logged in, as it is at construction.
    m_granted = m_actor == Actor::DatabaseOwner ? Rights::all() : Rights{};
    m_changes.tellActing();
}

Result<void> FleetLog::confirmAdministrator(const QString &typed) const
{
    return checkAdministratorPassword(typed, UserStore(db()).firstAdministrator(), m_settings.passwordKey);
}

Result<User> FleetLog::newUser(const QString &typedName, const QString &typedPassword, int level) const
{
    return checkNewUser(typedName, typedPassword, level);
}

namespace {

// A user action's check and write in one transaction of the store: nothing is written when the
// check refuses.
template <class T>
Result<T> decided(UserStore &users, const std::function<Result<T>()> &action)
{
    // The callback's return decides the transaction: a passing result lets the write go on, a
    // refusal leaves nothing written. The result is read once the write returns.
    std::optional<Result<T>> result;
    users.write([&] {
        result = action();
        return result->ok();
    });
    return *result;
}

} // namespace

Result<User> FleetLog::addUser(const User &user)
{
    UserStore users(m_database);
    const Result<User> added = decided<User>(users, [&]() -> Result<User> {
        if (const Result<void> free = checkNameFree(users.byName(user.name)); !free)
            return free.refusal();
        // Rights are saved after the row and only when the new user has some.
        const User stored = users.add(user);
        if (stored.rights != Rights{})
            users.saveRights(stored);
        return stored;
    });
    if (added)
        m_changes.tell(ChangeNotifier::What::Users);
    return added;
}

Result<User> FleetLog::confirmUser(const QString &typedName, bool listed, const QString &typedOldPassword) const
{
    const QString name = trimText(typedName);
    // A blank name skips the lookup, and checkChosenUser refuses it as NoUserChosen.
    const Result<User> user =
        checkChosenUser(name, name.isEmpty() ? std::nullopt : UserStore(db()).byName(name), listed);
    if (!user)
        return user;
    if (const Result<void> confirmed = checkOldPassword(typedOldPassword, *user, m_settings.passwordKey); !confirmed)
        return confirmed.refusal();
    return user;
}

Result<void> FleetLog::changePassword(const User &user, const QString &typedNewPassword)
{
    // The password's stored form replaces the user's. A save that finds no row is answered as the
    // user being gone.
    const Result<QString> stored = checkReplacementPassword(typedNewPassword);
    if (!stored)
        return stored.refusal();
    User changed = user;
    changed.storedPassword = *stored;
    if (!UserStore(m_database).savePassword(changed))
        return Refusal{Refusal::Why::Gone, UserGoneMessage};
    m_changes.tell(ChangeNotifier::What::Users);
    return {};
}

Result<void> FleetLog::removeUser(const QString &name, bool listedAsAdministrator)
{
    UserStore users(m_database);
    const Result<void> removed = decided<void>(users, [&]() -> Result<void> {
        const std::optional<User> user = users.byName(name);
        // Administrators are counted only for a user listed as one, inside the same write that
        // deletes the user.
        const int administrators = listedAsAdministrator ? users.administratorCount() : 0;
        if (const Result<void> check = checkDeletion(user, listedAsAdministrator, administrators); !check)
            return check;
        if (!users.remove(*user))
            return Refusal{Refusal::Why::Gone, UserNotFoundMessage};
        return {};
    });
    if (removed)
        m_changes.tell(ChangeNotifier::What::Users);
    return removed;
}

Result<void> FleetLog::saveRights(const QString &name, bool listedAsAdministrator, Rights rights)
{
    // An administrator's are refused before the table is asked.
    if (const Result<void> check = checkRightsChange(listedAsAdministrator); !check)
        return check;
    UserStore users(m_database);
    const Result<void> saved = decided<void>(users, [&]() -> Result<void> {
        // `listed` is passed as true: the name comes from the user list, so a missing row is
        // reported as UserGone.
        const Result<User> user = checkChosenUser(name, users.byName(name), true);
        if (!user)
            return user.refusal();
        User changed = *user;
        changed.rights = rights;
        if (!users.saveRights(changed))
            return Refusal{Refusal::Why::Gone, UserGoneMessage};
        return {};
    });
    if (saved)
        m_changes.tell(ChangeNotifier::What::Users);
    return saved;
}

// Backups.

void FleetLog::backUp(const QString &file, const Backups::Progress &progress) const
{
    requireRight(Right::Backups);
    // What a killed backup or restore left among the backups goes with the next one of either.
    Backups::removeLeftovers(m_settings.backupFolder);
    copyTo(file, progress);
}

void FleetLog::copyTo(const QString &file, const Backups::Progress &progress) const
{
    // A file database is copied as a file. A server database is copied row by row into a file of
    // this program's.
    if (!onServer()) {
        Backups::copyDatabase(m_database.path(), file, progress);
        return;
    }
    // A shared database's rows go to a file of this program's, like any backup.
    DatabaseCopy::backUp(m_database, file, [&](qint64 done, qint64 total) {
        if (!progress)
            return true;
        // Totals above a million are scaled so that both counts fit an int. Example: 3,000,000
        // done of 6,000,000 gives a scale of 6 and reports 500,000 of 1,000,000. Without a
        // progress callback the copy just goes on.
        const double scale = total > 1000000 ? double(total) / 1000000 : 1;
        return progress(int(double(done) / scale), int(double(total) / scale));
    });
}

Backups::Restored FleetLog::restore(const QString &file, const QDateTime &now)
{
    requireRight(Right::Backups);
    Backups::removeLeftovers(m_settings.backupFolder);
    // A server restore fills only the first part of Restored and leaves the rest empty. Either
    // way, every view is then told that the database was replaced.
    const Backups::Restored restored =
        onServer() ? Backups::Restored{DatabaseCopy::restore(file, m_database, m_settings.backupFolder, now), {}, {}}
                   : Backups::restore(file, m_database.path(), m_settings.backupFolder, now);
    m_changes.tellReplaced();
    return restored;
}

Backups::Daily FleetLog::takeDailyBackup(const QDateTime &now, const Backups::Progress &progress) const
{
    // The daily backup goes through copyTo, not backUp, so it checks no right and leaves leftovers
    // in place.
    return Backups::takeDaily([this](const QString &target, const Backups::Progress &step) { copyTo(target, step); },
                              m_settings.backupFolder, m_settings.backupKeepDays, now, progress);
}

int FleetLog::otherSessions() const
{
    return otherServerSessions(m_database);
}
