// SPDX-License-Identifier: MIT
// The log's door: the record checks on a vehicle's history, what each change announces, and who
// may make which change.
#include "core/services/changenotifier.h"
#include "core/services/fleetlog.h"
#include "core/base/columns.h"
#include "core/base/error.h"
#include "core/log/fuelrecordrules.h"
#include "core/services/userrules.h"
#include "support/testhome.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>

namespace {

// A fixed day, so the "after today" row and every date check are independent of the clock.
const QDate Today(2026, 5, 20);

FuelRecord recordOf(qint64 id, QDate day, qint64 km)
{
    FuelRecord r;
    r.id = id;
    r.plate = QStringLiteral("A1");
    r.date = day;
    // The reading is whole kilometres scaled to FixedDecimal's raw form. For example, km 1000
    // gives the raw value 1000 × FixedDecimal::Scale.
    r.odometer = FixedDecimal::fromRaw(km * FixedDecimal::Scale);
    return r;
}

// Three records as added: the second one's day is earlier than the first's (typed late), and one
// has no reading the program can read.
QList<FuelRecord> history()
{
    // Ids run from 1 to 4 in the order added. Their days are the 10th, 8th, 15th and 12th, and
    // their readings 1000, 900, 1500 and none.
    FuelRecord unreadable = recordOf(4, QDate(2026, 5, 12), 0);
    unreadable.odometer = std::nullopt;
    return {recordOf(1, QDate(2026, 5, 10), 1000), recordOf(2, QDate(2026, 5, 8), 900),
            recordOf(3, QDate(2026, 5, 15), 1500), unreadable};
}

QStringList told(const QList<QSignalSpy *> &spies)
{
    // The result is grouped by spy in the order given, not by the order in which the signals were
    // emitted.
    QStringList out;
    for (QSignalSpy *spy : spies)
        for (const QList<QVariant> &call : std::as_const(*spy))
            out << QString::fromLatin1(spy->signal().mid(1, spy->signal().indexOf('(') - 1))
                       + (call.isEmpty() ? QString() : u' ' + call.first().toString());
    return out;
}

// Who works through the door in a rights case.
enum class Who {
    // Logs in with the admin name and password.
    Administrator,
    Granted,    // an ordinary user with this right alone
    AllButThis, // an ordinary user with every other right
    NewUser,    // an ordinary user as added, rights untouched
    Nobody,     // a window's door before a login
    LoggedOut,  // a window's door after the administrator logged out
    CommandLine // the database file's owner
};

// A right's flag column, for fixtures written straight into the table.
QString flagColumn(Right right)
{
    // Indexes Column::User::Rights by the right's number, so Right(i) names the i-th flag column.
    return QLatin1String(Column::User::Rights[int(right)]);
}

// An ordinary user "clerk" with the administrator's password and these of the six rights.
void addClerk(const TestHome &home, const std::function<bool(Right)> &has)
{
    // values mixes the quoted literal 'clerk', the bare column pass (copied from the admin row by
    // the SELECT) and numbers. So the clerk shares the admin's password, and whatdo is set to 1.
    QStringList columns{QStringLiteral("name"), QStringLiteral("pass"), QStringLiteral("whatdo")};
    QStringList values{QStringLiteral("'clerk'"), QStringLiteral("pass"), QStringLiteral("1")};
    // Only the meaningful rights get a flag. Any other flag column takes the table's default.
    for (Right right : Rights::Meaningful) {
        columns << flagColumn(right);
        values << (has(right) ? QStringLiteral("1") : QStringLiteral("0"));
    }
    // INSERT ... SELECT from the admin's own row assumes exactly one row named admin. Otherwise no
    // clerk, or several, would be added.
    home.exec(QStringLiteral("INSERT INTO admin (%1) SELECT %2 FROM admin WHERE name = 'admin'")
                  .arg(columns.join(u','), values.join(u',')));
}

// The door acting as `who` over the home's database.
std::unique_ptr<FleetLog> doorFor(Who who, Right right, const TestHome &home)
{
    // The database owner needs no login.
    if (who == Who::CommandLine)
        return std::make_unique<FleetLog>(FleetLog::Actor::DatabaseOwner);
    QString name = QStringLiteral("admin"), password = QStringLiteral("admin");
    if (who == Who::Granted || who == Who::AllButThis) {
        // Granted sets only r == right, and AllButThis sets every r except right. For example,
        // with AllButThis, r == right gives (true) == (false), which is false.
        addClerk(home, [&](Right r) { return (r == right) == (who == Who::Granted); });
        name = QStringLiteral("clerk");
    } else if (who == Who::NewUser) {
        // The user is added through an owner door, so adding never depends on the rights being
        // tested.
        FleetLog owner(FleetLog::Actor::DatabaseOwner);
        const Result<User> added = owner.addUser(*owner.newUser(QStringLiteral("新人"), QStringLiteral("pw"), 1));
        // qFatal stops the whole test run, since no later row could be trusted without the user.
        if (!added)
            qFatal("the new user was not added: %s", qPrintable(added.message()));
        name = QStringLiteral("新人");
        password = QStringLiteral("pw");
    }
    auto door = std::make_unique<FleetLog>(FleetLog::Actor::LoggedInUser);
    // Nobody skips the login. LoggedOut logs in and then out, so both end with a door that has no
    // user.
    if (who != Who::Nobody && !door->logIn(name, password))
        qFatal("%s could not log in", qPrintable(name));
    if (who == Who::LoggedOut)
        door->logOut();
    return door;
}

// One action of the door that a right covers, done as a user would; throws AppError when the door
// refuses it without a Result. Gives the refusal of one that returns a Result.
Result<void> attempt(const QString &action, FleetLog &log, const TestHome &home)
{
    // Turns any Result into Result<void>: an empty success, or the same refusal.
    const auto refusalOf = [](const auto &result) -> Result<void> {
        if (result)
            return {};
        return result.refusal();
    };
    // Needs at least one A1 record, which the fixture of eachChangeTakesItsRight adds.
    const FuelRecord stored = log.records(QStringLiteral("A1")).constFirst();
    if (action == QLatin1String("addRecord"))
        return refusalOf(log.addRecord(recordOf(0, QDate(2026, 5, 12), 1200), Today));
    if (action == QLatin1String("changeRecord")) {
        FuelRecord raised = stored;
        // 1100 lies above the stored 1000, and no later record exists, so only the right decides.
        raised.odometer = FixedDecimal::fromRaw(1100 * FixedDecimal::Scale);
        return log.changeRecord(stored, raised, raised);
    }
    if (action == QLatin1String("removeRecord")) {
        // removeRecord returns nothing. A refusal arrives as an AppError, which the caller
        // catches.
        log.removeRecord(stored.id);
        return {};
    }
    Vehicle vehicle;
    // Vehicle and driver are filled with every field the register checks require, so a refusal can
    // only come from the right.
    vehicle.plate = QStringLiteral("A1");
    vehicle.type = QStringLiteral("货车");
    Driver driver;
    driver.name = QStringLiteral("张三");
    driver.sex = QStringLiteral("男");
    driver.licenceNumber = QStringLiteral("L1");
    driver.telephone = QStringLiteral("123");
    driver.identityCard = QStringLiteral("S1");
    if (action == QLatin1String("addVehicle")) {
        // B2 is not registered, so its plate is not taken.
        vehicle.plate = QStringLiteral("B2");
        return refusalOf(log.addVehicle(vehicle, std::nullopt));
    }
    if (action == QLatin1String("changeVehicle"))
        return refusalOf(log.changeVehicle(vehicle, std::nullopt));
    if (action == QLatin1String("addDriver")) {
        // S2 is not registered, so the identity card is not taken.
        driver.identityCard = QStringLiteral("S2");
        return refusalOf(log.addDriver(driver, std::nullopt));
    }
    if (action == QLatin1String("changeDriver"))
        return refusalOf(log.changeDriver(driver, std::nullopt));
    // C3 and S3 are the retired fixtures without records. A missing one gives id 0.
    const qint64 vehicleId = log.vehicle(QStringLiteral("C3")) ? log.vehicle(QStringLiteral("C3"))->id : 0;
    const qint64 driverId = log.driver(QStringLiteral("S3")) ? log.driver(QStringLiteral("S3"))->id : 0;
    if (action == QLatin1String("retireVehicles"))
        return refusalOf(log.retireVehicles({vehicleId}, Today));
    if (action == QLatin1String("restoreVehicles"))
        return refusalOf(log.restoreVehicles({vehicleId}));
    if (action == QLatin1String("removeVehicle"))
        return log.removeVehicle(vehicleId);
    if (action == QLatin1String("retireDrivers"))
        return refusalOf(log.retireDrivers({driverId}, Today));
    if (action == QLatin1String("restoreDrivers"))
        return refusalOf(log.restoreDrivers({driverId}));
    if (action == QLatin1String("removeDriver"))
        return log.removeDriver(driverId);
    if (action == QLatin1String("markDone")) {
        // The reminders are read by the owner, so what is due does not depend on the actor. A1's
        // njdue on 2026-05-25 is what falls due.
        const std::vector<Reminder> due = FleetLog(FleetLog::Actor::DatabaseOwner).reminders(Today);
        // Reminders answering nothing due would refuse with a reason other than the right, so the
        // row would fail rather than pass unnoticed.
        return due.empty() ? Result<void>::refuse(QStringLiteral("nothing due"))
                           : log.markDone(due.front(), {QDate(2027, 5, 25), {}});
    }
    if (action == QLatin1String("addStation")) {
        log.addStation(QStringLiteral("新站"));
        return {};
    }
    if (action == QLatin1String("removeStation")) {
        log.removeStation(QStringLiteral("老站"));
        return {};
    }
    if (action == QLatin1String("importFills")) {
        ImportedFill fill;
        fill.line = 2;
        fill.date = QDate(2026, 5, 14);
        fill.odometerKm = FixedDecimal::fromRaw(1400 * FixedDecimal::Scale);
        fill.litres = FixedDecimal::fromRaw(40 * FixedDecimal::Scale);
        ImportResult read;
        read.fills << fill;
        const std::optional<ImportPlan> plan =
            log.importFills(read, {{QString(), QStringLiteral("A1")}}, Today, {}, {});
        // Any plan except one holding exactly one record is reported as a refusal.
        if (!plan || plan->records.size() != 1)
            return Result<void>::refuse(QStringLiteral("nothing imported"));
        return {};
    }
    if (action == QLatin1String("export")) {
        // Export has no write of its own here. The test is only that the right is demanded.
        log.requireRight(Right::ReportsAndExports);
        return {};
    }
    if (action == QLatin1String("backUp")) {
        // The refused case checks afterwards that this copy was never written.
        log.backUp(home.path() + QStringLiteral("copy.mdb"));
        return {};
    }
    if (action == QLatin1String("restore")) {
        // The copy is made by an owner door first, so restoring always has a file, whatever the
        // actor may do.
        const QString copy = home.path() + QStringLiteral("before.mdb");
        FleetLog(FleetLog::Actor::DatabaseOwner).backUp(copy);
        log.restore(copy, QDateTime(Today, QTime(12, 0)));
        return {};
    }
    // An unknown action stops the run instead of passing silently.
    qFatal("no action %s", qPrintable(action));
}

// The two registers seen alike through the door, for the retiring cases.
struct RegisterDoor {
    // The key is a plate for vehicles and an identity-card number for drivers.
    std::function<std::optional<qint64>(FleetLog &, const QString &key)> idOf;
    std::function<QDate(FleetLog &, const QString &key)> retiredOn;
    // Keys of the entries still in service, in the order the door lists them.
    std::function<QStringList(FleetLog &)> inService;
    std::function<Result<int>(FleetLog &, const QList<qint64> &, QDate)> retire;
    std::function<Result<int>(FleetLog &, const QList<qint64> &)> restore;
    std::function<Result<void>(FleetLog &, qint64)> remove;
    // Saves the record as its dialog would, from a record that never heard of retiring.
    std::function<void(FleetLog &, const QString &key)> saveFromDialog;
    // The photo table and its key column, which photoRows counts by.
    const char *photoTable, *photoOwner;
};

RegisterDoor registerDoor(const QString &kind)
{
    // Any kind other than vehicles gives the drivers' door.
    if (kind == QLatin1String("vehicles"))
        return {[](FleetLog &log, const QString &key) -> std::optional<qint64> {
                    if (const auto v = log.vehicle(key))
                        return v->id;
                    return std::nullopt;
                },
                [](FleetLog &log, const QString &key) { return log.vehicle(key)->retired; },
                [](FleetLog &log) {
                    QStringList keys;
                    for (const Vehicle &v : log.vehiclesInService())
                        keys << v.plate;
                    return keys;
                },
                &FleetLog::retireVehicles,
                &FleetLog::restoreVehicles,
                &FleetLog::removeVehicle,
                [](FleetLog &log, const QString &key) {
                    Vehicle v = *log.vehicle(key);
                    // Clearing retired and changing one other field means a save that wrote
                    // retired would bring the entry back into service.
                    v.retired = {};
                    v.type = QStringLiteral("改过");
                    QVERIFY(log.changeVehicle(v, std::nullopt).ok());
                },
                "carpic",
                "cp"};
    return {[](FleetLog &log, const QString &key) -> std::optional<qint64> {
                if (const auto d = log.driver(key))
                    return d->id;
                return std::nullopt;
            },
            [](FleetLog &log, const QString &key) { return log.driver(key)->retired; },
            [](FleetLog &log) {
                QStringList keys;
                for (const Driver &d : log.driversInService())
                    keys << d.identityCard;
                return keys;
            },
            &FleetLog::retireDrivers,
            &FleetLog::restoreDrivers,
            &FleetLog::removeDriver,
            [](FleetLog &log, const QString &key) {
                Driver d = *log.driver(key);
                d.retired = {};
                d.address = QStringLiteral("改过");
                QVERIFY(log.changeDriver(d, std::nullopt).ok());
            },
            "spic",
            "sid"};
}

// Vehicles A1 (with a record) and B2, drivers S1 (named by that record) and S2, each with a photo.
void addRegisters(const TestHome &home)
{
    home.addFuel({{QStringLiteral("A1"), QDate(2026, 5, 10), QStringLiteral("1000"), QStringLiteral("40"),
                   QStringLiteral("300")}});
    // Sets sid on every oil row; the fixture has only the one A1 record.
    home.exec(QStringLiteral("UPDATE oil SET sid = 'S1'"));
    home.exec(QStringLiteral("INSERT INTO car (cp, cx) VALUES ('A1', '轿车'), ('B2', '货车')"));
    home.exec(QStringLiteral("INSERT INTO us (name, sex, bj, tel, sid) VALUES ('张三', '男', 'L1', '123', 'S1'), "
                             "('李四', '男', 'L2', '456', 'S2')"));
    home.exec(QStringLiteral("INSERT INTO carpic (cp, ext) VALUES ('A1', '.jpg'), ('B2', '.jpg')"));
    // Each of the four entries gets one photo row, so removal can be seen in photoRows.
    home.exec(QStringLiteral("INSERT INTO spic (sid, ext) VALUES ('S1', '.jpg'), ('S2', '.jpg')"));
}

int photoRows(const RegisterDoor &r, const QString &owner)
{
    Database database;
    Connection c(database);
    QSqlQuery q = c.exec(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?")
                             .arg(QLatin1String(r.photoTable), QLatin1String(r.photoOwner)),
                         {owner});
    // Gives -1 when the query returns no row, which no count can equal.
    return Connection::next(q) ? q.value(0).toInt() : -1;
}

} // namespace

// Registers Who and Right as metatypes so they can be used in QTest data columns and in QFETCH.
Q_DECLARE_METATYPE(Who)
Q_DECLARE_METATYPE(Right)

class TstFleetLog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Global data. Each test runs once per backend row added. batchTellsEachChangeOnceAtTheEnd
    // skips every row except the one tagged sqlite.
    void initTestCase_data() { TestHome::addBackendRows(); }
    void newRecordAgainstHistory_data();
    void newRecordAgainstHistory();
    void changedRecordAgainstHistory_data();
    void changedRecordAgainstHistory();
    void batchTellsEachChangeOnceAtTheEnd();
    void changesAreToldAfterTheyAreStored();
    void registerRefusalsComeBackUnwritten_data();
    void registerRefusalsComeBackUnwritten();
    void flagsCountUntilReviewed();
    void eachChangeTakesItsRight_data();
    void eachChangeTakesItsRight();
    void retiringKeepsRecordsUntilRestored_data();
    void retiringKeepsRecordsUntilRestored();
    void onlyOneWithoutRecordsIsRemoved_data();
    void onlyOneWithoutRecordsIsRemoved();
    void importOntoRetiredVehicleIsRefused();
    void fleetSummaryLeavesRetiredOut();
    void summaryPricesMeetEveryRecord_data();
    void summaryPricesMeetEveryRecord();
};

void TstFleetLog::newRecordAgainstHistory_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<qint64>("km");
    QTest::addColumn<QString>("message");
    QTest::newRow("after every record") << QDate(2026, 5, 16) << qint64(1600) << QString();
    // An equal day and an equal reading to the latest are both accepted.
    QTest::newRow("same day, same reading") << QDate(2026, 5, 15) << qint64(1500) << QString();
    QTest::newRow("after today") << Today.addDays(1) << qint64(1600)
                                 << QStringLiteral("加油日期 2026-05-21 晚于今天 2026-05-20，请检查加油日期是否正确");
    // The first record above in the order added, not the highest.
    QTest::newRow("reading below") << QDate(2026, 5, 16) << qint64(950)
                                   << QStringLiteral("上回的里程表读数为：1000  请检查里程表读数是否正确");
    // The last record added of a later day, whatever its reading.
    QTest::newRow("day before the latest") << QDate(2026, 5, 9) << qint64(1600)
                                           << QStringLiteral("最近的加油日期为：2026-05-12  请检查里当前选定的加油日期是否正确");
}

void TstFleetLog::newRecordAgainstHistory()
{
    QFETCH(QDate, day);
    QFETCH(qint64, km);
    QFETCH(QString, message);
    const Result<void> checked = checkNewRecord(history(), recordOf(0, day, km), Today);
    // A row expects success exactly when its message is empty.
    QCOMPARE(checked.ok(), message.isEmpty());
    QCOMPARE(checked.message(), message);
}

void TstFleetLog::changedRecordAgainstHistory_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<qint64>("km");
    QTest::addColumn<QString>("message");
    // Record 1 (10th) at 1200 km: the previous reading by day is 900 (8th), and the next readable
    // one is 1500 (15th). 1200 fits between them.
    QTest::newRow("between its neighbours") << qint64(1) << qint64(1200) << QString();
    // 1600 is above 1500, the next day's reading.
    QTest::newRow("above a later day's") << qint64(1) << qint64(1600)
                                         << QStringLiteral("下一条记录里程表读数为：1500  请检查里程表读数是否正确");
    // 800 is below 900, the reading of the 8th.
    QTest::newRow("below an earlier day's") << qint64(1) << qint64(800)
                                            << QStringLiteral("上一条记录里程表读数为：900  请检查里程表读数是否正确");
    // Its own stored reading is no neighbour.
    QTest::newRow("the latest, raised") << qint64(3) << qint64(5000) << QString();
}

void TstFleetLog::changedRecordAgainstHistory()
{
    QFETCH(qint64, id);
    QFETCH(qint64, km);
    QFETCH(QString, message);
    // Ids run from 1 in history order, so id - 1 is the record's index.
    FuelRecord changed = history().at(int(id) - 1);
    changed.odometer = FixedDecimal::fromRaw(km * FixedDecimal::Scale);
    const Result<void> checked = checkChangedRecord(history(), changed);
    QCOMPARE(checked.message(), message);
    QCOMPARE(checked.ok(), message.isEmpty());
}

void TstFleetLog::batchTellsEachChangeOnceAtTheEnd()
{
    // The notifier touches no database, so one backend row is enough.
    if (QTest::currentDataTag() != QLatin1String("sqlite"))
        QSKIP("no database involved");
    ChangeNotifier notifier;
    QSignalSpy records(&notifier, &ChangeNotifier::recordsChanged);
    QSignalSpy vehicles(&notifier, &ChangeNotifier::vehiclesChanged);
    {
        // Nothing is emitted until the outer batch ends; the inner batch's end only hands its news
        // on.
        const ChangeNotifier::Batch outer(notifier);
        {
            const ChangeNotifier::Batch inner(notifier);
            notifier.tellRecords(QStringLiteral("A1"));
        }
        // Told from a worker, as an import is: kept for the batch of this thread.
        QThread *worker = QThread::create([&] {
            // a1 differs from A1 only in letter case and is expected to merge into A1's
            // announcement.
            notifier.tellRecords(QStringLiteral("a1"));
            notifier.tellRecords(QStringLiteral("B2"));
            notifier.tell(ChangeNotifier::What::Vehicles);
        });
        // wait() makes the worker's tells land before the QCOMPARE below, and before the batch
        // closes.
        worker->start();
        worker->wait();
        delete worker;
        // A second vehicles tell within the batch, expected to collapse into one signal.
        notifier.tell(ChangeNotifier::What::Vehicles);
        QCOMPARE(records.size() + vehicles.size(), 0);
    }
    // After the outer batch ends: vehiclesChanged once, and recordsChanged for A1 (first spelling
    // kept) and B2, once each.
    QCOMPARE(told({&vehicles, &records}), (QStringList{"vehiclesChanged", "recordsChanged A1", "recordsChanged B2"}));
    // Outside any batch, a tell is emitted at once, so the count goes from 2 to 3.
    notifier.tellRecords(QStringLiteral("C3"));
    QCOMPARE(records.size(), 3);
}

void TstFleetLog::changesAreToldAfterTheyAreStored()
{
    TestHome home;
    home.addFuel({{QStringLiteral("A1"), QDate(2026, 5, 10), QStringLiteral("1000"), QStringLiteral("40"),
                   QStringLiteral("300")}});
    FleetLog log(FleetLog::Actor::DatabaseOwner);
    QStringList seen;
    // Each announcement finds the change already readable through the door.
    connect(&log.changes(), &ChangeNotifier::recordsChanged, this, [&](const QString &plate) {
        // Reads through the same door inside the handler, so the count shows whether the change
        // was stored before the signal.
        seen << QStringLiteral("records %1: %2").arg(plate).arg(log.records(plate).size());
    });
    // Adding a record with a new station tells the stations first: stations: 1 precedes the first
    // records line.
    connect(&log.changes(), &ChangeNotifier::stationsChanged, this,
            [&] { seen << QStringLiteral("stations: %1").arg(log.stations().size()); });
    connect(&log.changes(), &ChangeNotifier::vehiclesChanged, this,
            [&] { seen << QStringLiteral("vehicles: %1").arg(log.vehicles().size()); });

    FuelRecord added = recordOf(0, QDate(2026, 5, 12), 1200);
    added.station = QStringLiteral("新站");
    const Result<qint64> id = log.addRecord(added, Today);
    QVERIFY(id.ok());
    // Refused: nothing changed, nothing told.
    QVERIFY(!log.addRecord(recordOf(0, QDate(2026, 5, 13), 100), Today).ok());
    FuelRecord stored = *log.record(*id);
    FuelRecord raised = stored;
    raised.odometer = FixedDecimal::fromRaw(1300 * FixedDecimal::Scale);
    // A1 now holds two records, so the change reports 2.
    QVERIFY(log.changeRecord(stored, raised, raised).ok());
    // Changed by the first save: the second one, made from the same original, is refused.
    const Result<void> late = log.changeRecord(stored, raised, raised);
    QCOMPARE(late.why(), Refusal::Why::ChangedMeanwhile);
    // A1 is back to one record.
    log.removeRecord(*id);
    // A change to the removed record is refused as gone and also announces records. Hence the
    // second records A1: 1 in the expected list.
    const Result<void> gone = log.changeRecord(raised, stored, stored);
    QCOMPARE(gone.why(), Refusal::Why::Gone);

    Vehicle vehicle;
    vehicle.plate = QStringLiteral("B2");
    vehicle.type = QStringLiteral("货车");
    QVERIFY(log.addVehicle(vehicle, std::nullopt).ok());
    const Result<qint64> twice = log.addVehicle(vehicle, std::nullopt);
    // The duplicate is refused, and the expected list gets no second vehicles announcement.
    QCOMPARE(twice.message(), QStringLiteral("该车牌号码所属车辆已存在，请换名"));
    vehicle.plate.clear();
    // An empty plate is refused with the plate column named as the field at fault.
    QCOMPARE(log.addVehicle(vehicle, std::nullopt).refusal().field, Column::Vehicle::Plate);

    // Seven entries in order: the station, then the add, the change, the stale change, the
    // removal, the gone change, and the one vehicle added. The refused record and the two refused
    // vehicles add nothing.
    QCOMPARE(seen, (QStringList{"stations: 1", "records A1: 2", "records A1: 2", "records A1: 2", "records A1: 1",
                                "records A1: 1", "vehicles: 1"}));
}

// A register's save the check refuses comes back with the check's message and column at fault, and
// writes and tells nothing; a change of a record no longer registered is gone, with nothing to say.
void TstFleetLog::registerRefusalsComeBackUnwritten_data()
{
    // clang-format off
    QTest::addColumn<bool>("drivers");
    // False adds a new entry, true changes one.
    QTest::addColumn<bool>("changing");
    QTest::addColumn<QString>("key");   // plate or identity-card number; A1 and S1 are registered
    QTest::addColumn<QString>("blank"); // the required field left blank, if any
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<bool>("gone");
    QTest::newRow("vehicle without type") << false << false << "B2" << "type" << "尚未输入车辆类型"
                                          << QByteArray(Column::Vehicle::Type) << false;
    // a1 is taken because it matches A1 regardless of letter case.
    QTest::newRow("plate taken") << false << false << "a1" << "" << "该车牌号码所属车辆已存在，请换名" << QByteArray()
                                 << false;
    // Changing unregistered B2 is gone, with no message and no field.
    QTest::newRow("vehicle gone") << false << true << "B2" << "" << "" << QByteArray() << true;
    QTest::newRow("driver without telephone") << true << false << "S2" << "telephone" << "联系电话不能为空"
                                              << QByteArray(Column::Driver::Telephone) << false;
    // The surrounding spaces do not keep the card from matching S1.
    QTest::newRow("identity card taken") << true << false << " S1 " << "" << "该身份证号码所属驾驶员已存在，请检查"
                                         << QByteArray() << false;
    QTest::newRow("driver gone") << true << true << "S2" << "" << "" << QByteArray() << true;
    // clang-format on
}

void TstFleetLog::registerRefusalsComeBackUnwritten()
{
    QFETCH(bool, drivers);
    QFETCH(bool, changing);
    QFETCH(QString, key);
    QFETCH(QString, blank);
    QFETCH(QString, message);
    QFETCH(QByteArray, field);
    QFETCH(bool, gone);
    TestHome home;
    home.exec(QStringLiteral("INSERT INTO car (cp, cx) VALUES ('A1', '轿车')"));
    home.exec(QStringLiteral("INSERT INTO us (name, sex, bj, tel, sid) VALUES ('张三', '男', 'L1', '123', 'S1')"));
    // Row counts taken before the door acts, for comparison after the refusal.
    const int vehiclesBefore = home.count("car"), driversBefore = home.count("us");
    FleetLog log(FleetLog::Actor::DatabaseOwner);
    QSignalSpy vehicles(&log.changes(), &ChangeNotifier::vehiclesChanged);
    QSignalSpy driverChanges(&log.changes(), &ChangeNotifier::driversChanged);
    const auto typed = [&](const char *name, const char *value) {
        // Only the field named in blank is left empty; every other field gets its sample text.
        return blank == QLatin1String(name) ? QString() : QString::fromUtf8(value);
    };
    bool ok = true;
    Refusal refusal;
    const auto saved = [&](const auto &result) {
        // Captures ok and the refusal from any Result type, whether the call returns an id or
        // nothing.
        ok = result.ok();
        refusal = result.refusal();
    };
    if (drivers) {
        Driver d;
        d.name = typed("name", "李四");
        d.sex = typed("sex", "女");
        d.licenceNumber = typed("licence", "L2");
        d.telephone = typed("telephone", "456");
        d.identityCard = key;
        // Both branches are void expressions, so the conditional works as a statement.
        changing ? saved(log.changeDriver(d, std::nullopt)) : saved(log.addDriver(d, std::nullopt));
    } else {
        Vehicle v;
        v.plate = key;
        v.type = typed("type", "货车");
        changing ? saved(log.changeVehicle(v, std::nullopt)) : saved(log.addVehicle(v, std::nullopt));
    }
    QVERIFY(!ok);
    QCOMPARE(refusal.message, message);
    QCOMPARE(QByteArray(refusal.field), field);
    QCOMPARE(refusal.why == Refusal::Why::Gone, gone);
    // Both tables are checked in every row, so a refusal on one register that wrote to the other
    // would show.
    QCOMPARE(home.count("car"), vehiclesBefore);
    QCOMPARE(home.count("us"), driversBefore);
    // Neither register's announcement may fire on a refusal.
    QCOMPARE(vehicles.size() + driverChanges.size(), 0);
}


// Flags come from the records and the register; a review mark, kept with who made it, takes a flag
// out of the summary and the fuel grid's flags, and goes with its record.
void TstFleetLog::flagsCountUntilReviewed()
{
    // The first two rows share the 10th, and the second's 75 litres exceed the 60-litre tank set
    // below. The third has 40 litres and an amount of 310.
    TestHome home;
    const QString plate = QStringLiteral("A1");
    // Same day twice, the second more than the tank holds; later an amount that is not litres × price.
    home.addFuel({{plate, QDate(2026, 5, 10), QStringLiteral("1000"), QStringLiteral("40"), QStringLiteral("300")},
                  {plate, QDate(2026, 5, 10), QStringLiteral("1010"), QStringLiteral("75"), QStringLiteral("562.5")},
                  {plate, QDate(2026, 5, 18), QStringLiteral("1500"), QStringLiteral("40"), QStringLiteral("310")}});
    // A door with the default actor must log in before it may change anything.
    FleetLog log;
    QVERIFY(log.logIn(QLatin1String(TestHome::AdminName), QLatin1String(TestHome::AdminPassword)).ok());
    Vehicle vehicle;
    vehicle.plate = plate;
    vehicle.type = QStringLiteral("轿车");
    vehicle.tank = FixedDecimal::parse(QStringLiteral("60"));
    QVERIFY(log.addVehicle(vehicle, std::nullopt).ok());
    // The tank set on the vehicle is stored and read back, and the tank flag depends on it.
    QCOMPARE(log.vehicle(plate)->tank, vehicle.tank);

    // Used for every May summary below.
    const Days may{QDate(2026, 5, 1), QDate(2026, 5, 31)};
    const auto rules = [](const std::vector<SuspiciousFill> &flags) {
        QStringList out;
        for (const SuspiciousFill &f : flags)
            out << suspicionKey(f.rule);
        return out;
    };
    FleetSummary summary = log.fleetSummary(may);
    // Flags come in the order tank, close, amount.
    QCOMPARE(rules(summary.flags), (QStringList{"tank", "close", "amount"}));
    QCOMPARE(summary.vehicles.at(0).suspicious, 2); // two refuellings, three flags
    QCOMPARE(rules(log.vehicleFlags(plate)), rules(summary.flags));
    // Only the third row falls on or after the 15th, so only its amount flag remains.
    QCOMPARE(rules(log.vehicleFlags(plate, DayRange{QDate(2026, 5, 15), QDate(2026, 5, 31)})), QStringList{"amount"});
    // June holds no record, so it has no flags.
    QVERIFY(log.fleetSummary({QDate(2026, 6, 1), QDate(2026, 6, 30)}).flags.empty());

    // Nobody logged in: nothing kept.
    log.logOut();
    // summary.flags[0] is the tank flag.
    QVERIFY(!log.markReviewed(summary.flags[0]).ok());
    QVERIFY(log.logIn(QLatin1String(TestHome::AdminName), QLatin1String(TestHome::AdminPassword)).ok());
    QSignalSpy told(&log.changes(), &ChangeNotifier::recordsChanged);
    QVERIFY(log.markReviewed(summary.flags[0]).ok());
    QVERIFY(log.markReviewed(summary.flags[0]).ok()); // twice is once
    // Both marks announce records, though only one review row is kept.
    QCOMPARE(told.size(), 2);
    QCOMPARE(home.count(Table::ReviewedFlags), 1);
    summary = log.fleetSummary(may);
    QCOMPARE(rules(summary.flags), (QStringList{"close", "amount"}));
    // The reviewed refuelling still carries its close flag, so the vehicle still counts two
    // suspicious refuellings.
    QCOMPARE(summary.vehicles.at(0).suspicious, 2);
    QCOMPARE(rules(log.vehicleFlags(plate)), rules(summary.flags));
    {
        Database database;
        Connection c(database);
        QSqlQuery q = c.exec(QStringLiteral("SELECT name, checked FROM oilcheck"));
        QVERIFY(Connection::next(q));
        // The review row keeps the reviewer's name, and a time in yyyy-MM-dd HH:mm:ss that parses.
        QCOMPARE(q.value(0).toString(), QLatin1String(TestHome::AdminName));
        QVERIFY(QDateTime::fromString(q.value(1).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid());
    }
    // After the review, summary.flags[0] is the close flag, whose record is the one that was
    // reviewed. Removing it takes the review row along.
    log.removeRecord(summary.flags[0].recordId);
    QCOMPARE(home.count(Table::ReviewedFlags), 0);
}

// Every action a right covers, for each kind of actor: done when the actor has the right, else
// refused with the right named, nothing written and nothing told.
void TstFleetLog::eachChangeTakesItsRight_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<Right>("right");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<Who>("who");
    QTest::addColumn<bool>("permitted");
    // Each action, with the right it takes and the caption the refusal names.
    const struct {
        const char *action;
        Right right;
        const char *caption;
    } actions[] = {
        {"addRecord", Right::EnterRecords, "录入加油记录"},
        {"changeRecord", Right::ChangeRecords, "修改和删除加油记录"},
        {"removeRecord", Right::ChangeRecords, "修改和删除加油记录"},
        {"addVehicle", Right::ManageRegisters, "车辆与驾驶员管理"},
        {"changeVehicle", Right::ManageRegisters, "车辆与驾驶员管理"},
        {"addDriver", Right::ManageRegisters, "车辆与驾驶员管理"},
        {"changeDriver", Right::ManageRegisters, "车辆与驾驶员管理"},
        {"retireVehicles", Right::ManageRegisters, "车辆与驾驶员管理"},
        {"restoreVehicles", Right::ManageRegisters, "车辆与驾驶员管理"},
        {"removeVehicle", Right::ManageRegisters, "车辆与驾驶员管理"},
        {"retireDrivers", Right::ManageRegisters, "车辆与驾驶员管理"},
        {"restoreDrivers", Right::ManageRegisters, "车辆与驾驶员管理"},
        {"removeDriver", Right::ManageRegisters, "车辆与驾驶员管理"},
        {"markDone", Right::ManageRegisters, "车辆与驾驶员管理"},
        {"addStation", Right::ManageRegisters, "车辆与驾驶员管理"},
        {"removeStation", Right::ManageRegisters, "车辆与驾驶员管理"},
        {"importFills", Right::ImportRecords, "导入加油记录"},
        {"export", Right::ReportsAndExports, "报表与导出"},
        {"backUp", Right::Backups, "数据备份"},
        {"restore", Right::Backups, "数据备份"},
    };
    const struct {
        Who who;
        const char *name;
    } actors[] = {{Who::Administrator, "administrator"}, {Who::Granted, "granted"},
                  {Who::AllButThis, "every other right"}, {Who::NewUser, "new user"},
                  {Who::Nobody, "nobody logged in"},   {Who::LoggedOut, "logged out"},
                  {Who::CommandLine, "command line"}};
    // Twenty actions times seven actors gives 140 rows, each tagged "action, actor".
    for (const auto &a : actions)
        for (const auto &actor : actors) {
            // An added user, with rights untouched, is expected to hold only these two rights.
            const bool newUserMay = a.right == Right::EnterRecords || a.right == Right::ReportsAndExports;
            // The administrator, the granted clerk and the owner may do everything. The clerk with
            // every other right may do nothing here.
            const bool permitted = actor.who == Who::Administrator || actor.who == Who::Granted
                                   || actor.who == Who::CommandLine || (actor.who == Who::NewUser && newUserMay);
            QTest::addRow("%s, %s", a.action, actor.name)
                << QString::fromLatin1(a.action) << a.right << QString::fromUtf8(a.caption) << actor.who << permitted;
        }
}

void TstFleetLog::eachChangeTakesItsRight()
{
    QFETCH(QString, action);
    QFETCH(Right, right);
    QFETCH(QString, caption);
    QFETCH(Who, who);
    QFETCH(bool, permitted);
    TestHome home;
    home.addFuel({{QStringLiteral("A1"), QDate(2026, 5, 10), QStringLiteral("1000"), QStringLiteral("40"),
                   QStringLiteral("300")}});
    // njdue on 2026-05-25 gives markDone a reminder due within the reminders of Today.
    home.exec(QStringLiteral("INSERT INTO car (cp, cx, njdue) VALUES ('A1', '轿车', '2026-05-25 00:00:00')"));
    home.exec(QStringLiteral("INSERT INTO us (name, sex, bj, tel, sid) VALUES ('张三', '男', 'L1', '123', 'S1')"));
    // The station that removeStation targets.
    home.exec(QStringLiteral("INSERT INTO you (name) VALUES ('老站')"));
    // A vehicle and a driver without records, retired so that restoring has something to do.
    home.exec(QStringLiteral("INSERT INTO car (cp, retired) VALUES ('C3', '2026-05-01 00:00:00')"));
    // S3 has no records and starts out retired.
    home.exec(QStringLiteral("INSERT INTO us (name, sid, retired) VALUES ('李四', 'S3', '2026-05-01 00:00:00')"));
    const std::unique_ptr<FleetLog> log = doorFor(who, right, home);
    // permits() must agree with the table before anything is tried.
    QCOMPARE(log->permits(right), permitted);

    const auto rows = [&] {
        // The in-service counts are read by an owner door, so retiring and restoring show even
        // though they leave the row counts unchanged.
        return QList<int>{home.count("oil"), home.count("car"), home.count("us"), home.count("you"), home.count("duedone"),
                          int(FleetLog(FleetLog::Actor::DatabaseOwner).vehiclesInService().size()),
                          int(FleetLog(FleetLog::Actor::DatabaseOwner).driversInService().size())};
    };
    const QList<int> before = rows();
    QSignalSpy records(&log->changes(), &ChangeNotifier::recordsChanged);
    QSignalSpy vehicles(&log->changes(), &ChangeNotifier::vehiclesChanged);
    QSignalSpy drivers(&log->changes(), &ChangeNotifier::driversChanged);
    QSignalSpy stations(&log->changes(), &ChangeNotifier::stationsChanged);
    QSignalSpy replaced(&log->changes(), &ChangeNotifier::databaseReplaced);
    Result<void> outcome;
    try {
        // Actions that return no Result refuse by throwing. The catch turns that into the same
        // NotPermitted refusal a Result would carry.
        outcome = attempt(action, *log, home);
    } catch (const AppError &e) {
        outcome = Refusal{Refusal::Why::NotPermitted, e.message()};
    }
    // The refusal's message is printed if the outcome goes the wrong way.
    QVERIFY2(outcome.ok() == permitted, qPrintable(outcome.message()));
    if (permitted)
        return;
    QCOMPARE(outcome.why(), Refusal::Why::NotPermitted);
    // The caption names the right refused, in the same wording for every action.
    QCOMPARE(outcome.message(), QStringLiteral("没有“%1”的权限，请联系管理员").arg(caption));
    QCOMPARE(rows(), before);
    QCOMPARE(records.size() + vehicles.size() + drivers.size() + stations.size() + replaced.size(), 0);
    // A refused backup must not leave a copy behind.
    QVERIFY(!QFileInfo::exists(home.path() + QStringLiteral("copy.mdb")));
}

void TstFleetLog::retiringKeepsRecordsUntilRestored_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("key");
    // The entry that stays in service while key is retired.
    QTest::addColumn<QString>("other");
    QTest::newRow("vehicle") << QStringLiteral("vehicles") << QStringLiteral("A1") << QStringLiteral("B2");
    QTest::newRow("driver") << QStringLiteral("drivers") << QStringLiteral("S1") << QStringLiteral("S2");
}

// Retired on its day and out of the lists, its records and photo kept; a second retiring keeps the
// first day; a dialog's save leaves it retired; restoring brings it back.
void TstFleetLog::retiringKeepsRecordsUntilRestored()
{
    QFETCH(QString, kind);
    QFETCH(QString, key);
    QFETCH(QString, other);
    TestHome home;
    addRegisters(home);
    FleetLog log(FleetLog::Actor::DatabaseOwner);
    const RegisterDoor r = registerDoor(kind);
    const qint64 id = *r.idOf(log, key);
    QSignalSpy vehicles(&log.changes(), &ChangeNotifier::vehiclesChanged);
    QSignalSpy drivers(&log.changes(), &ChangeNotifier::driversChanged);
    // The spy of the register under test. The other spy stays at zero.
    QSignalSpy &told = kind == QLatin1String("vehicles") ? vehicles : drivers;

    // The retire reports how many entries it retired: one.
    QCOMPARE(*r.retire(log, {id}, QDate(2026, 5, 1)), 1);
    QCOMPARE(r.retiredOn(log, key), QDate(2026, 5, 1));
    QCOMPARE(r.inService(log), QStringList{other});
    // Already retired, so nothing is retired, the first day is kept and nothing is announced.
    QCOMPARE(*r.retire(log, {id}, QDate(2026, 5, 9)), 0);
    QCOMPARE(r.retiredOn(log, key), QDate(2026, 5, 1));
    QCOMPARE(told.size(), 1);
    r.saveFromDialog(log, key);
    QCOMPARE(r.retiredOn(log, key), QDate(2026, 5, 1));
    // Retiring, including the driver S1 whom the record names, keeps the A1 record.
    QCOMPARE(log.records(QStringLiteral("A1")).size(), 1);
    QCOMPARE(photoRows(r, key), 1);

    // Only key was retired, so restoring it together with other counts 1.
    QCOMPARE(*r.restore(log, {id, *r.idOf(log, other)}), 1);
    QVERIFY(!r.retiredOn(log, key).isValid());
    QCOMPARE(r.inService(log).size(), 2);
    // One announcement each for the retire, the dialog's save and the restore.
    QCOMPARE(vehicles.size() + drivers.size(), 3);
}

void TstFleetLog::onlyOneWithoutRecordsIsRemoved_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("removed");
    // A1 has the fuel record.
    QTest::newRow("vehicle with a record") << QStringLiteral("vehicles") << QStringLiteral("A1") << false;
    QTest::newRow("vehicle without") << QStringLiteral("vehicles") << QStringLiteral("B2") << true;
    // S1 is named by A1's record.
    QTest::newRow("driver a record names") << QStringLiteral("drivers") << QStringLiteral("S1") << false;
    QTest::newRow("driver without") << QStringLiteral("drivers") << QStringLiteral("S2") << true;
}

// Deleted outright with its photo, or refused with the reason and nothing lost.
void TstFleetLog::onlyOneWithoutRecordsIsRemoved()
{
    QFETCH(QString, kind);
    QFETCH(QString, key);
    QFETCH(bool, removed);
    TestHome home;
    addRegisters(home);
    FleetLog log(FleetLog::Actor::DatabaseOwner);
    const RegisterDoor r = registerDoor(kind);
    const qint64 id = *r.idOf(log, key);
    // The entry is retired first, so removal is tried on an entry already out of service.
    QVERIFY(r.retire(log, {id}, Today).ok());

    const Result<void> outcome = r.remove(log, id);
    QCOMPARE(outcome.ok(), removed);
    // A removed entry can no longer be found by its key.
    QCOMPARE(r.idOf(log, key).has_value(), !removed);
    QCOMPARE(photoRows(r, key), removed ? 0 : 1);
    // Whatever the outcome, A1's record stays.
    QCOMPARE(home.count("oil"), 1);
    if (!removed) {
        QCOMPARE(outcome.why(), Refusal::Why::Rule);
        // The refusal points to retiring instead of removing.
        QVERIFY2(outcome.message().contains(QStringLiteral("只能停用")), qPrintable(outcome.message()));
    } else {
        // Removing an id already deleted is gone rather than a rule refusal.
        QCOMPARE(r.remove(log, id).why(), Refusal::Why::Gone);
    }
    // The other register is untouched.
    QCOMPARE(home.count("car") + home.count("us"), removed ? 3 : 4);
}

// Rows for a retired vehicle are refused with the reason; the file's other vehicle goes in.
void TstFleetLog::importOntoRetiredVehicleIsRefused()
{
    TestHome home;
    addRegisters(home);
    FleetLog log(FleetLog::Actor::DatabaseOwner);
    // A1 is retired on the 11th, before the fills' day of the 14th.
    QVERIFY(log.retireVehicles({log.vehicle(QStringLiteral("A1"))->id}, QDate(2026, 5, 11)).ok());
    ImportResult read;
    // Two file lines, 2 and 3, whose vehicles 甲 and 乙 are mapped to plates below.
    for (const auto &[line, vehicle] : {std::pair{2, "甲"}, std::pair{3, "乙"}}) {
        ImportedFill fill;
        fill.line = line;
        fill.vehicle = QString::fromUtf8(vehicle);
        fill.date = QDate(2026, 5, 14);
        fill.odometerKm = FixedDecimal::fromRaw(1400 * FixedDecimal::Scale);
        fill.litres = FixedDecimal::fromRaw(40 * FixedDecimal::Scale);
        read.fills << fill;
    }
    // 甲 is mapped to a1, which differs from A1 only in case and still finds the retired A1. 乙 goes
    // to B2.
    const PlateChoice plates{{QStringLiteral("甲"), QStringLiteral("a1")}, {QStringLiteral("乙"), QStringLiteral("B2")}};
    const QList<ImportNote> refused{{2, QStringLiteral("车辆 a1 已于 2026-05-11 停用，不能导入加油记录")}};
    // Planning alone reports the same refusal that the import does.
    QCOMPARE(log.planImport(read, plates, Today, {}).refused, refused);
    const std::optional<ImportPlan> done = log.importFills(read, plates, Today, {}, {});
    QVERIFY(done);
    QCOMPARE(done->refused, refused);
    // A1 keeps only its record from addRegisters, while B2 gains the imported fill.
    QCOMPARE(log.records(QStringLiteral("A1")).size(), 1);
    QCOMPARE(log.records(QStringLiteral("B2")).size(), 1);
}

void TstFleetLog::fleetSummaryLeavesRetiredOut()
{
    TestHome home;
    addRegisters(home);
    home.addFuel({{QStringLiteral("B2"), QDate(2026, 5, 12), QStringLiteral("500"), QStringLiteral("30"),
                   QStringLiteral("220")}});
    FleetLog log(FleetLog::Actor::DatabaseOwner);
    QVERIFY(log.retireVehicles({log.vehicle(QStringLiteral("A1"))->id}, Today).ok());
    // An empty type leaves every type in the summary; only the retired choice varies.
    const auto plates = [&](FleetLog::Retired retired) {
        QStringList out;
        for (const VehicleSummary &v : log.fleetSummary({QDate(2026, 5, 1), Today}, {}, retired).vehicles)
            out << v.plate;
        return out;
    };
    // With retired left out, only B2 remains.
    QCOMPARE(plates(FleetLog::Retired::Left), QStringList{"B2"});
    QCOMPARE(plates(FleetLog::Retired::Included), (QStringList{"A1", "B2"}));
}

void TstFleetLog::summaryPricesMeetEveryRecord_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("retiredToo");
    QTest::addColumn<QStringList>("flags"); // "plate day rule" in the order found
    // A1 on the 10th: price, amount and close, in that order.
    const QStringList a1{"A1 2026-05-10 price", "A1 2026-05-10 amount", "A1 2026-05-10 close"};
    QTest::newRow("every vehicle in service") << QString() << false << a1;
    // Filtering to 轿车 drops B2's row, but its price still counts against A1's.
    QTest::newRow("one type: the other type's prices count") << QStringLiteral("轿车") << false << a1;
    QTest::newRow("retired vehicles too") << QString() << true << a1;
    // B2 alone shows no flag.
    QTest::newRow("the other type") << QStringLiteral("货车") << false << QStringList{};
}

// The summary takes the prices from the histories it reads; those of vehicles it leaves out (of
// another type, retired, not registered) count as well. Its flags are each vehicle's own, which
// read every price of those days apart.
void TstFleetLog::summaryPricesMeetEveryRecord()
{
    QFETCH(QString, type);
    QFETCH(bool, retiredToo);
    QFETCH(QStringList, flags);
    TestHome home;
    // Stations used for the price comparisons. The A1 row at 中石油 is the one other A1 refuelling
    // that day.
    const QString sinopec = QStringLiteral("中石化"), petrochina = QStringLiteral("中石油");
    // A1's first price is far above what the others paid at the station within three days, and
    // its amount is not litres × price; a second refuelling the same day elsewhere. Plates match
    // without letter case: a1's record is one of A1's.
    home.addFuel({{"A1", QDate(2026, 5, 10), "1000", "40", "300", "是", sinopec, "8.8"},
                  {"A1", QDate(2026, 5, 10), "1010", "10", "75", "是", petrochina, "7.5"},
                  {"a1", QDate(2026, 5, 13), "1400", "30", "225", "是", sinopec, "7.5"},
                  {"B2", QDate(2026, 5, 9), "500", "30", "225", "是", sinopec, "7.5"},
                  {"C3", QDate(2026, 5, 11), "700", "30", "228", "是", sinopec, "7.6"},
                  {"X9", QDate(2026, 5, 12), "900", "30", "222", "是", sinopec, "7.4"}});
    // X9 is not registered. B2 and C3 have other types or get retired, but their prices still
    // count.
    home.exec(QStringLiteral("INSERT INTO car (cp, cx) VALUES ('A1', '轿车'), ('B2', '货车'), ('C3', '轿车')"));
    FleetLog log(FleetLog::Actor::DatabaseOwner);
    // C3 is retired, so summaries leave it out unless retired vehicles are included.
    QVERIFY(log.retireVehicles({log.vehicle(QStringLiteral("C3"))->id}, Today).ok());

    const Days may{QDate(2026, 5, 1), QDate(2026, 5, 31)};
    // The type and the retired choice vary per data row, while the flags must stay the same.
    const FleetSummary summary =
        log.fleetSummary(may, type, retiredToo ? FleetLog::Retired::Included : FleetLog::Retired::Left);
    QStringList found;
    for (const SuspiciousFill &flag : summary.flags)
        found << QStringLiteral("%1 %2 %3").arg(flag.plate, flag.date.toString(Qt::ISODate), suspicionKey(flag.rule));
    QCOMPARE(found, flags);
    std::vector<SuspiciousFill> apart;
    for (const VehicleSummary &v : summary.vehicles) {
        // The same days as the summary, so the per-vehicle flags are directly comparable.
        const std::vector<SuspiciousFill> own = log.vehicleFlags(v.plate, DayRange{may.from, may.to});
        QSet<qint64> refuellings;
        for (const SuspiciousFill &flag : own)
            refuellings.insert(flag.recordId);
        // suspicious counts distinct records, not flags. Three flags on one record make one
        // suspicious refuelling.
        QCOMPARE(v.suspicious, int(refuellings.size()));
        apart.insert(apart.end(), own.begin(), own.end());
    }
    // The summary's flags must be each listed vehicle's own flags, concatenated in the summary's
    // vehicle order.
    QCOMPARE(summary.flags, apart);
}

// Runs the slots with a core application object and no GUI.
QTEST_GUILESS_MAIN(TstFleetLog)
#include "tst_fleetlog.moc"
