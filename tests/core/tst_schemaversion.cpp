// SPDX-License-Identifier: MIT
// A database made by an earlier version of the program is brought up to date when it is first
// opened, once, after a copy of it is kept; one made by a later version is never opened.
#include "core/storage/backups.h"
#include "core/storage/database.h"
#include "core/storage/fuellogstore.h"
#include "core/storage/reviewstore.h"
#include "core/storage/schema.h"
#include "core/storage/userstore.h"
#include "core/storage/vehiclestore.h"
#include "support/testhome.h"

#include <QtTest>

namespace {

// The plate whose records and vehicle the tests compare before and after a change of version.
const QString Plate = QStringLiteral("京A12345");

void markVersion(const TestHome &home, int version)
{
    home.exec(home.onServer() ? QStringLiteral("UPDATE velmora_schema SET version = %1").arg(version)
                              : QStringLiteral("PRAGMA user_version = %1").arg(version));
}

// Turns the fresh database back into an earlier version's layout: 4 lacks the due days and their
// history and the vehicle's energy, 3 the tank, the retirement days, the review marks and the index of prices too, 2 the
// driver of a record and the vehicle's norm too, 1 the missed fill-up too and the version mark.
void makeVersion(const TestHome &home, int version)
{
    // The steps are cumulative: every target first loses what version 5 added, then falls through
    // to the older steps until its own version is reached.
    home.exec(QStringLiteral("DROP TABLE duedone"));
    for (const char *column : {"jqdue", "sydue", "njdue", "bydue", "bykm", "energy", "usualfuel"})
        home.exec(QStringLiteral("ALTER TABLE car DROP COLUMN %1").arg(QLatin1String(column)));
    home.exec(QStringLiteral("ALTER TABLE us DROP COLUMN jzdue"));
    if (version == 4) {
        markVersion(home, 4);
        return;
    }
    home.exec(QStringLiteral("DROP TABLE oilcheck"));
    home.exec(QStringLiteral("DROP INDEX oil_date"));
    home.exec(QStringLiteral("ALTER TABLE car DROP COLUMN tank"));
    home.exec(QStringLiteral("ALTER TABLE car DROP COLUMN retired"));
    home.exec(QStringLiteral("ALTER TABLE us DROP COLUMN retired"));
    if (version == 3) {
        markVersion(home, 3);
        return;
    }
    // On the server, columns are dropped directly. Version 1 has no mark at all, so its
    // velmora_schema table goes too.
    if (home.onServer()) {
        home.exec(QStringLiteral("ALTER TABLE oil DROP COLUMN sid"));
        home.exec(QStringLiteral("ALTER TABLE car DROP COLUMN norm"));
        if (version == 1) {
            home.exec(QStringLiteral("ALTER TABLE oil DROP COLUMN missed"));
            home.exec(QStringLiteral("DROP TABLE velmora_schema"));
        } else {
            home.exec(QStringLiteral("UPDATE velmora_schema SET version = %1").arg(version));
        }
        return;
    }
    // SQLite refuses to drop a column that an index uses, so oil_vehicle is dropped first and
    // rebuilt afterwards with the older column list, including missed only for version 2.
    home.exec(QStringLiteral("DROP INDEX oil_vehicle"));
    home.exec(QStringLiteral("ALTER TABLE oil DROP COLUMN sid"));
    home.exec(QStringLiteral("ALTER TABLE car DROP COLUMN norm"));
    if (version == 1)
        home.exec(QStringLiteral("ALTER TABLE oil DROP COLUMN missed"));
    home.exec(QStringLiteral("CREATE INDEX oil_vehicle ON oil(cp, ID, addoildate, curkm, gokm, oiltype, oilprice, oil, "
                             "money, isfull, oilstation, addoilmemo%1)")
                  .arg(version == 1 ? QString() : QStringLiteral(", missed")));
    // A version 1 file carries user_version 0, as it had no mark of its own.
    home.exec(QStringLiteral("PRAGMA user_version = %1").arg(version == 1 ? 0 : version));
}

bool hasColumn(const TestHome &home, const char *table, const char *column)
{
    Database database;
    Connection c(database);
    QSqlQuery q = c.exec(home.onServer() ? QStringLiteral("SELECT count(*) FROM information_schema.columns WHERE "
                                                          "table_name = '%1' AND column_name = '%2'")
                                               .arg(QLatin1String(table), QLatin1String(column))
                                         : QStringLiteral("SELECT count(*) FROM pragma_table_info('%1') WHERE "
                                                          "name = '%2'")
                                               .arg(QLatin1String(table), QLatin1String(column)));
    return Connection::next(q) && q.value(0).toInt() == 1;
}

bool hasLaterColumns(const TestHome &home)
{
    // One column from each later step; duedone.ownerid also proves the duedone table exists.
    return hasColumn(home, "oil", "missed") && hasColumn(home, "oil", "sid") && hasColumn(home, "car", "norm")
           && hasColumn(home, "car", "tank") && hasColumn(home, "oilcheck", "oilid")
           && hasColumn(home, "car", "retired") && hasColumn(home, "us", "retired") && hasColumn(home, "car", "bykm")
           && hasColumn(home, "us", "jzdue") && hasColumn(home, "duedone", "ownerid");
}

// A value read from a SQLite file as it is, not through the program's connection (which would
// migrate it).
QVariant peek(const QString &file, const char *sql)
{
    const QString name = QStringLiteral("peek");
    QVariant value;
    {
        // The handles live in an inner block so that they are destroyed before removeDatabase; Qt
        // expects no QSqlDatabase or QSqlQuery still in use for a connection it removes.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QString::fromUtf8(sql)) && q.next())
                value = q.value(0);
        }
    }
    QSqlDatabase::removeDatabase(name);
    // Invalid when the file cannot be opened, the query fails or no row comes back.
    return value;
}

qint64 userVersion(const QString &file)
{
    const QVariant version = peek(file, "PRAGMA user_version");
    // −1 stands for "unreadable" and never equals a real mark.
    return version.isValid() ? version.toLongLong() : -1;
}

// A new record (id 0) three days after the last, with the odometer 900 km further and marked
// missed. The last record must have an odometer, since it is dereferenced.
FuelRecord missedFill(const FuelRecord &last)
{
    FuelRecord r = last;
    r.id = 0;
    r.date = last.date.addDays(3);
    r.odometer = FixedDecimal::fromRaw(last.odometer->raw() + 900 * FixedDecimal::Scale);
    r.missed = true;
    return r;
}

} // namespace

class TstSchemaVersion : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { TestHome::addBackendRows(); }
    void initTestCase() { QVERIFY2(TestHome::serverProblem().isEmpty(), qPrintable(TestHome::serverProblem())); }
    void freshDatabaseIsCurrent();
    void olderDatabaseIsMigratedOnceKeepingACopy_data();
    void olderDatabaseIsMigratedOnceKeepingACopy();
    void newerDatabaseIsNeverOpened();
    void fileThatCannotBeMigratedIsReadAsItIs_data();
    void fileThatCannotBeMigratedIsReadAsItIs();
    void backupsOfOlderVersionsMayBeRestored_data();
    void backupsOfOlderVersionsMayBeRestored();
    void ordinaryUsersKeepWhatTheyCouldDoOnce_data();
    void ordinaryUsersKeepWhatTheyCouldDoOnce();
};

void TstSchemaVersion::freshDatabaseIsCurrent()
{
    TestHome home(false);
    home.makeDatabase(QStringLiteral("admin"), QStringLiteral("x"));
    Database database;
    // A fresh database starts at SchemaVersion, both by the connection and by the file's own mark.
    QCOMPARE(Connection(database).schemaVersion(), SchemaVersion);
    if (!home.onServer())
        QCOMPARE(userVersion(home.databasePath()), qint64(SchemaVersion));
    QVERIFY(hasLaterColumns(home));
}

void TstSchemaVersion::olderDatabaseIsMigratedOnceKeepingACopy_data()
{
    QTest::addColumn<int>("version");
    QTest::newRow("from the first version") << 1;
    QTest::newRow("from the second version") << 2;
    QTest::newRow("from the third version") << 3;
    QTest::newRow("from the fourth version") << 4;
}

void TstSchemaVersion::olderDatabaseIsMigratedOnceKeepingACopy()
{
    QFETCH(int, version);
    TestHome home(false);
    home.makeDatabase(QStringLiteral("admin"), QStringLiteral("x"), true, QDate(2026, 12, 13));
    Database database;
    FuelLogStore store(database);
    QList<FuelRecord> before = store.records(Plate);
    QVERIFY(before.size() > 10);
    // Only the second version holds a missed mark that is not the default, so one record is marked
    // before the downgrade.
    if (version == 2) {
        // The missed mark a second version holds survives the step to the third.
        FuelRecord marked = before[5];
        marked.missed = true;
        QCOMPARE(store.change(before[5], marked), FuelLogStore::ChangeResult::Written);
        before[5] = marked;
    }
    Vehicle vehicleBefore = *VehicleStore(database).find(Plate);
    makeVersion(home, version);
    // The demonstration's drivers and norm went with the columns.
    if (version < 3) {
        for (FuelRecord &r : before)
            r.driverId.clear();
        vehicleBefore.norm.reset();
    }

    // This read through the same store is the first one after the downgrade; the records and the
    // vehicle must come back unchanged.
    QCOMPARE(store.records(Plate), before);
    QCOMPARE(*VehicleStore(database).find(Plate), vehicleBefore);
    QVERIFY(hasLaterColumns(home));
    QCOMPARE(Connection(database).schemaVersion(), SchemaVersion);
    if (!home.onServer()) {
        // The copy is named after the old version and keeps its old mark and every record of the
        // plate.
        const QString kept = home.databasePath() + QStringLiteral(".bak-v%1").arg(version);
        QVERIFY(QFileInfo::exists(kept));
        QCOMPARE(userVersion(kept), version == 1 ? 0 : version);
        QCOMPARE(userVersion(home.databasePath()), qint64(SchemaVersion));
        QCOMPARE(peek(kept, "SELECT count(*) FROM oil WHERE cp = '京A12345'").toInt(), before.size());
        // Once: later connections find it current and keep no further copy.
        QVERIFY(QFile::remove(kept));
        QCOMPARE(Connection(database).schemaVersion(), SchemaVersion);
        QVERIFY(!QFileInfo::exists(kept));
    }
    // After migration, everything the older layouts lacked must be accepted: a missed fill-up with
    // a driver, norm, tank, due day and distance, energy and a review mark.
    FuelRecord next = missedFill(before.last());
    next.driverId = QStringLiteral("110101199001011234");
    const qint64 id = store.add(next);
    QVERIFY(store.record(id)->missed);
    QCOMPARE(store.record(id)->driverId, next.driverId);
    Vehicle withNorm = vehicleBefore;
    withNorm.norm = FixedDecimal::parse(QStringLiteral("8.5"));
    withNorm.tank = FixedDecimal::parse(QStringLiteral("55"));
    withNorm.inspectionDue = QDate(2027, 3, 1);
    withNorm.serviceDueKm = FixedDecimal::parse(QStringLiteral("150000"));
    withNorm.energy = Energy::Cng;
    QVERIFY(VehicleStore(database).change(withNorm));
    QCOMPARE(*VehicleStore(database).find(Plate), withNorm);
    ReviewStore(database).markReviewed(id, Suspicion::AmountMismatch, QStringLiteral("admin"), QDateTime::currentDateTime());
    QCOMPARE(ReviewStore(database).reviewed().size(), std::size_t(1));
}

void TstSchemaVersion::newerDatabaseIsNeverOpened()
{
    TestHome home(false);
    home.makeDatabase(QStringLiteral("admin"), QStringLiteral("x"), true, QDate(2026, 12, 13));
    // One version past what the program knows.
    markVersion(home, SchemaVersion + 1);
    // The bytes are kept to prove that the refused file is not touched at all.
    QByteArray bytes;
    if (!home.onServer()) {
        QFile f(home.databasePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        bytes = f.readAll();
    }
    Database database;
    try {
        // Any store access must throw AppError before reading.
        FuelLogStore(database).records(Plate);
        QFAIL("a newer database was opened");
    } catch (const AppError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("比本程序认识的版本 %1 新").arg(SchemaVersion)),
                 qPrintable(e.message()));
    }
    if (!home.onServer()) {
        QFile f(home.databasePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bytes);
        // Besides being unchanged, the file gets no .bak-v1 copy either.
        QVERIFY(!QFileInfo::exists(home.databasePath() + QStringLiteral(".bak-v1")));
    }
}

void TstSchemaVersion::fileThatCannotBeMigratedIsReadAsItIs_data()
{
    QTest::addColumn<int>("version");
    QTest::newRow("the first version") << 1;
    QTest::newRow("the second version") << 2;
    QTest::newRow("the third version") << 3;
    QTest::newRow("the fourth version") << 4;
}

// Where the copy cannot be kept (here: a folder in its place), the file stays as it was and is
// read and written as before; only what it cannot hold (a missed fill-up before version 2, a
// driver or a norm before version 3, a tank, a review mark or a retirement before version 4, a due
// day before version 5) is refused.
void TstSchemaVersion::fileThatCannotBeMigratedIsReadAsItIs()
{
    QFETCH(int, version);
    TestHome home(false);
    if (home.onServer())
        QSKIP("a file's own case");
    home.makeDatabase(QStringLiteral("admin"), QStringLiteral("x"), true, QDate(2026, 12, 13));
    Database database;
    FuelLogStore store(database);
    VehicleStore vehicles(database);
    QList<FuelRecord> before = store.records(Plate);
    Vehicle vehicle = *vehicles.find(Plate);
    makeVersion(home, version);
    if (version < 3) {
        for (FuelRecord &r : before)
            r.driverId.clear();
        vehicle.norm.reset();
    }
    // A directory at the copy's path makes keeping the copy impossible.
    QVERIFY(QDir().mkpath(home.databasePath() + QStringLiteral(".bak-v%1").arg(version)));
    // The file's mark must stay as it was throughout, 0 for the first version.
    const qint64 stored = version == 1 ? 0 : version;

    QCOMPARE(store.records(Plate), before);
    QCOMPARE(*vehicles.find(Plate), vehicle);
    QCOMPARE(userVersion(home.databasePath()), stored);
    QVERIFY(ReviewStore(database).reviewed().empty());
    // Review marks need version 4.
    if (version < 4)
        QVERIFY_THROWS_EXCEPTION(AppError, ReviewStore(database).markReviewed(before[0].id, Suspicion::CloseFills,
                                                                             QStringLiteral("admin"),
                                                                             QDateTime::currentDateTime()));
    FuelRecord next = missedFill(before.last());
    next.driverId = QStringLiteral("110101199001011234");
    // A driver on a record needs version 3.
    if (version < 3)
        QVERIFY_THROWS_EXCEPTION(AppError, store.add(next));
    next.driverId.clear();
    // A missed fill-up needs version 2; the same record is written unmarked afterwards.
    if (version == 1) {
        QVERIFY_THROWS_EXCEPTION(AppError, store.add(next));
        next.missed = false;
    }
    const qint64 id = store.add(next);
    QCOMPARE(store.records(Plate).size(), before.size() + 1);
    // The missed mark is kept only where version 2's column exists.
    QCOMPARE(store.record(id)->missed, version >= 2);
    Vehicle withNorm = vehicle;
    withNorm.norm = FixedDecimal::parse(QStringLiteral("8.5"));
    withNorm.tank = FixedDecimal::parse(QStringLiteral("55"));
    withNorm.inspectionDue = QDate(2027, 3, 1);
    // A due day needs version 5, so this change is refused on every row here.
    QVERIFY_THROWS_EXCEPTION(AppError, vehicles.change(withNorm));
    withNorm.remarks = QStringLiteral("改过");
    // What the version cannot hold is stripped so that the remaining change is written.
    if (version < 3)
        withNorm.norm.reset();
    if (version < 4)
        withNorm.tank.reset();
    withNorm.inspectionDue = {};
    QVERIFY(vehicles.change(withNorm));
    QCOMPARE(vehicles.find(Plate)->remarks, withNorm.remarks);
    if (version < 4) {
        // Retirement needs version 4; the vehicle stays in service after the refusal.
        QVERIFY_THROWS_EXCEPTION(AppError, vehicles.setRetired({vehicle.id}, QDate(2026, 12, 1)));
        QVERIFY(vehicles.find(Plate)->inService());
    }
    QCOMPARE(userVersion(home.databasePath()), stored);
}

void TstSchemaVersion::backupsOfOlderVersionsMayBeRestored_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("problem");
    QTest::newRow("the first version") << 1 << QString();
    QTest::newRow("the second version") << 2 << QString();
    QTest::newRow("the third version") << 3 << QString();
    QTest::newRow("the fourth version") << 4 << QString();
    QTest::newRow("this version") << SchemaVersion << QString();
    QTest::newRow("a newer version") << SchemaVersion + 1 << QStringLiteral("是较新版本的程序建立的");
}

void TstSchemaVersion::backupsOfOlderVersionsMayBeRestored()
{
    QFETCH(int, version);
    QFETCH(QString, problem);
    TestHome home(false);
    if (home.onServer())
        QSKIP("restoring a file");
    home.makeDatabase(QStringLiteral("admin"), QStringLiteral("x"), true, QDate(2026, 12, 13));
    // Older versions get the older layout, while a newer one only gets a later mark.
    if (version < SchemaVersion)
        makeVersion(home, version);
    else if (version != SchemaVersion)
        markVersion(home, version);
    const QString backup = home.path() + QStringLiteral("backup.mdb");
    Backups::copyDatabase(home.databasePath(), backup);
    const QString said = Backups::problemWith(backup);
    // An empty problem means the copy may be restored; a newer one names why it may not.
    QVERIFY2(problem.isEmpty() ? said.isEmpty() : said.contains(problem), qPrintable(said));
}

// Before the rights meant something, ordinary users could do everything: an older database's
// ordinary users get the six rights once, opened, restored from, or (a file that cannot be
// written) read as if they had them. Flags without a meaning and administrators' rows stay.
void TstSchemaVersion::ordinaryUsersKeepWhatTheyCouldDoOnce_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("how");
    // Every version before RightsVersion, each opened, read from a file that cannot be copied, and
    // restored from.
    for (int version = 1; version < RightsVersion; ++version)
        for (const char *how : {"opened", "unwritable", "restored"})
            QTest::addRow("version %d, %s", version, how) << version << QString::fromLatin1(how);
}

void TstSchemaVersion::ordinaryUsersKeepWhatTheyCouldDoOnce()
{
    QFETCH(int, version);
    QFETCH(QString, how);
    TestHome home(false);
    if (home.onServer() && how != QLatin1String("opened"))
        QSKIP("a file's own case");
    home.makeDatabase(QStringLiteral("admin"), QStringLiteral("x"));
    home.exec(QStringLiteral("INSERT INTO admin (name, pass, whatdo) VALUES ('clerk', 'x', 1)"));
    home.exec(QStringLiteral("INSERT INTO admin (name, pass, whatdo, d2, d9) VALUES ('driver', 'x', 2, 1, 1)"));
    if (version == RightsVersion - 1)
        markVersion(home, version); // no column missing: only the mark says what is to do
    else
        makeVersion(home, version);
    // All the rights that have a meaning.
    const Rights six = [] {
        Rights r;
        for (Right right : Rights::Meaningful)
            r.set(right);
        return r;
    }();
    Rights driverAfter = six;
    // The driver's D9 flag, which has no meaning, is kept beside the six.
    driverAfter.set(Right::D9);

    Database database;
    UserStore users(database);
    if (how == QLatin1String("unwritable")) {
        // The blocked copy path leaves the file unmigrated, so the rights are only read as
        // granted.
        QVERIFY(QDir().mkpath(home.databasePath() + QStringLiteral(".bak-v%1").arg(version)));
    } else if (how == QLatin1String("restored")) {
        const QString backup = home.path() + QStringLiteral("older.mdb");
        Backups::copyDatabase(home.databasePath(), backup);
        // The database itself comes up to date first; the rows restored then are the copy's.
        QCOMPARE(Connection(database).schemaVersion(), SchemaVersion);
        // The current database's flags are cleared, so any right seen afterwards comes from the
        // restored copy.
        home.exec(QStringLiteral("UPDATE admin SET d1 = 0, d2 = 0, d3 = 0, d4 = 0, d5 = 0, d6 = 0"));
        Backups::restore(backup, home.databasePath(), home.path() + QStringLiteral("备份/"),
                         QDateTime(QDate(2026, 5, 20), QTime(12, 0)));
    }
    QCOMPARE(users.byName(QStringLiteral("clerk"))->rights, six);
    QCOMPARE(users.byName(QStringLiteral("driver"))->rights, driverAfter);
    // The administrator's row gets no rights granted.
    QCOMPARE(users.byName(QStringLiteral("admin"))->rights, Rights{});
    if (how == QLatin1String("unwritable")) {
        // Read so; the file keeps its flags and its version.
        QCOMPARE(peek(home.databasePath(), "SELECT d1 FROM admin WHERE name = 'clerk'").toInt(), 0);
        QCOMPARE(userVersion(home.databasePath()), qint64(version == 1 ? 0 : version));
        return;
    }
    QCOMPARE(Connection(database).schemaVersion(), SchemaVersion);
    if (!home.onServer())
        QCOMPARE(peek(home.databasePath(), "SELECT d6 FROM admin WHERE name = 'clerk'").toInt(), 1);
    if (!home.onServer() && how == QLatin1String("opened"))
        QVERIFY(QFileInfo::exists(home.databasePath() + QStringLiteral(".bak-v%1").arg(version)));
    // Once: a right taken away afterwards stays taken away.
    User clerk = *users.byName(QStringLiteral("clerk"));
    // After a right is removed and saved, reopening must not grant it again.
    clerk.rights.set(Right::ImportRecords, false);
    QVERIFY(users.saveRights(clerk));
    QVERIFY(!users.byName(QStringLiteral("clerk"))->rights.has(Right::ImportRecords));
}

QTEST_GUILESS_MAIN(TstSchemaVersion)
#include "tst_schemaversion.moc"
