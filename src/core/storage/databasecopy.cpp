// SPDX-License-Identifier: MIT
// Rows are read with a forward-only query (the server streams them one at a time) and written a
// few hundred per prepared INSERT: a million fuel records are not a million round trips.
#include "core/storage/databasecopy.h"

#include "core/storage/backups.h"
#include "core/base/columns.h"
#include "core/base/error.h"
#include "core/base/safefile.h"
#include "core/storage/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

#include <atomic>
#include <limits>
#include <optional>
#include <unistd.h>

namespace DatabaseCopy {

namespace {

std::atomic<int> connectionSerial{0};

// Bound values per statement stay well under SQLite's limit (32766) and the server's (65535).
constexpr int MaxValuesPerStatement = 12000;
constexpr int MaxRowsPerStatement = 500;
// Photos are large: a statement carries at most about this many bytes of values.
constexpr qint64 MaxBytesPerStatement = 8 << 20;

bool onServer(const QSqlDatabase &db)
{
    return db.driverName() == QLatin1String("QPSQL");
}

QString failure(const QSqlError &error)
{
    return databaseFailure(error.text().trimmed());
}

const QString SavePoint = QStringLiteral("velmora_copy");

// The server takes nothing more in a transaction after a failed statement: the copy's part of it
// is given up at once, so the prepared statements can still be freed; the caller's rollback then
// ends the rest.
[[noreturn]] void failWriting(const QSqlDatabase &target, const QString &message)
{
    if (onServer(target))
        QSqlQuery(target).exec(QLatin1String("ROLLBACK TO SAVEPOINT ") + SavePoint);
    throw AppError(message);
}

QString cancelled()
{
    return QStringLiteral("已取消复制");
}

// A SQLite database file opened read-only, inside one read transaction: every table is read as
// of one moment.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const QString &path) : m_name(QStringLiteral("velmora-copy-%1").arg(++connectionSerial))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(QLatin1String("file:") + QString::fromLatin1(QUrl::toPercentEncoding(path, "/"))
                           + QLatin1String("?mode=ro"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=3000"));
        if (!db.open() || !QSqlQuery(db).exec(QStringLiteral("PRAGMA cell_size_check = ON")) || !db.transaction()) {
            const QString error = db.lastError().text();
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            throw AppError(databaseFailure(QStringLiteral("%1: %2").arg(error, path)));
        }
    }
    ~ReadOnlyFile()
    {
        {
            QSqlDatabase db = handle();
            db.rollback();
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    ReadOnlyFile(const ReadOnlyFile &) = delete;
    ReadOnlyFile &operator=(const ReadOnlyFile &) = delete;
    QSqlDatabase handle() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
};

// What one table's copy takes: the columns both sides have, in the table's order, and its rows.
struct TablePlan {
    const TableDef *table;
    QList<const ColumnDef *> columns;
    qint64 rows = 0;
};

qint64 rowsOf(const QSqlDatabase &db, const TableDef &table)
{
    QSqlQuery count(db);
    if (!count.exec(QLatin1String("SELECT COUNT(*) FROM ") + quotedName(table.name)))
        throw AppError(failure(count.lastError()));
    if (!Connection::next(count))
        throw AppError(failure(count.lastError()));
    return count.value(0).toLongLong();
}

TablePlan planFor(const TableDef &table, const QSqlDatabase &source, const QSqlDatabase &target)
{
    const QString name = QLatin1String(table.name);
    const QSqlRecord from = source.record(name), to = target.record(name);
    // A table of a later layout that one side lacks: nothing to copy when the other has no rows.
    if (table.since > 1 && from.isEmpty())
        return {&table, {}, 0};
    if (table.since > 1 && to.isEmpty() && rowsOf(source, table) == 0)
        return {&table, {}, 0};
    if (from.isEmpty())
        throw AppError(QStringLiteral("要复制的数据库中没有数据表“%1”").arg(name));
    if (to.isEmpty())
        throw AppError(QStringLiteral("目标数据库中没有数据表“%1”").arg(name));
    TablePlan plan{&table, {}, 0};
    for (const ColumnDef &c : table.columns)
        if (from.indexOf(QLatin1String(c.name)) >= 0 && to.indexOf(QLatin1String(c.name)) >= 0)
            plan.columns << &c;
    if (plan.columns.isEmpty() || plan.columns.first()->kind != ColumnKind::AutoNumber)
        throw AppError(QStringLiteral("要复制的数据库中，数据表“%1”缺少字段“%2”").arg(name, QLatin1String(Column::Id)));
    plan.rows = rowsOf(source, table);
    return plan;
}

// A stored value as the user would recognise it in a message.
QString describe(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString: {
        const QString text = value.toString();
        return QStringLiteral("文字“%1”").arg(text.size() > 20 ? text.left(20) + QStringLiteral("…") : text);
    }
    case QMetaType::Double:
        return QStringLiteral("小数 %1").arg(value.toDouble());
    case QMetaType::QByteArray:
        return QStringLiteral("二进制数据（%1 字节）").arg(value.toByteArray().size());
    default:
        return value.isNull() ? QStringLiteral("空值") : QStringLiteral("数值 %1").arg(value.toString());
    }
}

[[noreturn]] void refuse(const TableDef &table, const QVariant &id, const ColumnDef &column, const QVariant &value,
                         const char *holds)
{
    throw AppError(QStringLiteral("数据表“%1”中 ID 为 %2 的记录，字段“%3”存放的是%4，服务器上这个字段只能存放%5")
                       .arg(QLatin1String(table.name), id.isNull() ? QStringLiteral("（空）") : id.toString(),
                            QLatin1String(column.name), describe(value), QString::fromUtf8(holds)));
}

std::optional<qint64> wholeNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
        return value.toLongLong();
    case QMetaType::ULongLong:
        if (value.toULongLong() <= quint64(std::numeric_limits<qint64>::max()))
            return value.toLongLong();
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// Qt's drivers bind an empty byte array or text with no data behind it as NULL; SQLite hands an
// empty BLOB over as just that. An empty value stays an empty value.
QVariant keptEmpty(const QVariant &value)
{
    if (value.isNull())
        return value;
    if (value.typeId() == QMetaType::QByteArray && static_cast<const QByteArray *>(value.constData())->isNull())
        return QByteArray("");
    if (value.typeId() == QMetaType::QString && static_cast<const QString *>(value.constData())->isNull())
        return QStringLiteral("");
    return value;
}

// A value read from a SQLite file, as the server's column of that kind takes it unchanged. A
// SQLite column may hold any type whatever it was declared; what the server's type cannot hold
// as it is (text or a fraction in a number, bytes in a text) stops the copy.
QVariant forServer(const QVariant &value, const TableDef &table, const QVariant &id, const ColumnDef &column)
{
    switch (column.kind) {
    case ColumnKind::AutoNumber:
    case ColumnKind::Integer:
    case ColumnKind::Decimal:
        if (value.isNull() && column.kind != ColumnKind::AutoNumber)
            return value;
        if (const auto n = wholeNumber(value))
            return *n;
        refuse(table, id, column, value, "整数");
    case ColumnKind::Text:
    case ColumnKind::LongText:
    case ColumnKind::Date:
    case ColumnKind::DateTime:
        if (value.isNull())
            return value;
        if (value.typeId() == QMetaType::QString) {
            if (value.toString().contains(QChar(0)))
                refuse(table, id, column, value, "不含空字符（\\0）的文字");
            return keptEmpty(value);
        }
        // A number in a text column reads on the server as the text SQLite shows for it.
        if (const auto n = wholeNumber(value))
            return QString::number(*n);
        if (value.typeId() == QMetaType::Double)
            return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        refuse(table, id, column, value, "文字");
    case ColumnKind::Bytes:
        if (value.isNull() || value.typeId() == QMetaType::QByteArray)
            return keptEmpty(value);
        refuse(table, id, column, value, "二进制数据");
    }
    return value;
}

// A value read from the server, for a SQLite file: its types hold whatever the server's columns do.
QVariant forFile(const QVariant &value)
{
    if (value.typeId() == QMetaType::ULongLong && !value.isNull())
        if (const auto n = wholeNumber(value))
            return *n;
    return keptEmpty(value);
}

qint64 sizeOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString *>(value.constData())->size() * 2;
    case QMetaType::QByteArray:
        return static_cast<const QByteArray *>(value.constData())->size();
    default:
        return 8;
    }
}

// Writes one table's rows into `target`, a batch of rows per statement.
class TableWriter {
public:
    TableWriter(const QSqlDatabase &target, const TablePlan &plan) : m_target(target), m_plan(plan)
    {
        const int columns = int(plan.columns.size());
        m_rowsPerStatement = std::max(1, std::min(MaxRowsPerStatement, MaxValuesPerStatement / columns));
        QStringList names, marks;
        for (const ColumnDef *c : plan.columns) {
            names << quotedName(c->name);
            marks << QStringLiteral("?");
        }
        m_head = QLatin1String("INSERT INTO ") + quotedName(plan.table->name) + QLatin1String(" (") + names.join(u',')
                 + QLatin1String(") VALUES ");
        m_row = u'(' + marks.join(u',') + u')';
        m_values.reserve(m_rowsPerStatement * columns);
    }

    void add(const QVariant &value)
    {
        m_bytes += sizeOf(value);
        m_values << value;
    }
    // After a row's values: whether the batch is full and should be written.
    bool rowDone()
    {
        ++m_rows;
        return m_rows >= m_rowsPerStatement || m_bytes >= MaxBytesPerStatement;
    }
    // Writes the pending rows; how many.
    int flush()
    {
        if (m_rows == 0)
            return 0;
        QSqlQuery &q = statementFor(m_rows);
        for (qsizetype i = 0; i < m_values.size(); ++i)
            q.bindValue(int(i), m_values[i]);
        if (!q.exec())
            failWriting(m_target,
                        QStringLiteral("写入数据表“%1”时出错（ID 为 %2 至 %3 的记录）：%4")
                            .arg(QLatin1String(m_plan.table->name), m_values.first().toString(),
                                 m_values[(m_rows - 1) * m_plan.columns.size()].toString(), failure(q.lastError())));
        const int written = m_rows;
        m_values.clear();
        m_rows = 0;
        m_bytes = 0;
        return written;
    }

private:
    // The full batch's statement is kept for the whole table; a shorter batch (the last one, or
    // one of large photos) gets its own.
    QSqlQuery &statementFor(int rows)
    {
        if (rows == m_rowsPerStatement && m_full)
            return *m_full;
        if (rows != m_rowsPerStatement && m_short && m_shortRows == rows)
            return *m_short;
        QString sql = m_head;
        sql.reserve(m_head.size() + rows * (m_row.size() + 1));
        for (int r = 0; r < rows; ++r) {
            if (r)
                sql += u',';
            sql += m_row;
        }
        std::optional<QSqlQuery> &slot = rows == m_rowsPerStatement ? m_full : m_short;
        slot.emplace(m_target);
        if (!slot->prepare(sql))
            failWriting(m_target, QStringLiteral("写入数据表“%1”时出错：%2")
                                      .arg(QLatin1String(m_plan.table->name), failure(slot->lastError())));
        if (rows != m_rowsPerStatement)
            m_shortRows = rows;
        return *slot;
    }

    QSqlDatabase m_target;
    const TablePlan &m_plan;
    int m_rowsPerStatement = 1;
    QString m_head, m_row;
    QVariantList m_values;
    int m_rows = 0;
    qint64 m_bytes = 0;
    std::optional<QSqlQuery> m_full, m_short;
    int m_shortRows = 0;
};

qint64 copyTable(const QSqlDatabase &source, const QSqlDatabase &target, const TablePlan &plan, qint64 &done,
                 qint64 total, const Progress &progress)
{
    const bool toServer = onServer(target);
    QStringList names;
    for (const ColumnDef *c : plan.columns)
        names << quotedName(c->name);
    QSqlQuery read(source);
    read.setForwardOnly(true);
    if (!read.exec(QLatin1String("SELECT ") + names.join(u',') + QLatin1String(" FROM ") + quotedName(plan.table->name)
                   + QLatin1String(" ORDER BY ") + quotedName(Column::Id)))
        throw AppError(failure(read.lastError()));
    TableWriter writer(target, plan);
    const int columns = int(plan.columns.size());
    qint64 copied = 0;
    auto written = [&](int rows) {
        copied += rows;
        done += rows;
        if (rows && progress && !progress(done, total))
            throw AppError(cancelled());
    };
    while (Connection::next(read)) {
        const QVariant id = read.value(0);
        for (int i = 0; i < columns; ++i) {
            const QVariant value = read.value(i);
            writer.add(toServer ? forServer(value, *plan.table, id, *plan.columns[i]) : forFile(value));
        }
        if (writer.rowDone())
            written(writer.flush());
    }
    written(writer.flush());
    return copied;
}

// Each identity continues past the highest ID copied, so the next new row gets a fresh one.
void continueIdentities(const QSqlDatabase &target)
{
    for (const TableDef &table : allTables()) {
        const QString id = quotedName(Column::Id);
        QSqlQuery q(target);
        if (!q.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), GREATEST(COALESCE(MAX(%3), 0), "
                                   "0) + 1, false) FROM %1")
                        .arg(quotedName(table.name), QLatin1String(Column::Id), id)))
            failWriting(target, failure(q.lastError()));
    }
}

void syncToDisk(const QString &path)
{
    QFile written(path);
    if (!written.open(QIODevice::ReadWrite) || ::fsync(written.handle()) != 0)
        throw AppError(QStringLiteral("无法把 %1 写入磁盘：%2").arg(path, written.errorString()));
}

// A SQLite connection to a file being made, closed however the filling ends.
class NewFile {
public:
    explicit NewFile(const QString &path) : m_name(QStringLiteral("velmora-copy-%1").arg(++connectionSerial))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        if (!db.open())
            throw AppError(databaseFailure(db.lastError().text()));
    }
    ~NewFile()
    {
        {
            QSqlDatabase db = handle();
            db.rollback();
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;
    QSqlDatabase handle() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
};

// The layout the rows come in. A server's connection has brought its database up to date, or
// the rows are read as they are.
qint64 layoutOf(const QSqlDatabase &source)
{
    if (onServer(source))
        return SchemaVersion;
    QSqlQuery q(source);
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
        throw AppError(failure(q.lastError()));
    return std::max<qint64>(q.value(0).toLongLong(), 1);
}

} // namespace

QList<TableRows> copyRows(const QSqlDatabase &source, const QSqlDatabase &target, const Progress &progress)
{
    QList<TablePlan> plans;
    qint64 total = 0;
    for (const TableDef &table : allTables()) {
        plans << planFor(table, source, target);
        total += plans.last().rows;
    }
    if (progress && !progress(0, total))
        throw AppError(cancelled());
    if (onServer(target))
        if (QSqlQuery mark(target); !mark.exec(QLatin1String("SAVEPOINT ") + SavePoint))
            throw AppError(failure(mark.lastError()));
    QList<TableRows> counts;
    qint64 done = 0;
    // The first layout's tables always; a later one when it held rows.
    for (const TablePlan &plan : plans) {
        if (plan.columns.isEmpty())
            continue;
        const qint64 rows = copyTable(source, target, plan, done, total, progress);
        if (rows > 0 || plan.table->since == 1)
            counts << TableRows{QLatin1String(plan.table->name), rows};
    }
    if (onServer(target))
        continueIdentities(target);
    // Rows of an older layout come up to date as the database they came from would.
    if (layoutOf(source) < RightsVersion) {
        QSqlDatabase written = target;
        grantRightsOfOlderLayout(written);
    }
    return counts;
}

QList<TableRows> copyFile(const QString &file, const QSqlDatabase &target, const Progress &progress)
{
    const ReadOnlyFile source(file);
    return copyRows(source.handle(), target, progress);
}

QList<TableRows> writeFile(const QSqlDatabase &source, const QString &file, const Progress &progress)
{
    const QFileInfo target(file);
    const QString exists = QStringLiteral("文件 %1 已经存在，未覆盖它").arg(file);
    if (target.exists() || target.isSymLink())
        throw AppError(exists);
    Backups::removeLeftovers(target.absolutePath());
    FileOutcome outcome;
    const QString part = SafeFile::createTemporaryBeside(target.absoluteFilePath(), 0644, outcome);
    if (part.isEmpty())
        throw AppError(QStringLiteral("无法写入文件 %1：%2").arg(file, outcome.reason()));
    QList<TableRows> counts;
    try {
        {
            const NewFile copy(part);
            QSqlDatabase db = copy.handle();
            // The file is synced as a whole before it gets its name; a crash meanwhile leaves
            // only the temporary behind.
            QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous = OFF"));
            if (!db.transaction())
                throw AppError(failure(db.lastError()));
            createSchema(db);
            counts = copyRows(source, db, progress);
            if (!db.commit())
                throw AppError(failure(db.lastError()));
        }
        syncToDisk(part);
    } catch (...) {
        Backups::removeCopy(part);
        throw;
    }
    outcome = SafeFile::publishNew(part, target.absoluteFilePath());
    if (!outcome.ok()) {
        QFile::remove(part);
        throw AppError(outcome.problem == FileProblem::Exists
                           ? exists
                           : QStringLiteral("无法写入文件 %1：%2").arg(file, outcome.reason()));
    }
    return counts;
}

QList<TableRows> writeFileFrom(const QString &from, const QString &file, const Progress &progress)
{
    const ReadOnlyFile source(from);
    return writeFile(source.handle(), file, progress);
}

QList<TableRows> backUp(const Database &database, const QString &file, const Progress &progress)
{
    try {
        Connection c(database);
        Transaction t(c);
        // Every table as of one moment, while other workstations go on writing.
        if (c.onServer())
            c.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY"));
        const QList<TableRows> counts = writeFile(c.handle(), file, progress);
        t.commit();
        return counts;
    } catch (const AppError &e) {
        throw AppError(QStringLiteral("未做备份：") + e.message());
    }
}

QString restore(const QString &file, const Database &database, const QString &folder, const QDateTime &now,
                const Progress &progress)
{
    try {
        if (const QString problem = Backups::problemWith(file); !problem.isEmpty())
            throw AppError(problem);
        if (!QDir().mkpath(folder))
            throw AppError(QStringLiteral("无法建立备份文件夹 %1").arg(folder));
        Connection c(database);
        Transaction t(c);
        // No other workstation reads or writes while the rows are swapped: it waits, then sees
        // the file's rows.
        QStringList tables;
        for (const TableDef &table : allTables())
            tables << quotedName(table.name);
        if (c.onServer())
            c.exec(QLatin1String("LOCK TABLE ") + tables.join(QLatin1String(", "))
                   + QLatin1String(" IN ACCESS EXCLUSIVE MODE"));
        // The rows as they are go to the backups first, under a name no other backup has.
        const QString kept = Backups::freePathIn(folder, now, Backups::Taken::BeforeRestore);
        writeFile(c.handle(), kept);
        for (const TableDef &table : allTables())
            c.exec(QLatin1String("DELETE FROM ") + quotedName(table.name));
        copyFile(file, c.handle(), progress);
        t.commit();
        return kept;
    } catch (const AppError &e) {
        throw AppError(QStringLiteral("未恢复数据库：") + e.message());
    }
}

} // namespace DatabaseCopy
