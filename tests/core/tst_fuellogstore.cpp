// SPDX-License-Identifier: MIT
// The database: its schema, the tool that makes it, the connection and the fuel and station stores,
// on a real SQLite file and on a real PostgreSQL server (every test runs on both), the path helpers.
#include "core/base/apppaths.h"
#include "core/storage/database.h"
#include "core/storage/fuellogstore.h"
#include "core/storage/mkdb.h"
#include "core/base/passwords.h"
#include "core/storage/stationstore.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <limits>

// Registers FuelRecord with Qt's metatype system so that a QTest data column can carry a whole
// record, as batchStoresWhatOneRecordStores_data does.
Q_DECLARE_METATYPE(FuelRecord)

namespace {

// What the file must hold, column by column: name and SQL type.
struct Expected {
    // The table name as the engine reports it; it is looked up in the read schema through
    // QLatin1String.
    const char *table;
    // The expected "name TYPE" lines in column order; they are compared as whole lists, so order
    // and count both matter.
    QStringList columns;
};

// Builds admin's expected columns: four fixed ones, then d1 through d20, all INTEGER, 24 in all.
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
        // The named connection lives only inside this block so that db and every query are
        // destroyed before removeDatabase runs; Qt warns and keeps the connection if handles to it
        // are still alive.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("schema"));
        db.setDatabaseName(file);
        // A file that cannot be opened gives an empty map, and the caller's table count then
        // fails.
        if (!db.open())
            return out;
        // Leaves out SQLite's internal tables, such as sqlite_sequence, which AUTOINCREMENT
        // creates; without the filter the count would be one higher than the expected nine.
        QSqlQuery tables(
            QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'"), db);
        while (tables.next()) {
            const QString name = tables.value(0).toString();
            // When asked, keeps each table's CREATE statement, which the caller searches for
            // AUTOINCREMENT, COLLATE NOCASE and NOT NULL DEFAULT clauses.
            if (collations)
                (*collations)[name] = tables.value(1).toString();
            // Columns 1 and 2 of table_info are the column's name and declared type. The table
            // name is quoted so that a name that is also a keyword still works.
            QSqlQuery cols(QStringLiteral("PRAGMA table_info(\"%1\")").arg(name), db);
            while (cols.next())
                out[name] << cols.value(1).toString() + u' ' + cols.value(2).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("schema"));
    return out;
}

// Builds a full-tank record with a fixed time of 22:20:58 and 40 litres, so only the plate, day
// and reading vary; the stored date text is then always "YYYY-MM-DD 22:20:58".
FuelRecord recordOf(const QString &plate, QDate day, const QString &km)
{
    FuelRecord r;
    r.plate = plate;
    r.date = day;
    r.time = QTime(22, 20, 58);
    r.odometer = FixedDecimal::parse(km);
    r.litres = FixedDecimal::parse(QStringLiteral("40"));
    r.fullMark = FuelRecord::FullText;
    return r;
}

// Adds through a short-lived store over the caller's database and returns the new row's id, which
// callers pass on to record() or storedRow().
qint64 addRecord(Database &database, const QString &plate, QDate day, const QString &km)
{
    return FuelLogStore(database).add(recordOf(plate, day, km));
}

// Turns records into their odometer texts, with "-" for a missing reading, so that the order of a
// listing can be compared as one string list.
QStringList readings(const QList<FuelRecord> &records)
{
    QStringList out;
    for (const FuelRecord &r : records)
        out << (r.odometer ? r.odometer->toText() : QStringLiteral("-"));
    return out;
}

// 4000 records of A1, spread over many pages.
void addManyRecords()
{
    Database database;
    Connection c(database);
    // One transaction wraps all 4000 inserts, and they become visible to other connections only at
    // the commit.
    Transaction t(c);
    // Raw readings rise by 10000 per row (0, 10000, 20000, …). Each memo is forty copies of one
    // CJK character, which makes the rows wide enough to spread over many pages.
    for (int i = 0; i < 4000; ++i)
        c.exec(QStringLiteral("INSERT INTO oil (cp, addoildate, curkm, oil, isfull, addoilmemo) VALUES "
                              "('A1', '2012-03-01 22:20:58', ?, 10000, '是', ?)"),
               {qint64(i) * 10000, QString(40, u'备')});
    t.commit();
}

// Every column of a fuel record's row as the engine holds it, each as an SQL literal: NULL, a
// number, or a quoted text.
QStringList storedRow(qint64 id)
{
    // Reads the row through the engine's own quoting function. The comparison then sees each
    // stored value's kind and exact text instead of what the driver converts it to, so two rows
    // written by different statements match only when every column does.
    Database database;
    Connection c(database);
    QStringList literals;
    // These are the thirteen columns of oil other than ID. SQLite's quote and PostgreSQL's
    // quote_nullable both turn NULL into the text NULL, so a stored NULL and a stored empty text
    // stay distinct.
    for (const char *column : {"cp", "addoildate", "curkm", "gokm", "oiltype", "oilprice", "oil", "money", "isfull",
                               "oilstation", "addoilmemo", "missed", "sid"})
        literals << QStringLiteral("%1(\"%2\")")
                        .arg(c.onServer() ? QLatin1String("quote_nullable") : QLatin1String("quote"),
                             QLatin1String(column));
    QSqlQuery q =
        c.exec(QLatin1String("SELECT ") + literals.join(u',') + QLatin1String(" FROM oil WHERE \"ID\" = ?"), {id});
    QStringList row;
    // An id with no row leaves the list empty, and the batch test's size check then fails.
    if (Connection::next(q))
        for (int i = 0; i < literals.size(); ++i)
            row << (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString());
    return row;
}

// Runs one statement on a fresh connection and returns the first column of the first row, or an
// invalid QVariant when there is no row.
QVariant rawValue(const QString &sql)
{
    Database database;
    Connection c(database);
    QSqlQuery q = c.exec(sql);
    return Connection::next(q) ? q.value(0) : QVariant();
}

// The server's tables as "name type" lines (SQLite's type names, for one expectation), and for each
// table the columns' details: "name identity collation nullable default".
QMap<QString, QStringList> readServerSchema(QMap<QString, QStringList> *details)
{
    // Maps PostgreSQL's type names onto SQLite's so that both engines are checked against the same
    // Expected lists. Any other type passes through unchanged and then fails the comparison.
    static const QMap<QString, QString> types{{"bigint", "INTEGER"}, {"text", "TEXT"}, {"bytea", "BLOB"}};
    QMap<QString, QStringList> out;
    Database database;
    Connection c(database);
    QSqlQuery q = c.exec(QStringLiteral("SELECT table_name, column_name, data_type, is_identity, "
                                        "coalesce(collation_name, '-'), is_nullable, coalesce(column_default, '-') "
                                        "FROM information_schema.columns WHERE table_schema = current_schema() "
                                        "ORDER BY table_name, ordinal_position"));
    while (Connection::next(q)) {
        const QString table = q.value(0).toString(), column = q.value(1).toString();
        // A detail line such as "ID YES - NO -" reads: column ID, an identity, no collation, not
        // nullable, no default.
        out[table] << column + u' ' + types.value(q.value(2).toString(), q.value(2).toString());
        (*details)[table] << QStringList{column, q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                                         q.value(6).toString()}
                                 .join(u' ');
    }
    return out;
}

// Every index of the tables, "table: name".
QStringList indexNames()
{
    // Primary-key indexes (PostgreSQL's *_pkey, SQLite's sqlite_autoindex_*) are left out so that
    // both engines give the same list. Sorting makes the result independent of catalogue order.
    Database database;
    Connection c(database);
    QSqlQuery q = c.exec(c.onServer() ? QStringLiteral("SELECT tablename || ': ' || indexname FROM pg_indexes WHERE "
                                                       "schemaname = current_schema() AND indexname NOT LIKE '%_pkey'")
                                      : QStringLiteral("SELECT tbl_name || ': ' || name FROM sqlite_master WHERE "
                                                       "type = 'index' AND name NOT LIKE 'sqlite_%'"));
    QStringList names;
    while (Connection::next(q))
        names << q.value(0).toString();
    names.sort();
    return names;
}

} // namespace

// The slots whose names end in _data feed rows to the test of the same name. initTestCase_data
// supplies global rows, and QTest runs every test function once for each of them.
class TstFuelLogStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data();
    void initTestCase();
    void freshFileHasEveryTable();
    void toolMakesFileAndRefusesToOverwrite();
    void missingFileFailsAndIsNotCreated();
    void plateMatchIgnoresCase_data();
    void plateMatchIgnoresCase();
    void rangeTakesWholeDays_data();
    void rangeTakesWholeDays();
    void rowsComeBackInTheOrderAdded();
    void decimalsAreKeptExactly();
    void changeWritesOnlyWhatChanged();
    void newUserHasRightsFlagsZero();
    void valuesNeverChangeTheStatement();
    void batchStoresWhatOneRecordStores_data();
    void batchStoresWhatOneRecordStores();
    void missingTableOrColumnIsNamed_data();
    void missingTableOrColumnIsNamed();
    void errorWhileSteppingIsAnError();
    void keptServerConnectionCutMeanwhile();
    void sumThatOverflowsIsAnError();
    void fileTruncatedWhileListingIsAnError();
    void stationListFollowsNewRecords();
    void demoDatabaseHoldsAYearOfRecords();
    void dataFolderEndsInOneSeparator_data();
    void dataFolderEndsInOneSeparator();
    void ensureSubfolderMakesOnlyWhatIsMissing();
};

void TstFuelLogStore::initTestCase_data()
{
    // Each global row stands for one engine, so every test function below runs once per engine.
    TestHome::addBackendRows();
}

void TstFuelLogStore::initTestCase()
{
    // An empty text means the server can be used. Otherwise the whole run stops here with the
    // reason, instead of every test failing on its own.
    const QString problem = TestHome::serverProblem();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TstFuelLogStore::freshFileHasEveryTable()
{
    TestHome home;
    QMap<QString, QString> sql;
    QMap<QString, QStringList> details;
    // Only one of details and sql is filled, depending on the engine, and each branch below reads
    // only the map its engine filled.
    const auto schema = home.onServer() ? readServerSchema(&details) : readSchema(home.databasePath(), &sql);
    const QList<Expected> expected{
        {"admin", adminColumns()},
        {"car",
         {"ID INTEGER", "cp TEXT", "cx TEXT", "bda TEXT", "fdhao TEXT", "cj TEXT", "cjh TEXT", "wei TEXT", "per TEXT",
          "useper TEXT", "bj TEXT", "carper TEXT", "yj TEXT", "dem TEXT", "norm INTEGER", "tank INTEGER",
          "retired TEXT", "jqdue TEXT", "sydue TEXT", "njdue TEXT", "bydue TEXT", "bykm INTEGER", "energy TEXT",
          "usualfuel TEXT"}},
        {"carpic", {"ID INTEGER", "cp TEXT", "pic BLOB", "ext TEXT"}},
        {"us",
         {"ID INTEGER", "name TEXT", "sex TEXT", "fda TEXT", "jl TEXT", "bj TEXT", "cx TEXT", "yx TEXT", "lda TEXT",
          "tel TEXT", "add TEXT", "sid TEXT", "dem TEXT", "retired TEXT", "jzdue TEXT"}},
        {"spic", {"ID INTEGER", "sid TEXT", "pic BLOB", "ext TEXT"}},
        {"oil",
         {"ID INTEGER", "cp TEXT", "addoildate TEXT", "curkm INTEGER", "gokm INTEGER", "oiltype TEXT",
          "oilprice INTEGER", "oil INTEGER", "money INTEGER", "isfull TEXT", "oilstation TEXT", "addoilmemo TEXT",
          "missed INTEGER", "sid TEXT"}},
        {"you", {"ID INTEGER", "name TEXT"}},
        {"oilcheck", {"ID INTEGER", "oilid INTEGER", "rule TEXT", "name TEXT", "checked TEXT"}},
        {"duedone",
         {"ID INTEGER", "owner TEXT", "ownerid INTEGER", "item TEXT", "olddue TEXT", "newdue TEXT", "name TEXT",
          "done TEXT"}},
    };
    // Works on a copy so that the version table can be dropped for the count while schema itself
    // still serves the per-table comparisons.
    auto tables = schema;
    // The server keeps the layout's version in a small table of its own (a file in its header).
    if (home.onServer())
        QVERIFY(tables.remove(QStringLiteral("velmora_schema")) == 1);
    // Nine tables are expected, so an extra or missing table fails here, before any columns are
    // compared.
    QCOMPARE(tables.size(), expected.size());
    for (const Expected &e : expected) {
        // On the server, ID must be an identity that is not nullable; on the file, the CREATE text
        // must say AUTOINCREMENT, so SQLite never reuses the id of a deleted row.
        QCOMPARE(schema.value(QLatin1String(e.table)), e.columns);
        if (home.onServer())
            QCOMPARE(details.value(QLatin1String(e.table)).first(), QStringLiteral("ID YES - NO -"));
        else
            QVERIFY2(sql.value(QLatin1String(e.table)).contains(QLatin1String("AUTOINCREMENT")), e.table);
    }
    if (home.onServer()) {
        // Text is compared byte by byte ("C"), and only ASCII letters without case.
        QVERIFY(details.value(QStringLiteral("car")).contains(QStringLiteral("cp NO C YES -")));
        QVERIFY(details.value(QStringLiteral("oil")).contains(QStringLiteral("addoildate NO C YES -")));
        // d20 is NOT NULL with a default of 0 on both engines, which newUserHasRightsFlagsZero
        // relies on.
        QVERIFY(details.value(QStringLiteral("admin")).contains(QStringLiteral("d20 NO - NO 0")));
    } else {
        QVERIFY(sql.value(QStringLiteral("car")).contains(QLatin1String("\"cp\" TEXT COLLATE NOCASE")));
        QVERIFY(sql.value(QStringLiteral("admin")).contains(QLatin1String("\"d20\" INTEGER NOT NULL DEFAULT 0")));
        QVERIFY(sql.value(QStringLiteral("oil")).contains(QLatin1String("\"missed\" INTEGER NOT NULL DEFAULT 0")));
    }
    // Eleven indexes across the nine tables, oil having three. The damage rows of
    // missingTableOrColumnIsNamed drop the indexes of oil before dropping a column.
    QCOMPARE(indexNames(), (QStringList{"admin: admin_name", "car: car_cp", "carpic: carpic_cp", "duedone: duedone_owner", "oil: oil_cp_date",
                                        "oil: oil_date", "oil: oil_vehicle", "oilcheck: oilcheck_oilid", "spic: spic_sid",
                                        "us: us_sid", "you: you_name"}));
}

void TstFuelLogStore::toolMakesFileAndRefusesToOverwrite()
{
    // The folder starts without a database, so the tool's first run has something to make.
    TestHome home(false);
    const QString file = home.path() + QStringLiteral("syslib/syslib.mdb");
    // The file, or the server's database that velmora.ini in the folder names.
    const QStringList target = home.onServer() ? QStringList{QStringLiteral("--postgresql")} : QStringList{file};
    QProcess tool;
    // MKDB_PATH is a build-time macro holding the tool's location. The first run also names the
    // administrator "boss".
    tool.start(QStringLiteral(MKDB_PATH), QStringList{QStringLiteral("--admin"), QStringLiteral("boss")} + target);
    QVERIFY(tool.waitForFinished());
    // On a non-zero exit, the tool's error output becomes the failure message.
    QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
    QCOMPARE(QFile::exists(file), !home.onServer());
    QVERIFY(!QFile::exists(file + QStringLiteral(".part")));

    QCOMPARE(rawValue(QStringLiteral("SELECT COUNT(*) FROM admin")).toInt(), 1);
    QCOMPARE(rawValue(QStringLiteral("SELECT name FROM admin")).toString(), QStringLiteral("boss"));
    // The administrator is named boss, but the stored password must verify against the text
    // "admin".
    QVERIFY(
        passwordMatches(QStringLiteral("admin"), rawValue(QStringLiteral("SELECT pass FROM admin")).toString(), {}));
    QCOMPARE(rawValue(QStringLiteral("SELECT whatdo FROM admin")).toInt(), 0);

    // Keeps the file's bytes so that the refused second run can be shown to leave it unchanged
    // byte for byte.
    QByteArray before;
    if (!home.onServer()) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        before = f.readAll();
    }
    tool.start(QStringLiteral(MKDB_PATH), target);
    QVERIFY(tool.waitForFinished());
    // The second run, without --admin, must exit with 1, and its error output must contain the
    // word checked below.
    QCOMPARE(tool.exitCode(), 1);
    const QString said = QString::fromUtf8(tool.readAllStandardError());
    QVERIFY2(said.contains(QStringLiteral("已经")), qPrintable(said));
    // On the server, "unchanged" is judged by the single admin row still being boss.
    if (home.onServer()) {
        QCOMPARE(rawValue(QStringLiteral("SELECT COUNT(*) FROM admin")).toInt(), 1);
        QCOMPARE(rawValue(QStringLiteral("SELECT name FROM admin")).toString(), QStringLiteral("boss"));
    } else {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }
}

void TstFuelLogStore::missingFileFailsAndIsNotCreated()
{
    TestHome home(false);
    Database database;
    // Listing on a missing database must throw AppError. The two checks after it show that neither
    // the file nor the syslib folder was created in the process.
    QVERIFY_THROWS_EXCEPTION(AppError, FuelLogStore(database).records(QStringLiteral("A1")));
    QVERIFY(!QFile::exists(Database::defaultPath()));
    QVERIFY(!QDir(home.path() + QStringLiteral("syslib")).exists());
    // On the server, an empty database stays without tables.
    if (home.onServer())
        QCOMPARE(indexNames(), QStringList{});
}

void TstFuelLogStore::plateMatchIgnoresCase_data()
{
    // clang-format off
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("found");
    QTest::newRow("capitals find small") << "ab123" << "AB123" << 1;
    QTest::newRow("small find capitals") << "AB123" << "ab123" << 1;
    // A CJK character before the letter does not stop the ASCII letter from folding.
    QTest::newRow("chinese plate") << QString::fromUtf8("京a12345") << QString::fromUtf8("京A12345") << 1;
    // Only ASCII letters fold, on both engines, whatever the server's locale.
    QTest::newRow("other letters keep their case") << QString::fromUtf8("ÄÖ1") << QString::fromUtf8("äö1") << 0;
    QTest::newRow("full-width letters keep their case") << QString::fromUtf8("京Ａ1") << QString::fromUtf8("京ａ1") << 0;
    // clang-format on
}

void TstFuelLogStore::plateMatchIgnoresCase()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(int, found);
    TestHome home;
    Database database;
    // One record per run; the store searches for it with both spellings.
    addRecord(database, stored, QDate(2012, 3, 1), QStringLiteral("100"));
    QCOMPARE(FuelLogStore(database).records(typed).size(), found);
    // The stored spelling must always find the record, whatever the collation does.
    QCOMPARE(FuelLogStore(database).records(stored).size(), 1);
    // A plate with one extra character finds nothing, so the match is equality, not a prefix
    // search.
    QCOMPARE(FuelLogStore(database).records(typed + u'9').size(), 0);
    // The other statements that look a plate up agree.
    QCOMPARE(FuelLogStore(database).records(typed, QDate(2012, 3, 1), QDate(2012, 3, 1)).size(), found);
    QCOMPARE(FuelLogStore(database).litresByMonth(typed, QDate(2012, 3, 1), QDate(2012, 3, 31)).size(), found);
}

void TstFuelLogStore::rangeTakesWholeDays_data()
{
    // clang-format off
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<int>("rows");
    // One record on 2012-03-15 at 22:20:58; a range takes whole days, both ends included.
    QTest::newRow("range ends the day before") << QDate(2012, 3, 1) << QDate(2012, 3, 14) << 0;
    // The record's time of 22:20:58 falls late in the day, so an end bound taken as midnight of
    // the 15th would miss it; this row catches that.
    QTest::newRow("range ends on the day") << QDate(2012, 3, 1) << QDate(2012, 3, 15) << 1;
    QTest::newRow("one-day range") << QDate(2012, 3, 15) << QDate(2012, 3, 15) << 1;
    QTest::newRow("range starts on the day") << QDate(2012, 3, 15) << QDate(2012, 3, 31) << 1;
    QTest::newRow("range starts the day after") << QDate(2012, 3, 16) << QDate(2012, 3, 31) << 0;
    // clang-format on
}

void TstFuelLogStore::rangeTakesWholeDays()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(int, rows);
    TestHome home;
    Database database;
    // B2 on the same day must not be counted, and the lower-case "a1" must find A1, so each range
    // sees at most one row.
    addRecord(database, QStringLiteral("A1"), QDate(2012, 3, 15), QStringLiteral("100"));
    addRecord(database, QStringLiteral("B2"), QDate(2012, 3, 15), QStringLiteral("100"));
    QCOMPARE(FuelLogStore(database).records(QStringLiteral("a1"), from, to).size(), rows);
}

void TstFuelLogStore::rowsComeBackInTheOrderAdded()
{
    TestHome home;
    Database database;
    // Dates out of order: the listing keeps the order of adding, not of the index.
    addRecord(database, QStringLiteral("A1"), QDate(2012, 3, 20), QStringLiteral("300"));
    addRecord(database, QStringLiteral("A1"), QDate(2012, 3, 1), QStringLiteral("100"));
    addRecord(database, QStringLiteral("A1"), QDate(2012, 3, 10), QStringLiteral("200"));
    FuelLogStore store(database);
    // "300", "100", "200" is the order of adding, that is of ID; sorting by date would give 100,
    // 200, 300.
    QCOMPARE(readings(store.records(QStringLiteral("A1"))), (QStringList{"300", "100", "200"}));
    QCOMPARE(readings(store.records(QStringLiteral("A1"), QDate(2012, 1, 1), QDate(2012, 12, 31))),
             (QStringList{"300", "100", "200"}));
}

void TstFuelLogStore::decimalsAreKeptExactly()
{
    TestHome home;
    Database database;
    const qint64 id = addRecord(database, QStringLiteral("A1"), QDate(2012, 3, 1), QStringLiteral("267.825"));
    // 267.825 is stored as the integer 2678250, scaled by 10000, so no floating-point rounding
    // touches it.
    QCOMPARE(rawValue(QStringLiteral("SELECT curkm FROM oil")).toLongLong(), 2678250);
    // Date and time are stored together as one text, "YYYY-MM-DD hh:mm:ss".
    QCOMPARE(rawValue(QStringLiteral("SELECT addoildate FROM oil")).toString(), QStringLiteral("2012-03-01 22:20:58"));
    const FuelRecord r = *FuelLogStore(database).record(id);
    QCOMPARE(r.odometer->toText(), QStringLiteral("267.825"));
    QCOMPARE(r.date, QDate(2012, 3, 1));
    QCOMPARE(r.time, QTime(22, 20, 58));
    // No value stays no value; zero and the extremes stay themselves.
    FuelRecord blank = recordOf(QStringLiteral("A1"), QDate(2012, 3, 2), QStringLiteral("0"));
    // Litres cleared to no value must come back as NULL. Price at the qint64 maximum and amount at
    // its minimum must come back unchanged, with no clamping or wrapping.
    blank.litres.reset();
    blank.unitPrice = FixedDecimal::fromRaw(std::numeric_limits<qint64>::max());
    blank.amount = FixedDecimal::fromRaw(std::numeric_limits<qint64>::min());
    const FuelRecord back = *FuelLogStore(database).record(FuelLogStore(database).add(blank));
    // An empty StoredDecimal (no litres) is distinct from one holding zero: the reading "0" comes
    // back as a present zero.
    QCOMPARE(back.litres, StoredDecimal());
    QCOMPARE(back.odometer, StoredDecimal(FixedDecimal()));
    QCOMPARE(back.unitPrice, blank.unitPrice);
    QCOMPARE(back.amount, blank.amount);
}

void TstFuelLogStore::changeWritesOnlyWhatChanged()
{
    TestHome home;
    Database database;
    FuelLogStore store(database);
    // The first record stays in the listing as an untouched neighbour of the changed one.
    addRecord(database, QStringLiteral("A1"), QDate(2012, 3, 1), QStringLiteral("100"));
    const qint64 id = addRecord(database, QStringLiteral("A1"), QDate(2012, 3, 2), QStringLiteral("200"));
    const FuelRecord original = *store.record(id);
    // Another workstation changes the station meanwhile; this one changes the reading only.
    home.exec(QStringLiteral("UPDATE oil SET oilstation = 'elsewhere' WHERE \"ID\" = %1").arg(id));
    FuelRecord changed = original;
    // The raw value 2505000 is 250.5 under the same scale of 10000.
    changed.odometer = FixedDecimal::fromRaw(2505000);
    QCOMPARE(store.change(original, changed), FuelLogStore::ChangeResult::Written);
    const FuelRecord now = *store.record(id);
    QCOMPARE(now.odometer->toText(), QStringLiteral("250.5"));
    // The other writer's station survives because change() writes only the fields that differ
    // between original and changed; writing the whole row would restore the old station.
    QCOMPARE(now.station, QStringLiteral("elsewhere"));
    QCOMPARE(readings(store.records(QStringLiteral("A1"))), (QStringList{"100", "250.5"}));

    // A record deleted meanwhile is reported, not silently missed.
    store.remove(id);
    // After removal, both calls report Gone, even the one where original and changed are equal, so
    // change() checks that the row exists even when it has nothing to write.
    QCOMPARE(store.change(original, changed), FuelLogStore::ChangeResult::Gone);
    QCOMPARE(store.change(original, original), FuelLogStore::ChangeResult::Gone);
    // Only the first record, id - 1, remains.
    QCOMPARE(home.count("oil"), 1);
}

void TstFuelLogStore::newUserHasRightsFlagsZero()
{
    TestHome home;
    // The insert names only name, pass and whatdo, so every d column takes its default.
    home.exec(QStringLiteral("INSERT INTO admin (name, pass, whatdo) VALUES ('clerk', '00', 1)"));
    for (int i = 1; i <= 20; ++i)
        QCOMPARE(rawValue(QStringLiteral("SELECT d%1 FROM admin WHERE name = 'clerk'").arg(i)), QVariant(qint64(0)));
}

void TstFuelLogStore::valuesNeverChangeTheStatement()
{
    TestHome home;
    Database database;
    addRecord(database, QStringLiteral("A1"), QDate(2012, 3, 1), QStringLiteral("100"));
    // The plate holds double quotes that would end a double-quoted literal if the statement were
    // built from it.
    const QString hostile = QStringLiteral("A1\" or \"1\"=\"1");
    addRecord(database, hostile, QDate(2012, 3, 1), QStringLiteral("5"));
    const QList<FuelRecord> listed = FuelLogStore(database).records(hostile);
    // The hostile plate is stored and found verbatim, and it matches only its own row, not A1's as
    // well.
    QCOMPARE(listed.size(), 1);
    QCOMPARE(listed[0].plate, hostile);
    // With the text spliced into the statement, this would match every row; bound as a value, it
    // matches none.
    QCOMPARE(FuelLogStore(database).records(QStringLiteral("x' OR 1=1 --")).size(), 0);
}

void TstFuelLogStore::batchStoresWhatOneRecordStores_data()
{
    // Four cases: every field set; only a plate, so the rest are null; empty texts, which must
    // stay distinct from null; and extremes (an early year, midnight and both qint64 limits).
    QTest::addColumn<FuelRecord>("record");
    FuelRecord every = recordOf(QStringLiteral("京A1"), QDate(2012, 3, 1), QStringLiteral("267.825"));
    every.fuelType = QStringLiteral("93＃汽油");
    every.unitPrice = FixedDecimal::parse(QStringLiteral("7.5"));
    every.amount = FixedDecimal::parse(QStringLiteral("300"));
    every.station = QStringLiteral("中石化一站");
    every.notes = QStringLiteral("备注");
    every.missed = true;
    every.driverId = QStringLiteral("110101199001011234");
    QTest::newRow("every field") << every;
    FuelRecord bare;
    bare.plate = QStringLiteral("A1");
    QTest::newRow("only a plate: nulls") << bare;
    FuelRecord empty = bare;
    // Three text fields are set to empty texts instead of being left unset, so empty and missing
    // are stored side by side.
    empty.fuelType = empty.fullMark = empty.notes = QLatin1String("");
    QTest::newRow("empty texts") << empty;
    FuelRecord extremes = recordOf(QStringLiteral("A1"), QDate(987, 1, 2), QStringLiteral("0"));
    extremes.time = QTime(0, 0);
    extremes.unitPrice = FixedDecimal::fromRaw(std::numeric_limits<qint64>::max());
    extremes.amount = FixedDecimal::fromRaw(std::numeric_limits<qint64>::min());
    QTest::newRow("extremes") << extremes;
}

// An import writes its rows by a statement of its own: the stored values are those of add().
void TstFuelLogStore::batchStoresWhatOneRecordStores()
{
    QFETCH(FuelRecord, record);
    TestHome home;
    Database database;
    FuelLogStore store(database);
    // One record through add(), then two copies of it through addBatch, whose callable supplies
    // the rows.
    const qint64 single = store.add(record);
    const auto added = store.addBatch({record.plate}, [&] { return QList<FuelRecord>{record, record}; });
    // value_or(0) makes an empty optional compare as 0 and fail, instead of being dereferenced.
    QCOMPARE(added.value_or(0), qsizetype(2));
    const QStringList stored = storedRow(single);
    QCOMPARE(stored.size(), 13);
    // Nothing else writes in between, so the batch's two rows take the two ids right after single,
    // and each must hold the same thirteen literals.
    QCOMPARE(storedRow(single + 1), stored);
    QCOMPARE(storedRow(single + 2), stored);
}

void TstFuelLogStore::missingTableOrColumnIsNamed_data()
{
    // clang-format off
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("message");
    // SQLite will not drop a column that an index uses, so the damage drops the indexes of oil
    // first and the column last.
    QTest::newRow("oil without money") << "DROP INDEX oil_vehicle; ALTER TABLE oil DROP COLUMN money"
                                       << "数据表“oil”缺少字段“money”";
    // Three indexes cover addoildate, so all three go before the column does.
    QTest::newRow("oil without addoildate") << "DROP INDEX oil_vehicle; DROP INDEX oil_cp_date; DROP INDEX oil_date; ALTER TABLE oil DROP COLUMN addoildate"
                                            << "数据表“oil”缺少字段“addoildate”";
    QTest::newRow("no oil table") << "DROP TABLE oil" << "数据库中没有数据表“oil”";
    // clang-format on
}

void TstFuelLogStore::missingTableOrColumnIsNamed()
{
    QFETCH(QString, damage);
    QFETCH(QString, message);
    TestHome home;
    Database database;
    addRecord(database, QStringLiteral("A1"), QDate(2012, 3, 1), QStringLiteral("100"));
    // Statements are separated by exactly "; ", matching how the damage rows are written.
    for (const QString &statement : damage.split(QStringLiteral("; ")))
        home.exec(statement);
    try {
        FuelLogStore(database).records(QStringLiteral("A1"));
        // Reached only if the listing succeeded despite the damage.
        QFAIL("listed without the column");
    } catch (const AppError &e) {
        // The message must begin with the expected text naming the table and column; anything
        // after it is not checked.
        QVERIFY2(e.message().startsWith(message), qPrintable(e.message()));
    }
}

void TstFuelLogStore::errorWhileSteppingIsAnError()
{
    TestHome home;
    // Enough rows to span many pages, then a run of pages in the middle overwritten; on the server,
    // a row in the middle that cannot be computed.
    addManyRecords();
    Database database;
    // Before the damage, all 4000 rows list, so the later failure comes from the damage alone.
    QCOMPARE(FuelLogStore(database).records(QStringLiteral("A1")).size(), 4000);
    if (home.onServer()) {
        home.exec(QStringLiteral("ALTER TABLE oil RENAME TO oil_rows"));
        // The view divides by zero only for ID 2000, so the statement starts and fails partway
        // through the result.
        home.exec(QStringLiteral("CREATE VIEW oil AS SELECT \"ID\", cp, addoildate, CASE WHEN \"ID\" = 2000 THEN "
                                 "curkm / (\"ID\" - 2000) ELSE curkm END AS curkm, gokm, oiltype, oilprice, oil, "
                                 "money, isfull, oilstation, addoilmemo FROM oil_rows"));
    } else {
        QFile file(home.databasePath());
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Pages are taken as 4096 bytes. From the middle page on, a tenth of the pages is
        // overwritten: with 100 pages, pages 50 through 59.
        const qint64 pageSize = 4096, pages = file.size() / pageSize;
        for (qint64 p = pages / 2; p < pages / 2 + pages / 10; ++p) {
            file.seek(p * pageSize);
            file.write(QByteArray(int(pageSize), '\x5a'));
        }
        file.close();
    }
    // The listing must throw instead of returning the rows read before the damage.
    QVERIFY_THROWS_EXCEPTION(AppError, FuelLogStore(database).records(QStringLiteral("A1")));
}

void TstFuelLogStore::fileTruncatedWhileListingIsAnError()
{
    TestHome home;
    addManyRecords();
    Database database;
    Connection c(database);
    int rows = 0;
    // Runs a listing whose row callback counts rows and calls atRow100 at the hundredth. It
    // returns AppError's message, or an empty text when the listing ran to its end.
    const auto list = [&](const std::function<void()> &atRow100) {
        try {
            c.select(QStringLiteral("SELECT addoilmemo FROM oil WHERE cp = ? ORDER BY \"ID\""), {QStringLiteral("A1")},
                     "oil", [&](const StoredRow &) {
                         if (++rows == 100)
                             atRow100();
                     });
        } catch (const AppError &e) {
            return e.message();
        }
        return QString();
    };
    if (home.onServer()) {
        // The server hands over a result whole; its connection ends before the listing's statement.
        QSqlQuery q = c.exec(QStringLiteral("SELECT pg_backend_pid()"));
        QVERIFY(Connection::next(q));
        home.exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(q.value(0).toLongLong()));
        // The connection is gone before the statement is sent, so the callback never runs and the
        // count stays 0.
        const QString error = list([] {});
        QVERIFY2(error.startsWith(QStringLiteral("与数据库服务器的连接已中断")), qPrintable(error));
        QCOMPARE(rows, 0);
        return;
    }
    // Another program cuts the file to a third while the rows are being read: an error, not a
    // short listing.
    const QString error = list([&] {
        QFile file(home.databasePath());
        QVERIFY(file.resize(file.size() / 3));
    });
    QVERIFY2(!error.isEmpty(), "listed to the end");
    // At least 100 rows because the callback ran up to the cut; fewer than 4000 because reading
    // stopped with the error.
    QVERIFY(rows >= 100 && rows < 4000);
}

// The server connection an operation leaves open for the next one may be cut meanwhile (another
// program ends it, the server restarts): the next operation opens a new one and goes on.
void TstFuelLogStore::keptServerConnectionCutMeanwhile()
{
    TestHome home;
    if (!home.onServer())
        QSKIP("a file is opened anew for every operation");
    Database database;
    FuelLogStore store(database);
    FuelRecord r;
    r.plate = QStringLiteral("A1");
    r.date = QDate(2012, 3, 1);
    r.litres = FixedDecimal::parse(QStringLiteral("40"));
    store.add(r);
    {
        Connection kept(database); // the one the add left open
        QSqlQuery q = kept.exec(QStringLiteral("SELECT pg_backend_pid()"));
        QVERIFY(Connection::next(q));
        // The second argument makes the server wait up to 10000 ms for the backend to end, so the
        // next operation surely meets a dead connection.
        home.exec(QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(q.value(0).toLongLong()));
    }
    // Both a read and a write must succeed after the cut, each finding the records added before
    // it.
    QCOMPARE(store.records(QStringLiteral("A1")).size(), 1);
    store.add(r);
    QCOMPARE(store.records(QStringLiteral("A1")).size(), 2);
}

void TstFuelLogStore::sumThatOverflowsIsAnError()
{
    TestHome home;
    // Each value fits in a qint64, whose maximum is about 9.22e18, but their sum of 1.8e19 does
    // not.
    home.exec(QStringLiteral(
        "INSERT INTO oil (cp, addoildate, oil) VALUES ('A1', '2012-03-01 22:20:58', 9000000000000000000), "
        "('A1', '2012-03-02 22:20:58', 9000000000000000000)"));
    Database database;
    // The monthly total must throw instead of wrapping around or losing precision.
    QVERIFY_THROWS_EXCEPTION(
        AppError, FuelLogStore(database).litresByMonth(QStringLiteral("A1"), QDate(2012, 3, 1), QDate(2012, 3, 31)));
}

void TstFuelLogStore::stationListFollowsNewRecords()
{
    TestHome home;
    Database database;
    StationStore store(database);
    store.add(QStringLiteral("Shell"));
    store.add(QStringLiteral("中石油"));
    // Lookup ignores letter case: "SHELL" finds "Shell".
    QVERIFY(store.contains(QStringLiteral("SHELL")));
    // A new record brings its station along; a known one (any letter case) is not added again.
    FuelRecord r = recordOf(QStringLiteral("A1"), QDate(2012, 3, 1), QStringLiteral("100"));
    r.station = QStringLiteral("shell");
    // "shell" matches the known "Shell", so nothing is added, and the stored spelling stays
    // "Shell".
    FuelLogStore(database).add(r);
    // An unknown station is appended after the two added earlier.
    r.station = QStringLiteral("中石化");
    FuelLogStore(database).add(r);
    QStringList names;
    for (const PetrolStation &s : store.all())
        names << s.name;
    // The list keeps the order of adding.
    QCOMPARE(names, (QStringList{"Shell", "中石油", "中石化"}));
    // Removal ignores letter case too, leaving two stations.
    store.remove(QStringLiteral("SHELL"));
    QCOMPARE(store.all().size(), 2);
}

void TstFuelLogStore::demoDatabaseHoldsAYearOfRecords()
{
    TestHome home(false);
    const QDate today(2012, 3, 15);
    // The demo data is built as of a fixed day, so its dates and counts can be checked.
    home.makeDatabase(QStringLiteral("admin"), QStringLiteral("00"), true, today);
    QCOMPARE(home.count("car"), 3);
    QCOMPARE(home.count("us"), 2);
    QCOMPARE(home.count("you"), 5);
    // A year of records for each vehicle, up to today, odometer rising, some partial fills.
    Database database;
    const QList<FuelRecord> records = FuelLogStore(database).records(QStringLiteral("京A12345"));
    QVERIFY(records.size() > 40);
    FixedDecimal last;
    int partial = 0;
    for (const FuelRecord &r : records) {
        // Readings rise strictly. last starts at FixedDecimal(), the same zero that the reading
        // "0" gives, so the first reading must be above zero. Every record must also have a
        // reading, since it is dereferenced.
        QVERIFY(*r.odometer > last);
        last = *r.odometer;
        partial += !r.isFull();
    }
    QVERIFY(partial > 0);
    // The listing is in the order of adding, so first and last are the earliest and latest added;
    // both must lie within 366 days up to today.
    QVERIFY(records.first().date >= today.addDays(-366) && records.last().date <= today);
    // The same day makes the same fleet.
    const int all = home.count("oil");
    TestHome again(false);
    again.makeDatabase(QStringLiteral("admin"), QStringLiteral("00"), true, today);
    // A second folder built for the same day must hold the same number of fuel records, so the
    // demo depends on the day and not on the run.
    QCOMPARE(again.count("oil"), all);
}

void TstFuelLogStore::dataFolderEndsInOneSeparator_data()
{
    // clang-format off
    QTest::addColumn<QString>("home");
    QTest::newRow("without separator") << "/srv/velmora";
    QTest::newRow("with separator") << "/srv/velmora/";
    // clang-format on
}

void TstFuelLogStore::dataFolderEndsInOneSeparator()
{
    QFETCH(QString, home);
    // Both spellings must give exactly one trailing separator.
    qputenv("VELMORA_HOME", home.toUtf8());
    QCOMPARE(AppPaths::dataFolder(), QStringLiteral("/srv/velmora/"));
    QCOMPARE(Database::defaultPath(), QStringLiteral("/srv/velmora/syslib/syslib.mdb"));
    qputenv("VELMORA_HOME", "/");
    // The root gives "/syslib/syslib.mdb", not "//syslib/syslib.mdb".
    QCOMPARE(Database::defaultPath(), QStringLiteral("/syslib/syslib.mdb"));
    qunsetenv("VELMORA_HOME");
    // Without the variable, the folder falls back to the executable's folder plus "/".
    QCOMPARE(AppPaths::dataFolder(), QCoreApplication::applicationDirPath() + u'/');
}

void TstFuelLogStore::ensureSubfolderMakesOnlyWhatIsMissing()
{
    const QString sub = QStringLiteral("系统数据");
    { // an empty folder
        QTemporaryDir dir;
        // The missing folder is created.
        AppPaths::ensureSubfolder(dir.path() + u'/', sub);
        QVERIFY(QFileInfo(dir.path() + u'/' + sub).isDir());
    }
    { // the folder is there, with content that must survive
        QTemporaryDir dir;
        QDir(dir.path()).mkdir(sub);
        QFile keep(dir.path() + u'/' + sub + QStringLiteral("/bg.dat"));
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.close();
        // An existing folder is left as it is, and its content survives.
        AppPaths::ensureSubfolder(dir.path() + u'/', sub);
        QVERIFY(QFile::exists(keep.fileName()));
    }
    { // a file of that name: silently nothing
        QTemporaryDir dir;
        QFile file(dir.path() + u'/' + sub);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // A plain file with the folder's name is left alone and no error is raised.
        AppPaths::ensureSubfolder(dir.path() + u'/', sub);
        QVERIFY(QFileInfo(file.fileName()).isFile());
    }
    { // letter case counts
        QTemporaryDir dir;
        QDir(dir.path()).mkdir(QStringLiteral("Data"));
        // "Data" already exists. Afterwards the path spelled "data" must be a folder, whether it
        // was made anew or the file system treats both spellings as one.
        AppPaths::ensureSubfolder(dir.path() + u'/', QStringLiteral("data"));
        QVERIFY(QFileInfo(dir.path() + QStringLiteral("/data")).isDir());
    }
}

// Creates a QCoreApplication without a GUI, which also gives applicationDirPath its value, and
// runs every slot of the class.
QTEST_GUILESS_MAIN(TstFuelLogStore)
#include "tst_fuellogstore.moc"
