// SPDX-License-Identifier: MIT
#include "core/storage/mkdb.h"

#include "core/storage/backups.h"
#include "core/base/columns.h"
#include "core/storage/database.h"
#include "core/base/error.h"
#include "core/base/safefile.h"
#include "core/storage/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

// "INSERT INTO table (columns) VALUES (?, …)".
QString insertInto(const char *table, std::initializer_list<const char *> columns)
{
    // Builds one placeholder per column, so three columns end the statement in "VALUES (?, ?, ?)".
    // The values bound later must follow the order of the column names.
    QStringList marks;
    for (std::size_t i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    return QLatin1String("INSERT INTO ") + quotedName(table) + QLatin1String(" (") + columnList(columns)
           + QLatin1String(") VALUES (") + marks.join(QLatin1String(", ")) + u')';
}

// Binds positionally in list order. Every call prepares again, so one QSqlQuery can serve
// statements of different shapes in turn. A failed execution throws AppError with the driver's
// text, and that aborts the rest of the fill.
void run(QSqlQuery &q, const QString &sql, const QVariantList &values)
{
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw AppError(databaseFailure(q.lastError().text()));
}

// A plausible year for a small fleet, the same for the same day.
void fillDemo(QSqlDatabase &db, QDate today)
{
    QSqlQuery q(db);
    namespace V = Column::Vehicle;
    // Built once and reused for each vehicle. Each list below must give thirteen values in this
    // column order, with an empty QString for a field left blank.
    const QString insertVehicle =
        insertInto(Table::Vehicles, {V::Plate, V::Type, V::PurchaseDate, V::EngineNumber, V::MakeAndModel,
                                     V::ChassisNumber, V::LoadCapacity, V::Driver, V::UserOrOrganisation, V::Insurance,
                                     V::Organisation, V::AnnualInspection, V::Remarks});
    run(q, insertVehicle,
        {QStringLiteral("京A12345"), QStringLiteral("轿车"), QStringLiteral("2019-03-18 22:20:58"),
         QStringLiteral("EA888-20931"), QStringLiteral("大众 帕萨特"), QStringLiteral("LSVAB4188K2039471"),
         QStringLiteral("0.5吨"), QStringLiteral("张伟"), QStringLiteral("行政部"), QStringLiteral("全险，至2026-03"),
         QStringLiteral("市运输公司"), QStringLiteral("已年检"), QStringLiteral("公务用车")});
    run(q, insertVehicle,
        {QStringLiteral("京B67890"), QStringLiteral("货车"), QStringLiteral("2017-08-02 22:20:58"),
         QStringLiteral("YC4E-77120"), QStringLiteral("解放 J6"), QStringLiteral("LFWSRXRJ7H1A20345"),
         QStringLiteral("8吨"), QStringLiteral("李娜"), QStringLiteral("物流部"), QStringLiteral("交强险"),
         QStringLiteral("市运输公司"), QStringLiteral("已年检"), QStringLiteral("柴油车")});
    run(q, insertVehicle,
        {QStringLiteral("沪C24680"), QStringLiteral("客车"), QStringLiteral("2021-11-25 22:20:58"),
         QStringLiteral("WP7-31544"), QStringLiteral("宇通 ZK6120"), QStringLiteral("LZYTBTD61M1012876"),
         QStringLiteral("45座"), QStringLiteral("张伟"), QStringLiteral("客运部"), QStringLiteral("全险"),
         QStringLiteral("市运输公司"), QStringLiteral("待年检"), QString()});
    namespace D = Column::Driver;
    // Twelve values per driver, in this order. The identity-card values are the same texts the
    // fuel records below bind as their driver.
    const QString insertDriver =
        insertInto(Table::Drivers,
                   {D::Name, D::Sex, D::BirthDate, D::YearsDriving, D::LicenceNumber, D::PermittedClasses,
                    D::LicenceValidity, D::LicenceIssued, D::Telephone, D::Address, D::IdentityCard, D::Description});
    run(q, insertDriver,
        {QStringLiteral("张伟"), QStringLiteral("男"), QStringLiteral("1982-05-14 00:00:00"), QStringLiteral("15年"),
         QStringLiteral("110101198205140031"), QStringLiteral("A1"), QStringLiteral("6年"),
         QStringLiteral("2008-06-01 00:00:00"), QStringLiteral("13800138000"), QStringLiteral("北京市朝阳区建国路88号"),
         QStringLiteral("110101198205140031"), QStringLiteral("安全驾驶十年无事故")});
    run(q, insertDriver,
        {QStringLiteral("李娜"), QStringLiteral("女"), QStringLiteral("1990-09-03 00:00:00"), QStringLiteral("8年"),
         QStringLiteral("310104199009030528"), QStringLiteral("B2"), QStringLiteral("10年"),
         QStringLiteral("2015-10-20 00:00:00"), QStringLiteral("13900139000"),
         QStringLiteral("上海市徐汇区漕溪北路12号"), QStringLiteral("310104199009030528"), QString()});
    const QStringList stations{QStringLiteral("中石化一站"), QStringLiteral("中石油城东站"),
                               QStringLiteral("壳牌北环站"), QStringLiteral("中海油高速服务区"),
                               QStringLiteral("中化南门站")};
    // The order of this list matters, because the fuel loop picks a station by index with next().
    for (const QString &s : stations)
        run(q, insertInto(Table::Stations, {Column::Station::Name}), {s});

    // Litres per 100 km × 10 for each vehicle: what it burns decides what it is filled with.
    struct Vehicle {
        const char *plate;
        const char *fuel;
        qint64 km;
        int per100x10;
        int everyDays;
    };
    // per100x10 of 85 means 8.5 litres per 100 km. km is the odometer reading a year back.
    // everyDays is the usual gap between fills.
    const Vehicle vehicles[] = {{"京A12345", "93＃汽油", 48210, 85, 7},
                                {"京B67890", "柴油", 152300, 265, 4},
                                {"沪C24680", "97＃汽油", 30650, 190, 6}};
    // A fixed seed and a linear congruential step make the year repeat exactly for a given today.
    // Every call to next advances the shared seed, so adding, removing or reordering any draw
    // changes every value drawn after it. next(n) takes the upper bits modulo n, giving 0 to n-1.
    quint32 seed = 20240601;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % quint32(n));
    };
    // Records go in day by day, as an office would enter them.
    struct Pending {
        QDate day;
        int v;
    };
    QList<Pending> days;
    // Vehicle v starts 365 - v days back. Each gap is everyDays - 1 + next(4): for the sedan, 6 to
    // 9 days. The loop stops once past today, so the last fill falls on or before today.
    for (int v = 0; v < 3; ++v)
        for (QDate d = today.addDays(-365 + v); d <= today; d = d.addDays(vehicles[v].everyDays - 1 + next(4)))
            days.push_back({d, v});
    // The sort is stable, so entries on the same day keep vehicle order. The random draws below
    // are then used in one fixed order.
    std::stable_sort(days.begin(), days.end(), [](const Pending &a, const Pending &b) { return a.day < b.day; });
    qint64 km[3] = {vehicles[0].km, vehicles[1].km, vehicles[2].km};
    // owed carries the fuel not yet put back across fills. A partial fill leaves a remainder that
    // a later full fill covers.
    qint64 owed[3] = {0, 0, 0}; // litres × 100 burnt since the tank was last filled up
    namespace F = Column::Fuel;
    const QString insertRecord =
        insertInto(Table::FuelRecords, {F::Plate, F::Date, F::Odometer, F::StoredDistance, F::FuelType, F::UnitPrice,
                                        F::Litres, F::Amount, F::FullMark, F::Station, F::Notes, F::DriverId});
    // Each vehicle's regular driver; the other takes every fifth fill of the sedan, and every
    // seventh of the bus names nobody. Counted, not drawn, so the fleet's numbers stay as they were.
    const QString zhang = QStringLiteral("110101198205140031"), li = QStringLiteral("310104199009030528");
    // Counting fills per vehicle, rather than drawing with next(), leaves the seed sequence and
    // every other value untouched.
    int fills[3] = {0, 0, 0};
    auto driverOf = [&](int v) -> QVariant {
        const int n = ++fills[v];
        if (v == 0)
            return n % 5 == 0 ? li : zhang;
        if (v == 1)
            return li;
        // A null QVariant of QString type binds as SQL NULL, so that record names no driver.
        return n % 7 == 0 ? QVariant(QMetaType::fromType<QString>()) : QVariant(zhang);
    };
    for (const Pending &p : days) {
        const Vehicle &v = vehicles[p.v];
        // Between 260 and 519 km since the previous fill; the lorry (index 1) drives 150 km more.
        const qint64 driven = 260 + next(260) + (p.v == 1 ? 150 : 0);
        km[p.v] += driven;
        // Worked example: 400 km at 85 with a factor of 100 gives 400 × 85 × 100 / 1000 = 3400,
        // that is 34.00 litres. The factor runs from 92 to 108.
        owed[p.v] += driven * v.per100x10 * (92 + next(17)) / 1000; // ± 8 %
        // 85 draws in 100 fill the tank. A full fill takes everything owed and resets owed to
        // zero. A partial fill takes 40 to 69 percent and carries the rest over.
        const bool full = next(100) >= 15;
        const qint64 litres = full ? owed[p.v] : owed[p.v] * (40 + next(30)) / 100; // × 100
        owed[p.v] -= litres;
        // Worked example: the bus in July gives 760 + (7 % 6) × 8 + 60 = 828, that is 8.28 per
        // litre. The lorry's diesel starts from 720 instead.
        const qint64 price = (p.v == 1 ? 720 : 760) + (p.day.month() % 6) * 8 + (p.v == 2 ? 60 : 0); // × 100
        // Rounds to the nearest hundredth: 3400 at 828 gives (2815200 + 50) / 100 = 28152, that is
        // 281.52.
        const qint64 money = (litres * price + 50) / 100;                                            // × 100
        const QString date = p.day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 22:20:58");
        // Price, litres and amount are multiplied by another 100 here, and the odometer by 10000,
        // so each reaches the row in ten-thousandths. The stored distance is always 0.
        run(q, insertRecord,
            {QString::fromUtf8(v.plate), date, qint64(km[p.v] * 10000), 0, QString::fromUtf8(v.fuel),
             qint64(price * 100), qint64(litres * 100), qint64(money * 100),
             full ? QStringLiteral("是") : QStringLiteral("否"), stations[next(stations.size())],
             next(10) == 0 ? QStringLiteral("高速途中加油") : QString(), driverOf(p.v)});
    }
}

// The tables, the administrator and the demonstration fleet, inside the caller's transaction.
void fill(QSqlDatabase &db, const QString &adminName, const QString &storedPassword, bool demo, QDate today)
{
    // The tables come first so the inserts have somewhere to go. Everything here runs inside the
    // caller's transaction, so nothing is committed from this function.
    createSchema(db);
    QSqlQuery q(db);
    // The administrator row goes in before the demonstration data. A failure anywhere in the demo
    // therefore rolls back this row too.
    run(q, insertInto(Table::Users, {Column::User::Name, Column::User::Password, Column::User::Level}),
        {adminName, storedPassword, 0});
    if (demo)
        fillDemo(db, today);
}

void fillFile(const QString &file, const QString &adminName, const QString &storedPassword, bool demo, QDate today)
{
    // A fixed connection name. The inner scope destroys the handle before removeDatabase runs
    // below, because Qt expects no copy of a connection's handle to remain when the connection is
    // removed.
    const QString connection = QStringLiteral("velmora-mkdb");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(file);
        try {
            // A failed open and a failed begin both fall to the outer catch, which closes and
            // removes the connection.
            if (!db.open() || !db.transaction())
                throw AppError(databaseFailure(db.lastError().text()));
            try {
                fill(db, adminName, storedPassword, demo, today);
            } catch (...) {
                // Undoes whatever the fill wrote, then rethrows to the outer handler for cleanup.
                db.rollback();
                throw;
            }
            if (!db.commit())
                throw AppError(databaseFailure(db.lastError().text()));
        } catch (...) {
            db.close();
            // Drops this handle before removeDatabase, for the same reason the scope exists on the
            // success path.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connection);
            throw;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

} // namespace

void makeDatabase(const QString &path, const QString &adminName, const QString &storedPassword, bool demo, QDate today)
{
    const QFileInfo target(path);
    // isSymLink catches a link whose target is missing, for which exists() is false. Either case
    // refuses before anything is created.
    if (target.exists() || target.isSymLink())
        throw AppError(QStringLiteral("数据库文件 %1 已经存在，未做任何改动；要重新制作，请先把它移走").arg(path));
    // mkpath also succeeds when the folder is already there, so only a real failure to create it
    // stops here.
    if (!QDir().mkpath(target.absolutePath()))
        throw AppError(QStringLiteral("无法建立文件夹 %1，数据库未制作；请检查权限").arg(target.absolutePath()));

    // Made under a name no other file has, then given its name only if that is still free: a file
    // that appears meanwhile (another run's, the user's) is never replaced, nor any other touched.
    FileOutcome outcome;
    // An empty path means no temporary file was made; outcome then carries the reason for the
    // message.
    const QString part = SafeFile::createTemporaryBeside(target.absoluteFilePath(), 0644, outcome);
    if (part.isEmpty())
        throw AppError(QStringLiteral("无法写入数据库文件 %1，数据库未制作：%2").arg(path, outcome.reason()));
    try {
        // On any failure the half-filled temporary file is deleted, so nothing partial is left
        // beside the target.
        fillFile(part, adminName, storedPassword, demo, today);
    } catch (...) {
        QFile::remove(part);
        throw;
    }
    // If a file took the target name meanwhile, the Exists problem gives the same message as the
    // check at the start. Every failure removes the temporary file first.
    outcome = SafeFile::publishNew(part, target.absoluteFilePath());
    if (!outcome.ok()) {
        QFile::remove(part);
        if (outcome.problem == FileProblem::Exists)
            throw AppError(QStringLiteral("数据库文件 %1 已经存在，未做任何改动；要重新制作，请先把它移走").arg(path));
        throw AppError(QStringLiteral("无法写入数据库文件 %1，数据库未制作：%2").arg(path, outcome.reason()));
    }
}

namespace {

// Refuses a server database that already holds any of the tables: nothing of it is changed.
void refuseTablesPresent(Connection &c)
{
    QStringList marks;
    QVariantList names;
    // One placeholder per table name. The names are bound as values rather than pasted into the
    // SQL.
    for (const TableDef &table : allTables()) {
        marks << QStringLiteral("?");
        names << QString::fromLatin1(table.name);
    }
    // current_schema() limits the search to the schema this connection works in. Sorting keeps the
    // listed names in a stable order for the message.
    QSqlQuery present = c.exec(QLatin1String("SELECT table_name FROM information_schema.tables WHERE table_schema = "
                                             "current_schema() AND table_name IN (")
                                   + marks.join(u',') + QLatin1String(") ORDER BY table_name"),
                               names);
    QStringList found;
    while (Connection::next(present))
        found << present.value(0).toString();
    // Releases the result set before the connection runs its next statement or the error is
    // thrown.
    present.finish();
    if (!found.isEmpty())
        throw AppError(
            QStringLiteral("数据库 %1 中已经有本程序的数据表（%2），未做任何改动；要重新制作，请换一个空的数据库")
                .arg(c.path(), found.join(QStringLiteral("、"))));
}

} // namespace

void makeServerDatabase(const DatabaseSettings &server, const QString &adminName, const QString &storedPassword,
                        bool demo, QDate today)
{
    // The check and the whole fill share one transaction, and commit is reached only after both
    // succeed. Tables found, or any exception, leave the commit unreached.
    Connection c{Database(server)};
    Transaction t(c);
    refuseTablesPresent(c);
    QSqlDatabase db = c.handle();
    fill(db, adminName, storedPassword, demo, today);
    t.commit();
}

QList<DatabaseCopy::TableRows> copyIntoServerDatabase(const QString &file, const DatabaseSettings &server,
                                                      const DatabaseCopy::Progress &progress)
{
    // The file is checked before any server connection opens, so a bad file never touches the
    // server.
    if (const QString problem = Backups::problemWith(file); !problem.isEmpty())
        throw AppError(QStringLiteral("未复制数据：") + problem);
    Connection c{Database(server)};
    Transaction t(c);
    refuseTablesPresent(c);
    QSqlDatabase db = c.handle();
    // The tables are created inside the same transaction, before any rows are copied into them.
    createSchema(db);
    QList<DatabaseCopy::TableRows> counts;
    try {
        counts = DatabaseCopy::copyFile(file, db, progress);
    } catch (const AppError &e) {
        throw AppError(QStringLiteral("未复制数据，数据库 %1 未做任何改动：").arg(c.path()) + e.message());
    }
    t.commit();
    return counts;
}
