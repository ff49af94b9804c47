// SPDX-License-Identifier: MIT
// A whole log between a SQLite file and the server: `velmora-mkdb --copy-from`, `velmora backup`
// and `velmora restore` on the server, compared row by row and by the listing they give.
#include "cli/cli.h"
#include "core/base/columns.h"
#include "core/storage/database.h"
#include "core/storage/databasecopy.h"
#include "core/storage/mkdb.h"
#include "core/storage/schema.h"
#include "support/testhome.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {

// Result of one command: its exit status, with everything it wrote to its normal and error streams
// collected as text.
struct Run {
    int status;
    QString out, err;
};

// Runs the command line inside this test process rather than as a child, so its output arrives
// through the two string streams and it sees the environment `use` last set.
Run velmora(const QStringList &args)
{
    Run r;
    QTextStream out(&r.out), err(&r.err);
    // The streams buffer, so flushing them before returning is what puts the last lines into the
    // strings; without it a comparison could see a shortened output.
    r.status = runCommandLine(args, out, err);
    out.flush();
    err.flush();
    return r;
}

// Starts the separate database tool as a child process, which inherits this process's environment
// and so the home `use` chose, and waits up to 300000 ms, that is five minutes.
Run mkdb(const QStringList &args)
{
    QProcess tool;
    tool.start(QStringLiteral(MKDB_PATH), args);
    tool.waitForFinished(300000);
    // A crash or kill reports -1 rather than an exit code, so a test expecting 0 or 1 fails
    // instead of reading a meaningless number.
    return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
            QString::fromUtf8(tool.readAllStandardOutput()), QString::fromUtf8(tool.readAllStandardError())};
}

// The program's folder the next action works in: several homes live side by side in a test.
void use(const TestHome &home)
{
    // Changes this process's environment, so both in-process commands and tools started afterwards
    // pick it up; each test calls it before every step that must act on a particular home.
    qputenv("VELMORA_HOME", home.path().toUtf8());
}

// One value with its type, so two dumps differ when a type changes and not only a value: an
// integer 5 gives "int 5", the text "5" gives "text 5".
QString cell(const QVariant &v)
{
    // Checked before the type, so NULL gives "null" while an empty text gives "text ", keeping the
    // two apart.
    if (v.isNull())
        return QStringLiteral("null");
    switch (v.typeId()) {
    // The integer types share one label, so one engine reporting a 32-bit and the other a 64-bit
    // integer for the same value still compares equal.
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
        return QStringLiteral("int ") + v.toString();
    case QMetaType::QString:
        return QStringLiteral("text ") + v.toString();
    // Bytes become their length and SHA-1, so a multi-megabyte photo compares exactly without
    // filling the dump; a 7-byte value gives "bytes 7" and 40 hex digits.
    case QMetaType::QByteArray:
        return QStringLiteral("bytes %1 %2")
            .arg(v.toByteArray().size())
            .arg(QString::fromLatin1(QCryptographicHash::hash(v.toByteArray(), QCryptographicHash::Sha1).toHex()));
    default:
        // Any other type, such as a floating-point value, keeps its type name in front of its
        // text.
        return QStringLiteral("%1 %2").arg(QLatin1String(v.typeName()), v.toString());
    }
}

// Every row of every table, each value with its type: "oil|int 1|text 京A12345|…".
QStringList dump(const Database &database)
{
    // One connection reads every table in turn.
    Connection c(database);
    QStringList rows;
    // Tables in the fixed order of the definitions and rows by ID, so two databases with the same
    // content give equal lists whatever order each engine stores them in.
    for (const TableDef &table : allTables()) {
        QStringList names;
        // Columns come from the definitions rather than `SELECT *`, so the values line up the same
        // way on both engines.
        for (const ColumnDef &column : table.columns)
            names << quotedName(column.name);
        QSqlQuery q = c.exec(QLatin1String("SELECT ") + names.join(u',') + QLatin1String(" FROM ")
                             + quotedName(table.name) + QLatin1String(" ORDER BY \"ID\""));
        while (Connection::next(q)) {
            // The table name leads each row, which is how the copy test counts rows per table by
            // the prefix "name|".
            QStringList cells{QLatin1String(table.name)};
            for (int i = 0; i < names.size(); ++i)
                cells << cell(q.value(i));
            rows << cells.join(u'|');
        }
    }
    return rows;
}

// How many tables the server's database holds.
int serverTables()
{
    // Braces, not parentheses: `Connection c(Database());` would declare a function instead of a
    // connection.
    Connection c{Database()};
    QSqlQuery q =
        c.exec(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = current_schema()"));
    // -1 only if the count returns no row; the refusal tests expect 0, meaning nothing was left
    // behind on the server.
    return Connection::next(q) ? q.value(0).toInt() : -1;
}

// Runs `list <plate> --all` and packs status, output and errors into one list, so one comparison
// checks all three; the status comes first, as text, "0" on success.
QStringList listing(const QString &plate)
{
    const Run r = velmora({QStringLiteral("list"), plate, QStringLiteral("--all")});
    return {QString::number(r.status), r.out, r.err};
}

// A new row in each table, numbered by the engine: the tables whose row did not get the ID after
// the highest one there.
QStringList tablesNotNumberingOn(const Database &database)
{
    // Inserts one row of defaults into each table and checks the engine numbered it just above the
    // highest ID present: with 7003 the highest, the new row must get 7004.
    Connection c(database);
    QStringList wrong;
    for (const TableDef &table : allTables()) {
        QSqlQuery highest = c.exec(QStringLiteral("SELECT MAX(\"ID\") FROM ") + quotedName(table.name));
        // An aggregate always returns a row; an empty table's MAX is NULL, read as 0, so its first
        // new row must get 1.
        const qint64 max = Connection::next(highest) ? highest.value(0).toLongLong() : -1;
        // Releases the SELECT's result before the INSERT runs on the same connection.
        highest.finish();
        // The ID this returns is the engine's own choice, since no ID is given.
        const qint64 id =
            c.insert(QStringLiteral("INSERT INTO ") + quotedName(table.name) + QStringLiteral(" DEFAULT VALUES"), {},
                     table.name);
        if (id != max + 1)
            wrong << QStringLiteral("%1: %2 after %3").arg(QLatin1String(table.name)).arg(id).arg(max);
    }
    return wrong;
}

// A demonstration log in a SQLite file, changed by `statements`.
void makeLog(const TestHome &home, bool demo, const QStringList &statements)
{
    // The home is chosen first so the database made next belongs to it; then the statements run on
    // its SQLite file in the order given.
    use(home);
    home.makeDatabase(QStringLiteral("admin"), QStringLiteral("00"), demo);
    for (const QString &statement : statements)
        home.exec(statement);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // True only if the file opens and every byte is written; a short write counts as a failure.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A recursive query adds 1500 fuel records to one plate, so IDs run past 1500, which the value
// tests at ID 1500 rely on. Days cycle by `i % 28 + 1`: i = 27 gives day 28, i = 28 gives day 1.
const QString ManyRecords = QStringLiteral(
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500) "
    "INSERT INTO oil (cp, addoildate, curkm, gokm, oiltype, oilprice, oil, money, isfull, oilstation, addoilmemo) "
    "SELECT '京A12345', printf('2001-01-%02d 08:00:00', i % 28 + 1), i * 10000, 0, '柴油', 70000, 400000, 2800000, "
    "'是', '', '' FROM n");

} // namespace

class TstDatabaseCopy : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void toTheServerAndBack_data();
    void toTheServerAndBack();
    void secondCopyRefusesAndChangesNothing();
    void sourceThatIsNoLogOfOursIsRefused_data();
    void sourceThatIsNoLogOfOursIsRefused();
    void valueTheServerCannotTakeCopiesNothing_data();
    void valueTheServerCannotTakeCopiesNothing();
    void columnAnOlderFileLacksTakesItsDefault();
    void newRowsTakeIdsAboveTheCopiedOnes_data();
    void newRowsTakeIdsAboveTheCopiedOnes();
    void progressReachesTheTotalAndCancelLeavesNothing_data();
    void progressReachesTheTotalAndCancelLeavesNothing();
    void restoreOnTheServer_data();
    void restoreOnTheServer();
    void restoreWhileAnotherWorkstationAdds_data();
    void restoreWhileAnotherWorkstationAdds();
};

// Every test here needs the server, so a server it cannot reach fails once here, with its reason.
void TstDatabaseCopy::initTestCase()
{
    const QString problem = TestHome::serverProblem();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TstDatabaseCopy::toTheServerAndBack_data()
{
    // clang-format off
    QTest::addColumn<bool>("demo");
    QTest::addColumn<QStringList>("statements"); // on the SQLite file before the copy
    QTest::newRow("the demonstration fleet") << true << QStringList{};
    QTest::newRow("only the first administrator") << false << QStringList{};
    // Photos of 3000000 random bytes per vehicle, a short and an empty bytes value, a new user, a
    // deleted station leaving a gap in IDs, and rows in the later tables.
    QTest::newRow("photos, users and stations") << true << QStringList{
        "INSERT INTO carpic (cp, pic, ext) SELECT cp, randomblob(3000000), '.jpg' FROM car",
        "INSERT INTO spic (sid, pic, ext) VALUES ('110101198205140031', x'00ffd8000a5c27', '.bmp')",
        "INSERT INTO carpic (cp, pic, ext) VALUES ('京B67890', x'', '.jpg')",
        "INSERT INTO admin (name, pass, whatdo, d1, d5, d14) VALUES ('李娜', '$argon2id$v=19$x', 1, 1, 1, 1)",
        "DELETE FROM you WHERE ID = 2",
        "INSERT INTO oilcheck (oilid, rule, name, checked) VALUES (3, 'amount', 'admin', '2026-12-13 08:00:00')",
        "UPDATE car SET njdue = '2027-03-01 00:00:00', bykm = 1200000000 WHERE ID = 1",
        "INSERT INTO duedone (owner, ownerid, item, olddue, newdue, name, done) "
        "VALUES ('car', 1, 'njdue', '2026-03-01', '2027-03-01', 'admin', '2026-02-27 09:00:00')"};
    // Quotes, backslash, newline, emoji and the placeholder marks `$1` and `?` inside text; NULL
    // beside empty text; the 64-bit extremes; gaps in IDs; and text where a date belongs.
    QTest::newRow("awkward values") << true << QStringList{
        "UPDATE oil SET addoilmemo = 'it''s a \\ \"quote\"' || char(10) || '第二行 😀 $1 ?' WHERE ID = 3",
        "UPDATE oil SET addoilmemo = NULL, oilstation = '007' WHERE ID = 4",
        "UPDATE oil SET oiltype = '', addoilmemo = '' WHERE ID = 5",
        "UPDATE oil SET curkm = 9223372036854775807, money = -9223372036854775808, oil = NULL WHERE ID = 6",
        "DELETE FROM oil WHERE ID IN (7, 8)",
        "UPDATE car SET dem = NULL, bda = 'not a date'",
        "UPDATE us SET \"add\" = NULL WHERE ID = 1"};
    // 1500 extra records, with the 41 IDs from 600 to 640 then removed to leave a gap.
    QTest::newRow("more records than one statement takes") << true << QStringList{
        ManyRecords, "DELETE FROM oil WHERE ID BETWEEN 600 AND 640"};
    // clang-format on
}

// The file into the server with the tool, the server back into a new file with `velmora backup`:
// every row of every table the same, value and type, and the same listing from all three.
void TstDatabaseCopy::toTheServerAndBack()
{
    QFETCH(bool, demo);
    QFETCH(QStringList, statements);
    // A SQLite source, the server, and an empty SQLite home that receives the backup.
    const TestHome source(TestBackend::Sqlite, false), server(TestBackend::PostgreSql, false),
        copy(TestBackend::Sqlite, false);
    makeLog(source, demo, statements);
    // The source's rows and listing, taken before any copy, are what every later state is compared
    // against.
    const QStringList rows = dump(Database(source.databasePath()));
    const QStringList listed = listing(QStringLiteral("京A12345"));
    QCOMPARE(listed.first(), QStringLiteral("0"));

    use(server);
    // The tool runs against the server home because `use` just chose it.
    const Run copied = mkdb({QStringLiteral("--copy-from"), source.databasePath(), QStringLiteral("--postgresql")});
    QVERIFY2(copied.status == 0, qPrintable(copied.err));
    QString counts;
    // Builds the tool's expected report: one line per table with its row count from the source
    // dump; a table with `since == 1` is named even with 0 rows, a later one only when it has
    // rows.
    for (const TableDef &table : allTables()) {
        const QString name = QLatin1String(table.name);
        const auto rowsOfTable =
            std::count_if(rows.cbegin(), rows.cend(), [&](const QString &row) { return row.startsWith(name + u'|'); });
        // A table of a later layout is named when it has rows.
        if (rowsOfTable > 0 || table.since == 1)
            counts += QStringLiteral("%1：%2 行\n").arg(name).arg(rowsOfTable);
    }
    QCOMPARE(copied.out, counts);
    // Row for row, value and type, the server now holds what the file held.
    QCOMPARE(dump(Database()), rows);
    QCOMPARE(listing(QStringLiteral("京A12345")), listed);

    const QString file = copy.path() + QStringLiteral("copy.mdb");
    // The backup of the server goes into a file in the otherwise empty third home.
    const Run backup = velmora({QStringLiteral("backup"), file});
    QCOMPARE(backup.err, QString());
    QCOMPARE(backup.out, QStringLiteral("已将数据库备份到 %1\n").arg(file));
    QCOMPARE(backup.status, 0);
    // Never over an existing file, and nothing left beside it.
    const Run again = velmora({QStringLiteral("backup"), file});
    QCOMPARE(again.status, 2);
    QVERIFY2(again.err.contains(QStringLiteral("已经存在")), qPrintable(again.err));
    QCOMPARE(QDir(copy.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("copy.mdb")});

    // The database path lies in `syslib`, which must exist before the backup can be moved there.
    QVERIFY(QDir().mkpath(copy.path() + QStringLiteral("syslib")));
    QVERIFY(QFile::rename(file, copy.databasePath()));
    QCOMPARE(dump(Database(copy.databasePath())), rows);
    // The listing from the backup file, opened as a home of its own, must match the source's.
    use(copy);
    QCOMPARE(listing(QStringLiteral("京A12345")), listed);
}

void TstDatabaseCopy::secondCopyRefusesAndChangesNothing()
{
    const TestHome source(TestBackend::Sqlite, false), other(TestBackend::Sqlite, false),
        server(TestBackend::PostgreSql, false);
    makeLog(source, true, {});
    makeLog(other, false, {});
    use(server);
    // The first copy must succeed; its result is the state any later attempt must leave untouched.
    const QStringList args{QStringLiteral("--copy-from"), source.databasePath(), QStringLiteral("--postgresql")};
    QCOMPARE(mkdb(args).status, 0);
    const QStringList rows = dump(Database());

    // Copying the same file again, or a different one, must both be refused with status 1, nothing
    // on the normal output, an error naming the nine tables already there, and the server
    // unchanged.
    for (const QString &file : {source.databasePath(), other.databasePath()}) {
        const Run second = mkdb({QStringLiteral("--copy-from"), file, QStringLiteral("--postgresql")});
        QCOMPARE(second.status, 1);
        QCOMPARE(second.out, QString());
        QVERIFY2(
            second.err.contains(QStringLiteral("中已经有本程序的数据表（admin、car、carpic、duedone、oil、oilcheck、spic、us、you）")),
            qPrintable(second.err));
        QCOMPARE(dump(Database()), rows);
    }
}

void TstDatabaseCopy::sourceThatIsNoLogOfOursIsRefused_data()
{
    // clang-format off
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("said");
    QTest::newRow("not a database") << "junk" << "不是本程序的数据库，或已损坏";
    QTest::newRow("another program's SQLite file") << "other" << "不是本程序的数据库：没有数据表“admin”";
    QTest::newRow("our tables but one") << "no stations" << "不是本程序的数据库：没有数据表“you”";
    QTest::newRow("records without a plate, version 0") << "no plate" << "不是本程序的数据库：数据表“oil”缺少字段“cp”";
    // 21500000 bytes divided by 1048576 comes to 20.5, the size the message gives.
    QTest::newRow("a photo above 20 MB") << "large photo" << "中车牌号为“京A12345”的车辆的照片有 20.5 MB";
    QTest::newRow("no such file") << "missing" << "无法读取文件";
    // clang-format on
}

void TstDatabaseCopy::sourceThatIsNoLogOfOursIsRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, said);
    const TestHome source(TestBackend::Sqlite, false), server(TestBackend::PostgreSql, false);
    const QString file = source.databasePath();
    // The folder is made first, since the database path lies inside it; 8192 bytes of 'x' make a
    // file that is no database.
    if (kind == QLatin1String("junk")) {
        QVERIFY(QDir().mkpath(source.path() + QStringLiteral("syslib")));
        QVERIFY(writeFile(file, QByteArray(8192, 'x')));
    } else if (kind == QLatin1String("other")) {
        makeLog(source, false, {});
        // Every table of the program is dropped and an unrelated one made, leaving a valid SQLite
        // file of another kind.
        for (const TableDef &table : allTables())
            source.exec(QStringLiteral("DROP TABLE ") + quotedName(table.name));
        source.exec(QStringLiteral("CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT)"));
    } else if (kind == QLatin1String("no stations")) {
        makeLog(source, true, {QStringLiteral("DROP TABLE you")});
    } else if (kind == QLatin1String("no plate")) {
        // The indexes go first because SQLite refuses to drop a column an index uses; version 0
        // then marks the file as the oldest layout.
        makeLog(source, true,
                {QStringLiteral("DROP INDEX oil_vehicle"), QStringLiteral("DROP INDEX oil_cp_date"),
                 QStringLiteral("DROP INDEX oil_date"), QStringLiteral("ALTER TABLE oil DROP COLUMN cp"),
                 QStringLiteral("PRAGMA user_version = 0")});
    } else if (kind == QLatin1String("large photo")) {
        makeLog(source, true,
                {QStringLiteral("INSERT INTO carpic (cp, pic, ext) VALUES ('京A12345', zeroblob(21500000), '.jpg')")});
    }
    use(server);
    // Whatever the reason, a refusal exits 1, explains itself, prints nothing to the normal output
    // and leaves no table on the server; "missing" creates nothing, so the file does not exist.
    const Run r = mkdb({QStringLiteral("--copy-from"), file, QStringLiteral("--postgresql")});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(said), qPrintable(r.err));
    QCOMPARE(r.out, QString());
    QCOMPARE(serverTables(), 0);
}

void TstDatabaseCopy::valueTheServerCannotTakeCopiesNothing_data()
{
    // clang-format off
    QTest::addColumn<QString>("statement"); // on the SQLite file; SQLite keeps what it is given
    QTest::addColumn<QString>("said");
    QTest::newRow("text in a number column") << "UPDATE oil SET curkm = 'abc' WHERE ID = 1500"
        << "数据表“oil”中 ID 为 1500 的记录，字段“curkm”存放的是文字“abc”，服务器上这个字段只能存放整数";
    QTest::newRow("a fraction in an amount") << "UPDATE oil SET money = 12.5 WHERE ID = 60"
        << "数据表“oil”中 ID 为 60 的记录，字段“money”存放的是小数 12.5，服务器上这个字段只能存放整数";
    QTest::newRow("bytes as a plate") << "UPDATE car SET cp = x'00ff' WHERE ID = 2"
        << "数据表“car”中 ID 为 2 的记录，字段“cp”存放的是二进制数据（2 字节），服务器上这个字段只能存放文字";
    QTest::newRow("text as a photo") << "INSERT INTO carpic (ID, cp, pic, ext) VALUES (9, '京A12345', 'not bytes', '.jpg')"
        << "数据表“carpic”中 ID 为 9 的记录，字段“pic”存放的是文字“not bytes”，服务器上这个字段只能存放二进制数据";
    // Cast to text, these bytes give text containing a NUL character, which PostgreSQL's text type
    // cannot store.
    QTest::newRow("a NUL inside a note") << "UPDATE oil SET addoilmemo = CAST(x'41004200' AS TEXT) WHERE ID = 7"
        << "数据表“oil”中 ID 为 7 的记录，字段“addoilmemo”存放的是文字";
    // clang-format on
}

// The tables, and the rows copied before the value was met, are gone again: the server's database
// is as empty as before.
void TstDatabaseCopy::valueTheServerCannotTakeCopiesNothing()
{
    QFETCH(QString, statement);
    QFETCH(QString, said);
    const TestHome source(TestBackend::Sqlite, false), server(TestBackend::PostgreSql, false);
    // The extra records come first, so many rows are already copied when the bad value is met; the
    // check is that they are removed again.
    makeLog(source, true, {ManyRecords, statement});
    use(server);
    const Run r = mkdb({QStringLiteral("--copy-from"), source.databasePath(), QStringLiteral("--postgresql")});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(said), qPrintable(r.err));
    // The error must also say that no data was copied.
    QVERIFY2(r.err.contains(QStringLiteral("未复制数据")), qPrintable(r.err));
    QCOMPARE(r.out, QString());
    QCOMPARE(serverTables(), 0);
}

// A file of an earlier version lacks a column the program has since added: its rows come over,
// and the new column holds its default.
void TstDatabaseCopy::columnAnOlderFileLacksTakesItsDefault()
{
    const TestHome source(TestBackend::Sqlite, false), server(TestBackend::PostgreSql, false);
    // The clerk gets `d20 = 1` before that column is dropped, so a 0 afterwards shows the default
    // and not a copied value; the index goes before `gokm` for the same reason as above.
    makeLog(source, true,
            {QStringLiteral("INSERT INTO admin (name, pass, whatdo, d20) VALUES ('clerk', 'x', 1, 1)"),
             QStringLiteral("DROP INDEX oil_vehicle"), QStringLiteral("ALTER TABLE oil DROP COLUMN gokm"),
             QStringLiteral("ALTER TABLE admin DROP COLUMN d20")});
    use(server);
    // Schema creation and copy share one transaction on one connection, calling the copy directly
    // rather than through the tool.
    Connection c{Database()};
    Transaction t(c);
    QSqlDatabase db = c.handle();
    createSchema(db);
    const auto counts = DatabaseCopy::copyFile(source.databasePath(), db);
    t.commit();
    QCOMPARE(counts[0].table, QStringLiteral("admin"));
    // Two users: the first administrator and the clerk.
    QCOMPARE(counts[0].rows, 2);
    QSqlQuery q = c.exec(QStringLiteral("SELECT COUNT(*), COUNT(gokm), COUNT(curkm) FROM oil"));
    QVERIFY(Connection::next(q));
    // The count at index 5 is the one taken as the fuel records' count; every row came over.
    QCOMPARE(q.value(0).toLongLong(), counts[5].rows);
    QVERIFY(counts[5].rows > 100);
    // COUNT skips NULLs, so 0 means every copied record holds NULL in the column its file lacked.
    QCOMPARE(q.value(1).toInt(), 0);
    QCOMPARE(q.value(2).toLongLong(), counts[5].rows);
    q.finish();
    QSqlQuery users = c.exec(QStringLiteral("SELECT name, whatdo, d20 FROM admin ORDER BY \"ID\""));
    QStringList read;
    while (Connection::next(users))
        read << QStringLiteral("%1 %2 %3")
                    .arg(users.value(0).toString(), users.value(1).toString(), users.value(2).toString());
    // Both users read 0 in `d20`, the clerk's 1 having been dropped with the column.
    QCOMPARE(read, (QStringList{"admin 0 0", "clerk 1 0"}));
}

void TstDatabaseCopy::newRowsTakeIdsAboveTheCopiedOnes_data()
{
    QTest::addColumn<QString>("into");
    QTest::newRow("the server, by the tool") << "server";
    QTest::newRow("a backup file of the server") << "file";
    QTest::newRow("the server, by a restore") << "restore";
}

void TstDatabaseCopy::newRowsTakeIdsAboveTheCopiedOnes()
{
    QFETCH(QString, into);
    // The server home of the restore case is made with a different second argument from the
    // others.
    const TestHome source(TestBackend::Sqlite, false),
        server(TestBackend::PostgreSql, into == QLatin1String("restore"));
    // Every table's highest ID far above its row count; fuel records beyond it deleted.
    QStringList statements{QStringLiteral("INSERT INTO oil (ID, cp) VALUES (9000, 'X1')"),
                           QStringLiteral("DELETE FROM oil WHERE ID = 9000")};
    // Each table gets one row with its own high ID: the first table 7001, the next 7002, and so
    // on.
    int id = 7000;
    for (const TableDef &table : allTables())
        statements << QStringLiteral("INSERT INTO %1 (\"ID\") VALUES (%2)").arg(quotedName(table.name)).arg(++id);
    makeLog(source, true, statements);
    use(server);
    if (into == QLatin1String("restore")) {
        const Run r = velmora({QStringLiteral("restore"), source.databasePath()});
        QVERIFY2(r.status == 0, qPrintable(r.err));
    } else {
        QCOMPARE(mkdb({QStringLiteral("--copy-from"), source.databasePath(), QStringLiteral("--postgresql")}).status,
                 0);
    }
    // In the backup case the new rows go into the file made from the server, so its numbering must
    // follow the copied IDs too.
    if (into == QLatin1String("file")) {
        const QString file = server.path() + QStringLiteral("copy.mdb");
        QCOMPARE(velmora({QStringLiteral("backup"), file}).status, 0);
        QCOMPARE(tablesNotNumberingOn(Database(file)), QStringList{});
    } else {
        QCOMPARE(tablesNotNumberingOn(Database()), QStringList{});
    }
}

void TstDatabaseCopy::progressReachesTheTotalAndCancelLeavesNothing_data()
{
    QTest::addColumn<bool>("toFile");
    // Counted from 1: with 3, the first two calls answer true and the third false.
    QTest::addColumn<int>("cancelAt"); // the call that answers false; 0: none
    QTest::newRow("into the server") << false << 0;
    QTest::newRow("into the server, cancelled midway") << false << 3;
    QTest::newRow("into a file") << true << 0;
    QTest::newRow("into a file, cancelled at once") << true << 1;
    QTest::newRow("into a file, cancelled midway") << true << 3;
}

void TstDatabaseCopy::progressReachesTheTotalAndCancelLeavesNothing()
{
    QFETCH(bool, toFile);
    QFETCH(int, cancelAt);
    const TestHome source(TestBackend::Sqlite, false), server(TestBackend::PostgreSql, false);
    makeLog(source, true, {ManyRecords});
    const QStringList rows = dump(Database(source.databasePath()));
    use(server);
    // Settings of the server home, which `use` chose just above.
    const DatabaseSettings settings = AppSettings::load().database;
    QList<std::pair<qint64, qint64>> calls;
    // Records every call; `calls.size()` is never 0 after the append, so with `cancelAt` 0 no call
    // answers false.
    const DatabaseCopy::Progress progress = [&](qint64 done, qint64 total) {
        calls.append({done, total});
        return calls.size() != cancelAt;
    };
    // The backup case first fills the server, without progress, so there is something to back up.
    if (toFile)
        copyIntoServerDatabase(source.databasePath(), settings);
    const QString file = server.path() + QStringLiteral("copy.mdb");
    QList<DatabaseCopy::TableRows> counts;
    QString error;
    try {
        counts = toFile ? DatabaseCopy::backUp(Database(), file, progress)
                        : copyIntoServerDatabase(source.databasePath(), settings, progress);
    } catch (const AppError &e) {
        error = e.message();
    }
    // A cancel must be reported, stop the calls at the one that answered false, and leave nothing:
    // only the settings file in the home, or no table on the server.
    if (cancelAt) {
        QVERIFY2(error.contains(QStringLiteral("已取消")), qPrintable(error));
        QCOMPARE(calls.size(), cancelAt);
        if (toFile)
            QCOMPARE(QDir(server.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"velmora.ini"});
        else
            QCOMPARE(serverTables(), 0);
        return;
    }
    QCOMPARE(error, QString());
    // The per-table counts must add up to every row of the source.
    qint64 sum = 0;
    for (const auto &table : counts)
        sum += table.rows;
    QCOMPARE(sum, qint64(rows.size()));
    QVERIFY(calls.size() > 3);
    // Progress starts at (0, total), ends at (total, total), and in between `done` rises strictly
    // while `total` never changes.
    QCOMPARE(calls.first(), std::make_pair(qint64(0), sum));
    QCOMPARE(calls.last(), std::make_pair(sum, sum));
    for (qsizetype i = 1; i < calls.size(); ++i)
        QVERIFY(calls[i].first > calls[i - 1].first && calls[i].second == sum);
    QCOMPARE(dump(toFile ? Database(file) : Database()), rows);
}

void TstDatabaseCopy::restoreOnTheServer_data()
{
    // clang-format off
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("said"); // empty: restored
    QTest::newRow("a log of this program") << "log" << "";
    QTest::newRow("a value the server cannot take")
        << "bad value" << "未恢复数据库：数据表“oil”中 ID 为 5 的记录，字段“curkm”存放的是文字“abc”";
    // FILE is replaced by the file's path before the message is checked.
    QTest::newRow("not a database") << "junk" << "未恢复数据库：文件 FILE 不是本程序的数据库，或已损坏";
    // clang-format on
}

// The server's rows are replaced by the file's, after they were kept as a backup file; a file
// refused changes nothing.
void TstDatabaseCopy::restoreOnTheServer()
{
    QFETCH(QString, kind);
    QFETCH(QString, said);
    const TestHome file(TestBackend::Sqlite, false), server(TestBackend::PostgreSql);
    if (kind == QLatin1String("junk")) {
        QVERIFY(QDir().mkpath(file.path() + QStringLiteral("syslib")));
        QVERIFY(writeFile(file.databasePath(), QByteArray(8192, 'x')));
    } else {
        makeLog(file, true,
                {QStringLiteral("INSERT INTO carpic (cp, pic, ext) VALUES ('京A12345', randomblob(5000), '.jpg')"),
                 kind == QLatin1String("bad value") ? QStringLiteral("UPDATE oil SET curkm = 'abc' WHERE ID = 5")
                                                    : QStringLiteral("DELETE FROM oil WHERE ID = 5")});
    }
    use(server);
    // Two records on the server, so its state before the restore differs from the file's.
    server.addFuel({{"京A12345", QDate(2012, 1, 1), "100", "40", "300"}, {"B2", QDate(2012, 1, 2), "10", "5", "40"}});
    const QStringList before = dump(Database());
    const QStringList listedBefore = listing(QStringLiteral("京A12345"));

    const Run r = velmora({QStringLiteral("restore"), file.databasePath()});
    const QString backups = server.path() + QStringLiteral("备份");
    const QStringList kept = QDir(backups).entryList(QDir::Files | QDir::Hidden);
    // A refused restore exits 2, names its reason, and leaves the server's rows and listing as
    // they were.
    if (!said.isEmpty()) {
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(said.replace(QStringLiteral("FILE"), file.databasePath())), qPrintable(r.err));
        QCOMPARE(dump(Database()), before);
        QCOMPARE(listing(QStringLiteral("京A12345")), listedBefore);
        return;
    }
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    // Exactly one backup is kept, the output names it, and it holds the server's rows from before
    // the restore.
    QCOMPARE(kept.size(), 1);
    QCOMPARE(r.out, QStringLiteral("已从 %1 恢复数据库；恢复前的数据库已备份到 %2\n")
                        .arg(file.databasePath(), backups + u'/' + kept.first()));
    QCOMPARE(dump(Database(backups + u'/' + kept.first())), before);
    const QStringList listed = listing(QStringLiteral("京A12345"));
    // The server now holds exactly what the file holds.
    QCOMPARE(dump(Database()), dump(Database(file.databasePath())));
    use(file);
    QCOMPARE(listing(QStringLiteral("京A12345")), listed);
    // The listing has changed, so the comparison above is not between two equal states.
    QVERIFY(listed != listedBefore);
}

void TstDatabaseCopy::restoreWhileAnotherWorkstationAdds_data()
{
    QTest::addColumn<TestBackend>("backend");
    QTest::newRow("a SQLite file") << TestBackend::Sqlite;
    QTest::newRow("the server") << TestBackend::PostgreSql;
}

// `velmora restore` again and again while another workstation adds records two at a time: every
// pair it was told was added is in the database at the end, or in the backup kept before one of
// the restores.
void TstDatabaseCopy::restoreWhileAnotherWorkstationAdds()
{
    QFETCH(TestBackend, backend);
    // The file to restore from, and the home the restores replace: a SQLite file or the server.
    const TestHome file(TestBackend::Sqlite, false), home(backend);
    makeLog(file, true, {});
    use(home);
    std::atomic<bool> stop{false};
    std::atomic<int> pairs{0};
    QStringList told;
    // Adds two records per transaction, each pair tagged with its own station name; a pair joins
    // `told` only once its commit has returned.
    std::thread workstation([&] {
        const Database database;
        for (int pair = 1; !stop; ++pair) {
            const QString station = QStringLiteral("pair-%1").arg(pair);
            try {
                Connection c(database);
                Transaction t(c);
                for (int i = 0; i < 2; ++i)
                    c.exec(QStringLiteral("INSERT INTO oil (cp, addoildate, curkm, oilstation) VALUES (?, ?, ?, ?)"),
                           {QStringLiteral("京R00001"), QStringLiteral("2026-01-01 22:20:58"), qint64(pair * 2 + i),
                            station},
                           Table::FuelRecords);
                t.commit();
                told << station;
                ++pairs;
            } catch (const AppError &) {
                // Told it failed: nothing is owed.
            }
            QThread::msleep(2); // a workstation's next batch takes a moment to come
        }
    });
    QStringList kept, failures;
    // Until the two have met often enough, on a slow machine too.
    for (int restore = 0; restore < 15 || (pairs < 20 && restore < 200); ++restore) {
        const Run r = velmora({QStringLiteral("restore"), file.databasePath()});
        // The backup's path follows the marker, which is 5 characters long counting its space,
        // hence `at + 5`.
        const qsizetype at = r.out.indexOf(QStringLiteral("已备份到 "));
        if (r.status != 0 || at < 0)
            failures << r.err;
        else
            kept << r.out.mid(at + 5).trimmed();
        // The pause gives the workstation time to add between restores.
        QThread::msleep(30);
    }
    // `told` is written only by the workstation, so it is read only after the join.
    stop = true;
    workstation.join();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    // The tags of the pairs a database holds; one row of a pair is enough to count it.
    auto stationsIn = [](const Database &database) {
        Connection c(database);
        QSqlQuery q = c.exec(QStringLiteral("SELECT DISTINCT oilstation FROM oil WHERE oilstation LIKE 'pair-%'"));
        QSet<QString> stations;
        while (Connection::next(q))
            stations << q.value(0).toString();
        return stations;
    };
    // A pair added before a restore can be gone from the database yet be in the backup that
    // restore kept, so every kept backup is searched too.
    QSet<QString> found = stationsIn(Database());
    for (const QString &backup : kept)
        found += stationsIn(Database(backup));
    // Too few pairs would let the test pass without the two having really met.
    QVERIFY(told.size() >= 20);
    QStringList lost;
    for (const QString &station : told)
        if (!found.contains(station))
            lost << station;
    QCOMPARE(lost, QStringList());
}

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TstDatabaseCopy)
#include "tst_databasecopy.moc"
