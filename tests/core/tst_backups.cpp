// SPDX-License-Identifier: MIT
// Backups: which ones age out, a copy taken while another connection writes, a cancelled copy,
// and the checks a file must pass before it may take the database's place.
#include "core/backups.h"
#include "core/error.h"
#include "core/mkdb.h"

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
#include <thread>

namespace {

QString nameAt(QDate day, QTime time = QTime(9, 0))
{
    return Backups::fileNameFor(QDateTime(day, time));
}

qint64 rowsOf(const QString &path, const char *table)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *s = nullptr;
    const QByteArray sql = QByteArray("SELECT count(*) FROM ") + table;
    qint64 n = -1;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        n = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return n;
}

void execute(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

} // namespace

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
    void restoreKeepsTheDatabaseFirst();
    void killedBackupLeavesNoPartialFile();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_database;
};

void TstBackups::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_database = m_dir->filePath(QStringLiteral("syslib.mdb"));
    makeDatabase(m_database, QStringLiteral("admin"), QStringLiteral("x"), true, QDate(2026, 12, 13));
}

void TstBackups::namesSayWhenTaken()
{
    const QDateTime taken(QDate(2026, 3, 4), QTime(5, 6, 7));
    QCOMPARE(Backups::fileNameFor(taken), QStringLiteral("syslib-2026-03-04-050607.mdb"));
    QCOMPARE(Backups::takenAt(Backups::fileNameFor(taken)), taken);
    for (const char *other : {"syslib.mdb", "syslib-2026-13-01-000000.mdb", "syslib-2026-03-04-050607.mdb.part",
                              ".velmora-a1b2c3", "notes.txt"})
        QVERIFY2(!Backups::takenAt(QLatin1String(other)), other);
}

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
    QStringList eleven;
    for (int i = 0; i < 11; ++i)
        eleven << nameAt(QDate(2025, 6, 10).addDays(i));
    // Of eleven days in one old month, the oldest ages out; no month of the last twelve holds any.
    QTest::newRow("the eleventh day goes") << eleven << QStringList{eleven.first()};
}

void TstBackups::agingOut()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, doomed);
    QCOMPARE(Backups::toDelete(names, QDate(2026, 12, 13)), doomed);
}

// A backup every day for a year, the old ones deleted each day as the program would.
void TstBackups::aYearOfDailyBackups()
{
    QStringList folder;
    for (QDate day(2025, 12, 14); day <= QDate(2026, 12, 13); day = day.addDays(1)) {
        folder << nameAt(day);
        for (const QString &gone : Backups::toDelete(folder, day))
            folder.removeOne(gone);
    }
    QStringList expected;
    for (int month = 1; month <= 11; ++month)
        expected << nameAt(QDate(2026, month, 1).addMonths(1).addDays(-1)); // each month's last day
    for (int day = 4; day <= 13; ++day)
        expected << nameAt(QDate(2026, 12, day));
    QCOMPARE(folder, expected);
}

void TstBackups::copyWhileAnotherConnectionWrites()
{
    const qint64 before = rowsOf(m_database, "oil");
    QVERIFY(before > 0);
    std::atomic<bool> stop{false};
    std::atomic<int> added{0};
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
    Backups::copyDatabase(m_database, target, [&](int, int) {
        ++steps;
        QThread::msleep(5);
        return true;
    });
    stop = true;
    writer.join();
    QVERIFY(steps > 0);
    QCOMPARE(Backups::problemWith(target), QString());
    // Whole transactions only: both rows of each, or neither.
    const qint64 copied = rowsOf(target, "oil");
    QVERIFY(copied >= before);
    QCOMPARE((copied - before) % 2, 0);
}

void TstBackups::cancelledOrRefusedCopyLeavesNothing()
{
    const QString target = m_dir->filePath(QStringLiteral("copy.mdb"));
    const QStringList before = QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden);
    QVERIFY_THROWS_EXCEPTION(AppError, Backups::copyDatabase(m_database, target, [](int, int) { return false; }));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), before);

    // An existing file keeps its name and its bytes.
    QFile existing(target);
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("mine");
    existing.close();
    QVERIFY_THROWS_EXCEPTION(AppError, Backups::copyDatabase(m_database, target));
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("mine"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden).size(), before.size() + 1);
}

void TstBackups::fileMustBeOurs_data()
{
    QTest::addColumn<QString>("kind");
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
    const QString path = m_dir->filePath(QStringLiteral("candidate.mdb"));
    QFile f(path);
    if (kind == QLatin1String("ours") || kind == QLatin1String("truncated") || kind == QLatin1String("column")) {
        Backups::copyDatabase(m_database, path);
        if (kind == QLatin1String("column"))
            execute(path, "DROP INDEX oil_vehicle; ALTER TABLE oil DROP COLUMN addoilmemo;");
        if (kind == QLatin1String("truncated")) {
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.resize(f.size() / 2));
            f.close();
        }
    } else if (kind == QLatin1String("junk")) {
        QVERIFY(f.open(QIODevice::WriteOnly));
        QByteArray junk(8192, '\0');
        for (int i = 0; i < junk.size(); ++i)
            junk[i] = char((i * 7919) % 251);
        f.write(junk);
        f.close();
    } else if (kind == QLatin1String("other")) {
        execute(path, "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT); INSERT INTO notes VALUES (1, 'x');");
    }
    const QString said = Backups::problemWith(path);
    if (kind == QLatin1String("ours")) {
        QCOMPARE(said, QString());
        return;
    }
    QVERIFY2(!said.isEmpty(), qPrintable(kind));
    QVERIFY2(said.contains(path), qPrintable(said));
    if (!problem.isEmpty())
        QVERIFY2(said.contains(problem), qPrintable(said));
}

void TstBackups::oneDailyBackupADay()
{
    const QString folder = m_dir->filePath(QStringLiteral("备份"));
    QDir().mkpath(folder);
    // Twelve days of old backups (empty files do: aging out goes by name) and a stranger.
    for (int i = 1; i <= 12; ++i)
        QFile(QDir(folder).filePath(nameAt(QDate(2026, 11, 1).addDays(i)))).open(QIODevice::WriteOnly);
    QFile(QDir(folder).filePath(QStringLiteral("readme.txt"))).open(QIODevice::WriteOnly);
    const QDateTime now(QDate(2026, 12, 13), QTime(8, 30));
    const Backups::Daily first = Backups::takeDaily(m_database, folder, 10, now);
    QCOMPARE(first.written, QDir(folder).filePath(QStringLiteral("syslib-2026-12-13-083000.mdb")));
    QCOMPARE(Backups::problemWith(first.written), QString());
    // Ten days kept: today's and the nine latest before it, with November's newest among them.
    QCOMPARE(first.deleted,
             (QStringList{nameAt(QDate(2026, 11, 2)), nameAt(QDate(2026, 11, 3)), nameAt(QDate(2026, 11, 4))}));
    const Backups::Daily again = Backups::takeDaily(m_database, folder, 10, now.addSecs(3600));
    QCOMPARE(again.written, QString());
    QVERIFY(again.deleted.isEmpty());
    QVERIFY(QFile::exists(QDir(folder).filePath(QStringLiteral("readme.txt"))));
}

void TstBackups::restoreKeepsTheDatabaseFirst()
{
    const QString folder = m_dir->filePath(QStringLiteral("备份"));
    const QString backup = m_dir->filePath(QStringLiteral("chosen.mdb"));
    Backups::copyDatabase(m_database, backup);
    const qint64 atBackup = rowsOf(m_database, "oil");
    execute(m_database, "DELETE FROM oil");
    QCOMPARE(rowsOf(m_database, "oil"), 0);

    // A bad file is refused and nothing changes.
    const QString junk = m_dir->filePath(QStringLiteral("junk.mdb"));
    execute(junk, "CREATE TABLE notes (id INTEGER)");
    QVERIFY_THROWS_EXCEPTION(AppError, Backups::restore(junk, m_database, folder, QDateTime::currentDateTime()));
    QCOMPARE(rowsOf(m_database, "oil"), 0);

    const QString kept = Backups::restore(backup, m_database, folder, QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
    QCOMPARE(rowsOf(m_database, "oil"), atBackup);
    QCOMPARE(rowsOf(kept, "oil"), 0); // the database as it was just before
    QCOMPARE(Backups::problemWith(m_database), QString());
    QCOMPARE(QDir(m_dir->path()).entryList({QStringLiteral(".velmora-*")}, QDir::Files | QDir::Hidden), QStringList());
}

// A backup process killed outright half-way: the database and the older backups are as they were,
// and nothing carries the new backup's name.
void TstBackups::killedBackupLeavesNoPartialFile()
{
    // Big enough for the copy to take several steps: a few megabytes of photo.
    execute(m_database, "INSERT INTO carpic (cp, pic, ext) VALUES ('京A12345', zeroblob(12000000), '.jpg')");
    const QString folder = m_dir->filePath(QStringLiteral("备份"));
    const Backups::Daily older = Backups::takeDaily(m_database, folder, 10, QDateTime(QDate(2026, 12, 1), QTime(9, 0)));
    QFile olderFile(older.written);
    QVERIFY(olderFile.open(QIODevice::ReadOnly));
    const QByteArray olderBytes = olderFile.readAll();
    olderFile.close();
    const qint64 rows = rowsOf(m_database, "oil");

    const QString target = QDir(folder).filePath(Backups::fileNameFor(QDateTime(QDate(2026, 12, 13), QTime(9, 0))));
    QProcess copier;
    copier.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--slow-copy"), m_database, target});
    QVERIFY(copier.waitForReadyRead(30000)); // the first step is written
    ::kill(pid_t(copier.processId()), SIGKILL);
    QVERIFY(copier.waitForFinished(30000));

    QVERIFY(!QFileInfo::exists(target));
    QCOMPARE(Backups::problemWith(m_database), QString());
    QCOMPARE(rowsOf(m_database, "oil"), rows);
    QVERIFY(olderFile.open(QIODevice::ReadOnly));
    QCOMPARE(olderFile.readAll(), olderBytes);
    // The next day's backup is taken as if nothing had happened.
    const Backups::Daily next = Backups::takeDaily(m_database, folder, 10, QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    QCOMPARE(Backups::problemWith(next.written), QString());
}

// `--slow-copy DATABASE TARGET`: a backup that says when its first step is done and then waits to be
// killed.
int main(int argc, char *argv[])
{
    if (argc == 4 && qstrcmp(argv[1], "--slow-copy") == 0) {
        QCoreApplication app(argc, argv);
        Backups::copyDatabase(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), [](int, int) {
            std::fputs("copying\n", stdout);
            std::fflush(stdout);
            QThread::sleep(60);
            return true;
        });
        return 0;
    }
    QCoreApplication app(argc, argv);
    TstBackups test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_backups.moc"
