// SPDX-License-Identifier: MIT
// Backups: which ones age out, a copy taken while another connection writes, a cancelled copy,
// the checks a file must pass before its rows may take the database's, and restores over
// databases that are damaged, missing, read-only or left with a journal.
#include "core/storage/backups.h"
#include "core/base/error.h"
#include "core/storage/fuellogstore.h"
#include "core/storage/mkdb.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>

namespace {

// Builds the file name a backup taken on that day and time would get. The default time of 09:00
// lets tests that care only about the day build the same names Backups::toDelete reads and
// returns.
QString nameAt(QDate day, QTime time = QTime(9, 0))
{
    return Backups::fileNameFor(QDateTime(day, time));
}

// Counts the rows of a table through a separate read-only connection. Gives -1 when the query
// cannot be prepared or gives no row, as happens with a missing table or an unreadable file.
qint64 rowsOf(const QString &path, const char *table)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *s = nullptr;
    // The table name is pasted into the SQL as it stands, so callers pass only fixed names from
    // this file.
    const QByteArray sql = QByteArray("SELECT count(*) FROM ") + table;
    qint64 n = -1;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        n = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return n;
}

// Runs one or more semicolon-separated statements and ignores every result code.
// SQLITE_OPEN_CREATE lets a path that does not exist yet become a new database, which is how the
// junk and foreign databases below are made.
void execute(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// A file that cannot be opened reads as an empty array, so a missing file compares equal to an
// empty one.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// WriteOnly truncates, so the file ends up holding exactly these bytes. A failed open or short
// write is recorded as a failure of the running test.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The first column of every row of `sql`, joined by "|".
QString valuesOf(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt *s = nullptr;
    QStringList values;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK)
        while (sqlite3_step(s) == SQLITE_ROW)
            values << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
    else
        values << QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return values.join(u'|');
}

// Lists every schema object's type, name and SQL text, ordered by name. Two databases give the
// same string only when their tables, indexes, triggers and views match one for one, definitions
// included.
const char SchemaObjects[] = "SELECT type || ' ' || name || ' ' || coalesce(sql, '') FROM sqlite_master ORDER BY name";

// Partial copies are named with a leading ".velmora-". Such dot files are hidden on Unix, and
// entryList leaves them out unless QDir::Hidden is given.
QStringList partialCopiesIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral(".velmora-*")}, QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

// Each private slot is one test. Qt Test runs them in the declared order, calling init before each
// one, so every test starts from its own fresh directory and database.
class TstBackups : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void namesSayWhenTaken();
    void agingOut_data();
    void agingOut();
    void aYearOfDailyBackups();
    void copyWhileAnotherConnectionWrites();
    void cancelledOrRefusedCopyLeavesNothing();
    void fileMustBeOurs_data();
    void fileMustBeOurs();
    void oneDailyBackupADay();
    void clockSetAheadOnceDeletesNothing();
    void copiesTakenBeforeARestoreOutliveTheDay();
    void restoreKeepsTheDatabaseFirst();
    void restoreCopiesRowsNeverSchema_data();
    void restoreCopiesRowsNeverSchema();
    void journalLeftBesideTheDatabaseIsNotReplayed();
    void unreadableDatabaseIsMovedAside_data();
    void unreadableDatabaseIsMovedAside();
    void hotJournalIsRolledBackBeforeBackupAndRestore();
    void readOnlyDatabaseIsNotReplaced();
    void killedBackupLeavesNoPartialFile();
    void killedBackupsAndRestoresLeaveNothingBehind();
    void damagedPagesGiveAnErrorOrTheWholeListing();

private:
    // Replacing the pointer in init destroys the previous QTemporaryDir, which removes the
    // previous test's directory and every file left in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_database;
};

// Every test gets a new directory and a newly made database. The date given is the same 2026-12-13
// that the tests below treat as today.
void TstBackups::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_database = m_dir->filePath(QStringLiteral("syslib.mdb"));
    makeDatabase(m_database, QStringLiteral("admin"), QStringLiteral("x"), true, QDate(2026, 12, 13));
}

// Names round-trip through takenAt: 2026-03-04 05:06:07 becomes syslib-2026-03-04-050607.mdb and
// parses back to the same moment. The live database's own name, an impossible month 13, a ".part"
// suffix, a partial-copy name and an unrelated file all give no time.
void TstBackups::namesSayWhenTaken()
{
    const QDateTime taken(QDate(2026, 3, 4), QTime(5, 6, 7));
    QCOMPARE(Backups::fileNameFor(taken), QStringLiteral("syslib-2026-03-04-050607.mdb"));
    QCOMPARE(Backups::takenAt(Backups::fileNameFor(taken)), taken);
    for (const char *other : {"syslib.mdb", "syslib-2026-13-01-000000.mdb", "syslib-2026-03-04-050607.mdb.part",
                              ".velmora-a1b2c3", "notes.txt"})
        QVERIFY2(!Backups::takenAt(QLatin1String(other)), other);
}

// Each row pairs the names in a folder with the ones toDelete must pick, given 2026-12-13 as
// today.
void TstBackups::agingOut_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("doomed");
    const QDate today(2026, 12, 13);
    QTest::newRow("the newer of two on one day stays")
        << QStringList{nameAt(today, QTime(8, 0)), nameAt(today, QTime(18, 0))}
        << QStringList{nameAt(today, QTime(8, 0))};
    QTest::newRow("other files are never touched")
        << QStringList{QStringLiteral("notes.txt"), QStringLiteral("syslib.mdb"), nameAt(today)} << QStringList{};
    // Few backups: an old one is among the latest ten days that have one.
    QTest::newRow("old but among the latest ten")
        << QStringList{nameAt(QDate(2024, 5, 1)), nameAt(today.addDays(-1)), nameAt(today)} << QStringList{};
    // Eleven consecutive days, 2025-06-10 through 2025-06-20, all older than the twelve months
    // before today. Keeping the ten latest leaves 06-11 to 06-20, so only 06-10 goes.
    QStringList eleven;
    for (int i = 0; i < 11; ++i)
        eleven << nameAt(QDate(2025, 6, 10).addDays(i));
    // Of eleven days in one old month, the oldest ages out; no month of the last twelve holds any.
    QTest::newRow("the eleventh day goes") << eleven << QStringList{eleven.first()};
}

// QCOMPARE on two lists also checks the order of the returned names.
void TstBackups::agingOut()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, doomed);
    QCOMPARE(Backups::toDelete(names, QDate(2026, 12, 13)), doomed);
}

// A backup every day for a year, the old ones deleted each day as the program would.
void TstBackups::aYearOfDailyBackups()
{
    // The folder is simulated as a list of names: each day adds that day's copy, then removes
    // whatever toDelete picks with that day as today.
    QStringList folder;
    // From 2025-12-14 to 2026-12-13 inclusive, 365 days.
    for (QDate day(2025, 12, 14); day <= QDate(2026, 12, 13); day = day.addDays(1)) {
        folder << nameAt(day);
        for (const QString &gone : Backups::toDelete(folder, day))
            folder.removeOne(gone);
    }
    // What should survive: one copy for each month from January to November 2026, that month's
    // last day, plus the ten latest days, December 4 to 13. December 2025 keeps nothing.
    QStringList expected;
    for (int month = 1; month <= 11; ++month)
        expected << nameAt(QDate(2026, month, 1).addMonths(1).addDays(-1)); // each month's last day
    for (int day = 4; day <= 13; ++day)
        expected << nameAt(QDate(2026, 12, day));
    QCOMPARE(folder, expected);
}

void TstBackups::copyWhileAnotherConnectionWrites()
{
    // The row count before copying is the floor for what the copy may hold.
    const qint64 before = rowsOf(m_database, "oil");
    QVERIFY(before > 0);
    std::atomic<bool> stop{false};
    std::atomic<int> added{0};
    // The writer commits pairs of rows in single transactions until told to stop. The busy timeout
    // of 5000 ms makes it wait for locks the copy holds instead of failing at once.
    std::thread writer([&] {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(QFile::encodeName(m_database).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(db, 5000);
        while (!stop) {
            if (sqlite3_exec(
                    db,
                    "BEGIN; INSERT INTO oil (cp, addoildate, curkm, oil) VALUES ('W1', '2026-12-13 00:00:00', 1, "
                    "10000); INSERT INTO oil (cp, addoildate, curkm, oil) VALUES ('W1', '2026-12-13 00:00:00', "
                    "2, 10000); COMMIT;",
                    nullptr, nullptr, nullptr)
                == SQLITE_OK)
                added += 2;
        }
        sqlite3_close(db);
    });
    const QString target = m_dir->filePath(QStringLiteral("copy.mdb"));
    int steps = 0;
    // The progress callback's sleep of 5 ms per step gives the writer time to commit between copy
    // steps. Returning true lets the copy go on.
    Backups::copyDatabase(m_database, target, [&](int, int) {
        ++steps;
        QThread::msleep(5);
        return true;
    });
    // Stop only after copyDatabase has returned, and join before reading the target, so the
    // writer's connection is closed before the checks.
    stop = true;
    writer.join();
    QVERIFY(steps > 0);
    // An empty string from problemWith means the copy passes every check a restore would apply.
    QCOMPARE(Backups::problemWith(target), QString());
    // Whole transactions only: both rows of each, or neither.
    const qint64 copied = rowsOf(target, "oil");
    // Writes made during the copy may or may not appear in it, but the rows present before it
    // began must all be there.
    QVERIFY(copied >= before);
    QCOMPARE((copied - before) % 2, 0);
}

// A directory listing that includes hidden files also catches partial dot-named copies left
// behind.
void TstBackups::cancelledOrRefusedCopyLeavesNothing()
{
    const QString target = m_dir->filePath(QStringLiteral("copy.mdb"));
    const QStringList before = QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden);
    // A callback that returns false stops the copy; copyDatabase throws AppError and the directory
    // must look as it did before.
    QVERIFY_THROWS_EXCEPTION(AppError, Backups::copyDatabase(m_database, target, [](int, int) { return false; }));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), before);

    // An existing file keeps its name and its bytes.
    QFile existing(target);
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("mine");
    existing.close();
    // Copying onto an existing file is refused. The only extra file afterwards is that target
    // itself, still holding its four bytes.
    QVERIFY_THROWS_EXCEPTION(AppError, Backups::copyDatabase(m_database, target));
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("mine"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden).size(), before.size() + 1);
}

void TstBackups::fileMustBeOurs_data()
{
    // Each row names a way to build the candidate file and a text the reason must contain.
    QTest::addColumn<QString>("kind");
    // An empty value means any non-empty reason naming the file is accepted; for "ours",
    // problemWith must give no reason at all.
    QTest::addColumn<QString>("problem"); // how the reason starts after the file's name
    QTest::newRow("a backup of ours") << "ours"
                                      << "";
    QTest::newRow("random bytes") << "junk"
                                  << "不是本程序的数据库，或已损坏";
    QTest::newRow("another program's database") << "other"
                                                << "不是本程序的数据库：没有数据表";
    QTest::newRow("a table lacking a column") << "column"
                                              << "不是本程序的数据库：数据表“oil”缺少字段";
    QTest::newRow("a truncated copy") << "truncated"
                                      << "";
    QTest::newRow("no file") << "missing"
                             << "";
}

void TstBackups::fileMustBeOurs()
{
    QFETCH(QString, kind);
    QFETCH(QString, problem);
    // All kinds use the same path. For "missing", nothing is created there.
    const QString path = m_dir->filePath(QStringLiteral("candidate.mdb"));
    QFile f(path);
    if (kind == QLatin1String("ours") || kind == QLatin1String("truncated") || kind == QLatin1String("column")) {
        Backups::copyDatabase(m_database, path);
        // SQLite refuses to drop a column that an index uses, so the index is dropped first.
        if (kind == QLatin1String("column"))
            execute(path, "DROP INDEX oil_vehicle; ALTER TABLE oil DROP COLUMN addoilmemo;");
        if (kind == QLatin1String("truncated")) {
            // Cutting the file to half its size leaves a valid header but only part of the pages.
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.resize(f.size() / 2));
            f.close();
        }
    } else if (kind == QLatin1String("junk")) {
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 8192 bytes of a fixed pattern, so every run checks the same content.
        QByteArray junk(8192, '\0');
        for (int i = 0; i < junk.size(); ++i)
            junk[i] = char((i * 7919) % 251);
        f.write(junk);
        f.close();
    } else if (kind == QLatin1String("other")) {
        // A real SQLite database whose only table does not belong to this program.
        execute(path, "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT); INSERT INTO notes VALUES (1, 'x');");
    }
    const QString said = Backups::problemWith(path);
    if (kind == QLatin1String("ours")) {
        QCOMPARE(said, QString());
        return;
    }
    // Every failing kind must produce a reason, and that reason must name the candidate's path so
    // the user can tell which file was refused.
    QVERIFY2(!said.isEmpty(), qPrintable(kind));
    QVERIFY2(said.contains(path), qPrintable(said));
    if (!problem.isEmpty())
        QVERIFY2(said.contains(problem), qPrintable(said));
}

void TstBackups::oneDailyBackupADay()
{
    // A folder name outside ASCII checks that paths are encoded right.
    const QString folder = m_dir->filePath(QStringLiteral("备份"));
    QDir().mkpath(folder);
    // Twelve days of old backups (empty files do: aging out goes by name) and a stranger.
    for (int i = 1; i <= 12; ++i)
        QFile(QDir(folder).filePath(nameAt(QDate(2026, 11, 1).addDays(i)))).open(QIODevice::WriteOnly);
    QFile(QDir(folder).filePath(QStringLiteral("readme.txt"))).open(QIODevice::WriteOnly);
    // With this time, the new copy's name is syslib-2026-12-13-083000.mdb.
    const QDateTime now(QDate(2026, 12, 13), QTime(8, 30));
    // The third argument, 10, matches the ten latest days that the aging rules elsewhere in this
    // file keep.
    const Backups::Daily first = Backups::takeDaily(m_database, folder, 10, now);
    QCOMPARE(first.written, QDir(folder).filePath(QStringLiteral("syslib-2026-12-13-083000.mdb")));
    QCOMPARE(Backups::problemWith(first.written), QString());
    // A month without copies may be a clock set ahead: the ten latest days up to the last copy are
    // kept, and today's.
    QCOMPARE(first.deleted, (QStringList{nameAt(QDate(2026, 11, 2)), nameAt(QDate(2026, 11, 3))}));
    // An hour later on the same day, no second copy is written and nothing is deleted. The
    // unrelated readme.txt survives both runs.
    const Backups::Daily again = Backups::takeDaily(m_database, folder, 10, now.addSecs(3600));
    QCOMPARE(again.written, QString());
    QVERIFY(again.deleted.isEmpty());
    QVERIFY(QFile::exists(QDir(folder).filePath(QStringLiteral("readme.txt"))));
}

// Daily copies for more than a year, the rotation run each day as the program does; once the
// clock says 2099, once 2020. Nothing is deleted on those days, and afterwards the right clock keeps
// what it keeps had they never been, the 2099 copy beside.
void TstBackups::clockSetAheadOnceDeletesNothing()
{
    // Mirrors what the program does each day: add that day's copy, then remove the names toDelete
    // picks with that day as today.
    auto runOn = [](QStringList &folder, QDate day) {
        folder << nameAt(day);
        for (const QString &gone : Backups::toDelete(folder, day))
            folder.removeOne(gone);
    };
    QStringList right, wrong;
    const QDate last(2026, 12, 13);
    // 401 days of identical history in both folders, ending at 2026-12-13.
    for (QDate day = last.addDays(-400); day <= last; day = day.addDays(1)) {
        runOn(right, day);
        runOn(wrong, day);
    }
    const QStringList beforeTheWrongDays = wrong;
    // A clock far in the future must not make the real copies look old enough to delete: only the
    // 2099 copy is added.
    runOn(wrong, QDate(2099, 1, 1));
    QCOMPARE(wrong, beforeTheWrongDays + QStringList{nameAt(QDate(2099, 1, 1))});
    // A clock far in the past deletes nothing either: the folder grows by the 2099 copy and the
    // 2020 one.
    runOn(wrong, QDate(2020, 1, 1));
    QCOMPARE(wrong.size(), beforeTheWrongDays.size() + 2);
    // Forty-five more correct days. By the end the 2020 copy has aged out of the wrong folder like
    // any old copy, and the 2099 copy remains.
    for (QDate day = last.addDays(1); day <= last.addDays(45); day = day.addDays(1)) {
        runOn(right, day);
        runOn(wrong, day);
    }
    // Names share a prefix and then carry the date, so sorting puts the 2099 copy last. The right
    // list is already in order, since copies are appended by date and removals keep that order.
    wrong.sort();
    QCOMPARE(wrong, right + QStringList{nameAt(QDate(2099, 1, 1))});
}

// The day's copy, the day's work, a restore of the wrong file, a restore of the right one, the
// next start: the day's work is still in a backup.
void TstBackups::copiesTakenBeforeARestoreOutliveTheDay()
{
    const QString folder = m_dir->filePath(QStringLiteral("备份"));
    const QDate day(2026, 12, 13);
    // The morning's daily copy, taken before the record inserted below.
    const Backups::Daily morning = Backups::takeDaily(m_database, folder, 10, QDateTime(day, QTime(8, 0)));
    const QString wrongFile = m_dir->filePath(QStringLiteral("wrong.mdb"));
    Backups::copyDatabase(m_database, wrongFile);
    execute(wrongFile, "DELETE FROM oil");
    // The day's work: one record, marked by curkm 999999 so backups holding it can be found.
    execute(m_database, "INSERT INTO oil (cp, addoildate, curkm, oil) VALUES ('京A12345', '2026-12-13 22:20:58', "
                        "999999, 10000)");
    // Restoring the wrong file first keeps the database, with the day's work, as a copy named for
    // 10:00 of the BeforeRestore kind.
    Backups::restore(wrongFile, m_database, folder, QDateTime(day, QTime(10, 0)));
    // Restoring the morning copy then keeps the emptied database from the wrong file as another
    // copy, so the work exists only in the 10:00 copy.
    Backups::restore(morning.written, m_database, folder, QDateTime(day, QTime(10, 5)));
    for (int next = 1; next <= 3; ++next)
        Backups::takeDaily(m_database, folder, 10, QDateTime(day.addDays(next), QTime(8, 0)));
    QStringList holdingTheWork;
    for (const QString &name : QDir(folder).entryList(QDir::Files))
        if (valuesOf(QDir(folder).filePath(name), "SELECT count(*) FROM oil WHERE curkm = 999999") == "1")
            holdingTheWork << name;
    // Of all files in the folder after three more daily runs, exactly one holds the work: the copy
    // made just before the first restore.
    QCOMPARE(holdingTheWork,
             QStringList{Backups::fileNameFor(QDateTime(day, QTime(10, 0)), Backups::Taken::BeforeRestore)});
    // Older than the days kept, it goes like any other.
    for (int next = 4; next <= 12; ++next)
        Backups::takeDaily(m_database, folder, 10, QDateTime(day.addDays(next), QTime(8, 0)));
    QVERIFY(!QFile::exists(QDir(folder).filePath(holdingTheWork.first())));
}

void TstBackups::restoreKeepsTheDatabaseFirst()
{
    const QString folder = m_dir->filePath(QStringLiteral("备份"));
    const QString backup = m_dir->filePath(QStringLiteral("chosen.mdb"));
    Backups::copyDatabase(m_database, backup);
    // The count at backup time is what the restore must bring back, after the database is emptied
    // below.
    const qint64 atBackup = rowsOf(m_database, "oil");
    execute(m_database, "DELETE FROM oil");
    QCOMPARE(rowsOf(m_database, "oil"), 0);

    // A bad file is refused and nothing changes.
    const QString junk = m_dir->filePath(QStringLiteral("junk.mdb"));
    // A new SQLite file with one unrelated table, which the restore must refuse.
    execute(junk, "CREATE TABLE notes (id INTEGER)");
    QVERIFY_THROWS_EXCEPTION(AppError, Backups::restore(junk, m_database, folder, QDateTime::currentDateTime()));
    QCOMPARE(rowsOf(m_database, "oil"), 0);

    // The restore returns the path where it kept the database as it was just before, here with no
    // rows.
    const QString kept = Backups::restore(backup, m_database, folder, QDateTime(QDate(2026, 12, 13), QTime(9, 0))).kept;
    QCOMPARE(rowsOf(m_database, "oil"), atBackup);
    QCOMPARE(rowsOf(kept, "oil"), 0); // the database as it was just before
    QCOMPARE(Backups::problemWith(m_database), QString());
    // No partial ".velmora-" copies may be left in the test directory.
    QCOMPARE(QDir(m_dir->path()).entryList({QStringLiteral(".velmora-*")}, QDir::Files | QDir::Hidden), QStringList());
}

void TstBackups::restoreCopiesRowsNeverSchema_data()
{
    // clang-format off
    QTest::addColumn<QString>("statements"); // on the backup
    // When the refusal is non-empty, the restore's error message must contain it.
    QTest::addColumn<QString>("refusal");    // empty: restored
    // These triggers and objects live only in the backup. If the restore carried schema along with
    // rows, the later insert and user count in the test would change.
    QTest::newRow("a trigger that empties the log and the users")
        << "CREATE TRIGGER wipe AFTER INSERT ON oil BEGIN DELETE FROM oil; DELETE FROM admin; END" << "";
    QTest::newRow("a trigger that refuses every record")
        << "CREATE TRIGGER stop BEFORE INSERT ON oil BEGIN SELECT RAISE(ABORT, 'no'); END" << "";
    QTest::newRow("indexes, tables and views of its own")
        << "CREATE INDEX by_amount ON oil(money); CREATE TABLE notes (x); CREATE VIEW everything AS SELECT * FROM oil"
        << "";
    // A backup from an earlier layout, missing later columns and at user_version 0, must still
    // restore.
    QTest::newRow("an earlier version, without the later columns")
        << "DROP INDEX oil_vehicle; ALTER TABLE oil DROP COLUMN sid; ALTER TABLE oil DROP COLUMN missed; "
           "ALTER TABLE car DROP COLUMN norm; PRAGMA user_version = 0" << "";
    // A view with the right name and columns is not a table, so it is refused.
    QTest::newRow("a view standing in for a table")
        << "DROP TABLE you; CREATE VIEW you AS SELECT 1 AS ID, 'x' AS name" << "没有数据表“you”";
    QTest::newRow("no plate, version 0")
        << "DROP INDEX oil_vehicle; DROP INDEX oil_cp_date; DROP INDEX oil_date; ALTER TABLE oil DROP COLUMN cp; "
           "PRAGMA user_version = 0"
        << "数据表“oil”缺少字段“cp”";
    QTest::newRow("no date, version -1")
        << "DROP INDEX oil_vehicle; DROP INDEX oil_cp_date; DROP INDEX oil_date; ALTER TABLE oil DROP COLUMN addoildate; "
           "PRAGMA user_version = -1" << "数据表“oil”缺少字段“addoildate”";
    QTest::newRow("no odometer, version 0")
        << "DROP INDEX oil_vehicle; ALTER TABLE oil DROP COLUMN curkm; PRAGMA user_version = 0"
        << "数据表“oil”缺少字段“curkm”";
    // Both an admin table whose rows all have whatdo = 1 and an empty admin table are refused as
    // lacking an administrator.
    QTest::newRow("no administrator") << "UPDATE admin SET whatdo = 1" << "中没有系统管理员";
    QTest::newRow("no user at all") << "DELETE FROM admin" << "中没有系统管理员";
    QTest::newRow("a newer version") << "PRAGMA user_version = 99" << "的结构版本是 99";
    // 21 * 1024 * 1024 bytes is reported as 21.0 MB, which exceeds the 20 MB limit the row's name
    // gives.
    QTest::newRow("a photo above 20 MB")
        << "INSERT INTO carpic (cp, pic, ext) VALUES ('京B00001', zeroblob(21 * 1024 * 1024), '.jpg')"
        << "中车牌号为“京B00001”的车辆的照片有 21.0 MB";
    // clang-format on
}

// Only the backup's rows come in: the tables, their indexes and nothing else are the program's
// own, and a record added afterwards is added like any other.
void TstBackups::restoreCopiesRowsNeverSchema()
{
    QFETCH(QString, statements);
    QFETCH(QString, refusal);
    const QString folder = m_dir->filePath(QStringLiteral("备份"));
    const QString backup = m_dir->filePath(QStringLiteral("chosen.mdb"));
    Backups::copyDatabase(m_database, backup);
    // Counts are taken before the statements run; the success rows do not change these tables' row
    // counts.
    const qint64 rows = rowsOf(backup, "oil"), users = rowsOf(backup, "admin");
    // Converted to UTF-8 because some statements hold Chinese text. All of them run on the backup,
    // never on the database.
    execute(backup, statements.toUtf8().constData());
    const QString ownSchema = valuesOf(m_database, SchemaObjects);
    // Deleting rows makes the database differ from the backup, so a successful restore shows in
    // the row count.
    execute(m_database, "DELETE FROM oil WHERE ID > 3");
    // The exact bytes before the restore, which a refusal must leave untouched.
    const QByteArray before = bytesOf(m_database);
    QString said;
    try {
        Backups::restore(backup, m_database, folder, QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
    } catch (const AppError &e) {
        said = e.message();
    }
    if (!refusal.isEmpty()) {
        // A refusal message starts with a fixed prefix and the backup's path, then states the
        // reason.
        QVERIFY2(said.startsWith(QStringLiteral("未恢复数据库：文件 ") + backup) && said.contains(refusal),
                 qPrintable(said));
        QCOMPARE(bytesOf(m_database), before);
        return;
    }
    QCOMPARE(said, QString());
    // The database keeps its own schema even when the backup brought triggers, views, extra
    // indexes or fewer columns.
    QCOMPARE(valuesOf(m_database, SchemaObjects), ownSchema);
    QCOMPARE(rowsOf(m_database, "oil"), rows);
    // A trigger copied from the backup would empty the table or abort this insert; instead the
    // count rises by exactly one.
    execute(m_database,
            "INSERT INTO oil (cp, addoildate, curkm, oil) VALUES ('京A12345', '2026-12-14 22:20:58', 1, 1)");
    QCOMPARE(rowsOf(m_database, "oil"), rows + 1);
    QCOMPARE(rowsOf(m_database, "admin"), users);
    QCOMPARE(Backups::problemWith(m_database), QString());
}

// The database's readers died and left their log of pages behind it; the backup chosen keeps its
// own log that way too. What the restore leaves is the backup's rows, undamaged.
void TstBackups::journalLeftBesideTheDatabaseIsNotReplayed()
{
    const QString folder = m_dir->filePath(QStringLiteral("备份"));
    const QString backup = m_dir->filePath(QStringLiteral("chosen.mdb"));
    Backups::copyDatabase(m_database, backup);
    // The backup switches to WAL and loses its even IDs, so its rows differ from the database's.
    execute(backup, "PRAGMA journal_mode = WAL; DELETE FROM oil WHERE ID % 2 = 0");
    // The backup's rows as one string of ID, plate and odometer, which the restored database must
    // match exactly.
    const QString backupRows = valuesOf(backup, "SELECT group_concat(ID || cp || curkm) FROM oil");

    execute(m_database, "PRAGMA journal_mode = WAL");
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(m_database).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
             SQLITE_OK);
    // With automatic checkpoints off, the bulk update and the doubling insert stay in the -wal
    // file while this connection is open.
    sqlite3_exec(db,
                 "PRAGMA wal_autocheckpoint = 0; UPDATE oil SET addoilmemo = hex(randomblob(300)); "
                 "INSERT INTO oil (cp, addoildate, curkm, oil) SELECT 'W' || ID, addoildate, curkm, oil FROM oil",
                 nullptr, nullptr, nullptr);
    // The log is read before the close, because closing the last connection checkpoints and
    // removes the -wal file.
    const QByteArray log = bytesOf(m_database + QStringLiteral("-wal"));
    sqlite3_close(db);
    QVERIFY(log.size() > 8192);
    // Putting the log back recreates a database with a leftover log beside it, as readers that
    // died would leave.
    writeBytes(m_database + QStringLiteral("-wal"), log);

    Backups::restore(backup, m_database, folder, QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
    // After the restore the file must pass integrity_check and hold exactly the backup's rows,
    // with nothing from the old log.
    QCOMPARE(valuesOf(m_database, "PRAGMA integrity_check"), QStringLiteral("ok"));
    QCOMPARE(valuesOf(m_database, "SELECT group_concat(ID || cp || curkm) FROM oil"), backupRows);
}

void TstBackups::unreadableDatabaseIsMovedAside_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("header zeroed") << "zeroed";
    QTest::newRow("cut short") << "truncated";
    QTest::newRow("no file at all") << "missing";
}

// A database that cannot be read can still be restored: it is moved aside as it is, and the
// backup's rows go into a new file.
void TstBackups::unreadableDatabaseIsMovedAside()
{
    QFETCH(QString, damage);
    const QString folder = m_dir->filePath(QStringLiteral("备份"));
    const QString backup = m_dir->filePath(QStringLiteral("chosen.mdb"));
    // 2000 rows with 200 hex characters of memo each make the file span many pages, so cutting it
    // in half loses real data.
    execute(m_database, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                        "INSERT INTO oil (cp, addoildate, curkm, oil, addoilmemo) SELECT '京A12345', "
                        "'2020-01-01 22:20:58', i, 1, hex(randomblob(100)) FROM n");
    Backups::copyDatabase(m_database, backup);
    // Row count and sum of IDs, which together identify the backup's rows.
    const QString rows = valuesOf(backup, "SELECT count(*) || ' ' || sum(ID) FROM oil");
    QByteArray bytes = bytesOf(m_database);
    // The first 100 bytes are SQLite's file header; zeroing them leaves a file SQLite cannot open
    // as a database.
    if (damage == QLatin1String("zeroed"))
        bytes.replace(0, 100, QByteArray(100, '\0'));
    else
        bytes.truncate(bytes.size() / 2);
    if (damage == QLatin1String("missing"))
        QVERIFY(QFile::remove(m_database));
    else
        writeBytes(m_database, bytes);

    const Backups::Restored restored =
        Backups::restore(backup, m_database, folder, QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
    QCOMPARE(valuesOf(m_database, "PRAGMA integrity_check"), QStringLiteral("ok"));
    QCOMPARE(valuesOf(m_database, "SELECT count(*) || ' ' || sum(ID) FROM oil"), rows);
    // Nothing readable existed to keep, so no kept copy is made.
    QCOMPARE(restored.kept, QString());
    if (damage == QLatin1String("missing")) {
        QCOMPARE(restored.damaged, QString());
        return;
    }
    // The damaged file is renamed with a suffix built from the restore time: 2026-12-13 09:00:00
    // becomes .damaged-20261213-090000.
    QCOMPARE(restored.damaged, m_database + QStringLiteral(".damaged-20261213-090000"));
    // The moved file holds the damaged bytes unchanged, and the restore gives a reason why it was
    // moved.
    QCOMPARE(bytesOf(restored.damaged), bytes);
    QVERIFY(!restored.why.isEmpty());
}

// A crash in the middle of a write leaves a journal that must be rolled back: the next backup and
// restore do it, whoever opens the database first.
void TstBackups::hotJournalIsRolledBackBeforeBackupAndRestore()
{
    execute(m_database, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                        "INSERT INTO oil (cp, addoildate, curkm, oil, addoilmemo) SELECT '京A12345', "
                        "'2020-01-01 22:20:58', i, 1, hex(randomblob(100)) FROM n");
    // The committed state's signature: row count and the sum of the odometer column.
    const QString committed = valuesOf(m_database, "SELECT count(*) || ' ' || sum(curkm) FROM oil");
    // The moment of the crash: pages of the unfinished write in the file, the journal beside it.
    const QString crashed = m_dir->filePath(QStringLiteral("crashed.mdb"));
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(m_database).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
             SQLITE_OK);
    // A cache of only 10 pages cannot hold a whole-table update, so SQLite writes changed pages
    // into the database file before commit, with the original pages saved in -journal.
    QCOMPARE(sqlite3_exec(db, "PRAGMA cache_size = 10; BEGIN; UPDATE oil SET curkm = curkm + 1, addoilmemo = NULL",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    // Copying both files while the transaction is open captures what a crash at that moment would
    // leave.
    QVERIFY(QFile::copy(m_database, crashed));
    QVERIFY(QFile::copy(m_database + QStringLiteral("-journal"), crashed + QStringLiteral("-journal")));
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // The captured file must differ from the rolled-back one; otherwise no unfinished pages
    // reached the file.
    QVERIFY(bytesOf(crashed) != bytesOf(m_database));
    QVERIFY(QFile::remove(m_database));
    QVERIFY(QFile::rename(crashed, m_database));
    QVERIFY(QFile::rename(crashed + QStringLiteral("-journal"), m_database + QStringLiteral("-journal")));

    const QString copy = m_dir->filePath(QStringLiteral("copy.mdb"));
    // Opening the database for the copy must roll back the journal first: the copy holds the
    // committed rows and the journal is gone.
    Backups::copyDatabase(m_database, copy);
    QCOMPARE(valuesOf(copy, "SELECT count(*) || ' ' || sum(curkm) FROM oil"), committed);
    QVERIFY(!QFile::exists(m_database + QStringLiteral("-journal")));
    // The copy is cut to 10 rows so the restored database can be told apart from the kept one.
    execute(copy, "DELETE FROM oil WHERE ID > 10");
    const Backups::Restored restored = Backups::restore(copy, m_database, m_dir->filePath(QStringLiteral("备份")),
                                                        QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
    // The kept copy, taken from the database just before the restore, also shows the committed
    // state and not the crashed one.
    QCOMPARE(valuesOf(restored.kept, "SELECT count(*) || ' ' || sum(curkm) FROM oil"), committed);
    QCOMPARE(rowsOf(m_database, "oil"), 10);
}

// As exports refuse a file the user may not write, a restore neither changes nor replaces it.
void TstBackups::readOnlyDatabaseIsNotReplaced()
{
    const QString backup = m_dir->filePath(QStringLiteral("chosen.mdb"));
    Backups::copyDatabase(m_database, backup);
    execute(m_database, "DELETE FROM oil WHERE ID > 3");
    const QByteArray before = bytesOf(m_database);
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    // Read permission only, for owner, group and others.
    QVERIFY(QFile::setPermissions(m_database, readOnly));
    QString said;
    try {
        Backups::restore(backup, m_database, m_dir->filePath(QStringLiteral("备份")), QDateTime::currentDateTime());
    } catch (const AppError &e) {
        said = e.message();
    }
    // The message starts with the fixed refusal that names the database path as not writable.
    QVERIFY2(said.startsWith(QStringLiteral("未恢复数据库：数据库文件 %1 不允许写入").arg(m_database)),
             qPrintable(said));
    // QFileInfo reports the current user's bits separately, and those depend on who runs the test.
    // Masking them out leaves the owner, group and other bits, which must be unchanged.
    QCOMPARE(QFileInfo(m_database).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), readOnly);
    QCOMPARE(bytesOf(m_database), before);
}

// A backup process killed outright half-way: the database and the older backups are as they were,
// and nothing carries the new backup's name.
void TstBackups::killedBackupLeavesNoPartialFile()
{
    // Big enough for the copy to take several steps: a few megabytes of photo.
    execute(m_database, "INSERT INTO carpic (cp, pic, ext) VALUES ('京A12345', zeroblob(12000000), '.jpg')");
    const QString folder = m_dir->filePath(QStringLiteral("备份"));
    // A copy from an earlier day whose bytes must survive the killed copy below.
    const Backups::Daily older = Backups::takeDaily(m_database, folder, 10, QDateTime(QDate(2026, 12, 1), QTime(9, 0)));
    QFile olderFile(older.written);
    QVERIFY(olderFile.open(QIODevice::ReadOnly));
    const QByteArray olderBytes = olderFile.readAll();
    olderFile.close();
    const qint64 rows = rowsOf(m_database, "oil");

    // The name the killed copy would have had if it had finished.
    const QString target = QDir(folder).filePath(Backups::fileNameFor(QDateTime(QDate(2026, 12, 13), QTime(9, 0))));
    QProcess copier;
    // The child runs this executable in --slow-copy mode. It prints a line after its first step
    // and then sleeps, so the kill lands mid-copy.
    copier.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--slow-copy"), m_database, target});
    // Waits up to 30 seconds for that line; the child sleeps 60 seconds per step, so it is still
    // copying when killed.
    QVERIFY(copier.waitForReadyRead(30000)); // the first step is written
    ::kill(pid_t(copier.processId()), SIGKILL);
    QVERIFY(copier.waitForFinished(30000));

    // The target name never appears, because the copy is written under another name until it is
    // complete.
    QVERIFY(!QFileInfo::exists(target));
    QCOMPARE(Backups::problemWith(m_database), QString());
    QCOMPARE(rowsOf(m_database, "oil"), rows);
    QVERIFY(olderFile.open(QIODevice::ReadOnly));
    QCOMPARE(olderFile.readAll(), olderBytes);
    // The next day's backup is taken as if nothing had happened.
    const Backups::Daily next = Backups::takeDaily(m_database, folder, 10, QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    QCOMPARE(Backups::problemWith(next.written), QString());
}

// Backups and restores killed at any moment: the database reads as one side of the restore or the
// other, and the next backup, in a new process, removes whatever partial copies they left.
void TstBackups::killedBackupsAndRestoresLeaveNothingBehind()
{
    // Eight million random bytes make both copies and restores take long enough to be killed
    // part-way.
    execute(m_database, "INSERT INTO carpic (cp, pic, ext) VALUES ('京A12345', randomblob(8000000), '.jpg')");
    const QString folder = m_dir->filePath(QStringLiteral("备份"));
    QVERIFY(QDir().mkpath(folder));
    const QString backup = m_dir->filePath(QStringLiteral("chosen.mdb"));
    Backups::copyDatabase(m_database, backup);
    // The backup keeps only rows with ID up to 3, so after any restore the database holds either
    // its own row count or three.
    execute(backup, "DELETE FROM oil WHERE ID > 3");
    const QStringList bothSides{QString::number(rowsOf(m_database, "oil")), QStringLiteral("3")};
    // Starts this executable in a child mode and kills it with SIGKILL. A slow copy is killed once
    // it reports its first step; a restore is killed after ms milliseconds.
    auto killAfter = [](const QStringList &arguments, int ms) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), arguments);
        QVERIFY(child.waitForStarted());
        if (arguments.first() == QLatin1String("--slow-copy"))
            QVERIFY(child.waitForReadyRead(30000));
        else
            QThread::msleep(ms);
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(30000));
    };
    // The killed copy leaves a dot-named partial file in the folder, which the daily run must
    // later remove.
    killAfter({QStringLiteral("--slow-copy"), m_database, QDir(folder).filePath(QStringLiteral("manual.mdb"))}, 0);
    QVERIFY(!partialCopiesIn(folder).isEmpty());
    // Restores killed after 5, 30, 55 and so on up to 205 ms: nine points spread over the restore.
    for (int ms = 5; ms <= 205; ms += 25) {
        // After every kill the database must be intact and show one side of the restore or the
        // other, whichever moment the kill hit.
        killAfter({QStringLiteral("--restore"), backup, m_database, folder}, ms);
        QCOMPARE(valuesOf(m_database, "PRAGMA integrity_check"), QStringLiteral("ok"));
        QVERIFY(bothSides.contains(valuesOf(m_database, "SELECT count(*) FROM oil")));
    }
    QProcess next;
    // The --daily mode runs in a new process, dated tomorrow so that a copy is due.
    next.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--daily"), m_database, folder});
    QVERIFY(next.waitForFinished(60000));
    QCOMPARE(next.exitCode(), 0);
    // Partial copies are gone both from the folder and from the directory beside the database, and
    // no journal is left.
    QCOMPARE(partialCopiesIn(folder), QStringList());
    QCOMPARE(partialCopiesIn(m_dir->path()), QStringList());
    QVERIFY(!QFile::exists(m_database + QStringLiteral("-journal")));
}

// Random bytes written into a page of the fuel records' table or of their indexes, as a failing
// disk or a copy cut short leaves them: a vehicle's listing is whole or an error that points to
// 数据恢复, never a part of the vehicle's records.
void TstBackups::damagedPagesGiveAnErrorOrTheWholeListing()
{
    // Points VELMORA_HOME at the test directory for the code under test.
    qputenv("VELMORA_HOME", m_dir->path().toUtf8());
    // 4000 rows, alternating two plates, so each plate has 2000. Dates spread over every month of
    // 2020 with i % 12 + 1 and days 1 to 28 with i % 28 + 1.
    execute(m_database, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000) "
                        "INSERT INTO oil (cp, addoildate, curkm, gokm, oiltype, oilprice, oil, money, isfull, "
                        "oilstation, addoilmemo) SELECT CASE WHEN i % 2 THEN '京Z00001' ELSE '京Z00002' END, "
                        "printf('2020-%02d-%02d 22:20:58', i % 12 + 1, i % 28 + 1), i * 10000, 0, '柴油', 70000, "
                        "400000, 2800000, '是', '中石化', 'x' FROM n");
    const QString plate = QStringLiteral("京Z00001");
    Database database(m_database);
    const qsizetype whole = FuelLogStore(database).records(plate).size();
    const QDate from(2020, 3, 1), to(2020, 8, 31);
    // The listing limited to March through August must be a strict part of the whole listing,
    // which the checks below assert.
    const qsizetype wholeRange = FuelLogStore(database).records(plate, from, to).size();
    QCOMPARE(whole, 2000);
    QVERIFY(wholeRange > 500 && wholeRange < whole);
    // Leaf pages of the fuel table and its two indexes, from SQLite's dbstat table. pageno is
    // 1-based.
    const QStringList pages =
        valuesOf(m_database, "SELECT pageno FROM dbstat WHERE name IN ('oil', 'oil_vehicle', 'oil_cp_date') "
                             "AND pagetype = 'leaf' ORDER BY pageno")
            .split(u'|');
    // Without dbstat the result is error text, which splits into a single item and fails here with
    // that text shown.
    QVERIFY2(pages.size() > 20, qPrintable(pages.join(u' ')));
    // The newest daily backup, which a damaged read's error message must name.
    const Backups::Daily newest =
        Backups::takeDaily(m_database, m_dir->filePath(QStringLiteral("备份")), 10, QDateTime::currentDateTime());
    const QByteArray original = bytesOf(m_database);
    const int pageSize = valuesOf(m_database, "PRAGMA page_size").toInt();
    // A fixed seed makes every run damage the same places.
    QRandomGenerator random(27);
    int errors = 0;
    for (int round = 0; round < 120; ++round) {
        QByteArray damaged = original;
        // The page number minus one is its index in the file, which the byte offset below is built
        // from.
        const qsizetype page = pages[random.bounded(int(pages.size()))].toLongLong() - 1;
        // bounded(64) gives 0 to 63, so from 1 to 64 bytes are overwritten.
        const int length = 1 + random.bounded(64);
        // The damage starts in the middle half of the page and, at 64 bytes at most, stays inside
        // it. With 4096-byte pages and page index 9, it starts between byte 37888 and 39935.
        const qsizetype at = page * pageSize + pageSize / 4 + random.bounded(pageSize / 2);
        for (int i = 0; i < length; ++i)
            damaged[at + i] = char(random.bounded(256));
        writeBytes(m_database, damaged);
        // Either both listings come back complete, or reading throws AppError.
        try {
            const qsizetype listed = FuelLogStore(database).records(plate).size();
            QVERIFY2(listed == whole,
                     qPrintable(QStringLiteral("round %1: %2 of %3 rows").arg(round).arg(listed).arg(whole)));
            const qsizetype inRange = FuelLogStore(database).records(plate, from, to).size();
            QVERIFY2(
                inRange == wholeRange,
                qPrintable(
                    QStringLiteral("round %1: %2 of %3 rows in the range").arg(round).arg(inRange).arg(wholeRange)));
        } catch (const AppError &e) {
            ++errors;
            // The error must point to restoring from the newest backup through 数据恢复, naming that
            // backup's path.
            QVERIFY2(e.message().contains(QStringLiteral("“数据恢复”从最新的备份 %1 恢复").arg(newest.written)),
                     qPrintable(e.message()));
        }
    }
    // Over 120 rounds at least one kind of damage must be caught; otherwise the test would not
    // show that errors are raised.
    QVERIFY(errors > 0);
}

// `--slow-copy DATABASE TARGET`: a backup that says when its first step is done and then waits to be
// killed. `--restore BACKUP DATABASE FOLDER`, `--daily DATABASE FOLDER`: a restore, tomorrow's backup.
int main(int argc, char *argv[])
{
    // Child modes are chosen by argument count and first argument before Qt Test runs. Each needs
    // a QCoreApplication of its own.
    if (argc == 4 && qstrcmp(argv[1], "--slow-copy") == 0) {
        QCoreApplication app(argc, argv);
        Backups::copyDatabase(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), [](int, int) {
            // stdout to a pipe is fully buffered, so the line is flushed at once for the parent's
            // waitForReadyRead to see it.
            std::fputs("copying\n", stdout);
            std::fflush(stdout);
            // Sixty seconds per step is longer than the parent waits, so the process is always
            // killed during the copy.
            QThread::sleep(60);
            return true;
        });
        return 0;
    }
    if (argc == 5 && qstrcmp(argv[1], "--restore") == 0) {
        QCoreApplication app(argc, argv);
        // An AppError left uncaught here ends the child with a failure, which the killed-restore
        // test does not look at.
        Backups::restore(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                         QString::fromLocal8Bit(argv[4]), QDateTime::currentDateTime());
        return 0;
    }
    if (argc == 4 && qstrcmp(argv[1], "--daily") == 0) {
        QCoreApplication app(argc, argv);
        // Dated a day ahead of the real clock, so this run is on a new day and takes a copy,
        // cleaning up partial files as it does.
        Backups::takeDaily(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), 10,
                           QDateTime::currentDateTime().addDays(1));
        return 0;
    }
    // With no child mode given, the process runs the tests.
    QCoreApplication app(argc, argv);
    TstBackups test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_backups.moc"
