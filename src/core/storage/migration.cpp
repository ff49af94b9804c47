// SPDX-License-Identifier: MIT
// A database of an older layout brought up to date when a connection opens it, one version's
// columns after the other. It belongs to the connection (database.h), kept apart from the table
// definitions so that those need no connection.
#include "core/storage/backups.h"
#include "core/base/columns.h"
#include "core/storage/database.h"
#include "core/base/error.h"
#include "core/storage/schema.h"

#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <mutex>
#include <optional>

namespace {

QString newerVersion(const QString &where, qint64 version)
{
    return QStringLiteral("数据库 %1 的结构版本是 %2，比本程序认识的版本 %3 新，是较新版本的程序建立或升级的；"
                          "为免损坏数据，没有打开它。请使用较新版本的程序。")
        .arg(where)
        .arg(version)
        .arg(SchemaVersion);
}

void run(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw AppError(databaseFailure(q.lastError().text()));
}

QVariant valueOf(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw AppError(databaseFailure(q.lastError().text()));
    return q.next() ? q.value(0) : QVariant();
}

// Databases this process could not migrate: it is not tried again with every operation.
std::mutex notMigratedLock;
QSet<QString> notMigrated;

bool triedBefore(const QString &key)
{
    const std::lock_guard lock(notMigratedLock);
    return notMigrated.contains(key);
}

void rememberFailure(const QString &key)
{
    const std::lock_guard lock(notMigratedLock);
    notMigrated.insert(key);
}

// A column a later version added that the database lacks, or a whole table (no column).
struct MissingColumn {
    const TableDef *table;
    const ColumnDef *column;

    int since() const { return column ? column->since : table->since; }
};

// The columns of later versions each table lacks; none when the fuel records' table itself is
// missing (not a database of this program's, which the stores report).
std::optional<QList<MissingColumn>> missingColumns(QSqlDatabase &db, bool server)
{
    QList<MissingColumn> missing;
    for (const TableDef &t : allTables()) {
        QSqlQuery q(db);
        const QString sql =
            server
                ? QLatin1String("SELECT attname FROM pg_attribute WHERE attrelid = to_regclass('")
                      + QLatin1String(t.name) + QLatin1String("') AND attnum > 0 AND NOT attisdropped")
                : QLatin1String("SELECT name FROM pragma_table_info('") + QLatin1String(t.name) + QLatin1String("')");
        if (!q.exec(sql))
            throw AppError(databaseFailure(q.lastError().text()));
        QStringList present;
        while (q.next())
            present << q.value(0).toString();
        if (present.isEmpty()) {
            if (qstrcmp(t.name, Table::FuelRecords) == 0)
                return std::nullopt;
            if (t.since > 1)
                missing.append({&t, nullptr});
            continue;
        }
        for (const ColumnDef &c : t.columns)
            if (c.since > 1 && !present.contains(QLatin1String(c.name), Qt::CaseInsensitive))
                missing.append({&t, &c});
    }
    return missing;
}

// What the stores may use of a database left as it is: the newest version whose columns are all
// there, and before RightsVersion while its users are still to get their rights.
int versionAsItIs(const QList<MissingColumn> &missing, qint64 stored)
{
    int version = SchemaVersion;
    for (const MissingColumn &m : missing)
        version = std::min(version, m.since() - 1);
    if (stored < RightsVersion)
        version = std::min(version, RightsVersion - 1);
    return version;
}

// Whether a database marked `stored` with these columns missing needs a step of migration.
bool needsMigration(const QList<MissingColumn> &missing, qint64 stored)
{
    return !missing.isEmpty() || stored < RightsVersion;
}

// The steps from one version to the next, in order: 1 to 2 adds the missed fill-up, 2 to 3 the
// driver of a record and the vehicle's norm, 3 to 4 the tank, the review marks and the index of
// prices, and gives the ordinary users the rights that came to mean something, 4 to 5 the due days
// and the table of their earlier values. Each column only
// when it is missing; on a file the listing's covering index is made anew with the fuel records'
// columns. `stored`: the version marked when the write began.
void migrate(QSqlDatabase &db, bool server, qint64 stored)
{
    const QList<MissingColumn> missing = missingColumns(db, server).value_or(QList<MissingColumn>());
    bool fuelRecordsChanged = false;
    for (int version = 2; version <= SchemaVersion; ++version)
        for (const MissingColumn &m : missing) {
            if (!m.column || m.column->since != version)
                continue;
            run(db, QLatin1String("ALTER TABLE ") + quotedName(m.table->name) + QLatin1String(" ADD COLUMN ")
                        + columnSql(*m.column, server));
            fuelRecordsChanged |= qstrcmp(m.table->name, Table::FuelRecords) == 0;
        }
    if (fuelRecordsChanged && !server)
        recreateIndex(db, Index::VehicleRecords, false);
    addLaterTablesAndIndexes(db, server, [&missing](const char *table) {
        return std::none_of(missing.begin(), missing.end(), [table](const MissingColumn &m) {
            return !m.column && qstrcmp(m.table->name, table) == 0;
        });
    });
    if (stored < RightsVersion)
        grantRightsOfOlderLayout(db);
    markVersion(db, server);
}

void migrateFile(QSqlDatabase &db, const QString &path, int found)
{
    // The write lock first: the copy then holds exactly what is migrated, and a second program
    // migrating the same file waits here and finds it done.
    run(db, QStringLiteral("BEGIN IMMEDIATE"));
    try {
        if (const qint64 stored = valueOf(db, QStringLiteral("PRAGMA user_version")).toLongLong();
            stored < SchemaVersion) {
            Backups::copyDatabase(path, path + QStringLiteral(".bak-v%1").arg(found), {}, Backups::Target::Replace);
            migrate(db, false, stored);
        }
        run(db, QStringLiteral("COMMIT"));
    } catch (...) {
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

int prepareFile(Connection &c)
{
    QSqlDatabase db = c.handle();
    const qint64 version = valueOf(db, QStringLiteral("PRAGMA user_version")).toLongLong();
    if (version > SchemaVersion)
        throw AppError(newerVersion(c.path(), version));
    if (version == SchemaVersion)
        return SchemaVersion;
    const int found = int(std::max<qint64>(version, 1));
    const std::optional<QList<MissingColumn>> missing = missingColumns(db, false);
    if (!missing || !needsMigration(*missing, version))
        return SchemaVersion;
    if (triedBefore(c.path()))
        return versionAsItIs(*missing, version);
    try {
        migrateFile(db, c.path(), found);
        return SchemaVersion;
    } catch (const AppError &e) {
        // A busy file may well be migrated with the next operation; anything else is not retried.
        if (!e.message().contains(QLatin1String("lock"), Qt::CaseInsensitive))
            rememberFailure(c.path());
        return versionAsItIs(*missing, version);
    }
}

qint64 serverVersion(QSqlDatabase &db)
{
    if (!valueOf(db, QLatin1String("SELECT to_regclass('") + QLatin1String(ServerVersionTable)
                         + QLatin1String("') IS NOT NULL"))
             .toBool())
        return 1;
    return valueOf(db, QLatin1String("SELECT max(version) FROM ") + QLatin1String(ServerVersionTable)).toLongLong();
}

int prepareServer(Connection &c)
{
    const QString key = c.path();
    QSqlDatabase db = c.handle();
    const qint64 version = serverVersion(db);
    if (version > SchemaVersion)
        throw AppError(newerVersion(key, version));
    if (version == SchemaVersion)
        return SchemaVersion;
    const std::optional<QList<MissingColumn>> missing = missingColumns(db, true);
    if (!missing || !needsMigration(*missing, version))
        return SchemaVersion;
    if (triedBefore(key))
        return versionAsItIs(*missing, version);
    // A lock on the tables that change orders the workstations that start at once: the later ones
    // find the version marked and do nothing again.
    try {
        run(db, QStringLiteral("BEGIN"));
        try {
            run(db, QLatin1String("LOCK TABLE ") + quotedName(Table::Vehicles) + u',' + quotedName(Table::FuelRecords)
                        + u',' + quotedName(Table::Users) + QLatin1String(" IN ACCESS EXCLUSIVE MODE"));
            if (const qint64 stored = serverVersion(db); stored < SchemaVersion)
                migrate(db, true, stored);
            run(db, QStringLiteral("COMMIT"));
        } catch (...) {
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            throw;
        }
    } catch (const AppError &) {
        rememberFailure(key); // a workstation's user may lack the right to change tables
        return versionAsItIs(*missing, version);
    }
    return SchemaVersion;
}

} // namespace

int prepareSchema(Connection &connection)
{
    return connection.onServer() ? prepareServer(connection) : prepareFile(connection);
}

void refuseOlderLayout(const Connection &connection, const QString &what)
{
    throw AppError(QStringLiteral("数据库 %1 还是旧的结构，无法保存“%2”；请让有权限的用户用本程序打开一次"
                                  "（会自动升级），或请系统管理员检查该数据库文件是否可写")
                       .arg(connection.path(), what));
}
