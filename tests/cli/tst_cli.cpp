// SPDX-License-Identifier: MIT
// `velmora list`: the fuel grid and statistics as text, and its refusals.
#include "cli/cli.h"
#include "core/storage/database.h"
#include "core/storage/driverstore.h"
#include "core/interchange/import/fuelimport.h"
#include "core/storage/fuellogstore.h"
#include "core/storage/vehiclestore.h"
#include "core/base/version.h"
#include "support/pdfreader.h"
#include "support/scopedenv.h"
#include "support/sheetreader.h"
#include "support/testhome.h"

#include <QProcess>
#include <QtTest>

namespace {

// The exit status and everything one in-process command wrote to its output and error streams, so
// each check can look at all three together.
struct Run {
    int status;
    QString out, err;
};

// Runs the command line in this process: runCommandLine writes into two text streams that are
// bound to the returned Run's strings.
Run run(const QStringList &args)
{
    Run r;
    QTextStream out(&r.out), err(&r.err);
    r.status = runCommandLine(args, out, err);
    // QTextStream buffers what it writes, so both streams are flushed before returning; without
    // this the strings could be missing their last part.
    out.flush();
    err.flush();
    return r;
}

// Stored as each fill's driverId and expected verbatim in the drivers report rows; the two values
// differ only in their last four digits.
const QString FirstDriver = QStringLiteral("110101199001011111");
const QString SecondDriver = QStringLiteral("110101199001012222");

// Two drivers, A1 with a norm of 8 l/100 km and B2 without; 张三 keeps to it, 李四 goes a quarter
// above it on A1, and one fill of B2 names nobody.
void addDriversAndFills()
{
    // One Database handle serves the driver, vehicle and fuel log stores that follow, so all rows
    // go to the same database.
    Database database;
    DriverStore drivers(database);
    // Structured bindings over pairs: each Driver is added with a name and an identity card
    // number, and nothing else is set.
    for (const auto &[name, id] :
         {std::pair{QStringLiteral("张三"), FirstDriver}, std::pair{QStringLiteral("李四"), SecondDriver}}) {
        Driver d;
        d.name = name;
        d.identityCard = id;
        drivers.add(d);
    }
    VehicleStore vehicles(database);
    Vehicle a1;
    a1.plate = QStringLiteral("A1");
    // The norm gives the drivers and fleet reports a figure to compare A1's tanks against: 8
    // litres per 100 km.
    a1.norm = FixedDecimal::parse(QStringLiteral("8"));
    vehicles.add(a1);
    Vehicle b2;
    b2.plate = QStringLiteral("B2");
    // No norm is set on B2, so its rows in the drivers and fleet reports leave the norm and
    // overrun columns empty.
    vehicles.add(b2);
    FuelLogStore store(database);
    // Each fill is full, so every fill after a vehicle's first closes a tank. A1: day 5 gives 500
    // km on 40 l = 8.00, exactly the norm; day 10 gives 500 km on 50 l = 10.00, 25% over it. B2:
    // day 6 gives 500 km on 30 l = 6.00. The day 1 and day 2 fills only open tanks.
    const struct {
        const char *plate;
        int day;
        const char *km, *litres, *money;
        QString driver;
    } fills[] = {{"A1", 1, "100", "10", "75", FirstDriver},
                 {"B2", 2, "200", "10", "75", QString()},
                 {"A1", 5, "600", "40", "300", FirstDriver},
                 {"B2", 6, "700", "30", "225", SecondDriver},
                 {"A1", 10, "1100", "50", "375", SecondDriver}};
    for (const auto &f : fills) {
        FuelRecord r;
        r.plate = QLatin1String(f.plate);
        // Every fill falls in January 2026, which is the range the drivers, fleet and report tests
        // ask for.
        r.date = QDate(2026, 1, f.day);
        r.time = QTime(22, 20, 58);
        r.odometer = FixedDecimal::parse(QString::fromLatin1(f.km));
        r.litres = FixedDecimal::parse(QString::fromLatin1(f.litres));
        r.amount = FixedDecimal::parse(QString::fromLatin1(f.money));
        // A full fill is what lets the next fill close a tank; a partial fill ('否' in TestHome
        // rows) leaves the tank open.
        r.setFull(true);
        // An empty QString is the B2 day-2 fill that names nobody; no driver row takes it, and it
        // only opens B2's first tank.
        r.driverId = f.driver;
        store.add(r);
    }
}

} // namespace

// QtTest runs each private slot as a test. A slot ending in _data fills the rows that the slot of
// the same name reads with QFETCH, and runs once for each row.
class TstCli : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listsGridAndStatistics();
    void listsOnlyTheDateRange();
    void rangeCutsNoTank_data();
    void rangeCutsNoTank();
    void writesMonthlyLitresAndFiles();
    void outputThatCannotBeWritten_data();
    void outputThatCannotBeWritten();
    void refusesMalformedArguments_data();
    void refusesMalformedArguments();
    void missingDatabase();
    void damagedTableStopsTheListing_data();
    void damagedTableStopsTheListing();
    void backupThenRestoreGivesTheSameListing();
    void restoreOverADamagedOrReadOnlyDatabase();
    void sameBytesFromBothEngines_data();
    void sameBytesFromBothEngines();
    void csvExportImportsBackIdentically();
    void importRefusesWhatItCannotDo_data();
    void importRefusesWhatItCannotDo();
    void importsTheFilesOfEachVariant_data();
    void importsTheFilesOfEachVariant();
    void decidesWhatTheArgumentsAskFor_data();
    void decidesWhatTheArgumentsAskFor();
    void answersWithoutADisplay_data();
    void answersWithoutADisplay();
    void completionOffersEveryFormatAndUnit();
    void listingIsTheSameWithANorm();
    void driversReport_data();
    void driversReport();
    void driversRefusesMalformedArguments_data();
    void driversRefusesMalformedArguments();
    void fleetSummary();
    void remindersExitOneWhileOverdue();
    void reportsCarryTheirHeading();
    void pdfOfEachReport_data();
    void pdfOfEachReport();
};

// The plate is given in lower case ("a1") and still finds A1's records. B2's record in between
// takes ID 3, so A1's third row shows ID 4.
void TstCli::listsGridAndStatistics()
{
    TestHome home;
    // The seventh field ('否') marks the 20th as a partial fill, and the eighth is a station name
    // with a tab inside it.
    home.addFuel({{"A1", QDate(2012, 1, 1), "100", "40", "300"},
                  {"A1", QDate(2012, 1, 11), "600", "40", "300"},
                  {"B2", QDate(2012, 1, 12), "9999", "1", "1"},
                  {"A1", QDate(2012, 1, 20), "1000", "30", "225", "否", "中石化\t一站"}});
    const Run r = run({"list", "a1", "--all"});
    QCOMPARE(r.status, 0);
    const QStringList lines = r.out.split(u'\n');
    QCOMPARE(lines[0], QStringLiteral("序号\t加油日期\t里程表读数\t行驶里程(公里)\t加油量(升)"
                                      "\t燃油类型\t金额\t加满状态\t上箱油耗估计\t加油站\t备注\tID"));
    // The first record has no earlier reading, so its distance is '未知' and its estimate is '不可计算'.
    QCOMPARE(lines[1], QStringLiteral("1\t2012-01-01\t100\t未知\t40\t93＃汽油\t300\t是\t不可计算\t\t\t1"));
    // The tank from the 1st to the 11th: 600 - 100 = 500 km on 40 l, which gives 8.00 l/100 km.
    QCOMPARE(lines[2], QStringLiteral("2\t2012-01-11\t600\t500\t40\t93＃汽油\t300\t是\t8.00 升/百公里\t\t\t2"));
    // The partial fill closes no tank, so there is no estimate. The tab inside the station name is
    // printed as a space, so the row keeps its 12 columns.
    QCOMPARE(lines[3], QStringLiteral("3\t2012-01-20\t1000\t400\t30\t93＃汽油\t225\t否\t不可计算\t中石化 一站\t\t4"));
    // Distance 500 + 400 = 900; litres 40 + 40 + 30 = 110; money 300 + 300 + 225 = 825. The last
    // two columns stay empty.
    QCOMPARE(lines[4], QStringLiteral("汇总\t\t\t900\t110\t\t825\t\t\t\t\t"));
    QCOMPARE(lines[5], QString());
    // The statistics labels and values are compared exactly, trailing spaces included.
    QCOMPARE(lines[6], QStringLiteral("TotalKM\t900 公里 "));
    // 0.58 matches (300 + 225) / 900 = 0.583, with the first fill's 300 left out of the money per
    // kilometre.
    QCOMPARE(lines[13], QStringLiteral("AvgMoney\t0.58  元/公里  "));
    QVERIFY(r.err.isEmpty());
}

// The fill on 03-11 lies outside --from/--to, so only two records are listed and the summary row
// follows straight after them.
void TstCli::listsOnlyTheDateRange()
{
    TestHome home;
    home.addFuel({{"A1", QDate(2012, 3, 1), "100", "40", "300"},
                  {"A1", QDate(2012, 3, 10), "600", "40", "300"},
                  {"A1", QDate(2012, 3, 11), "900", "20", "150"}});
    const Run r = run({"list", "A1", "--from", "2012-03-01", "--to", "2012-03-10"});
    QCOMPARE(r.status, 0);
    const QStringList lines = r.out.split(u'\n');
    QVERIFY(lines[1].startsWith(QLatin1String("1\t2012-03-01\t100")));
    QVERIFY(lines[2].startsWith(QLatin1String("2\t2012-03-10\t600")));
    QVERIFY(lines[3].startsWith(QStringLiteral("汇总")));
}

// Which rows of the listing carry a fuel estimate, depending on where the range starts.
void TstCli::rangeCutsNoTank_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QStringList>("estimates");
    // clang-format off
    QTest::newRow("from the vehicle's first record") << "2012-03-01"
        << QStringList{"不可计算", "8.00", "8.00", "9.00 升/百公里"};
    // From 03-05, the tank that the partial fill belongs to opened on 03-01, before the range. So
    // neither 03-05 nor 03-10 gets an estimate, while 03-11's whole tank is inside the range.
    QTest::newRow("from a partial fill: its tank began before the range") << "2012-03-05"
        << QStringList{"不可计算", "不可计算", "9.00 升/百公里"};
    // From 03-10, the first row shown has no earlier fill in the range, so only 03-11 gets 9.00.
    QTest::newRow("from the full fill closing that tank") << "2012-03-10"
        << QStringList{"不可计算", "9.00 升/百公里"};
    // clang-format on
}

void TstCli::rangeCutsNoTank()
{
    QFETCH(QString, from);
    QFETCH(QStringList, estimates);
    TestHome home;
    home.addFuel({{"A1", QDate(2012, 3, 1), "100", "40", "300"},
                  {"A1", QDate(2012, 3, 5), "400", "20", "150", "否"},
                  {"A1", QDate(2012, 3, 10), "600", "20", "150"},
                  {"A1", QDate(2012, 3, 11), "1100", "45", "300"}});
    const Run r = run({"list", "A1", "--from", from, "--to", "2012-03-31"});
    QCOMPARE(r.status, 0);
    QStringList shown;
    // mid(1, n) skips the header and takes one line per expected estimate. value(8) is the ninth
    // column, '上箱油耗估计', and yields an empty string if a line has fewer columns.
    for (const QString &line : r.out.split(u'\n').mid(1, estimates.size()))
        shown << line.split(u'\t').value(8);
    QCOMPARE(shown, estimates);
}

// The dates are set relative to today so that both records fall inside the twelve-month litres
// chart that ends with the current month.
void TstCli::writesMonthlyLitresAndFiles()
{
    TestHome home;
    const QDate today = QDate::currentDate();
    home.addFuel({{"A1", today.addMonths(-1), "100", "40", "300"}, {"A1", today, "600", "35.5", "300"}});
    const QString xls = home.path() + QStringLiteral("out.xls");
    const QString html = home.path() + QStringLiteral("out.htm");
    const Run r = run({"list", "A1", "--all", "--xls", xls, "--html", html});
    QCOMPARE(r.status, 0);
    const QStringList lines = r.out.split(u'\n');
    // 0.60 is 300 / 500: the second fill's money over the 500 km between the two readings.
    QCOMPARE(lines[12], QStringLiteral("AvgMoney\t0.60  元/公里  "));
    QCOMPARE(lines[13], QString());
    QCOMPARE(lines.mid(14, 12).size(), 12);
    // Day 1 of the current month, so stepping back whole months never has to clamp a day that the
    // shorter month lacks.
    const QDate last(today.year(), today.month(), 1);
    // The oldest month, eleven before the current one, has no fills and prints 0.
    QCOMPARE(lines[14], QStringLiteral("%1.%2\t0").arg(last.addMonths(-11).year()).arg(last.addMonths(-11).month()));
    QCOMPARE(lines[24], QStringLiteral("%1.%2\t40").arg(last.addMonths(-1).year()).arg(last.addMonths(-1).month()));
    QCOMPARE(lines[25], QStringLiteral("%1.%2\t35.5").arg(today.year()).arg(today.month()));
    QVERIFY(QFileInfo(xls).size() > 0);
    QFile f(html);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The HTML report begins with the UTF-16 little-endian byte order mark FF FE.
    QVERIFY(f.read(2) == "\xFF\xFE");
}

// Each row names one output that cannot be written; the command must exit 2, say why, and leave
// the database's bytes as they were.
void TstCli::outputThatCannotBeWritten_data()
{
    // clang-format off
    QTest::addColumn<QStringList>("options"); // after "list A1 --all"; DB stands for the database's path
    // A marker, not an option: the test body binds standard output itself to /dev/full, where
    // every write fails.
    QTest::newRow("the listing to a full device") << QStringList{"LISTING-TO-DEV-FULL"};
    QTest::newRow("an empty workbook name") << QStringList{"--xls", ""};
    QTest::newRow("an empty report name") << QStringList{"--html", ""};
    QTest::newRow("an empty PDF name") << QStringList{"--pdf", ""};
    // 'DB' is replaced by the database's path in the test body, so the workbook would land on the
    // database itself.
    QTest::newRow("the workbook over the database") << QStringList{"--xls", "DB"};
    QTest::newRow("the report over the database") << QStringList{"--html", "DB"};
    QTest::newRow("a workbook in a missing folder") << QStringList{"--xls", "/nonexistent-folder/x.xls"};
    QTest::newRow("a report that is a device") << QStringList{"--html", "/dev/full"};
    // clang-format on
}

void TstCli::outputThatCannotBeWritten()
{
    QFETCH(QStringList, options);
    TestHome home;
    home.addFuel({{"A1", QDate(2012, 1, 1), "100", "40", "300"}});
    // The database's bytes are read before the run, so any write to it, including one by a refused
    // output, shows up in the final comparison.
    QFile db(home.databasePath());
    QVERIFY(db.open(QIODevice::ReadOnly));
    const QByteArray before = db.readAll();
    db.close();

    Run r;
    // Here standard output is the full device, so writing the listing itself fails. r.out stays
    // unused, and only the error text and the status are checked.
    if (options == QStringList{"LISTING-TO-DEV-FULL"}) {
        QFile full(QStringLiteral("/dev/full"));
        QVERIFY(full.open(QIODevice::WriteOnly));
        QTextStream out(&full), err(&r.err);
        r.status = runCommandLine({"list", "A1", "--all"}, out, err);
        err.flush();
    } else {
        // The anchors make only an item that is exactly 'DB' take the path; "--xls" and other file
        // names stay as they are.
        options.replaceInStrings(QRegularExpression(QStringLiteral("^DB$")), home.databasePath());
        r = run(QStringList{"list", "A1", "--all"} + options);
        // When a requested file cannot be written, nothing of the listing reaches standard output
        // either.
        QVERIFY(r.out.isEmpty());
    }
    QCOMPARE(r.status, 2);
    QVERIFY(!r.err.isEmpty());
    QVERIFY(db.open(QIODevice::ReadOnly));
    QCOMPARE(db.readAll(), before);
}

void TstCli::refusesMalformedArguments_data()
{
    // clang-format off
    QTest::addColumn<QStringList>("args");
    // Each row is refused with status 2 and an error, before anything is printed. The plate of
    // spaces counts as empty, and 'list A1' lacks both --all and a --from/--to range.
    QTest::newRow("empty plate") << QStringList{"list", "  ", "--all"};
    QTest::newRow("no mode") << QStringList{"list", "A1"};
    QTest::newRow("bad date") << QStringList{"list", "A1", "--from", "2012/03/01", "--to", "2012-03-10"};
    QTest::newRow("reversed range") << QStringList{"list", "A1", "--from", "2012-03-10", "--to", "2012-03-01"};
    QTest::newRow("reminders, days not a number") << QStringList{"reminders", "--days", "x"};
    QTest::newRow("reminders, days below zero") << QStringList{"reminders", "--days", "-1"};
    QTest::newRow("reminders, days missing") << QStringList{"reminders", "--days"};
    // reminders takes no file option, so --xls is refused.
    QTest::newRow("reminders, a file") << QStringList{"reminders", "--xls", "a.xls"};
    // clang-format on
}

void TstCli::refusesMalformedArguments()
{
    QFETCH(QStringList, args);
    TestHome home;
    const Run r = run(args);
    QCOMPARE(r.status, 2);
    QVERIFY(r.out.isEmpty());
    QVERIFY(!r.err.isEmpty());
}

// TestHome(false) leaves the database file absent. The error must name syslib.mdb, and the run
// must not create the file at the database path.
void TstCli::missingDatabase()
{
    TestHome home(false);
    const Run r = run({"list", "A1", "--all"});
    QCOMPARE(r.status, 2);
    QVERIFY(r.err.contains(QLatin1String("syslib.mdb")));
    QVERIFY(!QFile::exists(home.databasePath()));
}

// Damage done to the oil table after the fills are stored; each row must stop the listing with
// status 2, print nothing, and report the given message.
void TstCli::damagedTableStopsTheListing_data()
{
    // clang-format off
    QTest::addColumn<QStringList>("damage");
    QTest::addColumn<QString>("message");
    QTest::newRow("a column the listing reads is gone")
        << QStringList{"DROP INDEX oil_vehicle", "ALTER TABLE oil DROP COLUMN money"} << QStringLiteral("数据表“oil”缺少字段“money”");
    // Two records whose litres overflow the month's sum: no partial chart is printed.
    QTest::newRow("the month's sum overflows")
        << QStringList{"UPDATE oil SET oil = 9000000000000000000"} << QStringLiteral("integer overflow");
    // clang-format on
}

void TstCli::damagedTableStopsTheListing()
{
    QFETCH(QStringList, damage);
    QFETCH(QString, message);
    TestHome home;
    const QDate today = QDate::currentDate();
    // Both fills are dated yesterday, so they share one month of the chart even when today is the
    // first of a month.
    home.addFuel({{"A1", today.addDays(-1), "100", "40", "300"}, {"A1", today.addDays(-1), "600", "40", "300"}});
    for (const QString &statement : damage)
        home.exec(statement);
    const Run r = run({"list", "A1", "--all"});
    QCOMPARE(r.status, 2);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
}

// A backup, changes, a refused restore of a bad file, then the restore: the listing is the one
// at backup time, and the database as it was before the restore is among the backups.
void TstCli::backupThenRestoreGivesTheSameListing()
{
    TestHome home;
    home.addFuel({{"A1", QDate(2012, 1, 1), "100", "40", "300"}, {"A1", QDate(2012, 1, 11), "600", "40", "300"}});
    // The listing captured here is what a later restore has to reproduce exactly.
    const QString atBackup = run({"list", "A1", "--all"}).out;
    const QString file = home.path() + QStringLiteral("copy.mdb");
    const Run backup = run({"backup", file});
    QCOMPARE(backup.status, 0);
    QCOMPARE(backup.out, QStringLiteral("已将数据库备份到 %1\n").arg(file));
    // A second backup to the same path is refused with status 2.
    QCOMPARE(run({"backup", file}).status, 2); // never over an existing file

    // Emptying the log makes the listing differ, so the final comparison can only pass if the
    // restore really brought the records back.
    home.exec(QStringLiteral("DELETE FROM oil"));
    const QString emptied = run({"list", "A1", "--all"}).out;
    QVERIFY(emptied != atBackup);
    QFile junk(home.path() + QStringLiteral("junk.mdb"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' are not a database, so this restore is refused and the database is left
    // untouched, as the next listing check shows.
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    const Run refused = run({"restore", junk.fileName()});
    QCOMPARE(refused.status, 2);
    QVERIFY2(refused.err.startsWith(QStringLiteral("velmora: 未恢复数据库：")), qPrintable(refused.err));
    QCOMPARE(run({"list", "A1", "--all"}).out, emptied);

    const Run restored = run({"restore", file});
    QCOMPARE(restored.status, 0);
    QCOMPARE(run({"list", "A1", "--all"}).out, atBackup);
    // Exactly one file sits in the '备份' folder: the database as it stood before the successful
    // restore. The refused restore added none, and the restore's message ends with that file's
    // name.
    const QStringList kept = QDir(home.path() + QStringLiteral("备份")).entryList(QDir::Files);
    QCOMPARE(kept.size(), 1);
    QVERIFY(restored.out.endsWith(kept.first() + u'\n'));
}

// A database that cannot be read is moved aside and named; one no one may write is refused.
void TstCli::restoreOverADamagedOrReadOnlyDatabase()
{
    TestHome home;
    home.addFuel({{"A1", QDate(2012, 1, 1), "100", "40", "300"}, {"A1", QDate(2012, 1, 11), "600", "40", "300"}});
    const QString atBackup = run({"list", "A1", "--all"}).out;
    const QString file = home.path() + QStringLiteral("copy.mdb");
    QCOMPARE(run({"backup", file}).status, 0);
    QFile database(home.databasePath());
    QVERIFY(database.open(QIODevice::ReadWrite));
    // Zeroing the first 100 bytes destroys the database header, so opening the file fails, the
    // listing exits 2, and SQLite's 'file is not a database' appears in the restore's message.
    QVERIFY(database.write(QByteArray(100, '\0')) == 100);
    database.close();

    const Run listed = run({"list", "A1", "--all"});
    QCOMPARE(listed.status, 2);
    const Run restored = run({"restore", file});
    QCOMPARE(restored.err, QString());
    QCOMPARE(restored.status, 0);
    // The unreadable file is moved into the syslib folder under a name beginning
    // 'syslib.mdb.damaged-', and the restore message gives its full path.
    const QStringList aside =
        QDir(home.path() + QStringLiteral("syslib")).entryList({QStringLiteral("syslib.mdb.damaged-*")});
    QCOMPARE(aside.size(), 1);
    QCOMPARE(restored.out,
             QStringLiteral("已从 %1 恢复数据库；原来的数据库无法读取（file is not a database），已原样移到 %2\n")
                 .arg(file, home.path() + QStringLiteral("syslib/") + aside.first()));
    QCOMPARE(run({"list", "A1", "--all"}).out, atBackup);

    // The database is made read-only for everyone; the restore must then be refused before it
    // changes anything.
    QVERIFY(QFile::setPermissions(home.databasePath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const Run refused = run({"restore", file});
    QCOMPARE(refused.status, 2);
    QCOMPARE(refused.out, QString());
    QVERIFY2(refused.err.startsWith(
                 QStringLiteral("velmora: 未恢复数据库：数据库文件 %1 不允许写入").arg(home.databasePath())),
             qPrintable(refused.err));
    // The refused restore leaves the file's permissions as they were, with no owner write bit.
    QVERIFY(!(QFileInfo(home.databasePath()).permissions() & QFile::WriteOwner));
    // Gives the owner write access back once the check is done, so the file does not stay
    // read-only.
    QFile::setPermissions(home.databasePath(), QFile::ReadOwner | QFile::WriteOwner);
}

// Listings compared across SQLite and PostgreSQL: upper and lower case plates, a quarter-like
// range, and a plate with no records.
void TstCli::sameBytesFromBothEngines_data()
{
    // clang-format off
    QTest::addColumn<QStringList>("args"); // after "list"
    QTest::newRow("a vehicle, all records") << QStringList{"京A12345", "--all"};
    QTest::newRow("another letter case") << QStringList{"京b67890", "--all"};
    // FROM and TO are placeholders that the test body replaces with dates four months and one
    // month before today.
    QTest::newRow("a quarter") << QStringList{"沪C24680", "--from", "FROM", "--to", "TO"};
    QTest::newRow("no such vehicle") << QStringList{"京Z00000", "--all"};
    // clang-format on
}

void TstCli::sameBytesFromBothEngines()
{
    QFETCH(QStringList, args);
    const QString problem = TestHome::serverProblem();
    // The test fails, rather than being skipped, when TestHome reports a problem with the
    // PostgreSQL server.
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // The reports are signed at one moment, whenever each engine's run falls.
    const ScopedEnv moment("SOURCE_DATE_EPOCH", QByteArray("1767225600"));
    const QDate today = QDate::currentDate();
    args.replaceInStrings(QStringLiteral("FROM"), today.addMonths(-4).toString(Qt::ISODate));
    args.replaceInStrings(QStringLiteral("TO"), today.addMonths(-1).toString(Qt::ISODate));
    // The demonstration fleet, made the same on each engine; the listing, the report and the
    // workbook compared byte for byte.
    QList<QByteArray> outputs;
    for (const TestBackend backend : {TestBackend::Sqlite, TestBackend::PostgreSql}) {
        // A fresh home per engine; makeDatabase then builds the same demonstration fleet on each,
        // dated from today.
        TestHome home(backend, false);
        home.makeDatabase(QStringLiteral("admin"), QStringLiteral("00"), true, today);
        const QString html = home.path() + QStringLiteral("out.htm"), xls = home.path() + QStringLiteral("out.xls");
        const Run r = run(QStringList{"list"} + args + QStringList{"--html", html, "--xls", xls});
        QCOMPARE(r.status, 0);
        QVERIFY(r.err.isEmpty());
        QFile h(html), x(xls);
        QVERIFY(h.open(QIODevice::ReadOnly) && x.open(QIODevice::ReadOnly));
        // Listing, HTML and workbook are joined with NUL separators, so bytes that shift from one
        // output to another still make the two blobs differ.
        outputs << r.out.toUtf8() + '\0' + h.readAll() + '\0' + x.readAll();
        // Guards against comparing two empty outputs. The plate with no records still prints its
        // header, summary, statistics and months, so it needs only more than 10 lines.
        QVERIFY(r.out.count(u'\n') > (args.first() == QStringLiteral("京Z00000") ? 10 : 20));
    }
    // The PostgreSQL blob must match the SQLite one byte for byte.
    QCOMPARE(outputs[1], outputs[0]);
}

// The listing without its ID column, which a log filled in another order numbers otherwise.
QStringList withoutIds(const QString &listing)
{
    // Only lines with 11 tabs, which are the 12-column header, record rows and summary row, lose
    // their last column. The statistics and month lines have one tab each and stay whole.
    QStringList lines = listing.split(u'\n');
    for (QString &line : lines)
        if (line.count(u'\t') == 11)
            line.truncate(line.lastIndexOf(u'\t'));
    return lines;
}

// A vehicle's log written as CSV and imported into another log (on the other engine too): the same
// stored values and the same listing; importing it a second time adds nothing.
void TstCli::csvExportImportsBackIdentically()
{
    const QString problem = TestHome::serverProblem();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    const QString plate = QStringLiteral("京B67890");
    // The CSV lives outside both homes, so it outlasts the first home's scope and can be imported
    // into the homes that come after it.
    QTemporaryDir keep;
    const QString csv = keep.filePath(QStringLiteral("log.csv"));
    QString listing;
    QList<FuelRecord> exported;
    {
        TestHome home(TestBackend::Sqlite, false);
        home.makeDatabase(QStringLiteral("admin"), QStringLiteral("00"), true, QDate::currentDate());
        // Marks the sixth record of the plate as following a missed fill, so the export has to
        // carry the missed flag; any_of below confirms that at least one record has it.
        home.exec(QStringLiteral("UPDATE oil SET missed = 1 WHERE ID = (SELECT min(ID) + 5 FROM oil WHERE cp = '%1')")
                      .arg(plate));
        // Gives every record whose ID is a multiple of 3 a driver, so driverId has to survive the
        // round trip as well.
        home.exec(
            QStringLiteral("UPDATE oil SET sid = (SELECT min(sid) FROM us) WHERE cp = '%1' AND ID % 3 = 0").arg(plate));
        const Run r = run({"list", plate, "--all", "--csv", csv});
        QCOMPARE(r.status, 0);
        listing = r.out;
        Database database;
        // Read after the export and inside the first home's scope, in the store's own order; the
        // imported records are matched to these by position.
        exported = FuelLogStore(database).records(plate);
        QVERIFY(std::any_of(exported.cbegin(), exported.cend(), [](const FuelRecord &f) { return f.missed; }));
        QVERIFY(
            std::any_of(exported.cbegin(), exported.cend(), [](const FuelRecord &f) { return !f.driverId.isEmpty(); }));
    }
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The export starts with the UTF-8 byte order mark (EF BB BF) followed by the Chinese header
    // row.
    QVERIFY(file.readAll().startsWith(
        "\xEF\xBB\xBF车牌号,加油日期,里程表读数,燃油类型,单价,加油量(升),金额,加满,前次加油未记录"));
    for (const TestBackend backend : {TestBackend::Sqlite, TestBackend::PostgreSql}) {
        TestHome home(backend);
        const Run first = run({"import", csv, "--plate", plate});
        QCOMPARE(first.status, 0);
        QVERIFY2(first.out.contains(QStringLiteral("已导入：%1 条\n").arg(exported.size())), qPrintable(first.out));
        // IDs are left out because the new log assigns its own; every other column of the listing
        // has to match.
        QCOMPARE(withoutIds(run({"list", plate, "--all"}).out), withoutIds(listing));
        Database database;
        QList<FuelRecord> imported = FuelLogStore(database).records(plate);
        QCOMPARE(imported.size(), exported.size());
        for (qsizetype i = 0; i < imported.size(); ++i) {
            // Only the ID may differ, so it is copied across before the records are compared with
            // operator==.
            imported[i].id = exported[i].id;
            QCOMPARE(imported[i], exported[i]);
        }
        QVERIFY(VehicleStore(database).find(plate)); // registered with its records

        // Importing the same file again finds every row already present. It skips them all and
        // exits 2, and the record count stays the same.
        const Run again = run({"import", csv, "--plate", plate});
        QCOMPARE(again.status, 2);
        QVERIFY2(again.out.contains(QStringLiteral("已在记录中（跳过）：%1 条").arg(exported.size())),
                 qPrintable(again.out));
        QCOMPARE(FuelLogStore(database).records(plate).size(), exported.size());
    }
}

// Each case writes 'content' to in.csv, runs 'import in.csv' with the given arguments, and looks
// for 'said' in the output or the error. No case may store a record.
void TstCli::importRefusesWhatItCannotDo_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("args"); // after "import FILE"
    QTest::addColumn<QString>("said");     // in the output, or the error
    QTest::newRow("no plate") << QByteArray("x") << QStringList{} << "usage:";
    QTest::newRow("plate and vehicles") << QByteArray("x") << QStringList{"--plate", "A1", "--vehicle", "a=A1"}
                                        << "usage:";
    QTest::newRow("a file of no known format") << QByteArray("hello,world\n1,2\n") << QStringList{"--plate", "A1"}
                                               << "无法识别文件";
    QTest::newRow("an unknown format name") << QByteArray("x") << QStringList{"--plate", "A1", "--format", "xyz"}
                                            << "没有“xyz”这种格式";
    QTest::newRow("only bad rows")
        << QByteArray("车牌号,加油日期,里程表读数,燃油类型,单价,加油量(升),金额,加满,前次加油未记录,加油站,备注\n"
                      "A1,2099-01-01 00:00:00,10,,7,5,35,是,0,,\n")
        << QStringList{"--plate", "A1"} << "第 2 行：加油日期 2099-01-01 晚于今天";
    QTest::newRow("one plate for a file of two vehicles")
        << QByteArray("car_name,fuelup_date,odometer,litres,price\n\"My SX4\",2024-01-03,1000,30,1.2\n"
                      "Van,2024-01-04,2000,40,1.2\n")
        << QStringList{"--plate", "A1"} << "文件中有 2 辆车：“My SX4”、“Van”；--plate 只用于一辆车的文件，"
                                           "请为每辆车给出车牌号：--vehicle NAME=PLATE";
    QTest::newRow("an unknown unit")
        << QByteArray("Date,Odometer,FuelConsumed,Cost\n1/20/2024,11000,28,59.64\n")
        << QStringList{"--plate", "A1", "--units", "mi-l"} << "没有“mi-l”这种单位；--units 可以是：km-l、mi-usgal、mi-ukgal";
    // The only case that exits 0: the dry run reports one importable row and stores nothing.
    QTest::newRow("a dry run stores nothing")
        << QByteArray("车牌号,加油日期,里程表读数,燃油类型,单价,加油量(升),金额,加满,前次加油未记录,加油站,备注\n"
                      "A1,2020-01-01 00:00:00,10,,7,5,35,是,0,,\n")
        << QStringList{"--plate", "A1", "--dry-run"} << "可以导入：1 条";
    // clang-format on
}

void TstCli::importRefusesWhatItCannotDo()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, args);
    QFETCH(QString, said);
    TestHome home;
    const QString file = home.path() + QStringLiteral("in.csv");
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    const Run r = run(QStringList{"import", file} + args);
    // The status is chosen from the expected text, because only the dry-run message contains
    // '可以导入'.
    QCOMPARE(r.status, said.contains(QStringLiteral("可以导入")) ? 0 : 2);
    const QString all = r.out + r.err;
    QVERIFY2(all.contains(said), qPrintable(all));
    // The oil table stays empty in every case, the dry run included.
    QCOMPARE(home.count("oil"), 0);
}

// Each variant's file goes in whole through the command line, and a second time adds nothing; a
// vehicle the import registers takes the file's description of it.
void TstCli::importsTheFilesOfEachVariant_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("added");
    QTest::addColumn<QString>("makeAndModel");
    QTest::addColumn<QString>("remarks");
    // clang-format off
    QTest::newRow("Fuelly with times") << "fuelly-web-time.csv" << QStringList{"--vehicle", "Golf=A1"} << 3
                                       << "VW Golf" << "";
    QTest::newRow("Fuelly from a spreadsheet") << "fuelly-web-spreadsheet.csv" << QStringList{"--plate", "A1"} << 2
                                               << "Suzuki SX4" << "";
    // The remarks gather the file's year, the plate the file gives, and its notes, one per line.
    QTest::newRow("Drivvo in English") << "drivvo-en.csv" << QStringList{"--plate", "A1"} << 2 << "Model X"
                                       << "年份：2009\n文件中的车牌号：AB-1234\nfamily car";
    QTest::newRow("older Drivvo in English") << "drivvo-en-old.csv" << QStringList{"--plate", "A1"} << 2 << ""
                                             << "";
    QTest::newRow("Fuelio") << "fuelio-km.csv" << QStringList{"--plate", "AB-123"} << 3 << "Skoda Octavia"
                            << "年份：2015\ndaily car";
    QTest::newRow("Fuelio, second tank of gas") << "fuelio-mi-cng.csv" << QStringList{"--plate", "A1"} << 1
                                                << "Fiat Punto" << "年份：2012";
    QTest::newRow("LubeLogger in miles and US gallons") << "lubelogger-en.csv"
                                                        << QStringList{"--plate", "A1", "--units", "mi-usgal"} << 3
                                                        << "" << "";
    // clang-format on
}

void TstCli::importsTheFilesOfEachVariant()
{
    QFETCH(QString, file);
    QFETCH(QStringList, options);
    QFETCH(int, added);
    QFETCH(QString, makeAndModel);
    QFETCH(QString, remarks);
    TestHome home;
    // IMPORT_FIXTURES is the directory holding the sample files, set when the build defines it.
    const QString path = QStringLiteral(IMPORT_FIXTURES "/") + file;
    const Run first = run(QStringList{"import", path} + options);
    QVERIFY2(first.out.contains(QStringLiteral("已导入：%1 条\n").arg(added)), qPrintable(first.out + first.err));
    QCOMPARE(home.count("oil"), added);
    // A second import must add nothing and exit 2, whatever the file format.
    const Run again = run(QStringList{"import", path} + options);
    QCOMPARE(again.status, 2);
    QCOMPARE(home.count("oil"), added);

    Database database;
    const QList<Vehicle> vehicles = VehicleStore(database).all();
    // Whether the vehicle was named by --plate or by --vehicle NAME=PLATE, the import registers
    // exactly one vehicle.
    QCOMPARE(vehicles.size(), 1);
    QCOMPARE(vehicles[0].makeAndModel, makeAndModel);
    QCOMPARE(vehicles[0].remarks, remarks);
}

// How launchOf sorts arguments into starting the window, running a command, printing help or
// version, or refusing them.
void TstCli::decidesWhatTheArgumentsAskFor_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Launch>("launch");
    // clang-format off
    QTest::newRow("nothing")                << QStringList{} << Launch::Window;
    // Qt's own options, with their values, still mean the window.
    QTest::newRow("Qt's own options")       << QStringList{"-platform", "offscreen", "-reverse"} << Launch::Window;
    QTest::newRow("Qt's option, two dashes") << QStringList{"--style", "fusion"} << Launch::Window;
    QTest::newRow("a command")              << QStringList{"list", "A1", "--all"} << Launch::Command;
    QTest::newRow("a command's own help")   << QStringList{"import", "--help"} << Launch::Command;
    QTest::newRow("--help")                 << QStringList{"--help"} << Launch::Help;
    // -h is recognised even after a Qt option with its value.
    QTest::newRow("-h after a Qt option")   << QStringList{"-platform", "offscreen", "-h"} << Launch::Help;
    QTest::newRow("--version")              << QStringList{"--version"} << Launch::Version;
    QTest::newRow("-v")                     << QStringList{"-v"} << Launch::Version;
    QTest::newRow("unknown option")         << QStringList{"--all"} << Launch::Unknown;
    QTest::newRow("unknown command")        << QStringList{"lsit", "A1"} << Launch::Unknown;
    // A command counts only as the first argument; after a Qt option, 'list' is unknown.
    QTest::newRow("command after a Qt option") << QStringList{"-reverse", "list"} << Launch::Unknown;
    // '-platform' without the value it needs is refused.
    QTest::newRow("Qt option without its value") << QStringList{"-platform"} << Launch::Unknown;
    // clang-format on
}

void TstCli::decidesWhatTheArgumentsAskFor()
{
    QFETCH(QStringList, arguments);
    QFETCH(Launch, launch);
    QCOMPARE(launchOf(arguments), launch);
}

void TstCli::answersWithoutADisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    // The version line must match exactly: the program name, the version text, and a newline.
    const QString version = QStringLiteral("velmora %1\n").arg(QLatin1String(ProgramVersionText));
    // clang-format off
    QTest::newRow("--help")          << QStringList{"--help"} << 0 << "velmora import FILE" << "";
    QTest::newRow("-h")              << QStringList{"-h"} << 0 << "velmora drivers --from" << "";
    QTest::newRow("--version")       << QStringList{"--version"} << 0 << version << "";
    QTest::newRow("a command's --help") << QStringList{"import", "--help"} << 0 << "velmora import FILE" << "";
    QTest::newRow("unknown option")  << QStringList{"--frobnicate"} << 2 << "" << "usage: velmora";
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << 2 << "" << "usage: velmora";
    // clang-format on
}

// The real program with no display at all: what it prints, and that it never tries to open one.
void TstCli::answersWithoutADisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    TestHome home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without these variables there is no display to reach, so any attempt to open a window would
    // not end in a normal exit with the expected code.
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    QProcess velmora;
    velmora.setProcessEnvironment(environment);
    velmora.start(QStringLiteral(VELMORA_PATH), arguments);
    // Waits at most 60 seconds; a program that is still running fails the check.
    QVERIFY(velmora.waitForFinished(60000));
    const QString printed = QString::fromUtf8(velmora.readAllStandardOutput());
    const QString complained = QString::fromUtf8(velmora.readAllStandardError());
    QCOMPARE(velmora.exitStatus(), QProcess::NormalExit);
    QCOMPARE(velmora.exitCode(), status);
    if (out.isEmpty())
        QCOMPARE(printed, QString());
    else
        QVERIFY2(out.endsWith(u'\n') ? printed == out : printed.contains(out), qPrintable(printed));
    if (err.isEmpty())
        QCOMPARE(complained, QString());
    else
        QVERIFY2(complained.startsWith(err), qPrintable(complained));
}

// The shell's completion names exactly the formats and units the import takes.
void TstCli::completionOffersEveryFormatAndUnit()
{
    QFile file(QStringLiteral(COMPLETION_PATH));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString script = QString::fromUtf8(file.readAll());
    // Finds the shell case for the option, a line 'OPTION)' followed by 'COMPREPLY=($(compgen -W
    // "..."', and splits the quoted words. If there is no match, the result is a single empty
    // word, and the comparison fails.
    const auto words = [&script](const char *option) {
        const QRegularExpression listed(
            QStringLiteral("%1\\)\\s*\n\\s*COMPREPLY=\\(\\$\\(compgen -W \"([^\"]*)\"").arg(QLatin1String(option)));
        return listed.match(script).captured(1).split(u' ');
    };
    QStringList formats, units;
    // The expected lists come from the import's own formats and units, in their order, so the
    // script must name them in the same order.
    for (ImportFormat format : importFormats())
        formats << formatName(format);
    for (ImportUnits u : importUnits())
        units << unitsName(u);
    QCOMPARE(words("--format"), formats);
    QCOMPARE(words("--units"), units);
}

// The norm marks tanks on the page only: the listing's text stays byte for byte as it was.
void TstCli::listingIsTheSameWithANorm()
{
    TestHome home;
    addDriversAndFills();
    const Run before = run({"list", "A1", "--all"});
    QCOMPARE(before.status, 0);
    Database database;
    // A1 exists with its norm of 8 from addDriversAndFills, so find is dereferenced without a
    // check.
    Vehicle a1 = *VehicleStore(database).find(QStringLiteral("A1"));
    a1.norm = FixedDecimal::parse(QStringLiteral("5"));
    QVERIFY(VehicleStore(database).change(a1));
    QCOMPARE(run({"list", "A1", "--all"}).out, before.out);
    // Clearing the norm instead of lowering it must leave the listing unchanged too.
    a1.norm.reset();
    QVERIFY(VehicleStore(database).change(a1));
    QCOMPARE(run({"list", "A1", "--all"}).out, before.out);
}

void TstCli::driversReport_data()
{
    // clang-format off
    QTest::addColumn<QStringList>("options"); // after "drivers --from 2026-01-01"
    QTest::addColumn<QStringList>("rows");    // after the header
    // Every figure of a row over the same tanks: 李四's B2 tank has no norm, so his row has none.
    QTest::newRow("every vehicle")
        << QStringList{"--to", "2026-01-31"}
        << QStringList{"张三\t" + FirstDriver + "\t1\t500\t40\t300\t8.00\t8.00\t0.00\t0",
                       "李四\t" + SecondDriver + "\t2\t1000\t80\t600\t8.00\t\t\t"};
    QTest::newRow("one vehicle")
        << QStringList{"--to", "2026-01-31", "--plate", "a1"}
        << QStringList{"张三\t" + FirstDriver + "\t1\t500\t40\t300\t8.00\t8.00\t0.00\t0",
                       "李四\t" + SecondDriver + "\t1\t500\t50\t375\t10.00\t8.00\t+25.00\t1"};
    QTest::newRow("a range that ends before 李四 drove A1")
        << QStringList{"--to", "2026-01-09", "--plate", "A1"}
        << QStringList{"张三\t" + FirstDriver + "\t1\t500\t40\t300\t8.00\t8.00\t0.00\t0"};
    // B2's first fill is on the 2nd, so up to the 1st there is nothing: the output is the header
    // alone.
    QTest::newRow("no fills in the range") << QStringList{"--to", "2026-01-01", "--plate", "B2"} << QStringList{};
    // clang-format on
}

// The report as text and as a workbook that an independent reader shows the same.
void TstCli::driversReport()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, rows);
    TestHome home;
    addDriversAndFills();
    const QString xls = home.path() + QStringLiteral("drivers.xls");
    const Run r = run(QStringList{"drivers", "--from", "2026-01-01"} + options + QStringList{"--xls", xls});
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    QCOMPARE(r.status, 0);
    const QStringList expected =
        QStringList{QStringLiteral("驾驶员\t身份证号\t加油次数\t行驶里程(公里)\t加油量(升)\t金额\t"
                                   "平均油耗(升/百公里)\t定额(升/百公里)\t超出定额(%)\t超定额次数")}
        + rows;
    // Header and rows are compared as one text, each line ending in a newline.
    QCOMPARE(r.out, expected.join(u'\n') + u'\n');
    QString error;
    const QList<QStringList> sheet = shownRows(readSheet(xls, &error));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The sheet holds numbers: a rise shows without its plus sign there.
    QList<QStringList> printed;
    for (const QString &line : expected)
        printed << QString(line).remove(u'+').split(u'\t');
    QCOMPARE(sheet, printed);
    const QList<QList<SheetCell>> cells = readSheet(xls);
    // Row 0 is the header. Columns 2 to 9 (count, distance, litres, money, average, norm, overrun,
    // overruns) must be number cells wherever they are not empty.
    for (qsizetype row = 1; row < cells.size(); ++row)
        for (int column : {2, 3, 4, 5, 6, 7, 8, 9})
            if (!printed[row].value(column).isEmpty())
                QCOMPARE(cells[row].value(column).type, SheetCell::Number);
}

void TstCli::driversRefusesMalformedArguments_data()
{
    // clang-format off
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("said");
    QTest::newRow("no range") << QStringList{"drivers"} << "usage:";
    QTest::newRow("no end") << QStringList{"drivers", "--from", "2026-01-01"} << "usage:";
    QTest::newRow("a day in another form") << QStringList{"drivers", "--from", "2026/01/01", "--to", "2026-01-31"}
                                           << "yyyy-mm-dd";
    QTest::newRow("the end before the start") << QStringList{"drivers", "--from", "2026-02-01", "--to", "2026-01-31"}
                                              << "起始日期不能大于结束日期";
    // --all belongs to list; drivers refuses it with the usage text.
    QTest::newRow("an unknown option") << QStringList{"drivers", "--from", "2026-01-01", "--to", "2026-01-31", "--all"}
                                       << "usage:";
    QTest::newRow("an empty plate") << QStringList{"drivers", "--from", "2026-01-01", "--to", "2026-01-31", "--plate", ""}
                                    << "no plate";
    QTest::newRow("an unknown plate") << QStringList{"drivers", "--from", "2026-01-01", "--to", "2026-01-31", "--plate", "Z9"}
                                      << "没有车牌号为 Z9 的车辆";
    QTest::newRow("an empty workbook name") << QStringList{"drivers", "--from", "2026-01-01", "--to", "2026-01-31", "--xls", ""}
                                            << "--xls 后面的文件名是空的";
    QTest::newRow("an empty PDF name") << QStringList{"drivers", "--from", "2026-01-01", "--to", "2026-01-31", "--pdf", ""}
                                       << "--pdf 后面的文件名是空的";
    // fleet refuses a PDF next to a workbook.
    QTest::newRow("the fleet's PDF beside its workbook")
        << QStringList{"fleet", "--from", "2026-01-01", "--to", "2026-01-31", "--xls", "a.xls", "--pdf", "a.pdf"}
        << "usage:";
    // clang-format on
}

void TstCli::driversRefusesMalformedArguments()
{
    QFETCH(QStringList, args);
    QFETCH(QString, said);
    TestHome home;
    addDriversAndFills();
    const Run r = run(args);
    QCOMPARE(r.status, 2);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.contains(said), qPrintable(r.err));
}

// The fleet by vehicle as text, and the same figures in a workbook; a range backwards is refused.
void TstCli::fleetSummary()
{
    TestHome home;
    addDriversAndFills();
    const Run r = run({"fleet", "--from", "2026-01-01", "--to", "2026-01-31"});
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    QCOMPARE(r.status, 0);
    // A1: tanks of 500 km on 40 l and 500 km on 50 l give 1000 km, 90 l, 675 and 9.00. That is (9
    // - 8) / 8 = +12.50% over the norm; one of its tanks is over the norm, and 675 / 1000 = 0.675
    // shows as 0.68. B2 is 500 km on 30 l = 6.00, 0.45 per km. The total, 1500 km on 120 l for
    // 900, is 8.00 and 0.60.
    QCOMPARE(r.out, QStringLiteral("车牌号\t车型\t加油次数\t行驶里程(公里)\t加油量(升)\t金额\t平均油耗(升/百公里)\t"
                                   "定额(升/百公里)\t超出定额(%)\t超定额次数\t每公里油费(元/公里)\t油耗环比\t金额环比\t"
                                   "可疑加油\n"
                                   "A1\t\t2\t1000\t90\t675\t9.00\t8.00\t+12.50\t1\t0.68\t\t\t0\n"
                                   "B2\t\t1\t500\t30\t225\t6.00\t\t\t\t0.45\t\t\t0\n"
                                   "车队合计\t\t3\t1500\t120\t900\t8.00\t\t\t\t0.60\t\t\t0\n"));
    const QString xls = home.path() + QStringLiteral("fleet.xls");
    QCOMPARE(run({"fleet", "--from", "2026-01-01", "--to", "2026-01-31", "--xls", xls}).status, 0);
    QString error;
    const QList<QStringList> sheet = shownRows(readSheet(xls, &error));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The sheet shows the overrun as 12.50, without the plus sign of the text.
    QCOMPARE(sheet.value(1).mid(0, 9), (QStringList{"A1", "", "2", "1000", "90", "675", "9.00", "8.00", "12.50"}));
    const Run backwards = run({"fleet", "--from", "2026-02-01", "--to", "2026-01-31"});
    QCOMPARE(backwards.status, 2);
    QVERIFY(backwards.err.contains(QStringLiteral("起始日期不能大于结束日期")));

    // Refuelled again on the 10th: the flag on its own, and counted on the vehicle's row.
    {
        Database database;
        // A copy of A1's last fill, on the 10th, keeping its date, time, money and driver. With id
        // set to 0 the store adds it as a new record.
        FuelRecord again = FuelLogStore(database).records(QStringLiteral("A1")).last();
        again.id = 0;
        again.odometer = FixedDecimal::parse(QStringLiteral("1120"));
        again.litres = FixedDecimal::parse(QStringLiteral("5"));
        // A partial fill after A1's last full fill closes no tank, so the fleet totals below stay
        // 3 tanks, 1500 km, 120 l and 900.
        again.setFull(false);
        FuelLogStore(database).add(again);
    }
    const Run flags = run({"suspicious", "--from", "2026-01-01", "--to", "2026-01-31"});
    QVERIFY2(flags.err.isEmpty(), qPrintable(flags.err));
    QCOMPARE(flags.status, 0);
    QCOMPARE(flags.out, QStringLiteral("车牌号\t加油日期\t原因\t数值\n"
                                       "A1\t2026-01-10\t同一天内再次加油\t里程差 20 公里，上次加油 2026-01-10\n"));
    // The flagged fill is now counted in the last column of the fleet total.
    QVERIFY(run({"fleet", "--from", "2026-01-01", "--to", "2026-01-31"})
                .out.contains(QStringLiteral("车队合计\t\t3\t1500\t120\t900\t8.00\t\t\t\t0.60\t\t\t1\n")));
    // suspicious does not accept --xls and exits 2.
    QCOMPARE(run({"suspicious", "--from", "2026-01-01", "--to", "2026-01-31", "--xls", xls}).status, 2);
}

// The daily job's list: exit 0 while nothing is overdue, 1 once something is; --days looks nearer.
void TstCli::remindersExitOneWhileOverdue()
{
    TestHome home;
    const QDate today = QDate::currentDate();
    // Dates are written the way the tables store them, as 'yyyy-MM-dd 00:00:00'.
    const auto stored = [](QDate day) -> QString { return day.toString(Qt::ISODate) + QStringLiteral(" 00:00:00"); };
    // A car whose compulsory insurance ('交强险') is due in 10 days: the default look-ahead shows it,
    // and a 9-day look-ahead leaves only the header.
    home.exec(QStringLiteral("INSERT INTO car (cp, jqdue) VALUES ('A1', '%1')").arg(stored(today.addDays(10))));
    const QString header = QStringLiteral("类别\t车辆/驾驶员\t项目\t到期\t剩余\n");
    const QString insurance =
        QStringLiteral("车辆\tA1\t交强险到期\t%1\t还有 10 天\n").arg(today.addDays(10).toString(Qt::ISODate));
    Run r = run({"reminders"});
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, header + insurance);
    QCOMPARE(run({"reminders", "--days", "9"}).out, header);

    // A licence that ran out yesterday is shown even with a 9-day look-ahead, and this turns the
    // exit status to 1.
    home.exec(QStringLiteral("INSERT INTO us (name, sid, jzdue) VALUES ('李四', 'S3', '%1')").arg(stored(today.addDays(-1))));
    r = run({"reminders", "--days", "9"});
    QCOMPARE(r.status, 1);
    QCOMPARE(r.out, header
                        + QStringLiteral("驾驶员\t李四\t驾驶证到期\t%1\t已过期 1 天\n")
                              .arg(today.addDays(-1).toString(Qt::ISODate)));
}

namespace {

// The login name from 'id -un', trimmed. It is empty if the command prints nothing within 10
// seconds.
QString systemUser()
{
    QProcess id;
    id.start(QStringLiteral("id"), {QStringLiteral("-un")});
    id.waitForFinished(10000);
    return QString::fromLocal8Bit(id.readAllStandardOutput()).trimmed();
}

} // namespace

// The workbook's second sheet and the HTML report say what the listing is, of when, and who made it.
void TstCli::reportsCarryTheirHeading()
{
    TestHome home;
    addDriversAndFills();
    // The time in the reports comes from this variable, so madeAt below can be built from the same
    // value.
    const ScopedEnv moment("SOURCE_DATE_EPOCH", QByteArray("1767225600"));
    const QString xls = home.path() + QStringLiteral("a1.xls"), html = home.path() + QStringLiteral("a1.htm");
    const Run r = run({"list", "A1", "--from", "2026-01-01", "--to", "2026-01-31", "--xls", xls, "--html", html});
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    QCOMPARE(r.status, 0);
    // The expected time is the fixed moment in local time, shown to the minute.
    const QString madeAt = QDateTime::fromSecsSinceEpoch(1767225600).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    const QList<QStringList> facts{{"报告", "加油记录"},
                                   {"车辆", "A1"},
                                   {"统计期间", "2026-01-01 至 2026-01-31"},
                                   {"总里程", "1000 公里"},
                                   {"总天数", "9 天"},
                                   {"平均里程", "111.11 公里/天"},
                                   {"总耗油量", "90.00 升"},
                                   {"超定额次数", "1 次"},
                                   {"平均油耗", "9.00 升/百公里"},
                                   {"总油费", "675.00 元"},
                                   {"平均油价", "7.50 元/升"},
                                   {"平均油费", "0.67 元/公里"},
                                   {"油耗定额", "8.00 升/百公里"},
                                   {"允许超出定额", "10%"},
                                   {"制表时间", madeAt},
                                   {"制表人", systemUser()}};
    QString error;
    const QList<ReadSheet> sheets = readWorkbook(xls, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The first sheet is the grid, starting with its '序号' header; the second holds the heading
    // facts.
    QCOMPARE(sheets.size(), 2);
    QCOMPARE(shownRows(sheets[1].rows), facts);
    QCOMPARE(shownRows(sheets[0].rows).first().first(), QStringLiteral("序号"));
    QFile f(html);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Skips the two-byte order mark and reads the rest as UTF-16 code units; half the remaining
    // byte count gives the number of characters.
    const QString page =
        QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    // Only the text before the first table counts, so a fact that appears only in the grid does
    // not pass.
    const QString above = page.left(page.indexOf(QLatin1String("<table>")));
    // The first fact is the report's title and is skipped. Every other fact must appear as its
    // name and value joined by a full-width colon.
    for (const QStringList &fact : facts.mid(1))
        QVERIFY2(above.contains(fact.join(u'：')), qPrintable(fact.join(u'：')));
}

void TstCli::pdfOfEachReport_data()
{
    // clang-format off
    QTest::addColumn<QStringList>("args"); // then --pdf FILE
    QTest::addColumn<QStringList>("shown");
    // The texts that must appear in the PDF's extracted text; the test body adds the '制表人' line to
    // every case.
    QTest::newRow("a vehicle's every record")
        << QStringList{"list", "A1", "--all"}
        << QStringList{"加油记录", "车辆：A1", "统计期间：全部记录", "总里程：1000 公里", "油耗定额：8.00 升/百公里", "1100"};
    QTest::newRow("a vehicle's days")
        << QStringList{"list", "B2", "--from", "2026-01-01", "--to", "2026-01-04"}
        << QStringList{"车辆：B2", "统计期间：2026-01-01 至 2026-01-04", "200"};
    QTest::newRow("the drivers of the fleet")
        << QStringList{"drivers", "--from", "2026-01-01", "--to", "2026-01-31"}
        << QStringList{"驾驶员油耗统计", "车辆：全车队", "允许超出定额：10%", "张三", "李四", FirstDriver};
    QTest::newRow("the drivers of a vehicle")
        << QStringList{"drivers", "--from", "2026-01-01", "--to", "2026-01-31", "--plate", "A1"}
        << QStringList{"车辆：A1", "油耗定额：8.00 升/百公里", "+25.00"};
    QTest::newRow("the fleet")
        << QStringList{"fleet", "--from", "2026-01-01", "--to", "2026-01-31"}
        << QStringList{"车队油耗汇总", "车辆：全车队", "统计期间：2026-01-01 至 2026-01-31", "车队合计", "B2"};
    // clang-format on
}

// The real program, with no display at all, draws the report into the file.
void TstCli::pdfOfEachReport()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, shown);
    TestHome home;
    addDriversAndFills();
    // A non-ASCII file name, so the path has to pass to the program and back unchanged.
    const QString pdf = home.path() + QStringLiteral("报告.pdf");
    // As in answersWithoutADisplay, the display variables are removed, so the PDF has to be drawn
    // without a display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    QProcess velmora;
    velmora.setProcessEnvironment(environment);
    velmora.start(QStringLiteral(VELMORA_PATH), args + QStringList{QStringLiteral("--pdf"), pdf});
    QVERIFY(velmora.waitForFinished(60000));
    const QString complaint = QString::fromUtf8(velmora.readAllStandardError());
    QCOMPARE(velmora.exitCode(), 0);
    // Errors from velmora start with 'velmora:'; other lines on standard error do not fail the
    // case.
    QVERIFY2(!complaint.contains(QLatin1String("velmora:")), qPrintable(complaint));
    const QString read = pdfText(pdf);
    for (const QString &s : shown + QStringList{QStringLiteral("制表人：") + systemUser()})
        QVERIFY2(read.contains(s), qPrintable(s + QStringLiteral(" not in:\n") + read));
}

// Runs the tests with a QCoreApplication, so the test itself needs no display.
QTEST_GUILESS_MAIN(TstCli)
#include "tst_cli.moc"
