// Connections over SQLite through Qt SQL: one per operation, values always bound, errors while
// stepping rows raised like any other.
#include "database.h"

#include "mylib.h"
#include "schema.h"
#include "textforms.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>
#include <atomic>

namespace {

// Each Connection registers with Qt SQL under "velmora-N". The counter is atomic, so connections
// made at once on different threads get different names.
std::atomic<int> connectionSerial{0};

QString sqliteUri(const QString &path)
{
    // The path is percent-encoded except for '/', so characters such as '?' or '#' stay part of
    // the file name. mode=rw opens an existing file for reading and writing and never creates one.
    return QLatin1String("file:") + QString::fromLatin1(QUrl::toPercentEncoding(path, "/"))
           + QLatin1String("?mode=rw");
}

// The Chinese sentence for a statement that failed because the file lacks a table or a column
// the program reads; empty when that is not the cause.
QString missingPartMessage(const QSqlDatabase &db, const char *table, const QString &sql)
{
    // An empty record means the file has no such table at all. A table the schema does not define
    // can be diagnosed no further.
    const TableDef *def = findTable(QLatin1String(table));
    const QSqlRecord present = db.record(QLatin1String(table));
    if (present.isEmpty())
        return QStringLiteral("数据库中没有数据表“%1”").arg(QLatin1String(table));
    if (!def)
        return {};
    // Only a schema column that the file lacks and the SQL names as a whole word (in any letter
    // case) is blamed; the first such column found is reported.
    for (const ColumnDef &c : def->columns) {
        const QString name = QLatin1String(c.name);
        if (present.indexOf(name) >= 0)
            continue;
        const QRegularExpression word(QLatin1String("\\b") + name + QLatin1String("\\b"),
                                      QRegularExpression::CaseInsensitiveOption);
        if (sql.contains(word))
            return QStringLiteral("数据表“%1”缺少字段“%2”").arg(QLatin1String(table), name);
    }
    return {};
}

} // namespace

Database::Database(QString path) : m_path(std::move(path)) {}

QString Database::defaultPath()
{
    return Tmylib::getpath() + QLatin1String("syslib/syslib.mdb");
}

Connection::Connection(const Database &database)
    : m_name(QStringLiteral("velmora-%1").arg(++connectionSerial)), m_path(database.path())
{
    // An empty path is refused before anything is registered with Qt.
    if (m_path.isEmpty())
        throw DbError(QStringLiteral("no database file set"));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(sqliteUri(m_path));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=3000"));
    // The local handle is dropped before removeDatabase so that no copy still refers to the
    // connection being removed.
    if (!db.open()) {
        const QString error = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw DbError(QStringLiteral("%1: %2").arg(error, m_path));
    }
    // A vehicle's rows lie scattered among the whole fleet's: map the file rather than copy every
    // page it touches into a cache that dies with this short-lived connection.
    QSqlQuery(db).exec(QStringLiteral("PRAGMA mmap_size=2147483648"));
}

Connection::~Connection()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase Connection::handle() const
{
    // Passing false returns the registered connection as it is, without reopening it.
    return QSqlDatabase::database(m_name, false);
}

QSqlQuery Connection::exec(const QString &sql, const QVariantList &binds, const char *table)
{
    QSqlQuery q(handle());
    q.setForwardOnly(true);
    bool ok = q.prepare(sql);
    if (ok) {
        // Values bind in order, one per '?' in the SQL.
        for (const QVariant &v : binds)
            q.addBindValue(v);
        ok = q.exec();
    }
    if (!ok) {
        const QString engine = q.lastError().text();
        // A diagnosis is tried only when the caller names the table. It gives "cause（engine
        // error）", or the engine error alone when no missing part explains the failure.
        const QString cause = table ? missingPartMessage(handle(), table, sql) : QString();
        throw DbError(cause.isEmpty() ? engine : cause + QStringLiteral("（") + engine + QStringLiteral("）"));
    }
    return q;
}

// Tells the end of the rows apart from an error met while stepping: the first returns false, the
// second raises.
bool Connection::next(QSqlQuery &query)
{
    if (query.next())
        return true;
    if (query.lastError().isValid())
        throw DbError(query.lastError().text());
    return false;
}

Transaction::Transaction(Connection &connection) : m_connection(connection)
{
    QSqlDatabase db = m_connection.handle();
    // When begin fails, the constructor raises, so no destructor ever rolls back a transaction
    // that never started.
    if (!db.transaction())
        throw DbError(db.lastError().text());
}

Transaction::~Transaction()
{
    // A transaction left neither committed nor already rolled back is undone when it goes out of
    // scope.
    if (!m_done)
        m_connection.handle().rollback();
}

void Transaction::commit()
{
    QSqlDatabase db = m_connection.handle();
    // After a failed commit the transaction is rolled back here and marked done, so the destructor
    // does not roll back a second time.
    if (!db.commit()) {
        const QString error = db.lastError().text();
        db.rollback();
        m_done = true;
        throw DbError(error);
    }
    m_done = true;
}

namespace Stored {

StoredDecimal decimal(const QVariant &value)
{
    // Integers are raw ten-thousandths: 355000 reads as 35.5.
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return Fixed4::fromRaw(value.toLongLong());
    default:
        return std::nullopt; // null, text, a real, an infinity: not a value the program wrote
    }
}

QVariant fromDecimal(const StoredDecimal &value)
{
    // An empty value becomes a NULL typed as qint64.
    return value ? QVariant(qint64(value->raw())) : QVariant(QMetaType::fromType<qint64>());
}

QVariant fromDecimal(Fixed4 value)
{
    return qint64(value.raw());
}

QString text(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

qint64 integer(const QVariant &value, qint64 fallback)
{
    // Text is trimmed and parsed. A double counts only when it is whole and within ±9.2e18, inside
    // the qint64 range, so the cast is defined: 3.0 gives 3, 3.5 gives the fallback.
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return value.toLongLong();
    case QMetaType::QString: {
        bool ok = false;
        const qint64 v = trimText(value.toString()).toLongLong(&ok);
        return ok ? v : fallback;
    }
    case QMetaType::Double: {
        const double d = value.toDouble();
        if (!(d > -9.2e18 && d < 9.2e18)) // NaN and infinities too
            return fallback;
        return d == double(qint64(d)) ? qint64(d) : fallback;
    }
    default:
        return fallback;
    }
}

QDateTime dateTime(const QVariant &value)
{
    return value.isNull() ? QDateTime() : readStoredDateTime(value.toString());
}

QVariant fromDateTime(const QDateTime &value)
{
    // An invalid date-time is stored as a NULL typed as text.
    return value.isValid() ? QVariant(storedDateTime(value)) : QVariant(QMetaType::fromType<QString>());
}

QVariant fromText(const QString &value)
{
    // Only a null QString becomes SQL NULL.
    return value.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(value);
}

} // namespace Stored

QString quotedName(const char *name)
{
    return u'"' + QLatin1String(name) + u'"';
}

// {"a", "b"} gives "a","b", each name quoted.
QString columnList(std::initializer_list<const char *> columns)
{
    QString list;
    for (const char *c : columns) {
        if (!list.isEmpty())
            list += u',';
        list += quotedName(c);
    }
    return list;
}
