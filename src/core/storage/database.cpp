// SPDX-License-Identifier: MIT
// Connections over SQLite or PostgreSQL through Qt SQL: one per operation (a server's kept open
// half a minute for the next one), values always bound, errors while stepping rows raised like
// any other.
#include "core/storage/database.h"

#include "core/base/apppaths.h"
#include "core/base/columns.h"
#include "core/storage/schema.h"
#include "core/base/textforms.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::atomic<int> connectionSerial{0};

QString sqliteUri(const QString &path)
{
    return QLatin1String("file:") + QString::fromLatin1(QUrl::toPercentEncoding(path, "/")) + QLatin1String("?mode=rw");
}

// The Chinese sentence for a statement that failed because the file lacks a table or a column
// the program reads; empty when that is not the cause.
QString missingPartMessage(const QSqlDatabase &db, const char *table, const QString &sql)
{
    const TableDef *def = findTable(QLatin1String(table));
    const QSqlRecord present = db.record(QLatin1String(table));
    if (present.isEmpty())
        return QStringLiteral("数据库中没有数据表“%1”").arg(QLatin1String(table));
    if (!def)
        return {};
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

// SQLite's words for a statement naming a table or column the file lacks.
bool sqliteMissesPart(const QString &engineError)
{
    return engineError.contains(QLatin1String("no such"), Qt::CaseInsensitive)
           || engineError.contains(QLatin1String("has no column named"), Qt::CaseInsensitive);
}

} // namespace

Database::Database(QString path) : m_path(std::move(path))
{}

Database::Database(DatabaseSettings server) : m_server(std::move(server))
{}

QString Database::defaultPath()
{
    return AppPaths::databaseFile();
}

DatabaseSettings Database::settings() const
{
    if (m_server)
        return *m_server;
    if (!m_path.isEmpty())
        return {};
    return AppSettings::load().database;
}

namespace {

// The password in a file of its own, as ssh treats a private key: refused when other users may
// read it. The first line is the password.
QString readPasswordFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        throw AppError(QStringLiteral("无法读取数据库密码文件 %1（%2），没有连接数据库服务器；"
                                      "请检查 velmora.ini 中 [database] password_file")
                           .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    QByteArray bytes;
    struct stat st {};
    const bool statted = ::fstat(fd, &st) == 0;
    if (statted && S_ISREG(st.st_mode) && (st.st_mode & 077) == 0 && st.st_size <= 4096) {
        bytes.resize(qsizetype(st.st_size));
        const ssize_t got = ::read(fd, bytes.data(), std::size_t(bytes.size()));
        bytes.resize(got < 0 ? 0 : qsizetype(got));
    }
    ::close(fd);
    if (!statted || !S_ISREG(st.st_mode) || st.st_size > 4096)
        throw AppError(QStringLiteral("数据库密码文件 %1 不是只存放密码的普通文件，没有连接数据库服务器；"
                                      "请检查 velmora.ini 中 [database] password_file")
                           .arg(path));
    if ((st.st_mode & 077) != 0)
        throw AppError(QStringLiteral("数据库密码文件 %1 的权限是 %2，其他用户也能读取，因此没有使用它，"
                                      "也没有连接数据库服务器；请执行 chmod 600 %1 后再试")
                           .arg(path, QString::number(st.st_mode & 0777, 8).rightJustified(4, u'0')));
    const qsizetype end = bytes.indexOf('\n');
    QString password = QString::fromUtf8(end < 0 ? bytes : bytes.left(end));
    if (password.endsWith(u'\r'))
        password.chop(1);
    if (password.isEmpty())
        throw AppError(QStringLiteral("数据库密码文件 %1 是空的，没有连接数据库服务器；请在第一行写入密码").arg(path));
    return password;
}

// libpq's conninfo quoting: a value in single quotes, with \ and ' escaped.
QString connectionValue(const QString &value)
{
    QString quoted = value;
    quoted.replace(u'\\', QLatin1String("\\\\")).replace(u'\'', QLatin1String("\\'"));
    return u'\'' + quoted + u'\'';
}

// A server connection costs a login: the ones an operation leaves open wait here for the next
// operation of the same thread (Qt's connections belong to the thread that opened them). Only
// briefly: a connection left idle longer may have been cut by the network without a word, and a
// statement on it would wait for TCP to give up.
class IdleServerConnections {
public:
    static constexpr qint64 KeptMs = 30000;
    static constexpr qsizetype Most = 4;

    ~IdleServerConnections() { closeAll(); }

    // The name of a connection with those settings, now the caller's; empty when none is kept.
    QString take(const QString &settings)
    {
        QString found;
        for (qsizetype i = m_idle.size() - 1; i >= 0; --i) {
            const Idle &idle = m_idle[i];
            if (idle.since.hasExpired(KeptMs)) {
                closeConnection(idle.name);
                m_idle.removeAt(i);
            } else if (found.isEmpty() && idle.settings == settings) {
                found = idle.name;
                m_idle.removeAt(i);
            }
        }
        return found;
    }

    void keep(const QString &settings, const QString &name)
    {
        if (m_idle.size() >= Most) {
            closeConnection(m_idle.first().name);
            m_idle.removeFirst();
        }
        Idle idle{settings, name, {}};
        idle.since.start();
        m_idle.append(idle);
        // The main thread's are closed with the application, while Qt's drivers are still there.
        static const bool closedAtQuit = [] {
            qAddPostRoutine([] { idleServerConnections().closeAll(); });
            return true;
        }();
        Q_UNUSED(closedAtQuit);
    }

    void closeAll()
    {
        for (const Idle &idle : std::as_const(m_idle))
            closeConnection(idle.name);
        m_idle.clear();
    }

    static void closeConnection(const QString &name)
    {
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    static IdleServerConnections &idleServerConnections();

private:
    struct Idle {
        QString settings, name;
        QElapsedTimer since;
    };
    QList<Idle> m_idle;
};

IdleServerConnections &IdleServerConnections::idleServerConnections()
{
    thread_local IdleServerConnections idle;
    return idle;
}

// What decides whether a kept connection serves: the server, the database, the user and the
// password as they are now, with what libpq takes from the environment where they are not set
// (by a digest: the password itself is not kept).
QString serverKey(const DatabaseSettings &server, const QString &password)
{
    QCryptographicHash digest(QCryptographicHash::Sha256);
    for (const QString &part :
         {server.host, QString::number(server.port), server.name, server.user, server.sslmode, password}) {
        digest.addData(part.toUtf8());
        digest.addData(QByteArrayView("", 1));
    }
    for (const char *variable : {"PGHOST", "PGHOSTADDR", "PGPORT", "PGDATABASE", "PGUSER", "PGPASSWORD", "PGPASSFILE",
                                 "PGSERVICE", "PGSSLMODE"}) {
        digest.addData(qgetenv(variable));
        digest.addData(QByteArrayView("", 1));
    }
    return QString::fromLatin1(digest.result().toHex());
}

} // namespace

Connection::Connection(const Database &database) : m_name(QStringLiteral("velmora-%1").arg(++connectionSerial))
{
    const DatabaseSettings settings = database.settings();
    if (!settings.problem.isEmpty())
        throw AppError(settings.problem);
    if (settings.onServer()) {
        if (takeKeptServer(settings))
            return;
        openServer(settings);
    } else {
        m_path = database.path();
        openSqlite();
    }
    try {
        m_schemaVersion = prepareSchema(*this);
    } catch (...) {
        close(); // the destructor does not run for an object never made
        throw;
    }
    m_reusable = m_server;
}

bool Connection::takeKeptServer(const DatabaseSettings &server)
{
    m_server = true;
    m_path = QStringLiteral("%1:%2/%3")
                 .arg(server.host.isEmpty() ? QStringLiteral("(默认主机)") : server.host,
                      server.port > 0 ? QString::number(server.port) : QStringLiteral("(默认端口)"),
                      server.name.isEmpty() ? QStringLiteral("(默认数据库)") : server.name);
    // Without a password file, no password is given: libpq then looks in PGPASSFILE, ~/.pgpass
    // and PGPASSWORD itself.
    const QString password = server.passwordFile.isEmpty() ? QString() : readPasswordFile(server.passwordFile);
    m_serverKey = serverKey(server, password);
    const QString kept = IdleServerConnections::idleServerConnections().take(m_serverKey);
    if (kept.isEmpty()) {
        m_password = password; // for openServer(), which hands it to the driver
        return false;
    }
    // The schema's question doubles as the test that the server still answers on it; one that
    // does not is closed and a new one opened.
    const QString fresh = std::exchange(m_name, kept);
    try {
        m_schemaVersion = prepareSchema(*this);
        m_reusable = true;
        return true;
    } catch (const AppError &) {
        IdleServerConnections::closeConnection(kept);
        m_name = fresh;
        m_password = password;
        return false;
    }
}

void Connection::openSqlite()
{
    if (m_path.isEmpty())
        throw AppError(QStringLiteral("没有指定数据库文件，无法打开数据库"));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(sqliteUri(m_path));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=3000"));
    if (!db.open()) {
        const QString error = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw AppError(databaseFailure(QStringLiteral("%1: %2").arg(error, m_path)));
    }
    // SQLite otherwise reads a quoted name that matches no column as a text constant: a table
    // lacking a column would list that column's name in every row instead of failing.
    if (const QVariant h = db.driver()->handle(); h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
        if (auto *handle = *static_cast<sqlite3 *const *>(h.data())) {
            sqlite3_db_config(handle, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
            sqlite3_db_config(handle, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
            // A cell that runs past its page is damage: an error, not the end of a listing.
            sqlite3_exec(handle, "PRAGMA cell_size_check = ON", nullptr, nullptr, nullptr);
            m_sqlite = handle;
        }
    // No memory-mapped reading: a vehicle's rows lie scattered among the whole fleet's, and each
    // touched page of a mapping brings its neighbours into the process with it.
}

void Connection::openServer(const DatabaseSettings &server)
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        throw AppError(databaseFailure(QStringLiteral("QPSQL driver not loaded")));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
    db.setHostName(server.host);
    if (server.port > 0)
        db.setPort(server.port);
    db.setDatabaseName(server.name);
    db.setUserName(server.user);
    db.setPassword(std::exchange(m_password, QString()));
    QStringList options{QStringLiteral("connect_timeout=10"), QStringLiteral("application_name=velmora")};
    if (!server.sslmode.isEmpty())
        options << QLatin1String("sslmode=") + connectionValue(server.sslmode);
    db.setConnectOptions(options.join(u';'));
    if (!db.open()) {
        const QString error = db.lastError().text().trimmed();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw AppError(databaseFailure(
            error, QStringLiteral("无法连接数据库服务器 %1；请确认服务器已经启动、网络畅通，velmora.ini 中 [database] "
                                  "的设置正确。")
                       .arg(m_path)));
    }
}

Connection::~Connection()
{
    close();
}

void Connection::close()
{
    if (m_reusable && !m_inTransaction && handle().isOpen()) {
        IdleServerConnections::idleServerConnections().keep(m_serverKey, m_name);
        return;
    }
    IdleServerConnections::closeConnection(m_name);
}

QSqlDatabase Connection::handle() const
{
    return QSqlDatabase::database(m_name, false);
}

QSqlQuery Connection::exec(const QString &sql, const QVariantList &binds, const char *table)
{
    QSqlQuery q(handle());
    q.setForwardOnly(true);
    bool ok;
    if (m_server && binds.isEmpty()) {
        // Nothing to bind: sent as it is (the server's PREPARE takes no schema statements).
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        if (ok) {
            for (const QVariant &v : binds)
                q.addBindValue(v);
            ok = q.exec();
        }
    }
    if (!ok)
        fail(q.lastError(), sql, table);
    return q;
}

qint64 Connection::insert(const QString &sql, const QVariantList &binds, const char *table)
{
    if (!m_server)
        return exec(sql, binds, table).lastInsertId().toLongLong();
    QSqlQuery q = exec(sql + QLatin1String(" RETURNING ") + quotedName(Column::Id), binds, table);
    return next(q) ? q.value(0).toLongLong() : 0;
}

// SQLite's NOCASE folds ASCII letters only. On the server, text columns use the "C" collation,
// under which lower() also folds ASCII letters only, whatever the database's locale: the same
// matches on both, and the server's indexes are on lower(column).
QString Connection::sameText(const char *column) const
{
    if (!m_server)
        return quotedName(column) + QLatin1String(" = ?");
    return QLatin1String("lower(") + quotedName(column) + QLatin1String(") = lower(CAST(? AS text) COLLATE \"C\")");
}

QString Connection::holdsInteger(const char *column) const
{
    // A server column is bigint: whatever is in it is an integer or null.
    if (m_server)
        return quotedName(column) + QLatin1String(" IS NOT NULL");
    return QLatin1String("typeof(") + quotedName(column) + QLatin1String(") = 'integer'");
}

QString Connection::integerSum(const QString &expression) const
{
    // SQLite's SUM of integers fails on overflow; the server's widens to numeric, so it is taken
    // back to bigint, which fails the same way.
    if (m_server)
        return QLatin1String("CAST(SUM(") + expression + QLatin1String(") AS bigint)");
    return QLatin1String("SUM(") + expression + u')';
}

void Connection::fail(const QSqlError &error, const QString &sql, const char *table)
{
    // The server names the cause by its SQLSTATE: undefined table or undefined column.
    const QString code = error.nativeErrorCode();
    const bool missingPart =
        m_server ? code == QLatin1String("42P01") || code == QLatin1String("42703") : sqliteMissesPart(error.text());
    fail(error.text().trimmed(), sql, table, missingPart);
}

void Connection::fail(const QString &engineError, const QString &sql, const char *table, bool missingPart)
{
    m_reusable = false; // whatever went wrong, the next operation starts on a fresh connection
    // The server takes nothing more in a transaction after a failed statement: it is given up at
    // once, before the table's columns are asked for and the prepared statements are freed.
    if (m_server && m_inTransaction)
        rollback();
    // Only a statement the engine refused for a missing table or column is put down to one: a file
    // that is no database at all has no tables either.
    const QString cause = table && missingPart ? missingPartMessage(handle(), table, sql) : QString();
    throw AppError(cause.isEmpty() ? databaseFailure(engineError)
                                   : cause + QStringLiteral("（") + engineError + QStringLiteral("）"));
}

namespace {

// A listing repeats a handful of texts (fuel types, marks, stations, the plate) thousands of
// times: each column keeps its last distinct values and hands out shared copies.
class TextCache {
public:
    QString get(const char *utf8, int size)
    {
        const quint64 head = headOf(utf8, size);
        // Mostly the value of the row before.
        if (m_used > 0 && m_entries[std::size_t(m_last)].holds(utf8, size, head))
            return m_entries[std::size_t(m_last)].text;
        for (int i = 0; i < m_used; ++i)
            if (m_entries[std::size_t(i)].holds(utf8, size, head)) {
                m_last = i;
                return m_entries[std::size_t(i)].text;
            }
        QString text = QString::fromUtf8(utf8, size);
        if (size <= 64) {
            // The oldest gives way: a ring, since a column of distinct notes replaces one a row.
            m_entries[std::size_t(m_next)] = {QByteArray(utf8, size), head, text};
            m_last = m_next;
            m_next = (m_next + 1) % int(m_entries.size());
            m_used = std::max(m_used, m_next == 0 ? int(m_entries.size()) : m_next);
        }
        return text;
    }

private:
    // The first bytes, which tell most texts of a length apart without comparing them whole.
    static quint64 headOf(const char *utf8, int size)
    {
        quint64 head = 0;
        if (size >= 8) {
            std::memcpy(&head, utf8, 8);
            return head;
        }
        for (int i = 0; i < size; ++i)
            head |= quint64(uchar(utf8[i])) << (8 * i);
        return head;
    }

    struct Entry {
        QByteArray bytes;
        quint64 head = 0;
        QString text;

        bool holds(const char *utf8, int size, quint64 other) const
        {
            return bytes.size() == size && head == other
                   && (size <= 8 || std::memcmp(bytes.constData() + 8, utf8 + 8, std::size_t(size - 8)) == 0);
        }
    };
    std::array<Entry, 16> m_entries;
    int m_used = 0, m_next = 0, m_last = 0;
};

class SqliteRow : public StoredRow {
public:
    SqliteRow(sqlite3_stmt *st, int columns) : m_st(st), m_texts(std::size_t(columns)) {}
    bool isNull(int c) const override { return sqlite3_column_type(m_st, c) == SQLITE_NULL; }
    StoredDecimal decimal(int c) const override
    {
        if (sqlite3_column_type(m_st, c) != SQLITE_INTEGER)
            return std::nullopt; // null, text, a real, an infinity: not a value the program wrote
        return FixedDecimal::fromRaw(sqlite3_column_int64(m_st, c));
    }
    qint64 integer(int c, qint64 fallback) const override
    {
        switch (sqlite3_column_type(m_st, c)) {
        case SQLITE_INTEGER:
            return sqlite3_column_int64(m_st, c);
        case SQLITE_NULL:
            return fallback;
        default:
            return Stored::integer(QString::fromUtf8(utf8(c), sqlite3_column_bytes(m_st, c)), fallback);
        }
    }
    QString text(int c) const override
    {
        // No text pointer is a NULL (or memory running out, which reads the same).
        const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_st, c));
        if (!bytes)
            return {};
        return m_texts[std::size_t(c)].get(bytes, sqlite3_column_bytes(m_st, c));
    }
    bool dateAndTime(int c, QDate &date, QTime &time) const override
    {
        if (sqlite3_column_type(m_st, c) == SQLITE_NULL)
            return false;
        const char *bytes = utf8(c);
        return readStoredDateAndTime(QByteArrayView(bytes, sqlite3_column_bytes(m_st, c)), date, time);
    }

private:
    const char *utf8(int c) const
    {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_st, c));
        return p ? p : "";
    }

    sqlite3_stmt *m_st;
    mutable std::vector<TextCache> m_texts;
};

struct PreparedStatement {
    sqlite3_stmt *st = nullptr;
    ~PreparedStatement() { sqlite3_finalize(st); }
};

int bind(sqlite3_stmt *st, int i, const QVariant &v)
{
    if (v.isNull())
        return sqlite3_bind_null(st, i);
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
        return sqlite3_bind_int64(st, i, v.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(st, i, v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return sqlite3_bind_blob64(st, i, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
    }
    default: {
        const QString t = v.toString();
        return sqlite3_bind_text16(st, i, t.utf16(), int(t.size() * 2), SQLITE_TRANSIENT);
    }
    }
}

} // namespace

bool QueryRow::isNull(int c) const
{
    return m_query.isNull(c);
}

StoredDecimal QueryRow::decimal(int c) const
{
    return Stored::decimal(m_query.value(c));
}

qint64 QueryRow::integer(int c, qint64 fallback) const
{
    return Stored::integer(m_query.value(c), fallback);
}

QString QueryRow::text(int c) const
{
    return Stored::text(m_query.value(c));
}

bool QueryRow::dateAndTime(int c, QDate &date, QTime &time) const
{
    const QVariant v = m_query.value(c);
    return !v.isNull() && readStoredDateAndTime(v.toString(), date, time);
}

void Connection::select(const QString &sql, const QVariantList &binds, const char *table,
                        const std::function<void(const StoredRow &)> &row)
{
    if (m_sqlite) {
        selectSqlite(sql, binds, table, row);
        return;
    }
    // Not forward-only: Qt's driver then takes the whole result in one reply instead of asking the
    // server for every row on its own.
    QSqlQuery q(handle());
    q.setForwardOnly(false);
    bool ok = binds.isEmpty() ? q.exec(sql) : q.prepare(sql);
    if (ok && !binds.isEmpty()) {
        for (const QVariant &v : binds)
            q.addBindValue(v);
        ok = q.exec();
    }
    if (!ok)
        fail(q.lastError(), sql, table);
    const QueryRow view(q);
    while (next(q))
        row(view);
}

void Connection::selectSqlite(const QString &sql, const QVariantList &binds, const char *table,
                              const std::function<void(const StoredRow &)> &row)
{
    PreparedStatement s;
    const QByteArray text = sql.toUtf8();
    auto engineError = [this] { return QString::fromUtf8(sqlite3_errmsg(m_sqlite)); };
    if (sqlite3_prepare_v2(m_sqlite, text.constData(), int(text.size()), &s.st, nullptr) != SQLITE_OK)
        fail(engineError(), sql, table, sqliteMissesPart(engineError()));
    for (int i = 0; i < binds.size(); ++i)
        if (bind(s.st, i + 1, binds[i]) != SQLITE_OK)
            fail(engineError(), sql, table, sqliteMissesPart(engineError()));
    const SqliteRow view(s.st, sqlite3_column_count(s.st));
    for (;;) {
        const int step = sqlite3_step(s.st);
        if (step == SQLITE_DONE)
            return;
        if (step != SQLITE_ROW)
            throw AppError(databaseFailure(engineError()));
        row(view);
    }
}

bool Connection::next(QSqlQuery &query)
{
    if (query.next())
        return true;
    if (query.lastError().isValid())
        throw AppError(databaseFailure(query.lastError().text()));
    return false;
}

Transaction::Transaction(Connection &connection, Start start) : m_connection(connection)
{
    QSqlDatabase db = m_connection.handle();
    if (start == Start::Serialised && !m_connection.onServer()) {
        // Waits for another writer as long as the busy timeout allows, like any write.
        QSqlQuery begin(db);
        if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
            throw AppError(databaseFailure(begin.lastError().text()));
    } else if (!db.transaction()) {
        throw AppError(databaseFailure(db.lastError().text()));
    }
    m_connection.m_inTransaction = true;
    // Whatever the server's default: a read after waiting for a lock must see what the lock's
    // holder committed.
    if (start == Start::Serialised && m_connection.onServer())
        m_connection.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ COMMITTED"));
}

Transaction::~Transaction()
{
    if (!m_done && m_connection.m_inTransaction)
        m_connection.rollback();
}

void Transaction::commit()
{
    QSqlDatabase db = m_connection.handle();
    if (!db.commit()) {
        const QString error = db.lastError().text();
        m_connection.m_reusable = false;
        m_connection.rollback();
        m_done = true;
        throw AppError(databaseFailure(error));
    }
    m_connection.m_inTransaction = false;
    m_done = true;
}

void Connection::rollback()
{
    m_inTransaction = false;
    if (!handle().rollback())
        m_reusable = false;
}

namespace Stored {

StoredDecimal decimal(const QVariant &value)
{
    if (value.isNull()) // Qt's PostgreSQL driver gives a null the column's type
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return FixedDecimal::fromRaw(value.toLongLong());
    case QMetaType::ULongLong: // how Qt's PostgreSQL driver hands over a bigint that is not negative
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return FixedDecimal::fromRaw(value.toLongLong());
    default:
        return std::nullopt; // null, text, a real, an infinity: not a value the program wrote
    }
}

QVariant fromDecimal(const StoredDecimal &value)
{
    return value ? QVariant(qint64(value->raw())) : QVariant(QMetaType::fromType<qint64>());
}

QVariant fromDecimal(FixedDecimal value)
{
    return qint64(value.raw());
}

QString text(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

qint64 integer(const QVariant &value, qint64 fallback)
{
    if (value.isNull())
        return fallback;
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return value.toLongLong();
    case QMetaType::ULongLong:
        return value.toULongLong() > quint64(std::numeric_limits<qint64>::max()) ? fallback : value.toLongLong();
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
    return value.isValid() ? QVariant(storedDateTime(value)) : QVariant(QMetaType::fromType<QString>());
}

QVariant fromText(const QString &value)
{
    return value.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(value);
}

} // namespace Stored

QString quotedName(const char *name)
{
    return u'"' + QLatin1String(name) + u'"';
}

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

int otherServerSessions(const Database &database)
{
    Connection c(database);
    if (!c.onServer())
        return 0;
    QSqlQuery q = c.exec(QStringLiteral("SELECT count(*) FROM pg_stat_activity "
                                        "WHERE datname = current_database() AND pid <> pg_backend_pid()"));
    return Connection::next(q) ? q.value(0).toInt() : 0;
}
