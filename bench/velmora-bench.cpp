// SPDX-License-Identifier: MIT
// The benchmarks: a fleet's ten years of records, listed through the real fuel page and data module.
//   velmora-bench DATA_FOLDER            runs everything and prints one table and the target lines
//   velmora-bench --memory HOME PLATE    one listing in a fresh process; prints its peak memory
//   velmora-bench --listing HOME PLATE N [page|store|floor]
//                                        the plate listed N times against its floor, for perf
//   velmora-bench --import HOME ROWS     the import of ROWS records against its floor, five runs
//   velmora-bench --memory-fleet HOME    the ten-year fleet summary in a fresh process; its peak memory
// BENCH_QUICK=1 uses a smaller fleet. With a PostgreSQL server named by PGHOST, PGPORT and PGUSER
// (make bench runs under pg_virtualenv), the whole fleet is also copied into it once.
#include "core/services/fleetlog.h"
#include "app/fuel/fuelpage.h"
#include "app/mainwindow.h"
#include "core/base/appsettings.h"
#include "core/storage/backups.h"
#include "core/base/columns.h"
#include "core/storage/database.h"
#include "core/storage/databasecopy.h"
#include "core/interchange/export/fuelcsvwriter.h"
#include "core/interchange/import/fuelimport.h"
#include "core/interchange/import/fuelimportplan.h"
#include "core/storage/fuellogstore.h"
#include "core/log/fuelrecordrules.h"
#include "core/interchange/export/htmlreport.h"
#include "core/storage/mkdb.h"
#include "core/base/passwords.h"
#include "core/base/textforms.h"
#include "core/interchange/export/xlswriter.h"
#include "fleetdata.h"
#include "support/children.h"
#include "ui/datepicker.h"
#include "ui/textgrid.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <libpq-fe.h>
#include <memory>
#include <sqlite3.h>
#include <time.h>

namespace {

struct Timing {
    QString name;
    double ms;
};

double medianMs(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The median of each of several pieces of work, run in turn so that every one meets the same load
// of the machine: a quotient of two of them is then fair.
std::vector<double> mediansMs(int runs, const std::vector<std::function<void()>> &works)
{
    std::vector<std::vector<double>> times(works.size());
    for (int i = 0; i < runs; ++i)
        for (std::size_t w = 0; w < works.size(); ++w) {
            QElapsedTimer t;
            t.start();
            works[w]();
            times[w].push_back(double(t.nsecsElapsed()) / 1e6);
        }
    std::vector<double> medians;
    for (std::vector<double> &ts : times) {
        std::sort(ts.begin(), ts.end());
        medians.push_back(ts[ts.size() / 2]);
    }
    return medians;
}

void useHome(const QString &home)
{
    qputenv("VELMORA_HOME", home.toUtf8());
}

// A fleet database in `home`, made once and kept for the next run.
void ensureFleet(const QString &home, const FleetShape &shape)
{
    const QString db = home + QStringLiteral("/syslib/syslib.mdb");
    if (QFile::exists(db))
        return;
    std::fprintf(stderr, "making %s …\n", qPrintable(db));
    useHome(home);
    makeDatabase(db, QStringLiteral("admin"),
                 *storedPasswordForm(QStringLiteral("admin"), AppSettings::defaultPasswordKey()));
    fillFleet(db, shape);
}

// The floor: the same rows read through the SQLite C API, every column touched.
void bareRead(const QString &dbPath, const QString &plate)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM oil WHERE cp = ? ORDER BY ID", -1, &st, nullptr);
    const QByteArray p = plate.toUtf8();
    sqlite3_bind_text(st, 1, p.constData(), int(p.size()), SQLITE_TRANSIENT);
    volatile qint64 sink = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const int n = sqlite3_column_count(st);
        for (int c = 0; c < n; ++c)
            sink = sink + sqlite3_column_bytes(st, c)
                   + (sqlite3_column_type(st, c) == SQLITE_INTEGER ? sqlite3_column_int64(st, c) : 0);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// The statement a listing of all a vehicle's records runs: the store's columns and condition,
// spelled here from the same constants. `server` uses the server's plate comparison and $1.
QByteArray listingSql(bool server)
{
    namespace F = Column::Fuel;
    QByteArray sql = "SELECT ";
    for (const char *column : {Column::Id, F::Plate, F::Date, F::Odometer, F::FuelType, F::UnitPrice, F::Litres,
                               F::Amount, F::FullMark, F::Station, F::Notes, F::Missed, F::DriverId})
        sql += QByteArray(sql.endsWith(' ') ? "\"" : ",\"") + column + '"';
    sql += QByteArray(" FROM \"") + Table::FuelRecords + "\" WHERE ";
    if (server)
        sql += QByteArray("lower(\"") + F::Plate + "\") = lower(CAST($1 AS text) COLLATE \"C\")";
    else
        sql += QByteArray("\"") + F::Plate + "\" = ?";
    return sql + " ORDER BY \"ID\"";
}

// The fair floor of a listing: the file opened, as the program opens it for each listing (without
// SQLite's locking of every call, as Qt's driver opens it), and the store's own statement stepped
// through the same index, every value touched. The rows read.
int bareListingRead(const QString &dbPath, const QString &plate)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, listingSql(false).constData(), -1, &st, nullptr);
    const QByteArray p = plate.toUtf8();
    sqlite3_bind_text(st, 1, p.constData(), int(p.size()), SQLITE_TRANSIENT);
    volatile qint64 sink = 0;
    int rows = 0;
    for (; sqlite3_step(st) == SQLITE_ROW; ++rows) {
        const int n = sqlite3_column_count(st);
        for (int c = 0; c < n; ++c)
            sink = sink
                   + (sqlite3_column_type(st, c) == SQLITE_INTEGER ? sqlite3_column_int64(st, c)
                                                                   : sqlite3_column_bytes(st, c));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

// Which index the floor's statement walks; the store's listing must walk the same one.
QString listingPlan(const QString &dbPath)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    const QByteArray sql = "EXPLAIN QUERY PLAN " + listingSql(false);
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    QString plan;
    while (sqlite3_step(st) == SQLITE_ROW)
        plan += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 3))) + u' ';
    sqlite3_finalize(st);
    sqlite3_close(db);
    return plan.trimmed();
}

// A line of /proc/self/status, in kB.
long statusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    f.open(QIODevice::ReadOnly);
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLong();
    return 0;
}

// The registered plates, as the fleet summary reads them.
QStringList registeredPlates(const FleetLog &log)
{
    QStringList plates;
    for (const Vehicle &v : log.vehicles())
        if (!plates.contains(v.plate.trimmed(), Qt::CaseInsensitive) && !v.plate.trimmed().isEmpty())
            plates << v.plate.trimmed();
    return plates;
}

// The floor of a fleet summary: every registered vehicle's rows through the store's statement on one
// connection, every value touched. The rows read.
qint64 bareFleetRead(const QString &dbPath, const QStringList &plates)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, listingSql(false).constData(), -1, &st, nullptr);
    volatile qint64 sink = 0;
    qint64 rows = 0;
    for (const QString &plate : plates) {
        const QByteArray p = plate.toUtf8();
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, p.constData(), int(p.size()), SQLITE_TRANSIENT);
        for (; sqlite3_step(st) == SQLITE_ROW; ++rows) {
            const int n = sqlite3_column_count(st);
            for (int c = 0; c < n; ++c)
                sink = sink
                       + (sqlite3_column_type(st, c) == SQLITE_INTEGER ? sqlite3_column_int64(st, c)
                                                                       : sqlite3_column_bytes(st, c));
        }
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rows;
}

// Ten years up to today.
Days tenYears()
{
    return {QDate::currentDate().addYears(-10), QDate::currentDate()};
}

// Resident memory before and the peak while the whole fleet is summed up over ten years.
int fleetMemoryRun(const QString &home)
{
    useHome(home);
    Database database;
    FleetLog log(FleetLog::Actor::DatabaseOwner, database);
    const long idle = statusKb("VmRSS:");
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (reset.open(QIODevice::WriteOnly))
        reset.write("5");
    reset.close();
    (void)log.fleetSummary(tenYears());
    std::printf("%ld %ld\n", idle, statusKb("VmHWM:"));
    return 0;
}

// Resident memory of an idle fuel page, and the peak while it lists the plate.
int memoryRun(const QString &home, const QString &plate)
{
    useHome(home);
    Database database;
    FleetLog pageLog(FleetLog::Actor::DatabaseOwner, database);
    FuelPage page(pageLog);
    page.resize(1000, 600);
    page.show();
    QApplication::processEvents();
    const long idle = statusKb("VmRSS:");
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (reset.open(QIODevice::WriteOnly))
        reset.write("5"); // the peak starts again from here
    reset.close();
    page.setSelectedPlate(plate);
    child<QPushButton>(page, "listAllButton")->click();
    QApplication::processEvents();
    std::printf("%ld %ld\n", idle, statusKb("VmHWM:"));
    return 0;
}

// A new empty log in `home` (the one before removed).
QString freshLog(const QString &home)
{
    const QString db = home + QStringLiteral("/syslib/syslib.mdb");
    QFile::remove(db);
    makeDatabase(db, QStringLiteral("admin"), QStringLiteral("x"));
    return db;
}

struct ImportTimes {
    double importMs = 0, floorMs = 0;
    // The median of each run's quotient: a run's import and floor meet the same load of the disk.
    double ratio = 0;
};

// `rows` refuellings of one vehicle as our own CSV, read and imported into an empty log; the floor
// is the same rows put in by one prepared statement through the SQLite C API, in one transaction.
ImportTimes importBench(const QString &home, int rows, int runs)
{
    QList<FuelRecord> records;
    records.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        FuelRecord r;
        r.plate = QStringLiteral("京Q00001");
        r.date = QDate(1995, 1, 1).addDays(i / 10);
        r.time = QTime(8, 0).addSecs(i % 10 * 60);
        r.odometer = FixedDecimal::fromRaw((100 + qint64(i) * 37) * FixedDecimal::Scale);
        r.fuelType = QStringLiteral("93＃汽油");
        r.unitPrice = FixedDecimal::fromRaw(75000);
        r.litres = FixedDecimal::fromRaw(400000 + i % 97 * 1000);
        r.amount = FixedDecimal::fromRaw(r.unitPrice->raw() * r.litres->raw() / FixedDecimal::Scale);
        r.fullMark = i % 7 ? FuelRecord::FullText : FuelRecord::PartialText;
        r.station = QStringLiteral("中石化%1站").arg(i % 20);
        records << r;
    }
    const QByteArray csv = fuelCsv(records);
    useHome(home);
    std::vector<double> imports, floors;
    for (int run = 0; run < runs; ++run) {
        freshLog(home);
        QElapsedTimer t;
        t.start();
        const ImportResult read = readFuelFile(csv, *formatFromName(QStringLiteral("velmora")));
        Database database;
        FuelLogStore store(database);
        const std::optional<ImportPlan> done =
            importFills(store, read, {{records.first().plate, records.first().plate}}, QDate::currentDate());
        imports.push_back(double(t.nsecsElapsed()) / 1e6);
        if (!done || done->records.size() != rows)
            qFatal("import bench: %lld of %d rows imported", qlonglong(done ? done->records.size() : 0), rows);

        const QByteArray path = QFile::encodeName(freshLog(home));
        t.restart();
        sqlite3 *db = nullptr;
        sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO oil (cp, addoildate, curkm, gokm, oiltype, oilprice, oil, money, isfull, "
                           "oilstation, addoilmemo, missed) VALUES (?,?,?,0,?,?,?,?,?,?,?,0)",
                           -1, &st, nullptr);
        for (const FuelRecord &r : std::as_const(records)) {
            const QByteArray plate = r.plate.toUtf8(), when = storedDateTime(r.date, r.time).toUtf8(),
                             type = r.fuelType.toUtf8(), full = r.fullMark.toUtf8(), station = r.station.toUtf8();
            sqlite3_bind_text(st, 1, plate.constData(), int(plate.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, when.constData(), int(when.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(st, 3, r.odometer->raw());
            sqlite3_bind_text(st, 4, type.constData(), int(type.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(st, 5, r.unitPrice->raw());
            sqlite3_bind_int64(st, 6, r.litres->raw());
            sqlite3_bind_int64(st, 7, r.amount->raw());
            sqlite3_bind_text(st, 8, full.constData(), int(full.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 9, station.constData(), int(station.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 10, "", 0, SQLITE_STATIC);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        floors.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::vector<double> ratios;
    for (std::size_t i = 0; i < imports.size(); ++i)
        ratios.push_back(imports[i] / floors[i]);
    std::sort(imports.begin(), imports.end());
    std::sort(floors.begin(), floors.end());
    std::sort(ratios.begin(), ratios.end());
    return {imports[imports.size() / 2], floors[floors.size() / 2], ratios[ratios.size() / 2]};
}

// The floor of a backup: SQLite's own online backup of the whole file in one step, as the sqlite3
// shell's .backup does it.
void sqliteBackup(const QString &from, const QString &to)
{
    QFile::remove(to);
    sqlite3 *source = nullptr, *target = nullptr;
    sqlite3_open_v2(QFile::encodeName(from).constData(), &source, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open_v2(QFile::encodeName(to).constData(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_backup *b = sqlite3_backup_init(target, "main", source, "main");
    sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    sqlite3_close(target);
    sqlite3_close(source);
}

// The benchmark's database on the server, named by pg_virtualenv's PGHOST, PGPORT and PGUSER.
DatabaseSettings serverNamed(const QString &name)
{
    DatabaseSettings server;
    server.driver = DatabaseSettings::Driver::PostgreSql;
    server.host = qEnvironmentVariable("PGHOST");
    server.port = qEnvironmentVariableIntValue("PGPORT");
    server.user = qEnvironmentVariable("PGUSER");
    server.name = name;
    return server;
}

const QString ServerBenchDatabase = QStringLiteral("velmora_bench_copy");

void dropServerCopy()
{
    Connection admin{Database(serverNamed(QStringLiteral("postgres")))};
    admin.exec(QStringLiteral("DROP DATABASE IF EXISTS velmora_bench_copy WITH (FORCE)"));
}

// The fleet's file into a fresh database on the server, as `velmora-mkdb --copy-from` does it
// (the file's check included); one run, in ms. Negative when no server is named. The copy stays
// for the server's listing and writers; dropServerCopy() removes it.
double copyIntoServer(const QString &file, qint64 &rows)
{
    if (qEnvironmentVariableIsEmpty("PGHOST"))
        return -1;
    dropServerCopy(); // one left behind by a run that was stopped
    {
        Connection admin{Database(serverNamed(QStringLiteral("postgres")))};
        admin.exec(QStringLiteral("CREATE DATABASE velmora_bench_copy"));
    }
    QElapsedTimer t;
    t.start();
    rows = 0;
    for (const DatabaseCopy::TableRows &table : copyIntoServerDatabase(file, serverNamed(ServerBenchDatabase)))
        rows += table.rows;
    return double(t.nsecsElapsed()) / 1e6;
}

PGconn *openServer(const DatabaseSettings &server)
{
    const QByteArray info = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4")
                                .arg(server.host)
                                .arg(server.port)
                                .arg(server.name, server.user)
                                .toUtf8();
    return PQconnectdb(info.constData());
}

// The first floor on the server: a new libpq connection, the vehicle's rows, every value touched.
void bareServerRead(const DatabaseSettings &server, const QString &plate)
{
    PGconn *conn = openServer(server);
    const QByteArray p = plate.toUtf8();
    const char *values[] = {p.constData()};
    PGresult *res = PQexecParams(conn, "SELECT * FROM oil WHERE lower(cp) = lower($1) ORDER BY \"ID\"", 1, nullptr,
                                 values, nullptr, nullptr, 0);
    volatile qint64 sink = 0;
    const int rows = PQntuples(res), columns = PQnfields(res);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            sink = sink + PQgetlength(res, r, c) + (PQgetisnull(res, r, c) ? 0 : PQgetvalue(res, r, c)[0]);
    PQclear(res);
    PQfinish(conn);
}

// The fair floor on the server: the store's statement on a libpq connection already open, as the
// program keeps its own between operations, every value touched. The rows read.
int bareServerListingRead(PGconn *conn, const QString &plate)
{
    const QByteArray p = plate.toUtf8();
    const char *values[] = {p.constData()};
    PGresult *res = PQexecParams(conn, listingSql(true).constData(), 1, nullptr, values, nullptr, nullptr, 0);
    volatile qint64 sink = 0;
    const int rows = PQntuples(res), columns = PQnfields(res);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            sink = sink + PQgetlength(res, r, c) + (PQgetisnull(res, r, c) ? 0 : PQgetvalue(res, r, c)[0]);
    PQclear(res);
    return rows;
}

// Every vehicle's rows on an open connection, the store's statement, as bareFleetRead() on a file.
qint64 bareServerFleetRead(PGconn *conn, const QStringList &plates)
{
    PGresult *begin = PQexec(conn, "BEGIN ISOLATION LEVEL REPEATABLE READ");
    PQclear(begin);
    qint64 rows = 0;
    for (const QString &plate : plates)
        rows += bareServerListingRead(conn, plate);
    PGresult *end = PQexec(conn, "COMMIT");
    PQclear(end);
    return rows;
}

// `--writer PLATE SECONDS`: one workstation adding records of its own vehicle to the server's
// benchmark database as fast as it can, each checked and added as the record dialog does it.
// Prints how many it added.
int writerRun(const QString &plate, int seconds)
{
    FleetLog log(FleetLog::Actor::DatabaseOwner, Database(serverNamed(ServerBenchDatabase)));
    FuelRecord r;
    r.plate = plate;
    r.date = QDate::currentDate();
    r.time = QTime(8, 0);
    r.fuelType = QStringLiteral("93＃汽油");
    r.unitPrice = FixedDecimal::fromRaw(75000);
    r.litres = FixedDecimal::fromRaw(400000);
    r.amount = FixedDecimal::fromRaw(3000000);
    r.setFull(true);
    qint64 added = 0;
    QElapsedTimer t;
    t.start();
    try {
        for (qint64 km = 1; t.elapsed() < seconds * 1000; ++km) {
            r.odometer = FixedDecimal::fromRaw(km * FixedDecimal::Scale);
            if (log.addRecord(r))
                ++added;
        }
    } catch (const AppError &e) {
        std::fprintf(stderr, "writer %s: %s\n", qPrintable(plate), qPrintable(e.message()));
        std::printf("%lld failed\n", qlonglong(added));
        return 1;
    }
    std::printf("%lld\n", qlonglong(added));
    return 0;
}

struct WriterTimes {
    qint64 added = 0, stored = 0;
    int failed = 0;
    double perSecond = 0;
};

// Eight writer processes at once, each on its own vehicle; what they say they added is compared
// with what the server holds.
WriterTimes concurrentWriters(int writers, int seconds)
{
    WriterTimes w;
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int i = 0; i < writers; ++i) {
        auto p = std::make_unique<QProcess>();
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--writer"), QStringLiteral("并发%1").arg(i), QString::number(seconds)});
        processes.push_back(std::move(p));
    }
    for (auto &p : processes) {
        p->waitForFinished((seconds + 120) * 1000);
        const QString said = QString::fromLatin1(p->readAllStandardOutput()).trimmed();
        w.added += said.split(u' ').value(0).toLongLong();
        if (p->exitCode() != 0 || said.isEmpty())
            ++w.failed;
    }
    Connection c{Database(serverNamed(ServerBenchDatabase))};
    QSqlQuery q = c.exec(QStringLiteral("SELECT count(*) FROM oil WHERE cp LIKE '并发%'"));
    if (Connection::next(q))
        w.stored = q.value(0).toLongLong();
    w.perSecond = double(w.added) / seconds;
    return w;
}

// `--listing HOME PLATE RUNS [page|store|floor]`: the plate listed RUNS times on the fuel page, by
// the store alone, and by the floor's bare read, in turn; the quickest and the median of each. With a
// server named (PGHOST), the file is first copied into it and the three are the server's. One of
// the three alone runs only that: a loop to hold under perf.
int listingRun(const QString &home, const QString &plate, int runs, const QString &only)
{
    useHome(home);
    const bool server = !qEnvironmentVariableIsEmpty("PGHOST");
    qint64 copied = 0;
    if (server && copyIntoServer(Database::defaultPath(), copied) < 0)
        return 1;
    Database database = server ? Database(serverNamed(ServerBenchDatabase)) : Database();
    FleetLog pageLog(FleetLog::Actor::DatabaseOwner, database);
    FuelPage page(pageLog);
    page.resize(1000, 600);
    page.show();
    QApplication::processEvents();
    FuelLogStore store(database);
    PGconn *open = server ? openServer(serverNamed(ServerBenchDatabase)) : nullptr;
    const QString file = Database::defaultPath();
    const std::vector<std::pair<QString, std::function<void()>>> ways{
        {QStringLiteral("page"),
         [&] {
             page.setSelectedPlate(plate);
             child<QPushButton>(page, "listAllButton")->click();
             QApplication::processEvents();
         }},
        {QStringLiteral("store"), [&] { (void)store.records(plate); }},
        {QStringLiteral("floor"), [&] { server ? bareServerListingRead(open, plate) : bareListingRead(file, plate); }},
    };
    // The processor time of this thread too: on a busy machine it varies less than the clock.
    const auto cpuMs = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    };
    std::vector<std::vector<double>> times(ways.size()), cpu(ways.size());
    for (int run = 0; run < runs; ++run)
        for (std::size_t w = 0; w < ways.size(); ++w)
            if (only.isEmpty() || only == ways[w].first) {
                QElapsedTimer t;
                t.start();
                const double before = cpuMs();
                ways[w].second();
                cpu[w].push_back(cpuMs() - before);
                times[w].push_back(double(t.nsecsElapsed()) / 1e6);
            }
    for (std::size_t w = 0; w < ways.size(); ++w) {
        std::vector<double> &ts = times[w], &cs = cpu[w];
        std::sort(ts.begin(), ts.end());
        std::sort(cs.begin(), cs.end());
        if (!ts.empty())
            std::printf("%s %-5s quickest %8.2f ms  median %8.2f ms  processor %8.2f ms\n", server ? "server" : "file",
                        qPrintable(ways[w].first), ts.front(), ts[ts.size() / 2], cs[cs.size() / 2]);
    }
    if (open)
        PQfinish(open);
    if (server)
        dropServerCopy();
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--memory-fleet") == 0)
        return fleetMemoryRun(QString::fromLocal8Bit(argv[2]));
    if (argc == 4 && qstrcmp(argv[1], "--memory") == 0)
        return memoryRun(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc == 4 && qstrcmp(argv[1], "--import") == 0) {
        const ImportTimes t = importBench(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]).toInt(), 5);
        std::printf("import %.2f floor %.2f ratio %.3f\n", t.importMs, t.floorMs, t.ratio);
        return 0;
    }
    if ((argc == 5 || argc == 6) && qstrcmp(argv[1], "--listing") == 0)
        return listingRun(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                          QString::fromLocal8Bit(argv[4]).toInt(),
                          argc == 6 ? QString::fromLocal8Bit(argv[5]) : QString());
    if (argc == 4 && qstrcmp(argv[1], "--writer") == 0)
        return writerRun(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]).toInt());
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmora-bench DATA_FOLDER\n");
        return 2;
    }

    const bool quick = qEnvironmentVariableIntValue("BENCH_QUICK") == 1;
    FleetShape shape;
    if (quick) {
        shape.heavyRecords = 5000;
        shape.otherVehicles = 95;
        shape.otherRecords = 1000;
    }
    FleetShape alone = shape;
    alone.otherVehicles = 0;
    const QString data = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + (quick ? "/quick" : "/full");
    const QString bigHome = data + QStringLiteral("/fleet"), aloneHome = data + QStringLiteral("/alone");
    ensureFleet(bigHome, shape);
    ensureFleet(aloneHome, alone);
    const int runs = 9;
    const int tableRows = shape.heavyRecords + shape.otherVehicles * shape.otherRecords;

    QList<Timing> t;
    Database database;
    FleetLog pageLog(FleetLog::Actor::DatabaseOwner, database);
    FuelPage page(pageLog);
    page.resize(1000, 600);
    page.show();
    QApplication::processEvents();
    auto listAll = [&] {
        page.setSelectedPlate(HeavyPlate);
        child<QPushButton>(page, "listAllButton")->click();
        QApplication::processEvents();
    };

    useHome(bigHome);
    const double bare = medianMs(runs, [&] { bareRead(Database::defaultPath(), HeavyPlate); });
    const double listing = medianMs(runs, listAll);
    // Again, in turn with the store's read and the fair floor: their quotients are taken of these.
    int floorRows = 0;
    FuelLogStore store(database);
    const std::vector<double> listed =
        mediansMs(runs, {listAll, [&] { (void)store.records(HeavyPlate); },
                         [&] { floorRows = bareListingRead(Database::defaultPath(), HeavyPlate); }});
    const double listingInTurn = listed[0], storeListing = listed[1], bareListing = listed[2];
    const int listedRows = child<TextGrid>(page, "recordGrid")->rowCount() - 2;
    const QString plan = listingPlan(Database::defaultPath());
    if (floorRows != listedRows || !plan.contains(QLatin1String(Index::VehicleRecords)))
        qFatal("the listing's floor read %d rows (%s), the page listed %d", floorRows, qPrintable(plan), listedRows);
    const double chart = medianMs(runs, [&] { page.showMonthlyChart(HeavyPlate); });
    // The fleet summary of a year and of ten, in turn with the bare read of the same rows.
    const QStringList plates = registeredPlates(pageLog);
    const Days lastYear{QDate::currentDate().addYears(-1), QDate::currentDate()};
    qint64 fleetFloorRows = 0;
    const std::vector<double> fleet =
        mediansMs(3, {[&] { (void)pageLog.fleetSummary(lastYear); }, [&] { (void)pageLog.fleetSummary(tenYears()); },
                      [&] { fleetFloorRows = bareFleetRead(Database::defaultPath(), plates); }});
    const double fleetYear = fleet[0], fleetTen = fleet[1], fleetFloor = fleet[2];
    if (fleetFloorRows != tableRows)
        qFatal("the fleet's floor read %lld rows of %d", qlonglong(fleetFloorRows), tableRows);
    const QDate today = QDate::currentDate();
    child<DatePicker>(page, "fromDate")->setDate(today.addDays(-90));
    child<DatePicker>(page, "toDate")->setDate(today.addDays(1));
    const double ranged = medianMs(runs, [&] {
        child<QPushButton>(page, "queryButton")->click();
        QApplication::processEvents();
    });
    listAll();
    const QString xls = data + QStringLiteral("/bench.xls"), html = data + QStringLiteral("/bench.htm");
    const double xlsMs = medianMs(runs, [&] { writeXls(xls, page.listing()); });
    const double htmlMs = medianMs(runs, [&] { writeReport(html, page.listing()); });
    const double streamMs = medianMs(runs, [&] { (void)workbookStream(page.listing()); });

    useHome(aloneHome);
    const double bareAlone = medianMs(runs, [&] { bareRead(Database::defaultPath(), HeavyPlate); });
    const double listingAlone = medianMs(runs, listAll);
    // The two fleets in turn: their quotient is taken of these.
    const auto listIn = [&](const QString &home) {
        return [&, home] {
            useHome(home);
            listAll();
        };
    };
    const std::vector<double> fleets = mediansMs(runs, {listIn(bigHome), listIn(aloneHome)});
    // A quarter of the records by date: the cost per listed row must not grow with the list.
    child<DatePicker>(page, "fromDate")->setDate(today.addDays(-3700));
    child<DatePicker>(page, "toDate")->setDate(today.addDays(-3652 + 913));
    double quarterRows = 0;
    const double quarter = medianMs(runs, [&] {
        child<QPushButton>(page, "queryButton")->click();
        QApplication::processEvents();
        quarterRows = child<TextGrid>(page, "recordGrid")->rowCount() - 2;
    });

    useHome(bigHome);
    const double startup = medianMs(runs, [&] {
        FleetLog formLog(FleetLog::Actor::DatabaseOwner, database);
        MainWindow form(formLog);
        form.show();
        QApplication::processEvents();
    });

    const QString backupCopy = data + QStringLiteral("/backup.mdb");
    const double floorBackup = medianMs(3, [&] { sqliteBackup(Database::defaultPath(), backupCopy); });
    const double backupMs = medianMs(3, [&] {
        QFile::remove(backupCopy);
        Backups::copyDatabase(Database::defaultPath(), backupCopy);
    });
    QFile::remove(backupCopy);
    const int importRows = quick ? 20000 : 100000;
    const ImportTimes imported = importBench(data + QStringLiteral("/import"), importRows, 5);
    useHome(bigHome);
    qint64 copiedRows = 0;
    double copyMs = -1;
    try {
        copyMs = copyIntoServer(bigHome + QStringLiteral("/syslib/syslib.mdb"), copiedRows);
    } catch (const AppError &e) {
        std::fprintf(stderr, "copy into PostgreSQL failed: %s\n", qPrintable(e.message()));
    }
    double serverListing = -1, serverListingInTurn = -1, serverStore = -1, serverBare = -1, serverBareOpen = -1;
    double serverFleetYear = -1, serverFleetFloor = -1;
    WriterTimes writers;
    const int writerSeconds = quick ? 10 : 30;
    if (copyMs >= 0) {
        const DatabaseSettings server = serverNamed(ServerBenchDatabase);
        FleetLog onServer{FleetLog::Actor::DatabaseOwner, Database(server)};
        FuelPage serverPage(onServer);
        serverPage.resize(1000, 600);
        serverPage.show();
        serverBare = medianMs(runs, [&] { bareServerRead(server, HeavyPlate); });
        const auto listOnServer = [&] {
            serverPage.setSelectedPlate(HeavyPlate);
            child<QPushButton>(serverPage, "listAllButton")->click();
            QApplication::processEvents();
        };
        serverListing = medianMs(runs, listOnServer);
        PGconn *open = openServer(server);
        int serverFloorRows = 0;
        Database serverDatabase(server);
        FuelLogStore serverStoreOf(serverDatabase);
        const std::vector<double> listedOnServer =
            mediansMs(runs, {listOnServer, [&] { (void)serverStoreOf.records(HeavyPlate); },
                             [&] { serverFloorRows = bareServerListingRead(open, HeavyPlate); }});
        // The fleet summary of a year, in turn with the bare read of the same rows.
        qint64 serverFleetRows = 0;
        const std::vector<double> serverFleet =
            mediansMs(3, {[&] { (void)onServer.fleetSummary(lastYear); },
                          [&] { serverFleetRows = bareServerFleetRead(open, plates); }});
        serverFleetYear = serverFleet[0];
        serverFleetFloor = serverFleet[1];
        if (serverFleetRows != tableRows)
            qFatal("the server's fleet floor read %lld rows of %d", qlonglong(serverFleetRows), tableRows);
        PQfinish(open);
        serverListingInTurn = listedOnServer[0];
        serverStore = listedOnServer[1];
        serverBareOpen = listedOnServer[2];
        if (serverFloorRows != listedRows)
            qFatal("the server's floor read %d rows, the file's listing %d", serverFloorRows, listedRows);
        if (child<TextGrid>(serverPage, "recordGrid")->rowCount() - 2 != listedRows)
            qFatal("the server listed another number of rows than the file");
        writers = concurrentWriters(8, writerSeconds);
        dropServerCopy();
    }

    QProcess memory;
    memory.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory"), bigHome, HeavyPlate});
    memory.waitForFinished(300000);
    const QStringList kb = QString::fromLatin1(memory.readAllStandardOutput()).split(u' ', Qt::SkipEmptyParts);
    const double idleMb = kb.value(0).toDouble() / 1024, peakMb = kb.value(1).toDouble() / 1024;
    memory.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory-fleet"), bigHome});
    memory.waitForFinished(600000);
    const QStringList fleetKb =
        QString::fromLatin1(memory.readAllStandardOutput()).split(u' ', Qt::SkipEmptyParts);
    const double fleetIdleMb = fleetKb.value(0).toDouble() / 1024, fleetPeakMb = fleetKb.value(1).toDouble() / 1024;

    std::printf("\nVelmora benchmarks (%s): %d rows in oil, listed vehicle %d records; median of %d runs\n\n",
                quick ? "quick" : "full", tableRows, listedRows, runs);
    std::printf("%-58s %12s\n", "what", "result");
    auto line = [](const char *what, double v, const char *unit) { std::printf("%-58s %9.2f %s\n", what, v, unit); };
    line("bare read of the vehicle's rows (SQLite C API)", bare, "ms");
    line("bare read, the vehicle alone in its table", bareAlone, "ms");
    line("list all, whole fleet in the table (end to end)", listing, "ms");
    line("  the same, measured in turn with the two below", listingInTurn, "ms");
    line("  the store's read of the vehicle's records", storeListing, "ms");
    line("  bare read of the listed columns, the store's statement", bareListing, "ms");
    line("list all, the vehicle alone in its table", listingAlone, "ms");
    line("  whole fleet, measured in turn with the vehicle alone", fleets[0], "ms");
    line("  the vehicle alone, measured in turn with the whole fleet", fleets[1], "ms");
    line("list a date range, 90 days", ranged, "ms");
    line("monthly chart, twelve months", chart, "ms");
    line("fleet summary, one year (whole histories read)", fleetYear, "ms");
    line("fleet summary, ten years", fleetTen, "ms");
    line("  bare read of every vehicle's rows, the store's statement", fleetFloor, "ms");
    line("  peak memory of the ten-year summary over idle", fleetPeakMb - fleetIdleMb, "MB");
    line(".xls export of the listed grid", xlsMs, "ms");
    line("  of which the workbook in memory", streamMs, "ms");
    line("HTML report of the listed grid", htmlMs, "ms");
    line("list a date range, first quarter of the records (alone)", quarter, "ms");
    line("start-up to an idle main window (offscreen)", startup, "ms");
    line("backup of the whole log (consistent copy)", backupMs, "ms");
    line("  SQLite's own backup in one step (sqlite3 .backup)", floorBackup, "ms");
    std::printf("%-58s %9.2f ms\n", qPrintable(QStringLiteral("import of %1 records from CSV").arg(importRows)),
                imported.importMs);
    line("  the same rows by one prepared INSERT (SQLite C API)", imported.floorMs, "ms");
    line("resident memory of an idle fuel page", idleMb, "MB");
    line("peak resident memory while listing", peakMb, "MB");
    if (copyMs >= 0) {
        line("copy into PostgreSQL, whole log (--copy-from, one run)", copyMs / 1000, "s");
        line("  rows copied per second", copiedRows / (copyMs / 1000), "rows");
        line("list all on PostgreSQL, whole fleet (end to end)", serverListing, "ms");
        line("  bare read of the vehicle's rows (libpq, connection included)", serverBare, "ms");
        line("  the same, measured in turn with the two below", serverListingInTurn, "ms");
        line("  the store's read of the vehicle's records", serverStore, "ms");
        line("  bare read of the listed columns (libpq, already open)", serverBareOpen, "ms");
        line("fleet summary on PostgreSQL, one year", serverFleetYear, "ms");
        line("  bare read of every vehicle's rows (libpq, already open)", serverFleetFloor, "ms");
        std::printf("%-58s %9.2f records/s\n",
                    qPrintable(QStringLiteral("8 writers adding records for %1 s, together").arg(writerSeconds)),
                    writers.perSecond);
        std::printf("%-58s %lld said, %lld stored, %d failed\n", "  records added", qlonglong(writers.added),
                    qlonglong(writers.stored), writers.failed);
    } else {
        std::printf("%-58s %12s\n", "copy into PostgreSQL, whole log", "no server");
    }
    std::printf("\n");

    auto target = [](const char *name, double measured, double limit) {
        std::printf("target %s measured=%.3f limit=%.2f %s\n", name, measured, limit,
                    measured <= limit ? "PASS" : "MISS");
    };
    target("listing_vs_bare_read", listing / bare, 2.5);
    target("listing_vs_bare_listing_read", listingInTurn / bareListing, 1.2);
    target("listing_with_fleet_vs_alone", fleets[0] / fleets[1], 1.3);
    target("chart_vs_listing", chart / listing, 0.25);
    target("xls_export_vs_listing", xlsMs / listing, 3);
    target("html_export_vs_listing", htmlMs / listing, 3);
    const double perRowGrowth = (listingAlone / listedRows) / (quarter / std::max(1.0, quarterRows));
    target("cost_per_row_full_vs_quarter", perRowGrowth, 1.5);
    target("memory_while_listing_over_idle_mb", peakMb - idleMb, 15);
    target("fleet_summary_year_vs_bare_read", fleetYear / fleetFloor, 1.5);
    target("fleet_summary_ten_years_vs_bare_read", fleetTen / fleetFloor, 1.5);
    target("fleet_summary_memory_over_idle_mb", fleetPeakMb - fleetIdleMb, 50);
    // The summary and the scan of refuellings that deserve a look are one pass over the histories.
    target("suspicious_scan_year_vs_bare_read", fleetYear / fleetFloor, 1.5);
    target("backup_vs_sqlite_backup", backupMs / floorBackup, 2);
    target("import_vs_prepared_insert", imported.ratio, 1.5);
    if (copyMs >= 0) {
        target("server_listing_vs_libpq_read", serverListing / serverBare, 3);
        target("server_fleet_summary_year_vs_libpq_read", serverFleetYear / serverFleetFloor, 2);
        target("server_listing_vs_open_libpq_listing_read", serverListingInTurn / serverBareOpen, 1.5);
        // Every record a writer was told it added is stored once, and no writer failed.
        target("writers_lost_or_doubled_rows", double(std::abs(writers.stored - writers.added) + writers.failed), 0);
    }
    QFile::remove(xls);
    QFile::remove(html);
    return 0;
}
