// The database file: its schema, the tool that makes it, the data module's open-run-close pattern,
// the path helpers.
#include "mkdb.h"
#include "database.h"
#include "mylib.h"
#include "testhome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

namespace {

// What the file must hold, column by column: name and SQL type.
struct Expected {
    // Table name as a plain C string; it is wrapped in QLatin1String to look it up among the keys
    // readSchema returns.
    const char *table;
    QStringList columns;
};

// The admin columns are four fixed ones followed by d1 to d20, 24 in all. The same count of 20 is
// looped over in newUserHasRightsFlagsZero.
QStringList adminColumns()
{
    QStringList c{"ID INTEGER", "name TEXT", "pass TEXT", "whatdo INTEGER"};
    for (int i = 1; i <= 20; ++i)
        c << QStringLiteral("d%1 INTEGER").arg(i);
    return c;
}

// PRAGMA table_info of every table, as "name TYPE" lines.
QMap<QString, QStringList> readSchema(const QString &file, QMap<QString, QString> *collations = nullptr)
{
    QMap<QString, QStringList> out;
    {
        // A named connection is used and removed at the end. The enclosing block makes db and both
        // queries go out of scope before removeDatabase, which Qt expects of a connection it
        // removes.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("schema"));
        db.setDatabaseName(file);
        // If the open fails, the result is an empty map, so a caller's size compare fails rather
        // than passing on nothing.
        if (!db.open())
            return out;
        // Skipping names that start with sqlite_ leaves out SQLite's own tables, such as
        // sqlite_sequence, which AUTOINCREMENT tables bring with them. The count of seven depends
        // on this.
        QSqlQuery tables(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'"), db);
        while (tables.next()) {
            const QString name = tables.value(0).toString();
            // When asked for, the map is filled with each table's full CREATE text. This shows
            // AUTOINCREMENT, COLLATE and DEFAULT, which table_info's type column does not.
            if (collations)
                (*collations)[name] = tables.value(1).toString();
            QSqlQuery cols(QStringLiteral("PRAGMA table_info(\"%1\")").arg(name), db);
            // Column 1 of table_info is the column name and column 2 is its declared type, joined
            // by one space, for example "cp TEXT".
            while (cols.next())
                out[name] << cols.value(1).toString() + u' ' + cols.value(2).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("schema"));
    return out;
}

// Adds one oil record in a full openconn, open, post, close and closedb cycle, so the module is
// closed again on return and calls can follow one another. km goes in as text, and gokm is set to
// 0. The other oil columns are left unset.
void addOil(Database &dm, const QString &plate, const QDateTime &when, const QString &km)
{
    dm.openconn();
    dm.ADOQuery1.setStatement(Sql::selectAll("oil"));
    dm.ADOQuery1.open();
    // A new row is appended to the result set opened on the whole table, then filled field by
    // field before post writes it.
    dm.ADOQuery1.append();
    dm.ADOQuery1.setField(u"cp", plate);
    dm.ADOQuery1.setField(u"addoildate", when);
    dm.ADOQuery1.setField(u"curkm", km);
    dm.ADOQuery1.setField(u"gokm", 0);
    dm.ADOQuery1.post();
    dm.ADOQuery1.close();
    dm.closedb();
}

// Runs one statement in its own connect-and-close cycle and returns its recordCount. The caller
// must not hold the module open, because closedb runs at the end.
int countRows(Database &dm, const Statement &s)
{
    dm.openconn();
    dm.ADOQuery1.setStatement(s);
    dm.ADOQuery1.open();
    const int n = dm.ADOQuery1.recordCount();
    dm.ADOQuery1.close();
    dm.closedb();
    return n;
}

} // namespace

// Each private slot is one test. A slot ending in _data fills the rows that the slot of the same
// name reads with QFETCH.
class TstStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void freshFileHasTheSevenTables();
    void toolMakesFileAndRefusesToOverwrite();
    void missingFileFailsAndIsNotCreated();
    void closedbDetachesBothQueries();
    void plateMatchIgnoresCase_data();
    void plateMatchIgnoresCase();
    void rangeTakesWholeDays_data();
    void rangeTakesWholeDays();
    void rowsComeBackInTheOrderAdded();
    void decimalsAreKeptExactly();
    void editChangesTheCurrentRow();
    void newUserHasRightsFlagsZero();
    void valuesNeverChangeTheStatement();
    void demoDatabase();
    void getpathEndsInOneSeparator_data();
    void getpathEndsInOneSeparator();
    void mycreate();
};

void TstStore::freshFileHasTheSevenTables()
{
    TestHome home;
    QMap<QString, QString> sql;
    // No file is made here: the test expects the default TestHome to have created one already at
    // databasePath().
    const auto schema = readSchema(home.databasePath(), &sql);
    const QList<Expected> expected{
        {"admin", adminColumns()},
        {"car", {"ID INTEGER", "cp TEXT", "cx TEXT", "bda TEXT", "fdhao TEXT", "cj TEXT", "cjh TEXT", "wei TEXT",
                 "per TEXT", "useper TEXT", "bj TEXT", "carper TEXT", "yj TEXT", "dem TEXT"}},
        {"carpic", {"ID INTEGER", "cp TEXT", "pic BLOB", "ext TEXT"}},
        {"us", {"ID INTEGER", "name TEXT", "sex TEXT", "fda TEXT", "jl TEXT", "bj TEXT", "cx TEXT", "yx TEXT",
                "lda TEXT", "tel TEXT", "add TEXT", "sid TEXT", "dem TEXT"}},
        {"spic", {"ID INTEGER", "sid TEXT", "pic BLOB", "ext TEXT"}},
        {"oil", {"ID INTEGER", "cp TEXT", "addoildate TEXT", "curkm INTEGER", "gokm INTEGER", "oiltype TEXT",
                 "oilprice INTEGER", "oil INTEGER", "money INTEGER", "isfull TEXT", "oilstation TEXT",
                 "addoilmemo TEXT"}},
        {"you", {"ID INTEGER", "name TEXT"}},
    };
    // Exactly seven tables are expected, with SQLite's internal tables excluded.
    QCOMPARE(schema.size(), expected.size());
    for (const Expected &e : expected) {
        QCOMPARE(schema.value(QLatin1String(e.table)), e.columns);
        // QVERIFY2 names the table whose CREATE text lacks AUTOINCREMENT.
        QVERIFY2(sql.value(QLatin1String(e.table)).contains(QLatin1String("AUTOINCREMENT")), e.table);
    }
    // This matches the CREATE text literally, so quoting and spacing count. Case-insensitive
    // plates are what plateMatchIgnoresCase relies on.
    QVERIFY(sql.value(QStringLiteral("car")).contains(QLatin1String("\"cp\" TEXT COLLATE NOCASE")));
    // A NOT NULL default of 0 on the last rights flag is what newUserHasRightsFlagsZero reads
    // back.
    QVERIFY(sql.value(QStringLiteral("admin")).contains(QLatin1String("\"d20\" INTEGER NOT NULL DEFAULT 0")));
}

void TstStore::toolMakesFileAndRefusesToOverwrite()
{
    // false: this home starts with no database, so the tool must create the file and its syslib
    // folder.
    TestHome home(false);
    const QString file = home.path() + QStringLiteral("syslib/syslib.mdb");
    QProcess tool;
    tool.start(QStringLiteral(MKDB_PATH), {QStringLiteral("--admin"), QStringLiteral("boss"), file});
    QVERIFY(tool.waitForFinished());
    QCOMPARE(tool.exitCode(), 0);
    QVERIFY(QFile::exists(file));
    // No ".part" file may be left beside the finished one.
    QVERIFY(!QFile::exists(file + QStringLiteral(".part")));

    // A Database built with no arguments reads the file the tool just wrote. The tool was given
    // the path under home that Database opens.
    Database dm;
    dm.openconn();
    dm.ADOQuery1.setStatement(Sql::selectAll("admin"));
    dm.ADOQuery1.open();
    QCOMPARE(dm.ADOQuery1.recordCount(), 1);
    QCOMPARE(dm.ADOQuery1.field(u"name").asString(), QStringLiteral("boss"));
    QCOMPARE(dm.ADOQuery1.field(u"pass").asString().size(), 16); // "admin": one block
    QCOMPARE(dm.ADOQuery1.field(u"whatdo").asInteger(), 0);
    dm.closedb();

    // The bytes are snapshotted so the second run can be shown to leave the file untouched.
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    // The second run passes only the path. It must exit with 1, say "already exists" on stderr and
    // leave the bytes the same.
    tool.start(QStringLiteral(MKDB_PATH), {file});
    QVERIFY(tool.waitForFinished());
    QCOMPARE(tool.exitCode(), 1);
    QVERIFY(tool.readAllStandardError().contains("already exists"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
}

void TstStore::missingFileFailsAndIsNotCreated()
{
    TestHome home(false);
    Database dm;
    dm.openconn(); // points only; nothing is checked yet
    dm.ADOQuery1.setStatement(Sql::selectAll("admin"));
    // The error surfaces when the query is opened, not at openconn.
    QVERIFY_THROWS_EXCEPTION(DbError, dm.ADOQuery1.open());
    // A failed open creates neither the file nor the syslib folder.
    QVERIFY(!QFile::exists(Database::defaultPath()));
    QVERIFY(!QDir(home.path() + QStringLiteral("syslib")).exists());
    // closedb is still called after the failed open.
    dm.closedb();
}

void TstStore::closedbDetachesBothQueries()
{
    TestHome home;
    Database dm;
    dm.openconn();
    // openconn2 points ADOQuery2, so closedb can be seen to clear both queries.
    dm.openconn2();
    dm.ADOQuery1.setStatement(Sql::selectAll("admin"));
    dm.ADOQuery1.open();
    QVERIFY(dm.ADOQuery1.isOpen());
    // After this, ADOQuery1 is closed and both queries have an empty connection path.
    dm.closedb();
    QVERIFY(!dm.ADOQuery1.isOpen());
    QVERIFY(dm.ADOQuery1.connectionPath().isEmpty());
    QVERIFY(dm.ADOQuery2.connectionPath().isEmpty());
    // Opening a query whose connection path was cleared throws DbError, for either query.
    QVERIFY_THROWS_EXCEPTION(DbError, dm.ADOQuery1.open());
    dm.ADOQuery2.setStatement(Sql::selectAll("carpic"));
    QVERIFY_THROWS_EXCEPTION(DbError, dm.ADOQuery2.open());
    // Pointing again is all it takes.
    dm.openconn();
    // The statement set before closedb is still held, so pointing again with openconn is enough to
    // reopen.
    dm.ADOQuery1.open();
    // A fresh home holds a single admin row.
    QCOMPARE(dm.ADOQuery1.recordCount(), 1);
    dm.closedb();
}

void TstStore::plateMatchIgnoresCase_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::newRow("capitals find small") << "ab123" << "AB123";
    QTest::newRow("small find capitals") << "AB123" << "ab123";
    // Only the Latin letter differs in case. The Chinese character must match as it stands.
    QTest::newRow("chinese plate") << QString::fromUtf8("京a12345") << QString::fromUtf8("京A12345");
}

void TstStore::plateMatchIgnoresCase()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    TestHome home;
    Database dm;
    dm.openconn();
    dm.ADOQuery1.setStatement(Sql::selectAll("car"));
    dm.ADOQuery1.open();
    dm.ADOQuery1.append();
    dm.ADOQuery1.setField(u"cp", stored);
    dm.ADOQuery1.post();
    // The module is closed here because countRows does its own openconn.
    dm.closedb();
    QCOMPARE(countRows(dm, Sql::selectWhereEquals("car", "cp", typed)), 1);
    // Adding '9' to the typed plate must find nothing, so the match is on equality and not a
    // prefix.
    QCOMPARE(countRows(dm, Sql::selectWhereEquals("car", "cp", QString(typed + u'9'))), 0);
}

void TstStore::rangeTakesWholeDays_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<int>("rows");
    // One record on 2012-03-15 at 22:20:58; a range takes whole days, both ends included.
    QTest::newRow("range ends the day before") << QDate(2012, 3, 1) << QDate(2012, 3, 14) << 0;
    // The record's time of 22:20:58 lies late in the day, yet an end date of the 15th still counts
    // it.
    QTest::newRow("range ends on the day") << QDate(2012, 3, 1) << QDate(2012, 3, 15) << 1;
    QTest::newRow("one-day range") << QDate(2012, 3, 15) << QDate(2012, 3, 15) << 1;
    QTest::newRow("range starts on the day") << QDate(2012, 3, 15) << QDate(2012, 3, 31) << 1;
    QTest::newRow("range starts the day after") << QDate(2012, 3, 16) << QDate(2012, 3, 31) << 0;
}

void TstStore::rangeTakesWholeDays()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(int, rows);
    TestHome home;
    Database dm;
    // Two plates are added at the same moment. The query asks for "a1" in lower case, so B2 must
    // never be counted and A1 must be found despite the case.
    addOil(dm, QStringLiteral("A1"), QDateTime(QDate(2012, 3, 15), QTime(22, 20, 58)), QStringLiteral("100"));
    addOil(dm, QStringLiteral("B2"), QDateTime(QDate(2012, 3, 15), QTime(22, 20, 58)), QStringLiteral("100"));
    QCOMPARE(countRows(dm, Sql::oilOfVehicleBetween(QStringLiteral("a1"), from, to)), rows);
}

void TstStore::rowsComeBackInTheOrderAdded()
{
    TestHome home;
    Database dm;
    // Dates out of order: the listing keeps the order of adding, not of the index.
    addOil(dm, QStringLiteral("A1"), QDateTime(QDate(2012, 3, 20), QTime(22, 20, 58)), QStringLiteral("300"));
    addOil(dm, QStringLiteral("A1"), QDateTime(QDate(2012, 3, 1), QTime(22, 20, 58)), QStringLiteral("100"));
    addOil(dm, QStringLiteral("A1"), QDateTime(QDate(2012, 3, 10), QTime(22, 20, 58)), QStringLiteral("200"));
    // Both listing statements are checked; the range covers all of 2012, so it holds all three
    // records.
    for (const Statement &s : {Sql::oilOfVehicle(QStringLiteral("A1")),
                               Sql::oilOfVehicleBetween(QStringLiteral("A1"), QDate(2012, 1, 1), QDate(2012, 12, 31))}) {
        dm.openconn();
        dm.ADOQuery1.setStatement(s);
        dm.ADOQuery1.open();
        QStringList km;
        for (dm.ADOQuery1.first(); !dm.ADOQuery1.eof(); dm.ADOQuery1.next())
            km << dm.ADOQuery1.field(u"curkm").asString();
        dm.closedb();
        // 300, 100, 200 is the order of adding. Ordered by date it would be 100, 200, 300.
        QCOMPARE(km, (QStringList{"300", "100", "200"}));
    }
}

void TstStore::decimalsAreKeptExactly()
{
    TestHome home;
    Database dm;
    addOil(dm, QStringLiteral("A1"), QDateTime(QDate(2012, 3, 1), QTime(22, 20, 58)), QStringLiteral("267.825"));
    dm.openconn();
    dm.ADOQuery1.setStatement(Sql::oilOfVehicle(QStringLiteral("A1")));
    dm.ADOQuery1.open();
    // 267.825 is stored as the integer 2678250, that is, scaled by 10000 to four decimal places.
    QCOMPARE(dm.ADOQuery1.field(u"curkm").raw().toLongLong(), 2678250);
    // Read back as text, the value has no trailing zeros added.
    QCOMPARE(dm.ADOQuery1.field(u"curkm").asString(), QStringLiteral("267.825"));
    QCOMPARE(dm.ADOQuery1.field(u"addoildate").asDateTime(), QDateTime(QDate(2012, 3, 1), QTime(22, 20, 58)));
    // A decimal never passes through a double on its way in.
    dm.ADOQuery1.edit();
    // A double is refused with DbError, and so is text that is not one well-formed decimal.
    QVERIFY_THROWS_EXCEPTION(DbError, dm.ADOQuery1.setField(u"oil", 35.5));
    QVERIFY_THROWS_EXCEPTION(DbError, dm.ADOQuery1.setField(u"oil", QStringLiteral("1.2.3")));
    dm.closedb();
}

void TstStore::editChangesTheCurrentRow()
{
    TestHome home;
    Database dm;
    addOil(dm, QStringLiteral("A1"), QDateTime(QDate(2012, 3, 1), QTime(22, 20, 58)), QStringLiteral("100"));
    addOil(dm, QStringLiteral("A1"), QDateTime(QDate(2012, 3, 2), QTime(22, 20, 58)), QStringLiteral("200"));
    dm.openconn();
    dm.ADOQuery1.setStatement(Sql::oilOfVehicle(QStringLiteral("A1")));
    dm.ADOQuery1.open();
    // Moves to the second record, the one with km 200.
    dm.ADOQuery1.next();
    dm.ADOQuery1.edit();
    // fromRaw(2505000) at the scale of 10000 is 250.5.
    dm.ADOQuery1.setField(u"curkm", Fixed4::fromRaw(2505000));
    dm.ADOQuery1.post();
    QCOMPARE(dm.ADOQuery1.field(u"curkm").asString(), QStringLiteral("250.5"));
    dm.closedb();

    dm.openconn();
    dm.ADOQuery1.setStatement(Sql::oilOfVehicle(QStringLiteral("A1")));
    dm.ADOQuery1.open();
    // Reopening shows that the first record kept 100 and only the current row was changed.
    QCOMPARE(dm.ADOQuery1.field(u"curkm").asString(), QStringLiteral("100"));
    dm.ADOQuery1.next();
    QCOMPARE(dm.ADOQuery1.field(u"curkm").asString(), QStringLiteral("250.5"));
    dm.closedb();
}

void TstStore::newUserHasRightsFlagsZero()
{
    TestHome home;
    Database dm;
    dm.openconn();
    dm.ADOQuery1.setStatement(Sql::selectAll("admin"));
    dm.ADOQuery1.open();
    dm.ADOQuery1.append();
    dm.ADOQuery1.setField(u"name", QStringLiteral("clerk"));
    dm.ADOQuery1.setField(u"pass", QStringLiteral("00"));
    // No d flag is set, so d1 to d20 can only come from the column default.
    dm.ADOQuery1.setField(u"whatdo", 1);
    dm.ADOQuery1.post();
    dm.closedb();

    dm.openconn();
    // The name is typed in capitals, and the stored "clerk" is still expected to be found.
    dm.ADOQuery1.setStatement(Sql::selectWhereEquals("admin", "name", QStringLiteral("CLERK")));
    dm.ADOQuery1.open();
    QCOMPARE(dm.ADOQuery1.recordCount(), 1);
    for (int i = 1; i <= 20; ++i) {
        bool ok = false;
        // ok must be true, so a 0 read from a missing or unreadable value would not pass.
        QCOMPARE(dm.ADOQuery1.field(QStringLiteral("d%1").arg(i)).asInteger(&ok), 0);
        QVERIFY(ok);
    }
    // There is no d21, and asking for an unknown field throws.
    QVERIFY_THROWS_EXCEPTION(DbError, dm.ADOQuery1.field(u"d21"));
    dm.closedb();
}

void TstStore::valuesNeverChangeTheStatement()
{
    TestHome home;
    Database dm;
    addOil(dm, QStringLiteral("A1"), QDateTime(QDate(2012, 3, 1), QTime(22, 20, 58)), QStringLiteral("100"));
    // A plate holding double quotes and an or-clause is stored as an ordinary value.
    const QString hostile = QStringLiteral("A1\" or \"1\"=\"1");
    addOil(dm, hostile, QDateTime(QDate(2012, 3, 1), QTime(22, 20, 58)), QStringLiteral("5"));
    dm.openconn();
    dm.ADOQuery1.setStatement(Sql::oilOfVehicle(hostile));
    dm.ADOQuery1.open();
    // Only the one record whose plate is that whole string comes back, not A1's record as well.
    QCOMPARE(dm.ADOQuery1.recordCount(), 1);
    QCOMPARE(dm.ADOQuery1.field(u"cp").asString(), hostile);
    dm.closedb();
    // With single quotes and a comment marker, the value still matches no plate.
    QCOMPARE(countRows(dm, Sql::oilOfVehicle(QStringLiteral("x' OR 1=1 --"))), 0);
}

void TstStore::demoDatabase()
{
    TestHome home(false);
    // A fixed day is passed in, so the generated records can be compared between two runs.
    const QDate today(2012, 3, 15);
    makeDatabase(home.databasePath(), QStringLiteral("admin"), QStringLiteral("00"), true, today);
    Database dm;
    // With true passed, the file holds 3 cars, 2 people in us and 5 rows in you.
    QCOMPARE(countRows(dm, Sql::selectAll("car")), 3);
    QCOMPARE(countRows(dm, Sql::selectAll("us")), 2);
    QCOMPARE(countRows(dm, Sql::selectAll("you")), 5);
    // A year of records for each vehicle, up to today, odometer rising, some partial fills.
    dm.openconn();
    dm.ADOQuery1.setStatement(Sql::oilOfVehicle(QStringLiteral("京A12345")));
    dm.ADOQuery1.open();
    QVERIFY(dm.ADOQuery1.recordCount() > 40);
    Fixed4 last;
    int partial = 0;
    QDate first, latest;
    for (dm.ADOQuery1.first(); !dm.ADOQuery1.eof(); dm.ADOQuery1.next()) {
        const Fixed4 km = dm.ADOQuery1.field(u"curkm").asFixed();
        // Each odometer reading must be strictly above the one before. The first is compared with
        // a default-constructed Fixed4.
        QVERIFY(km > last);
        last = km;
        // The comparison's bool adds 1 for each record whose isfull value is "否".
        partial += dm.ADOQuery1.field(u"isfull").asString() == QStringLiteral("否");
        const QDate day = dm.ADOQuery1.field(u"addoildate").asDate();
        // first is set only from the first row and latest from every row. Rows come back in the
        // order added, so these are the first and last records.
        if (!first.isValid())
            first = day;
        latest = day;
    }
    dm.closedb();
    QVERIFY(partial > 0);
    // Every record falls within the 366 days before today, up to and including today.
    QVERIFY(first >= today.addDays(-366) && latest <= today);
    // The same day makes the same fleet.
    const int records = countRows(dm, Sql::selectAll("oil"));
    TestHome again(false);
    makeDatabase(again.databasePath(), QStringLiteral("admin"), QStringLiteral("00"), true, today);
    QCOMPARE(countRows(dm, Sql::selectAll("oil")), records);
}

void TstStore::getpathEndsInOneSeparator_data()
{
    QTest::addColumn<QString>("home");
    QTest::newRow("without separator") << "/srv/velmora";
    // Both forms, with and without a trailing separator, must come out the same.
    QTest::newRow("with separator") << "/srv/velmora/";
}

void TstStore::getpathEndsInOneSeparator()
{
    QFETCH(QString, home);
    qputenv("VELMORA_HOME", home.toUtf8());
    // getpath ends in exactly one separator whether or not the variable has one.
    QCOMPARE(Tmylib::getpath(), QStringLiteral("/srv/velmora/"));
    QCOMPARE(Database::defaultPath(), QStringLiteral("/srv/velmora/syslib/syslib.mdb"));
    qputenv("VELMORA_HOME", "/");
    // A home of "/" gives no doubled slash.
    QCOMPARE(Database::defaultPath(), QStringLiteral("/syslib/syslib.mdb"));
    qunsetenv("VELMORA_HOME");
    // With the variable unset, the application directory plus '/' is used.
    QCOMPARE(Tmylib::getpath(), QCoreApplication::applicationDirPath() + u'/');
}

void TstStore::mycreate()
{
    // A non-ASCII folder name.
    const QString sub = QStringLiteral("系统数据");
    {   // an empty folder
        QTemporaryDir dir;
        // The base is passed with a trailing '/', the form getpath returns.
        Tmylib::mycreate(dir.path() + u'/', sub);
        QVERIFY(QFileInfo(dir.path() + u'/' + sub).isDir());
    }
    {   // the folder is there, with content that must survive
        QTemporaryDir dir;
        QDir(dir.path()).mkdir(sub);
        QFile keep(dir.path() + u'/' + sub + QStringLiteral("/bg.dat"));
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.close();
        Tmylib::mycreate(dir.path() + u'/', sub);
        QVERIFY(QFile::exists(keep.fileName()));
    }
    {   // a file of that name: silently nothing
        QTemporaryDir dir;
        QFile file(dir.path() + u'/' + sub);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        Tmylib::mycreate(dir.path() + u'/', sub);
        // The file stays a file: nothing is thrown and nothing replaces it.
        QVERIFY(QFileInfo(file.fileName()).isFile());
    }
    {   // letter case counts
        QTemporaryDir dir;
        QDir(dir.path()).mkdir(QStringLiteral("Data"));
        Tmylib::mycreate(dir.path() + u'/', QStringLiteral("data"));
        // A folder whose name differs only in letter case does not count as present, so "data"
        // must exist as its own folder.
        QVERIFY(QFileInfo(dir.path() + QStringLiteral("/data")).isDir());
    }
}

// QTEST_GUILESS_MAIN sets up a QCoreApplication, which applicationDirPath in
// getpathEndsInOneSeparator needs.
QTEST_GUILESS_MAIN(TstStore)
#include "tst_store.moc"
