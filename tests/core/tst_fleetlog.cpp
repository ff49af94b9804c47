// SPDX-License-Identifier: MIT
// The log's door: the record checks on a vehicle's history, and what each change announces.
#include "core/services/changenotifier.h"
#include "core/services/fleetlog.h"
#include "core/base/columns.h"
#include "core/log/fuelrecordrules.h"
#include "support/testhome.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>

namespace {

const QDate Today(2026, 5, 20);

FuelRecord recordOf(qint64 id, QDate day, qint64 km)
{
    FuelRecord r;
    r.id = id;
    r.plate = QStringLiteral("A1");
    r.date = day;
    r.odometer = FixedDecimal::fromRaw(km * FixedDecimal::Scale);
    return r;
}

// Three records as added: the second one's day is earlier than the first's (typed late), and one
// has no reading the program can read.
QList<FuelRecord> history()
{
    FuelRecord unreadable = recordOf(4, QDate(2026, 5, 12), 0);
    unreadable.odometer = std::nullopt;
    return {recordOf(1, QDate(2026, 5, 10), 1000), recordOf(2, QDate(2026, 5, 8), 900),
            recordOf(3, QDate(2026, 5, 15), 1500), unreadable};
}

QStringList told(const QList<QSignalSpy *> &spies)
{
    QStringList out;
    for (QSignalSpy *spy : spies)
        for (const QList<QVariant> &call : std::as_const(*spy))
            out << QString::fromLatin1(spy->signal().mid(1, spy->signal().indexOf('(') - 1))
                       + (call.isEmpty() ? QString() : u' ' + call.first().toString());
    return out;
}

} // namespace

class TstFleetLog : public QObject {
    Q_OBJECT
private Q_SLOTS:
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
};

void TstFleetLog::newRecordAgainstHistory_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<qint64>("km");
    QTest::addColumn<QString>("message");
    QTest::newRow("after every record") << QDate(2026, 5, 16) << qint64(1600) << QString();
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
    QCOMPARE(checked.ok(), message.isEmpty());
    QCOMPARE(checked.message(), message);
}

void TstFleetLog::changedRecordAgainstHistory_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<qint64>("km");
    QTest::addColumn<QString>("message");
    QTest::newRow("between its neighbours") << qint64(1) << qint64(1200) << QString();
    QTest::newRow("above a later day's") << qint64(1) << qint64(1600)
                                         << QStringLiteral("下一条记录里程表读数为：1500  请检查里程表读数是否正确");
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
    FuelRecord changed = history().at(int(id) - 1);
    changed.odometer = FixedDecimal::fromRaw(km * FixedDecimal::Scale);
    const Result<void> checked = checkChangedRecord(history(), changed);
    QCOMPARE(checked.message(), message);
    QCOMPARE(checked.ok(), message.isEmpty());
}

void TstFleetLog::batchTellsEachChangeOnceAtTheEnd()
{
    if (QTest::currentDataTag() != QLatin1String("sqlite"))
        QSKIP("no database involved");
    ChangeNotifier notifier;
    QSignalSpy records(&notifier, &ChangeNotifier::recordsChanged);
    QSignalSpy vehicles(&notifier, &ChangeNotifier::vehiclesChanged);
    {
        const ChangeNotifier::Batch outer(notifier);
        {
            const ChangeNotifier::Batch inner(notifier);
            notifier.tellRecords(QStringLiteral("A1"));
        }
        // Told from a worker, as an import is: kept for the batch of this thread.
        QThread *worker = QThread::create([&] {
            notifier.tellRecords(QStringLiteral("a1"));
            notifier.tellRecords(QStringLiteral("B2"));
            notifier.tell(ChangeNotifier::What::Vehicles);
        });
        worker->start();
        worker->wait();
        delete worker;
        notifier.tell(ChangeNotifier::What::Vehicles);
        QCOMPARE(records.size() + vehicles.size(), 0);
    }
    QCOMPARE(told({&vehicles, &records}), (QStringList{"vehiclesChanged", "recordsChanged A1", "recordsChanged B2"}));
    notifier.tellRecords(QStringLiteral("C3"));
    QCOMPARE(records.size(), 3);
}

void TstFleetLog::changesAreToldAfterTheyAreStored()
{
    TestHome home;
    home.addFuel({{QStringLiteral("A1"), QDate(2026, 5, 10), QStringLiteral("1000"), QStringLiteral("40"),
                   QStringLiteral("300")}});
    FleetLog log;
    QStringList seen;
    // Each announcement finds the change already readable through the door.
    connect(&log.changes(), &ChangeNotifier::recordsChanged, this, [&](const QString &plate) {
        seen << QStringLiteral("records %1: %2").arg(plate).arg(log.records(plate).size());
    });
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
    QVERIFY(log.changeRecord(stored, raised, raised).ok());
    // Changed by the first save: the second one, made from the same original, is refused.
    const Result<void> late = log.changeRecord(stored, raised, raised);
    QCOMPARE(late.why(), Refusal::Why::ChangedMeanwhile);
    log.removeRecord(*id);
    const Result<void> gone = log.changeRecord(raised, stored, stored);
    QCOMPARE(gone.why(), Refusal::Why::Gone);

    Vehicle vehicle;
    vehicle.plate = QStringLiteral("B2");
    vehicle.type = QStringLiteral("货车");
    QVERIFY(log.addVehicle(vehicle, std::nullopt).ok());
    const Result<qint64> twice = log.addVehicle(vehicle, std::nullopt);
    QCOMPARE(twice.message(), QStringLiteral("该车牌号码所属车辆已存在，请换名"));
    vehicle.plate.clear();
    QCOMPARE(log.addVehicle(vehicle, std::nullopt).refusal().field, Column::Vehicle::Plate);

    QCOMPARE(seen, (QStringList{"stations: 1", "records A1: 2", "records A1: 2", "records A1: 2", "records A1: 1",
                                "records A1: 1", "vehicles: 1"}));
}

// A register's save the check refuses comes back with the check's message and column at fault, and
// writes and tells nothing; a change of a record no longer registered is gone, with nothing to say.
void TstFleetLog::registerRefusalsComeBackUnwritten_data()
{
    // clang-format off
    QTest::addColumn<bool>("drivers");
    QTest::addColumn<bool>("changing");
    QTest::addColumn<QString>("key");   // plate or identity-card number; A1 and S1 are registered
    QTest::addColumn<QString>("blank"); // the required field left blank, if any
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<bool>("gone");
    QTest::newRow("vehicle without type") << false << false << "B2" << "type" << "尚未输入车辆类型"
                                          << QByteArray(Column::Vehicle::Type) << false;
    QTest::newRow("plate taken") << false << false << "a1" << "" << "该车牌号码所属车辆已存在，请换名" << QByteArray()
                                 << false;
    QTest::newRow("vehicle gone") << false << true << "B2" << "" << "" << QByteArray() << true;
    QTest::newRow("driver without telephone") << true << false << "S2" << "telephone" << "联系电话不能为空"
                                              << QByteArray(Column::Driver::Telephone) << false;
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
    const int vehiclesBefore = home.count("car"), driversBefore = home.count("us");
    FleetLog log;
    QSignalSpy vehicles(&log.changes(), &ChangeNotifier::vehiclesChanged);
    QSignalSpy driverChanges(&log.changes(), &ChangeNotifier::driversChanged);
    const auto typed = [&](const char *name, const char *value) {
        return blank == QLatin1String(name) ? QString() : QString::fromUtf8(value);
    };
    bool ok = true;
    Refusal refusal;
    const auto saved = [&](const auto &result) {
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
    QCOMPARE(home.count("car"), vehiclesBefore);
    QCOMPARE(home.count("us"), driversBefore);
    QCOMPARE(vehicles.size() + driverChanges.size(), 0);
}


// Flags come from the records and the register; a review mark, kept with who made it, takes a flag
// out of the summary and the fuel grid's flags, and goes with its record.
void TstFleetLog::flagsCountUntilReviewed()
{
    TestHome home;
    const QString plate = QStringLiteral("A1");
    // Same day twice, the second more than the tank holds; later an amount that is not litres × price.
    home.addFuel({{plate, QDate(2026, 5, 10), QStringLiteral("1000"), QStringLiteral("40"), QStringLiteral("300")},
                  {plate, QDate(2026, 5, 10), QStringLiteral("1010"), QStringLiteral("75"), QStringLiteral("562.5")},
                  {plate, QDate(2026, 5, 18), QStringLiteral("1500"), QStringLiteral("40"), QStringLiteral("310")}});
    FleetLog log;
    Vehicle vehicle;
    vehicle.plate = plate;
    vehicle.type = QStringLiteral("轿车");
    vehicle.tank = FixedDecimal::parse(QStringLiteral("60"));
    QVERIFY(log.addVehicle(vehicle, std::nullopt).ok());
    QCOMPARE(log.vehicle(plate)->tank, vehicle.tank);

    const Days may{QDate(2026, 5, 1), QDate(2026, 5, 31)};
    const auto rules = [](const std::vector<SuspiciousFill> &flags) {
        QStringList out;
        for (const SuspiciousFill &f : flags)
            out << suspicionKey(f.rule);
        return out;
    };
    FleetSummary summary = log.fleetSummary(may);
    QCOMPARE(rules(summary.flags), (QStringList{"tank", "close", "amount"}));
    QCOMPARE(summary.vehicles.at(0).suspicious, 2); // two refuellings, three flags
    QCOMPARE(rules(log.vehicleFlags(plate)), rules(summary.flags));
    QCOMPARE(rules(log.vehicleFlags(plate, DayRange{QDate(2026, 5, 15), QDate(2026, 5, 31)})), QStringList{"amount"});
    QVERIFY(log.fleetSummary({QDate(2026, 6, 1), QDate(2026, 6, 30)}).flags.empty());

    // Nobody logged in: nothing kept.
    QVERIFY(!log.markReviewed(summary.flags[0]).ok());
    QVERIFY(log.logIn(QLatin1String(TestHome::AdminName), QLatin1String(TestHome::AdminPassword)).ok());
    QSignalSpy told(&log.changes(), &ChangeNotifier::recordsChanged);
    QVERIFY(log.markReviewed(summary.flags[0]).ok());
    QVERIFY(log.markReviewed(summary.flags[0]).ok()); // twice is once
    QCOMPARE(told.size(), 2);
    QCOMPARE(home.count(Table::ReviewedFlags), 1);
    summary = log.fleetSummary(may);
    QCOMPARE(rules(summary.flags), (QStringList{"close", "amount"}));
    QCOMPARE(summary.vehicles.at(0).suspicious, 2);
    QCOMPARE(rules(log.vehicleFlags(plate)), rules(summary.flags));
    {
        Database database;
        Connection c(database);
        QSqlQuery q = c.exec(QStringLiteral("SELECT name, checked FROM oilcheck"));
        QVERIFY(Connection::next(q));
        QCOMPARE(q.value(0).toString(), QLatin1String(TestHome::AdminName));
        QVERIFY(QDateTime::fromString(q.value(1).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid());
    }
    log.removeRecord(summary.flags[0].recordId);
    QCOMPARE(home.count(Table::ReviewedFlags), 0);
}

QTEST_GUILESS_MAIN(TstFleetLog)
#include "tst_fleetlog.moc"
