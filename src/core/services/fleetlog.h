// SPDX-License-Identifier: MIT
// The log's one door: every window and the command line read and change the data through this.
// Each action opens its own connection and transaction, asks the rules what they need, and says
// what it changed through the notifier once it is committed. Settings are read once, when the
// door is made.
#pragma once

#include "core/base/appsettings.h"
#include "core/storage/backups.h"
#include "core/services/changenotifier.h"
#include "core/storage/database.h"
#include "core/log/driverreport.h"
#include "core/log/fleetsummary.h"
#include "core/interchange/import/fuelimportplan.h"
#include "core/log/fuellog.h"
#include "core/log/monthlylitres.h"
#include "core/log/records.h"
#include "core/log/reminders.h"
#include "core/base/result.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

using DayRange = std::pair<QDate, QDate>;

// A vehicle's listing: the log worked out from its records, and its norm when it has one.
struct VehicleLog {
    FuelLog log;
    std::optional<ConsumptionNorm> norm;
};

class FleetLog {
public:
    // Who works through the door. A window's door acts for the program user who logged in, and
    // may do nothing a right covers before a login; the command line's acts as the operating-system
    // user whose database file it is, whom no right limits: the file's permissions guard it.
    enum class Actor { LoggedInUser, DatabaseOwner };

    // The database velmora.ini names, or the one given; the settings as read now.
    explicit FleetLog(Database database = {}, AppSettings settings = AppSettings::load());
    explicit FleetLog(Actor actor, Database database = {}, AppSettings settings = AppSettings::load());
    FleetLog(const FleetLog &) = delete;
    FleetLog &operator=(const FleetLog &) = delete;

    const AppSettings &settings() const { return m_settings; }
    ChangeNotifier &changes() { return m_changes; }
    bool onServer() const { return m_database.settings().onServer(); }
    // Where the log is, for messages: the SQLite file (or, on a server, its default file name).
    QString location() const { return m_database.path(); }
    // Why no connection can be made (an unusable [database] section, a missing file); empty when
    // one can be tried.
    QString unreachable() const;

    // What the one the door acts for may do. An action it lacks the right for is refused with
    // lackingRightMessage(): a Result's refusal (Refusal::Why::NotPermitted), or an AppError
    // from an action that gives no Result.
    Rights granted() const { return m_granted; }
    bool permits(Right right) const { return m_granted.has(right); }
    Result<void> allowed(Right right) const;
    // For what the windows do with what they read (reports, printouts, files): throws AppError.
    void requireRight(Right right) const;

    // Vehicles.
    QList<Vehicle> vehicles() const;
    int vehicleCount() const;
    std::optional<Vehicle> vehicle(const QString &plate) const;
    std::optional<Photo> vehiclePhoto(const QString &plate) const;
    // The new vehicle's ID; refused by the register's checks (the field at fault named).
    Result<qint64> addVehicle(const Vehicle &vehicle, const std::optional<Photo> &photo);
    // True when written; false when it is no longer registered.
    Result<bool> changeVehicle(const Vehicle &vehicle, const std::optional<Photo> &photo);
    // The vehicles not retired, in register order: what lists to pick a vehicle from show.
    QList<Vehicle> vehiclesInService() const;
    // Retiring (停用) keeps the records and takes the vehicles with those IDs out of the lists;
    // restoring brings them back. How many changed: one already so is left as it is.
    Result<int> retireVehicles(const QList<qint64> &ids, QDate day = QDate::currentDate());
    Result<int> restoreVehicles(const QList<qint64> &ids);
    bool vehicleHasRecords(const QString &plate) const;
    // Deletes the vehicle with that ID and its photo, refused for one that has records.
    Result<void> removeVehicle(qint64 id);

    // Drivers.
    QList<Driver> drivers() const;
    std::optional<Driver> driver(const QString &identityCard) const;
    std::optional<Photo> driverPhoto(const QString &identityCard) const;
    DriverNames driverNames() const;
    Result<qint64> addDriver(const Driver &driver, const std::optional<Photo> &photo);
    Result<bool> changeDriver(const Driver &driver, const std::optional<Photo> &photo);
    QList<Driver> driversInService() const;
    Result<int> retireDrivers(const QList<qint64> &ids, QDate day = QDate::currentDate());
    Result<int> restoreDrivers(const QList<qint64> &ids);
    bool driverHasRecords(const QString &identityCard) const;
    Result<void> removeDriver(qint64 id);

    // Petrol stations.
    QList<PetrolStation> stations() const;
    // The new station's ID.
    qint64 addStation(const QString &name);
    void removeStation(const QString &name);

    // The fuel log.
    QList<FuelRecord> records(const QString &plate, std::optional<DayRange> days = std::nullopt) const;
    // The registered vehicle's norm with the tolerance of the settings; none without one.
    std::optional<ConsumptionNorm> norm(const QString &plate) const;
    // The vehicle's listing of those days, or of its whole history.
    VehicleLog vehicleLog(const QString &plate, std::optional<DayRange> days = std::nullopt) const;
    // The records the listing was worked out from come with it (vehicleLog().log.records).
    MonthlyLitres monthlyLitres(const QString &plate, QDate today) const;
    std::optional<FuelRecord> record(qint64 id) const;
    Result<qint64> addRecord(const FuelRecord &record, QDate today = QDate::currentDate());
    // `checked` is what the checks look at (the values the dialog shows), `changed` what is
    // written over `original`.
    Result<void> changeRecord(const FuelRecord &original, const FuelRecord &changed, const FuelRecord &checked);
    void removeRecord(qint64 id);
    // What an edit stores: each field the user changed (the boxes show something other than they
    // did right after loading) takes the new value; every other field keeps what was stored, even
    // a value the boxes could not show (a mark "否 ", a fuel type not in the list).
    static FuelRecord mergeEdits(const FuelRecord &stored, const FuelRecord &shownAtLoad, const FuelRecord &shownNow);

    // Imports: what a vehicle's log already holds, the plan against it without writing, and the
    // import itself (all or nothing; a cancel through `progress` leaves the log as it was).
    VehicleHistory history(const QString &plate) const;
    ImportPlan planImport(const ImportResult &read, const PlateChoice &plates, QDate today,
                          const DriverNames &drivers) const;
    using Progress = std::function<bool(qsizetype done, qsizetype total)>;
    std::optional<ImportPlan> importFills(const ImportResult &read, const PlateChoice &plates, QDate today,
                              const Progress &progress, const DriverNames &drivers);

    // The driver report over the days (of one vehicle, or of all when `plate` is empty).
    std::vector<DriverFigures> driverReport(const QString &plate, QDate from, QDate to) const;
    // The registered vehicles (or the one with `plate`) with their whole history.
    QList<VehicleRecords> vehicleRecords(const QString &plate = {}) const;
    // Each registered vehicle that is `wanted`, with its whole history, one at a time.
    void eachVehicle(const std::function<bool(const Vehicle &)> &wanted,
                     const std::function<void(VehicleRecords &&)> &each) const;
    // Every vehicle's figures over the days and the days before them (of one type when given),
    // with the days' refuellings that deserve a look and nobody marked. Retired vehicles only
    // when asked for.
    enum class Retired { Left, Included };
    FleetSummary fleetSummary(Days days, const QString &type = {}, Retired retired = Retired::Left) const;
    // The flags of a vehicle's refuellings on the days (all when none), marked ones left out.
    std::vector<SuspiciousFill> vehicleFlags(const QString &plate, std::optional<DayRange> days = std::nullopt) const;
    // Keeps that the logged-in user looked at the flag; it is not counted again.
    Result<void> markReviewed(const SuspiciousFill &flag);
    // The vehicle types the register holds, each once, in register order.
    QStringList vehicleTypes() const;

    // Reminders (到期提醒): what of the vehicles and drivers in service is overdue or comes due
    // within the settings' days or kilometres, overdue first.
    std::vector<Reminder> reminders(QDate today = QDate::currentDate()) const;
    // The reminded value renewed to `next` (a later day, a higher reading), the old one kept in the
    // record's history.
    Result<void> markDone(const Reminder &reminder, const DueValue &next);
    // The earlier values of a vehicle's or driver's due days, oldest first.
    std::vector<DueChange> dueChanges(Reminder::Owner owner, qint64 ownerId) const;

    // Users. A refusal names the column whose box the window puts the cursor in (userrules.h).
    QStringList userNames() const;
    QList<User> users() const;
    std::optional<User> user(const QString &name) const;
    // The user the typed name and password log in, as stored. An older stored form of the
    // password gives way to the hash.
    // A login that succeeds makes its user the one who works through this door until logOut(),
    // with the rights stored for it then.
    Result<User> logIn(const QString &typedName, const QString &typedPassword);
    void logOut();
    // Who is logged in, as stored; empty before a login.
    const QString &userName() const { return m_userName; }
    // The administrator at the keyboard: the first administrator's password typed again, before a
    // user is added or deleted or the log restored. Asked apart from the change it confirms, so
    // that checking a password, slow on purpose, holds up no other workstation's write.
    Result<void> confirmAdministrator(const QString &typed) const;
    // A new user of the typed name, password and level, checked; nothing is stored yet.
    Result<User> newUser(const QString &typedName, const QString &typedPassword, int level) const;
    // Stores a user newUser() gave, unless another one has that name by then.
    Result<User> addUser(const User &user);
    // The user whose password is to change, by the typed name (`listed`: a name the user list
    // shows), confirmed by the old password typed.
    Result<User> confirmUser(const QString &typedName, bool listed, const QString &typedOldPassword) const;
    Result<void> changePassword(const User &user, const QString &typedNewPassword);
    // Deletes the user listed under that name and level; the last administrator stays.
    Result<void> removeUser(const QString &name, bool listedAsAdministrator);
    // Sets the rights of the user listed under that name and level (the written flags d1 … d14).
    Result<void> saveRights(const QString &name, bool listedAsAdministrator, Rights rights);

    // Backups: a copy of the whole log to a file of this program's, and the log put back from one
    // (the log as it was kept among the backups first). Backups::Progress counts in pages or rows.
    void backUp(const QString &file, const Backups::Progress &progress = {}) const;
    Backups::Restored restore(const QString &file, const QDateTime &now);
    // The day's backup, when the day has none yet.
    Backups::Daily takeDailyBackup(const QDateTime &now, const Backups::Progress &progress) const;
    // How many sessions other than this one the server holds on the database; 0 for a file.
    int otherSessions() const;

private:
    // The stores take the database as something they may write through.
    Database &db() const { return const_cast<Database &>(m_database); }
    // The price rule's flags of the refuellings `checked` picks among those of the days.
    PriceFlags priceFlags(QDate from, QDate to, const PriceCheck::Checked &checked) const;
    // The plates of the registered vehicles that are `wanted`, each with the register's first row.
    QStringList wantedPlates(const std::function<bool(const Vehicle &)> &wanted, QMap<QString, Vehicle> &byPlate) const;
    void copyTo(const QString &file, const Backups::Progress &progress) const;

    Database m_database;
    AppSettings m_settings;
    ChangeNotifier m_changes;
    Actor m_actor = Actor::LoggedInUser;
    Rights m_granted; // of the logged-in user, or the actor's own without one
    QString m_userName;
};
