// SPDX-License-Identifier: MIT
// The copy goes through SQLite's online backup, never a copy of the file's bytes: a file copied
// while another connection writes can hold half of a transaction.
#include "core/storage/backups.h"

#include "core/base/columns.h"
#include "core/storage/database.h"
#include "core/storage/databasecopy.h"
#include "core/base/error.h"
#include "core/base/safefile.h"
#include "core/storage/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Backups {

namespace {

const QString NameForm = QStringLiteral("'syslib-'yyyy-MM-dd-HHmmss'.mdb'");
const QString BeforeRestoreForm = QStringLiteral("'syslib-'yyyy-MM-dd-HHmmss'-恢复前.mdb'");

// Files older than this were left by another run of the program.
const QDateTime processStarted = QDateTime::currentDateTime();

// Waits for a lock by asking again every millisecond, not after the engine's growing pauses: a
// program writing batch after batch would otherwise take the lock back each time first. `most`
// is how many times.
int askEveryMillisecond(void *most, int tries)
{
    return tries < int(reinterpret_cast<quintptr>(most)) && ::usleep(1000) == 0 ? 1 : 0;
}

// An SQLite connection closed however the function using it ends.
class Handle {
public:
    Handle(const QString &path, int flags)
    {
        m_status = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
        if (m_db) {
            sqlite3_busy_handler(m_db, askEveryMillisecond, reinterpret_cast<void *>(3000));
            // A damaged page is an error, never a short answer.
            sqlite3_exec(m_db, "PRAGMA cell_size_check = ON", nullptr, nullptr, nullptr);
        }
    }
    ~Handle() { sqlite3_close(m_db); }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    sqlite3 *get() const { return m_db; }
    bool ok() const { return m_status == SQLITE_OK; }
    QString error() const { return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory"); }

private:
    sqlite3 *m_db = nullptr;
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
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        values << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    if (rc != SQLITE_DONE)
        why = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE ? std::optional(values) : std::nullopt;
}

// The first column of the first row of `sql`, or empty.
QString firstValue(sqlite3 *db, const QByteArray &sql, QString &why)
{
    const auto values = column(db, sql, why);
    return values ? values->value(0) : QString();
}

// A file no one may write is left alone by the superuser too.
bool writable(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0) {
        errno = EACCES;
        return false;
    }
    return ::access(name.constData(), W_OK) == 0;
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Whether some process holds a lock on the file: a copy still being written.
bool lockedByAnyone(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    const bool locked = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return locked;
}

const char *const JournalSuffixes[] = {"-journal", "-wal", "-shm"};

} // namespace

QString fileNameFor(const QDateTime &taken, Taken kind)
{
    return taken.toString(kind == Taken::BeforeRestore ? BeforeRestoreForm : NameForm);
}

QString freePathIn(const QString &folder, const QDateTime &now, Taken kind)
{
    QString path = QDir(folder).filePath(fileNameFor(now, kind));
    for (int second = 1; QFileInfo::exists(path); ++second)
        path = QDir(folder).filePath(fileNameFor(now.addSecs(second), kind));
    return path;
}

std::optional<QDateTime> takenAt(const QString &fileName)
{
    QDateTime taken = QDateTime::fromString(fileName, NameForm);
    if (!taken.isValid())
        taken = QDateTime::fromString(fileName, BeforeRestoreForm);
    if (!taken.isValid())
        return std::nullopt;
    return taken;
}

bool takenBeforeRestore(const QString &fileName)
{
    return QDateTime::fromString(fileName, BeforeRestoreForm).isValid();
}

void removeCopy(const QString &path)
{
    QFile::remove(path);
    for (const char *suffix : JournalSuffixes)
        QFile::remove(path + QLatin1String(suffix));
}

void removeLeftovers(const QString &folder)
{
    static const QRegularExpression partial(QStringLiteral("^\\.velmora-[A-Za-z0-9]{6}(-journal|-wal|-shm)?$"));
    const QDir dir(folder);
    const QFileInfoList found =
        dir.entryInfoList({QStringLiteral(".velmora-*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &file : found) {
        const auto match = partial.match(file.fileName());
        if (!match.hasMatch() || file.isSymLink() || file.lastModified() >= processStarted)
            continue;
        const QString copy = file.fileName().chopped(match.capturedLength(1));
        if (lockedByAnyone(dir.filePath(copy)))
            continue;
        QFile::remove(file.filePath());
    }
}

QStringList toDelete(const QStringList &fileNames, QDate today, int keepDays, int keepMonths)
{
    struct Copy {
        QString name;
        QDate day;
        bool beforeRestore;
    };
    QList<Copy> counted;
    QDate newestBefore; // the last day's copy before today's: the day the rotation last ran
    for (const QString &name : fileNames) {
        const auto taken = takenAt(name);
        if (!taken || taken->date() > today)
            continue;
        counted.append({name, taken->date(), takenBeforeRestore(name)});
        if (!counted.last().beforeRestore && taken->date() < today)
            newestBefore = std::max(newestBefore, taken->date());
    }
    // A clock moved ahead counts from where the copies end: the right clock, a day later, keeps
    // at least as much.
    const QDate counting = newestBefore.isValid() && newestBefore.daysTo(today) > 1 ? newestBefore : today;

    // The newest backup of each day, and of each month, by name (names sort as taken).
    QMap<QDate, QString> newestOfDay;
    QMap<QDate, QString> newestOfMonth; // keyed by the month's first day
    for (const Copy &copy : counted) {
        if (copy.beforeRestore)
            continue;
        QString &ofDay = newestOfDay[copy.day];
        ofDay = std::max(ofDay, copy.name);
        QString &ofMonth = newestOfMonth[QDate(copy.day.year(), copy.day.month(), 1)];
        ofMonth = std::max(ofMonth, copy.name);
    }
    QSet<QString> kept;
    if (newestOfDay.contains(today))
        kept.insert(newestOfDay.value(today));
    int days = 0;
    for (auto it = newestOfDay.upperBound(counting); it != newestOfDay.cbegin() && days < keepDays; ++days)
        kept.insert(*--it);
    const QDate lastMonth(today.year(), today.month(), 1);
    const QDate firstMonth = QDate(counting.year(), counting.month(), 1).addMonths(-(keepMonths - 1));
    for (auto it = newestOfMonth.cbegin(); it != newestOfMonth.cend(); ++it)
        if (it.key() >= firstMonth && it.key() <= lastMonth)
            kept.insert(*it);
    // The database as it was before a restore may hold the work the restore undid.
    const QDate firstDay = counting.addDays(-(keepDays - 1));
    QStringList doomed;
    for (const Copy &copy : counted)
        if (!kept.contains(copy.name) && !(copy.beforeRestore && copy.day >= firstDay))
            doomed << copy.name;
    return doomed;
}

void copyDatabase(const QString &database, const QString &target, const Progress &progress, Target existing)
{
    if (!SafeFile::checkReadable(database).ok())
        throw AppError(QStringLiteral("无法读取数据库文件 %1，未做备份").arg(database));
    removeLeftovers(QFileInfo(target).absolutePath());
    removeLeftovers(QFileInfo(database).absolutePath()); // a killed restore's new database
    // Opened for writing when it may be: a hot journal a crash left is rolled back first, which a
    // read-only connection cannot do.
    const Handle source(database, writable(database) ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY);
    if (!source.ok())
        throw AppError(QStringLiteral("无法打开数据库文件 %1，未做备份（%2）").arg(database, source.error()));

    FileOutcome outcome;
    const QString part = SafeFile::createTemporaryBeside(target, 0644, outcome);
    if (part.isEmpty())
        throw AppError(QStringLiteral("无法写入备份文件 %1：%2").arg(target, outcome.reason()));
    auto fail = [&](const QString &why) {
        removeCopy(part);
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
            rc = sqlite3_backup_step(backup, 1024);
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
        sqlite3_backup_finish(backup);
        if (stopped)
            fail(QStringLiteral("已取消"));
        if (rc != SQLITE_DONE)
            fail(QString::fromUtf8(sqlite3_errstr(rc)));
    }
    // On the disk before it takes its name: a crash never leaves a half-written backup behind it.
    {
        QFile written(part);
        if (!written.open(QIODevice::ReadWrite) || ::fsync(written.handle()) != 0)
            fail(written.errorString());
    }
    if (existing == Target::Replace) {
        if (::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0)
            fail(systemError());
        return;
    }
    outcome = SafeFile::publishNew(part, target);
    if (!outcome.ok()) {
        removeCopy(part);
        if (outcome.problem == FileProblem::Exists)
            throw AppError(QStringLiteral("备份文件 %1 已经存在，未覆盖它").arg(target));
        throw AppError(QStringLiteral("无法写入备份文件 %1：%2").arg(target, outcome.reason()));
    }
}

namespace {

// The photo above MaxPhotoBytes that comes first, named so the user can find it; empty when none.
// The length of a stored photo is read without its bytes.
QString oversizedPhoto(sqlite3 *db, const QString &path)
{
    struct Photos {
        const char *table, *key, *owner;
    };
    const Photos photos[] = {{Table::VehiclePhotos, Column::Photo::VehicleKey, "车牌号为“%2”的车辆"},
                             {Table::DriverPhotos, Column::Photo::DriverKey, "身份证号码为“%2”的驾驶员"}};
    for (const Photos &p : photos) {
        sqlite3_stmt *statement = nullptr;
        const QByteArray sql = QByteArray("SELECT \"") + p.key + "\", length(\"" + Column::Photo::Picture
                               + "\") FROM \"" + p.table + "\" WHERE length(\"" + Column::Photo::Picture
                               + "\") > ? ORDER BY \"ID\" LIMIT 1";
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
            continue; // the checks after this one name what is wrong with the file
        sqlite3_bind_int64(statement, 1, MaxPhotoBytes);
        QString found;
        if (sqlite3_step(statement) == SQLITE_ROW)
            found =
                QStringLiteral("文件 %1 中%2的照片有 %3 MB，超过了照片的上限 %4 MB；请先在原来的程序中换一张较小的照片")
                    .arg(path,
                         QString::fromUtf8(p.owner).arg(
                             QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)))),
                         QString::number(double(sqlite3_column_int64(statement, 1)) / (1 << 20), 'f', 1))
                    .arg(MaxPhotoBytes >> 20);
        sqlite3_finalize(statement);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

// What the program cannot read in `db`: a table that is missing or no table, a column that is
// missing. Every column of the first layout is looked for by name whatever version the file
// claims; later ones only when it claims their version (an older file gets them on opening).
QString missingPart(sqlite3 *db, const QString &path, qint64 version)
{
    QString why;
    for (const TableDef &table : allTables()) {
        const QString kind = firstValue(
            db, "SELECT type FROM sqlite_master WHERE name = '" + QByteArray(table.name) + "' COLLATE NOCASE", why);
        const auto columns = column(db, "SELECT name FROM pragma_table_info('" + QByteArray(table.name) + "')", why);
        if (table.since > 1 && table.since > version && kind.isEmpty() && columns)
            continue; // a later layout's table, which opening it adds
        if (kind != QLatin1String("table") || !columns || columns->isEmpty())
            return QStringLiteral("文件 %1 不是本程序的数据库：没有数据表“%2”").arg(path, QLatin1String(table.name));
        for (const ColumnDef &c : table.columns)
            if ((c.since == 1 || c.since <= version) && !columns->contains(QLatin1String(c.name), Qt::CaseInsensitive))
                return QStringLiteral("文件 %1 不是本程序的数据库：数据表“%2”缺少字段“%3”")
                    .arg(path, QLatin1String(table.name), QLatin1String(c.name));
    }
    return {};
}

} // namespace

QString problemWith(const QString &path)
{
    const FileOutcome readable = SafeFile::checkReadable(path);
    if (!readable.ok())
        return QStringLiteral("无法读取文件 %1：%2").arg(path, readable.reason());
    const Handle db(path, SQLITE_OPEN_READONLY);
    QString why = db.error();
    if (!db.ok())
        return QStringLiteral("文件 %1 无法作为数据库打开（%2）").arg(path, why);
    if (const QString photo = oversizedPhoto(db.get(), path); !photo.isEmpty())
        return photo;
    const auto check = column(db.get(), "PRAGMA integrity_check", why);
    if (!check)
        return QStringLiteral("文件 %1 不是本程序的数据库，或已损坏（%2）").arg(path, why);
    if (check->value(0) != QLatin1String("ok"))
        return QStringLiteral("文件 %1 已损坏，未通过完整性检查（%2）").arg(path, check->join(u'；'));
    const auto version = column(db.get(), "PRAGMA user_version", why);
    const qint64 schema = version ? version->value(0).toLongLong() : 0;
    if (schema > SchemaVersion)
        return QStringLiteral("文件 %1 的结构版本是 %2，是较新版本的程序建立的，本程序只认识到版本 %3")
            .arg(path)
            .arg(schema)
            .arg(SchemaVersion);
    if (const QString missing = missingPart(db.get(), path, schema); !missing.isEmpty())
        return missing;
    const QString administrators = firstValue(
        db.get(), "SELECT COUNT(*) FROM \"" + QByteArray(Table::Users) + "\" WHERE \"" + Column::User::Level + "\" = 0",
        why);
    if (administrators.toLongLong() < 1)
        return QStringLiteral("文件 %1 中没有系统管理员，用它将无人能登录和管理系统").arg(path);
    return {};
}

Daily takeDaily(const QString &database, const QString &folder, int keepDays, const QDateTime &now,
                const Progress &progress)
{
    return takeDaily([&](const QString &target, const Progress &p) { copyDatabase(database, target, p); }, folder,
                     keepDays, now, progress);
}

Daily takeDaily(const Copier &copy, const QString &folder, int keepDays, const QDateTime &now, const Progress &progress)
{
    Daily daily;
    if (!QDir().mkpath(folder))
        throw AppError(QStringLiteral("无法建立备份文件夹 %1").arg(folder));
    removeLeftovers(folder);
    const QStringList present = QDir(folder).entryList(QDir::Files);
    const bool doneToday = std::any_of(present.cbegin(), present.cend(), [&](const QString &name) {
        const auto taken = takenAt(name);
        return taken && taken->date() == now.date() && !takenBeforeRestore(name);
    });
    QStringList names = present;
    if (!doneToday) {
        daily.written = QDir(folder).filePath(fileNameFor(now));
        copy(daily.written, progress);
        names << fileNameFor(now);
    }
    for (const QString &name : toDelete(names, now.date(), keepDays))
        if (QFile::remove(QDir(folder).filePath(name)))
            daily.deleted << name;
    return daily;
}

namespace {

[[noreturn]] void refuseRestore(const QString &why)
{
    throw AppError(QStringLiteral("未恢复数据库：") + why);
}

// Why the program cannot read the database at `path`, with the engine's words; empty when it can.
// Opened for writing: a hot journal is rolled back before anything is read. A busy database is
// reported as such, never taken for a damaged one.
QString unreadable(const QString &path)
{
    const Handle db(path, SQLITE_OPEN_READWRITE);
    QString why = db.error();
    if (db.ok()) {
        const auto check = column(db.get(), "PRAGMA quick_check", why);
        if (check && check->value(0) == QLatin1String("ok"))
            why.clear();
        else if (check)
            why = check->size() > 1 ? check->first() + QStringLiteral("……") : check->first(); // may be a hundred
        if (why.isEmpty())
            for (const TableDef &table : allTables()) {
                // A later layout's table is not there before the file is first opened by this version.
                if (table.since > 1
                    && firstValue(db.get(), "SELECT type FROM sqlite_master WHERE name = '" + QByteArray(table.name) + '\'',
                                  why)
                           .isEmpty())
                    continue;
                if (!why.isEmpty()
                    || !column(db.get(), "SELECT \"ID\" FROM \"" + QByteArray(table.name) + "\" LIMIT 0", why))
                    break;
            }
    }
    const int code = db.get() ? sqlite3_errcode(db.get()) & 0xff : SQLITE_OK;
    if (!why.isEmpty() && (code == SQLITE_BUSY || code == SQLITE_LOCKED))
        refuseRestore(databaseFailure(why));
    return why;
}

QString quotedSqlName(const QString &name)
{
    QString quoted = name;
    return u'"' + quoted.replace(u'"', QLatin1String("\"\"")) + u'"';
}

void run(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw AppError(databaseFailure(q.lastError().text()));
}

// The live database, opened for one restore.
class LiveDatabase {
public:
    explicit LiveDatabase(const QString &path) : m_name(QStringLiteral("velmora-restore-%1").arg(quintptr(this)))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(QLatin1String("file:") + QString::fromLatin1(QUrl::toPercentEncoding(path, "/"))
                           + QLatin1String("?mode=rw"));
        // Another program's write ends within moments; the restore waits for it.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=10000"));
        if (!db.open() || !QSqlQuery(db).exec(QStringLiteral("PRAGMA cell_size_check = ON"))) {
            const QString error = db.lastError().text();
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            refuseRestore(databaseFailure(error));
        }
        // The swap waits longer than a write: a few seconds of a busy log are no reason to give up.
        if (const QVariant h = db.driver()->handle(); h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
            if (auto *handle = *static_cast<sqlite3 *const *>(h.data()))
                sqlite3_busy_handler(handle, askEveryMillisecond, reinterpret_cast<void *>(10000));
    }
    ~LiveDatabase()
    {
        {
            QSqlDatabase db = handle();
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    LiveDatabase(const LiveDatabase &) = delete;
    LiveDatabase &operator=(const LiveDatabase &) = delete;
    QSqlDatabase handle() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
};

// Triggers, views and indexes of whatever origin, and the program's tables: what a restore makes
// anew. Tables of other programs stay.
void dropProgramObjects(QSqlDatabase &db)
{
    QStringList drops;
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT type, name FROM sqlite_master WHERE type IN ('trigger', 'view') "
                                   "OR (type = 'index' AND sql IS NOT NULL) ORDER BY type = 'index'")))
            throw AppError(databaseFailure(q.lastError().text()));
        while (q.next())
            drops << QLatin1String("DROP ") + q.value(0).toString().toUpper() + QLatin1String(" IF EXISTS ")
                         + quotedSqlName(q.value(1).toString());
        if (q.lastError().isValid())
            throw AppError(databaseFailure(q.lastError().text()));
    }
    for (const TableDef &table : allTables())
        drops << QLatin1String("DROP TABLE IF EXISTS ") + quotedName(table.name);
    for (const QString &drop : drops)
        run(db, drop);
}

// The rows swapped inside the database under its exclusive lock: other programs wait, then see
// the backup's rows; whatever they wrote before is in `kept`.
void replaceRows(const QString &backup, const QString &database, const QString &kept)
{
    const LiveDatabase live(database);
    QSqlDatabase db = live.handle();
    run(db, QStringLiteral("BEGIN EXCLUSIVE"));
    bool keptWritten = false;
    try {
        DatabaseCopy::writeFile(db, kept);
        keptWritten = true;
        dropProgramObjects(db);
        createSchema(db);
        DatabaseCopy::copyFile(backup, db);
        run(db, QStringLiteral("COMMIT"));
    } catch (const AppError &e) {
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        if (keptWritten)
            removeCopy(kept); // the database is as it was: nothing to keep
        refuseRestore(e.message());
    }
}

// Moves the file with its journals; false (nothing moved) when the file itself cannot be.
bool moveWithJournals(const QString &from, const QString &to)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return false;
    for (const char *suffix : JournalSuffixes)
        if (QFileInfo::exists(from + QLatin1String(suffix)))
            ::rename(QFile::encodeName(from + QLatin1String(suffix)).constData(),
                     QFile::encodeName(to + QLatin1String(suffix)).constData());
    return true;
}

// A new database file from the backup's rows in the place of the one at `database`, which is
// moved aside as it is (when there is one): `aside`.
void rebuild(const QString &backup, const QString &database, const QString &aside)
{
    FileOutcome outcome;
    const QString part = SafeFile::createTemporaryBeside(database, 0644, outcome);
    if (part.isEmpty())
        refuseRestore(QStringLiteral("无法写入 %1 所在的文件夹：%2").arg(database, outcome.reason()));
    QFile::remove(part);
    try {
        DatabaseCopy::writeFileFrom(backup, part);
    } catch (const AppError &e) {
        removeCopy(part);
        refuseRestore(e.message());
    }
    if (!aside.isEmpty() && !moveWithJournals(database, aside)) {
        const QString why = systemError();
        removeCopy(part);
        refuseRestore(QStringLiteral("无法把无法读取的数据库 %1 移到 %2（%3）").arg(database, aside, why));
    }
    // The old database's journals went with it, or, with no database, go aside now: nothing of
    // another file is replayed into this one.
    if (aside.isEmpty())
        for (const char *suffix : JournalSuffixes)
            if (const QString journal = database + QLatin1String(suffix); QFileInfo::exists(journal))
                ::rename(QFile::encodeName(journal).constData(),
                         QFile::encodeName(database + QStringLiteral(".orphan") + QLatin1String(suffix)).constData());
    outcome = SafeFile::publishNew(part, database);
    if (!outcome.ok()) {
        removeCopy(part);
        if (!aside.isEmpty())
            moveWithJournals(aside, database);
        refuseRestore(QStringLiteral("无法写入 %1：%2").arg(database, outcome.reason()));
    }
}

} // namespace

Restored restore(const QString &backup, const QString &database, const QString &folder, const QDateTime &now)
{
    if (const QString problem = problemWith(backup); !problem.isEmpty())
        refuseRestore(problem);
    if (SafeFile::sameFile(backup, database))
        refuseRestore(QStringLiteral("%1 就是正在使用的数据库文件").arg(backup));
    if (!QDir().mkpath(folder))
        refuseRestore(QStringLiteral("无法建立备份文件夹 %1").arg(folder));
    const QFileInfo current(database);
    removeLeftovers(folder);
    removeLeftovers(current.absolutePath());
    const bool exists = current.exists() || current.isSymLink();
    // As exports refuse a file the user may not write: a restore neither changes nor replaces it.
    if (exists && !writable(database))
        refuseRestore(QStringLiteral("数据库文件 %1 不允许写入（%2），没有改动它；请检查它的写入权限")
                          .arg(database, systemError()));
    if (!exists && !QDir().mkpath(current.absolutePath()))
        refuseRestore(QStringLiteral("无法建立数据库所在的文件夹 %1").arg(current.absolutePath()));
    if (!writable(current.absolutePath()))
        refuseRestore(QStringLiteral("数据库所在的文件夹 %1 不允许写入（%2），没有改动数据库；请检查它的写入权限")
                          .arg(current.absolutePath(), systemError()));
    Restored done;
    if (exists) {
        done.why = unreadable(database);
        if (done.why.isEmpty()) {
            done.kept = freePathIn(folder, now, Taken::BeforeRestore);
            replaceRows(backup, database, done.kept);
            return done;
        }
        done.damaged = database + now.toString(QStringLiteral("'.damaged-'yyyyMMdd-HHmmss"));
        for (int n = 2; QFileInfo::exists(done.damaged) || QFileInfo(done.damaged).isSymLink(); ++n)
            done.damaged =
                database + now.toString(QStringLiteral("'.damaged-'yyyyMMdd-HHmmss")) + QStringLiteral("-%1").arg(n);
    }
    rebuild(backup, database, done.damaged);
    return done;
}

} // namespace Backups
