// SPDX-License-Identifier: MIT
// Several workstations writing one vehicle's records at the same moment, each through its own
// connection (a thread of its own here), on a SQLite file and on a PostgreSQL server: the
// record checks still hold, and no change overwrites another's unseen.
#include "core/services/fleetlog.h"
#include "core/storage/database.h"
#include "core/storage/fuellogstore.h"
#include "core/storage/userstore.h"
#include "core/log/fuelrecordrules.h"
#include "core/base/textforms.h"
#include "support/testhome.h"

#include <QtTest>

#include <array>
#include <barrier>
#include <chrono>
#include <future>
#include <thread>

namespace {

const QDate FirstDay(2012, 1, 1);
const QDate Today(2013, 6, 1);

FuelRecord recordOf(const QString &plate, QDate day, qint64 km, const QString &notes = {})
{
    FuelRecord r;
    r.plate = plate;
    r.date = day;
    r.time = QTime(22, 20, 58);
    r.odometer = FixedDecimal::fromRaw(km * FixedDecimal::Scale);
    r.litres = FixedDecimal::fromRaw(40 * FixedDecimal::Scale);
    r.fullMark = FuelRecord::FullText;
    r.notes = notes;
    return r;
}

QString readingRefusal(qint64 km)
{
    return QStringLiteral("上回的里程表读数为：%1  请检查里程表读数是否正确").arg(km);
}

// Runs `work(who)` for workstations 0 and 1 at once, each on a thread with its own database
// connections; `rounds` times, both starting each round together. A failure ends that
// workstation's rounds and comes back as its text.
QStringList raceRounds(int rounds, const std::function<void(int who, int round, FleetLog &log)> &work)
{
    std::barrier start(2);
    std::array<QString, 2> failures;
    auto workstation = [&](int who) {
        int round = 0;
        try {
            FleetLog log(FleetLog::Actor::DatabaseOwner);
            for (; round < rounds; ++round) {
                start.arrive_and_wait();
                work(who, round, log);
            }
        } catch (const AppError &e) {
            failures[who] = QStringLiteral("workstation %1, round %2: %3").arg(who).arg(round).arg(e.message());
            start.arrive_and_drop();
        }
    };
    std::thread other(workstation, 1);
    workstation(0);
    other.join();
    return {failures[0], failures[1]};
}

// Waits until another connection is held up by this test's open transaction (on the server, where
// it can be seen), or a moment (on a file). Either way the outcome must be the same; this only
// makes the wait happen.
void letTheOtherWait(const TestHome &home)
{
    if (!home.onServer()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return;
    }
    Database database;
    Connection c(database);
    for (int i = 0; i < 500; ++i) {
        QSqlQuery q = c.exec(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                            "AND wait_event_type = 'Lock'"));
        if (Connection::next(q) && q.value(0).toInt() > 0)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace

class TstConcurrentWrites : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data();
    void initTestCase();
    void racingAddersOfOnePlate();
    void racingEditAndAdd();
    void changeAfterAnotherWorkstation_data();
    void changeAfterAnotherWorkstation();
    void lastAdministratorStays();
};

void TstConcurrentWrites::initTestCase_data()
{
    TestHome::addBackendRows();
}

void TstConcurrentWrites::initTestCase()
{
    const QString problem = TestHome::serverProblem();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TstConcurrentWrites::racingAddersOfOnePlate()
{
    // Each round both workstations add a record just above the last one, workstation 1 the
    // higher: above workstation 0's reading in even rounds, on a later day in odd rounds. When
    // workstation 1 gets there first, workstation 0's check must see its row and refuse.
    // Workstation 0 types the plate in lower case: the same vehicle.
    TestHome home;
    // Fewer on the server, where each save opens a connection of its own, which takes its time.
    const int Rounds = home.onServer() ? 50 : 200;
    auto dayOf = [](int round, int who) { return FirstDay.addDays(2 * round + (round % 2 == 1 ? who : 0)); };
    auto readingOf = [](int round, int who) { return qint64(10 * round + 1 + (round % 2 == 0 ? who : 0)); };
    QList<QString> refusals[2];
    const QStringList failures = raceRounds(Rounds, [&](int who, int round, FleetLog &log) {
        const FuelRecord r = recordOf(who == 0 ? QStringLiteral("a1") : QStringLiteral("A1"), dayOf(round, who),
                                      readingOf(round, who), QStringLiteral("%1/%2").arg(round).arg(who));
        if (const Result<qint64> added = log.addRecord(r, Today); !added)
            refusals[who] << QStringLiteral("%1: %2").arg(round).arg(added.message());
    });
    QCOMPARE(failures, QStringList(2));

    // Never backwards, in the order stored; workstation 1 was never refused.
    Database database;
    const QList<FuelRecord> stored = FuelLogStore(database).records(QStringLiteral("A1"));
    for (qsizetype i = 1; i < stored.size(); ++i) {
        QVERIFY2(*stored[i].odometer >= *stored[i - 1].odometer, qPrintable(stored[i].notes));
        QVERIFY2(stored[i].date >= stored[i - 1].date, qPrintable(stored[i].notes));
    }
    QCOMPARE(refusals[1], QStringList());
    QCOMPARE(stored.size(), 2 * Rounds - refusals[0].size());
    // A refusal is the check's own, naming workstation 1's record of that round, which is stored;
    // every other record of workstation 0 is stored.
    QSet<QString> storedNotes;
    for (const FuelRecord &r : stored)
        storedNotes << r.notes;
    QStringList expected;
    for (int round = 0; round < Rounds; ++round) {
        QVERIFY(storedNotes.contains(QStringLiteral("%1/1").arg(round)));
        if (storedNotes.contains(QStringLiteral("%1/0").arg(round)))
            continue;
        expected << QStringLiteral("%1: ").arg(round)
                        + (round % 2 == 0 ? readingRefusal(readingOf(round, 1))
                                          : QStringLiteral("最近的加油日期为：%1  请检查里当前选定的加油日期是否正确")
                                                .arg(dayOf(round, 1).toString(QLatin1String(DateFormat))));
    }
    QCOMPARE(refusals[0], expected);
}

void TstConcurrentWrites::racingEditAndAdd()
{
    // A vehicle per round with one record (100 km). Workstation 0 raises that reading to 105,
    // workstation 1 adds 103 km on the next day. Either order leaves one of them refused by its
    // check; both stored would put 103 after 105.
    TestHome home;
    const int Rounds = home.onServer() ? 25 : 100;
    QList<FuelRow> rows;
    for (int round = 0; round < Rounds; ++round)
        rows.append({QStringLiteral("P%1").arg(round), FirstDay, QStringLiteral("100"), QStringLiteral("40"),
                     QStringLiteral("300")});
    home.addFuel(rows);
    QList<FuelRecord> first;
    {
        Database database;
        for (int round = 0; round < Rounds; ++round)
            first << *FuelLogStore(database).record(round + 1);
    }
    QList<QString> refusals[2];
    const QStringList failures = raceRounds(Rounds, [&](int who, int round, FleetLog &log) {
        QString message;
        if (who == 0) {
            FuelRecord raised = first[round];
            raised.odometer = FixedDecimal::fromRaw(105 * FixedDecimal::Scale);
            message = log.changeRecord(first[round], raised, raised).message();
        } else {
            message = log.addRecord(recordOf(first[round].plate, FirstDay.addDays(1), 103), Today).message();
        }
        if (!message.isEmpty())
            refusals[who] << QStringLiteral("%1: %2").arg(round).arg(message);
    });
    QCOMPARE(failures, QStringList(2));

    Database database;
    FuelLogStore store(database);
    QStringList expected[2];
    for (int round = 0; round < Rounds; ++round) {
        const QList<FuelRecord> stored = store.records(first[round].plate);
        QStringList readings;
        for (const FuelRecord &r : stored)
            readings << r.odometer->toText();
        if (readings == QStringList{"105"})
            expected[1] << QStringLiteral("%1: ").arg(round) + readingRefusal(105);
        else if (readings == QStringList{"100", "103"})
            expected[0] << QStringLiteral("%1: 下一条记录里程表读数为：103  请检查里程表读数是否正确").arg(round);
        else
            QFAIL(qPrintable(QStringLiteral("round %1 stored %2").arg(round).arg(readings.join(u' '))));
    }
    QCOMPARE(refusals[0], expected[0]);
    QCOMPARE(refusals[1], expected[1]);
}

void TstConcurrentWrites::changeAfterAnotherWorkstation_data()
{
    // clang-format off
    QTest::addColumn<QString>("other");       // what another workstation does to the record
    QTest::addColumn<QString>("field");       // what this one changes in it
    QTest::addColumn<bool>("whileSaving");    // the other commits while this one saves
    QTest::addColumn<QString>("message");     // what the user is told; empty: written
    QTest::addColumn<QString>("stored");      // reading and notes afterwards
    const struct {
        const char *name, *other, *field, *message, *stored;
    } cases[] = {
        {"same reading", "UPDATE oil SET curkm = 2600000 WHERE \"ID\" = 2", "reading",
         "该记录已被其他工作站修改，本次修改未保存，列表将重新读取", "260 / 早"},
        {"same notes", "UPDATE oil SET addoilmemo = '晚' WHERE \"ID\" = 2", "notes",
         "该记录已被其他工作站修改，本次修改未保存，列表将重新读取", "200 / 晚"},
        {"another field", "UPDATE oil SET addoilmemo = '晚' WHERE \"ID\" = 2", "reading", "", "250 / 晚"},
        {"deleted", "DELETE FROM oil WHERE \"ID\" = 2", "reading",
         "该记录已不存在（可能已被其他工作站删除），列表将重新读取", "-"},
    };
    for (const auto &c : cases) {
        QTest::addRow("%s, before the save", c.name) << c.other << c.field << false << c.message << c.stored;
        QTest::addRow("%s, during the save", c.name) << c.other << c.field << true << c.message << c.stored;
    }
    // clang-format on
}

void TstConcurrentWrites::changeAfterAnotherWorkstation()
{
    QFETCH(QString, other);
    QFETCH(QString, field);
    QFETCH(bool, whileSaving);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    TestHome home;
    Database database;
    FuelLogStore store(database);
    store.add(recordOf(QStringLiteral("A1"), FirstDay, 100));
    const FuelRecord original =
        *store.record(store.add(recordOf(QStringLiteral("A1"), FirstDay.addDays(1), 200, QStringLiteral("早"))));
    FuelRecord changed = original;
    if (field == QLatin1String("reading"))
        changed.odometer = FixedDecimal::fromRaw(250 * FixedDecimal::Scale);
    else
        changed.notes = QStringLiteral("改");

    // The other workstation's write, on a connection of its own; left open while this one saves,
    // which then waits for it.
    Connection otherWorkstation(database);
    std::optional<Transaction> otherWrite(std::in_place, otherWorkstation);
    otherWorkstation.exec(other);
    if (!whileSaving)
        otherWrite->commit();
    auto saving = std::async(std::launch::async, [&] {
        FleetLog own(FleetLog::Actor::DatabaseOwner);
        return own.changeRecord(original, changed, changed);
    });
    if (whileSaving) {
        letTheOtherWait(home);
        otherWrite->commit();
    }
    const Result<void> saved = saving.get();
    QCOMPARE(saved.message(), message);
    QCOMPARE(saved.ok(), message.isEmpty());

    const std::optional<FuelRecord> now = store.record(original.id);
    QCOMPARE(now ? now->odometer->toText() + QStringLiteral(" / ") + now->notes : QStringLiteral("-"), stored);
}

void TstConcurrentWrites::lastAdministratorStays()
{
    // Two administrators. While this workstation deletes one (its check has counted two), another
    // deletes the other: it waits, and its own count then finds the only administrator left.
    TestHome home;
    Database database;
    UserStore users(database);
    User boss;
    boss.name = QStringLiteral("boss");
    boss.storedPassword = QStringLiteral("x");
    boss.level = 0;
    boss = users.add(boss);
    int counted = 0;
    std::future<Result<void>> other;
    users.write([&] {
        counted = users.administratorCount();
        other = std::async(std::launch::async, [] {
            FleetLog log(FleetLog::Actor::DatabaseOwner);
            return log.removeUser(QStringLiteral("admin"), true);
        });
        letTheOtherWait(home);
        return users.remove(boss);
    });
    QCOMPARE(counted, 2);
    QCOMPARE(other.get().message(), QStringLiteral("系统中只存在一名系统管理员，不能进行删除"));
    const QList<User> left = users.all();
    QCOMPARE(left.size(), 1);
    QCOMPARE(left.first().name, QStringLiteral("admin"));
}

QTEST_GUILESS_MAIN(TstConcurrentWrites)
#include "tst_concurrentwrites.moc"
