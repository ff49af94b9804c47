// SPDX-License-Identifier: MIT
// The copy goes through SQLite's online backup, never a copy of the file's bytes: a file copied
// while another connection writes can hold half of a transaction.
#include "core/backups.h"

#include "core/columns.h"
#include "core/error.h"
#include "core/safefile.h"
#include "core/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <unistd.h>

namespace Backups {

namespace {

// The quoted parts are literal text and the rest is a date pattern, so the same form both writes
// names and parses them back; a name that does not fit the form yields an invalid date in takenAt.
const QString NameForm = QStringLiteral("'syslib-'yyyy-MM-dd-HHmmss'.mdb'");

// An SQLite connection closed however the function using it ends.
class Handle {
public:
    // The flags are passed as given with no SQLITE_OPEN_CREATE, so a file that is not already
    // there fails to open instead of being made; the busy timeout lets a statement retry for up to
    // 3000 ms while another connection holds a lock.
    Handle(const QString &path, int flags)
    {
        m_status = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
        if (m_db)
            sqlite3_busy_timeout(m_db, 3000);
    }
    // Runs on every exit path, exceptions included, and sqlite3_close accepts a null handle when
    // the open could not allocate one.
    ~Handle() { sqlite3_close(m_db); }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    sqlite3 *get() const { return m_db; }
    bool ok() const { return m_status == SQLITE_OK; }
    // sqlite3_open_v2 leaves the handle null only when it could not allocate memory, which is why
    // that case gets its own words.
    QString error() const { return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory"); }

private:
    sqlite3 *m_db = nullptr;
    // Starts as an error so that ok() is false unless the open in the constructor reported
    // success.
    int m_status = SQLITE_ERROR;
};

// The first column of each row of `sql`; nothing when the statement fails, with the engine's words.
std::optional<QStringList> column(sqlite3 *db, const QByteArray &sql, QString &why)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK) {
        why = QString::fromUtf8(sqlite3_errmsg(db));
        return std::nullopt;
    }
    QStringList values;
    int rc;
    // Each row's first column is read as UTF-8 text until stepping stops.
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        values << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    if (rc != SQLITE_DONE)
        why = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(statement);
    // Only a full run to SQLITE_DONE counts; rows gathered before an error are dropped, and `why`
    // then holds the engine's message.
    return rc == SQLITE_DONE ? std::optional(values) : std::nullopt;
}

} // namespace

QString fileNameFor(const QDateTime &taken)
{
    return taken.toString(NameForm);
}

QString freePathIn(const QString &folder, const QDateTime &now)
{
    QString path = QDir(folder).filePath(fileNameFor(now));
    // Steps one second at a time past names already taken, e.g. 20:05:12 and 20:05:13 both present
    // gives 20:05:14, so the result is always a path that did not exist when checked.
    for (int second = 1; QFileInfo::exists(path); ++second)
        path = QDir(folder).filePath(fileNameFor(now.addSecs(second)));
    return path;
}

std::optional<QDateTime> takenAt(const QString &fileName)
{
    const QDateTime taken = QDateTime::fromString(fileName, NameForm);
    if (!taken.isValid())
        return std::nullopt;
    return taken;
}

QStringList toDelete(const QStringList &fileNames, QDate today, int keepDays, int keepMonths)
{
    // The newest backup of each day, and of each month, by name (names sort as taken).
    QMap<QDate, QString> newestOfDay;
    QMap<QDate, QString> newestOfMonth; // keyed by the month's first day
    QStringList backups;
    for (const QString &name : fileNames) {
        const auto taken = takenAt(name);
        if (!taken)
            continue;
        backups << name;
        const QDate day = taken->date();
        QString &ofDay = newestOfDay[day];
        // A default QString sorts before any name, and same-day names sort by their time, so the
        // larger name is the later backup.
        ofDay = std::max(ofDay, name);
        QString &ofMonth = newestOfMonth[QDate(day.year(), day.month(), 1)];
        ofMonth = std::max(ofMonth, name);
    }
    QSet<QString> kept;
    int days = 0;
    // Walks the day map backwards from its latest day, taking one file per day until keepDays days
    // are kept; with keepDays 0 nothing is kept by day.
    for (auto it = newestOfDay.cend(); it != newestOfDay.cbegin() && days < keepDays; ++days)
        kept.insert(*--it);
    const QDate lastMonth(today.year(), today.month(), 1);
    // For today 2026-12-13 and keepMonths 12 this spans 2026-01-01 to 2026-12-01, so December and
    // the eleven months before it each keep their newest backup.
    const QDate firstMonth = lastMonth.addMonths(-(keepMonths - 1));
    for (auto it = newestOfMonth.cbegin(); it != newestOfMonth.cend(); ++it)
        if (it.key() >= firstMonth && it.key() <= lastMonth)
            kept.insert(*it);
    QStringList doomed;
    for (const QString &name : backups)
        if (!kept.contains(name))
            doomed << name;
    return doomed;
}

void copyDatabase(const QString &database, const QString &target, const Progress &progress, Target existing)
{
    if (!SafeFile::checkReadable(database).ok())
        throw AppError(QStringLiteral("无法读取数据库文件 %1，未做备份").arg(database));
    const Handle source(database, SQLITE_OPEN_READONLY);
    if (!source.ok())
        throw AppError(QStringLiteral("无法打开数据库文件 %1，未做备份（%2）").arg(database, source.error()));

    FileOutcome outcome;
    // The temporary file is created beside the target so that the final rename stays within one
    // file system.
    const QString part = SafeFile::createTemporaryBeside(target, 0644, outcome);
    if (part.isEmpty())
        throw AppError(QStringLiteral("无法写入备份文件 %1：%2").arg(target, outcome.reason()));
    // Every failure after the temporary exists goes through here, so the partial file is removed
    // before the exception leaves.
    auto fail = [&](const QString &why) {
        QFile::remove(part);
        throw AppError(QStringLiteral("数据库备份失败，未写入 %1（%2）").arg(target, why));
    };
    {
        const Handle copy(part, SQLITE_OPEN_READWRITE);
        if (!copy.ok())
            fail(copy.error());
        sqlite3_backup *backup = sqlite3_backup_init(copy.get(), "main", source.get(), "main");
        if (!backup)
            fail(copy.error());
        int rc;
        bool stopped = false;
        do {
            // Copies 1024 pages per step; between steps the source's lock is released, so other
            // connections can read and write while the copy goes on.
            rc = sqlite3_backup_step(backup, 1024);
            // Progress is reported as pages done out of pages in all, after each step, so the
            // first report already counts the first step's pages.
            if (progress
                && !progress(sqlite3_backup_pagecount(backup) - sqlite3_backup_remaining(backup),
                             sqlite3_backup_pagecount(backup))) {
                stopped = true;
                break;
            }
            // A writer holds the lock for a moment: wait for it rather than give up.
            if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
                QThread::msleep(20);
        } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
        // Called on every path out of the loop so that the backup's resources and locks are
        // released before the checks that may throw.
        sqlite3_backup_finish(backup);
        if (stopped)
            fail(QStringLiteral("已取消"));
        if (rc != SQLITE_DONE)
            fail(QString::fromUtf8(sqlite3_errstr(rc)));
    }
    // On the disk before it takes its name: a crash never leaves a half-written backup behind it.
    {
        QFile written(part);
        // The file is reopened only to get a descriptor to fsync; the SQLite connection that wrote
        // it is already closed.
        if (!written.open(QIODevice::ReadWrite) || ::fsync(written.handle()) != 0)
            fail(written.errorString());
    }
    if (existing == Target::Replace) {
        // rename replaces an existing target in one step, so readers see either the old file or
        // the whole copy.
        if (::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0)
            fail(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    // Without Replace the copy must not overwrite; an existing target is reported as Exists and
    // gets its own message.
    outcome = SafeFile::publishNew(part, target);
    if (!outcome.ok()) {
        QFile::remove(part);
        if (outcome.problem == FileProblem::Exists)
            throw AppError(QStringLiteral("备份文件 %1 已经存在，未覆盖它").arg(target));
        throw AppError(QStringLiteral("无法写入备份文件 %1：%2").arg(target, outcome.reason()));
    }
}

QString problemWith(const QString &path)
{
    const FileOutcome readable = SafeFile::checkReadable(path);
    if (!readable.ok())
        return QStringLiteral("无法读取文件 %1：%2").arg(path, readable.reason());
    const Handle db(path, SQLITE_OPEN_READONLY);
    // Filled from the handle first so that a failed open has the engine's reason to show.
    QString why = db.error();
    if (!db.ok())
        return QStringLiteral("文件 %1 无法作为数据库打开（%2）").arg(path, why);
    const auto check = column(db.get(), "PRAGMA integrity_check", why);
    if (!check)
        return QStringLiteral("文件 %1 不是本程序的数据库，或已损坏（%2）").arg(path, why);
    // A sound file gives a single row reading "ok"; otherwise every row describes a problem and
    // all of them are joined into the message.
    if (check->value(0) != QLatin1String("ok"))
        return QStringLiteral("文件 %1 已损坏，未通过完整性检查（%2）").arg(path, check->join(u'；'));
    const auto version = column(db.get(), "PRAGMA user_version", why);
    // A failed read of the version counts as version 0.
    const qint64 schema = version ? version->value(0).toLongLong() : 0;
    if (schema > SchemaVersion)
        return QStringLiteral("文件 %1 的结构版本是 %2，是较新版本的程序建立的，本程序只认识到版本 %3")
            .arg(path)
            .arg(schema)
            .arg(SchemaVersion);
    for (const TableDef &table : allTables()) {
        const auto columns =
            column(db.get(), "SELECT name FROM pragma_table_info('" + QByteArray(table.name) + "')", why);
        if (!columns || columns->isEmpty())
            return QStringLiteral("文件 %1 不是本程序的数据库：没有数据表“%2”").arg(path, QLatin1String(table.name));
        // A missing column only counts when the file's version is at least the column's `since`;
        // e.g. a column added in version 3 may be absent from a version 2 file.
        for (const ColumnDef &c : table.columns)
            if (!columns->contains(QLatin1String(c.name), Qt::CaseInsensitive)
                && schema >= c.since) // a later version's column is added when the file is opened
                return QStringLiteral("文件 %1 不是本程序的数据库：数据表“%2”缺少字段“%3”")
                    .arg(path, QLatin1String(table.name), QLatin1String(c.name));
    }
    return {};
}

Daily takeDaily(const QString &database, const QString &folder, int keepDays, const QDateTime &now,
                const Progress &progress)
{
    // Uses copyDatabase with its default Target::New, so an existing file of that name is never
    // overwritten.
    return takeDaily([&](const QString &target, const Progress &p) { copyDatabase(database, target, p); }, folder,
                     keepDays, now, progress);
}

Daily takeDaily(const Copier &copy, const QString &folder, int keepDays, const QDateTime &now, const Progress &progress)
{
    Daily daily;
    if (!QDir().mkpath(folder))
        throw AppError(QStringLiteral("无法建立备份文件夹 %1").arg(folder));
    const QStringList present = QDir(folder).entryList(QDir::Files);
    // Any file whose name parses to now's date counts as the day's backup, whatever its time.
    const bool doneToday = std::any_of(present.cbegin(), present.cend(), [&](const QString &name) {
        const auto taken = takenAt(name);
        return taken && taken->date() == now.date();
    });
    QStringList names = present;
    if (!doneToday) {
        daily.written = QDir(folder).filePath(fileNameFor(now));
        copy(daily.written, progress);
        // The new name joins the list so that toDelete weighs it with the others and never deletes
        // it as if it were absent.
        names << fileNameFor(now);
    }
    for (const QString &name : toDelete(names, now.date(), keepDays))
        if (QFile::remove(QDir(folder).filePath(name)))
            daily.deleted << name;
    return daily;
}

QString restore(const QString &backup, const QString &database, const QString &folder, const QDateTime &now)
{
    if (const QString problem = problemWith(backup); !problem.isEmpty())
        throw AppError(QStringLiteral("未恢复数据库：") + problem);
    if (SafeFile::sameFile(backup, database))
        throw AppError(QStringLiteral("未恢复数据库：%1 就是正在使用的数据库文件").arg(backup));
    if (!QDir().mkpath(folder))
        throw AppError(QStringLiteral("未恢复数据库：无法建立备份文件夹 %1").arg(folder));
    // The database as it is now goes to the backups first, under a name no other backup has.
    const QString kept = freePathIn(folder, now);
    // Takes the copy of the current database before anything changes; if it throws, the database
    // has not been touched.
    copyDatabase(database, kept);
    // The backup is copied beside the database, checked again there, then renamed over it: the
    // database is either wholly the old one or wholly the backup.
    FileOutcome outcome;
    const QString part = SafeFile::createTemporaryBeside(database, 0644, outcome);
    if (part.isEmpty())
        throw AppError(QStringLiteral("未恢复数据库：无法写入 %1 所在的文件夹：%2").arg(database, outcome.reason()));
    // Only the unused name is kept: copyDatabase makes its own temporary and publishes under this
    // name, which must then not exist.
    QFile::remove(part);
    copyDatabase(backup, part);
    // The copy is checked again in its new place, since it is the file that will actually become
    // the database.
    if (const QString problem = problemWith(part); !problem.isEmpty()) {
        QFile::remove(part);
        throw AppError(QStringLiteral("未恢复数据库：") + problem);
    }
    if (::rename(QFile::encodeName(part).constData(), QFile::encodeName(database).constData()) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(part);
        throw AppError(QStringLiteral("未恢复数据库：无法替换 %1（%2）").arg(database, why));
    }
    return kept;
}

} // namespace Backups
