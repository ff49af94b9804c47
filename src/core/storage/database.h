// SPDX-License-Identifier: MIT
// The database the program works on, and one operation's connection to it. Only the stores use
// this; nothing else holds SQL.
#pragma once

#include "core/base/appsettings.h"
#include "core/storage/databasefailure.h"
#include "core/base/error.h"
#include "core/base/fixeddecimal.h"
#include "core/log/records.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <optional>

struct sqlite3;

class Database {
public:
    // The program's database: what velmora.ini's [database] names, by default syslib/syslib.mdb in
    // the program's folder; both as they are when a connection opens.
    Database() = default;
    // That SQLite file.
    explicit Database(QString path);
    // That server's database.
    explicit Database(DatabaseSettings server);

    static QString defaultPath();
    // Where the next connection goes.
    DatabaseSettings settings() const;
    // Made with neither a file nor a server: it follows velmora.ini.
    bool followsSettings() const { return m_path.isEmpty() && !m_server; }
    // The SQLite file, when the log is kept in one.
    QString path() const { return m_path.isEmpty() ? defaultPath() : m_path; }

private:
    QString m_path;
    std::optional<DatabaseSettings> m_server;
};

// How many sessions other than this one the server holds on the database; 0 for a file.
int otherServerSessions(const Database &database);

// One row of a result, read by column position in the stored forms (see Stored:: below).
class StoredRow {
public:
    virtual ~StoredRow() = default;
    virtual bool isNull(int column) const = 0;
    virtual StoredDecimal decimal(int column) const = 0;
    virtual qint64 integer(int column, qint64 fallback = 0) const = 0;
    virtual QString text(int column) const = 0;
    // False (parts untouched) when the value is no stored date or date-time.
    virtual bool dateAndTime(int column, QDate &date, QTime &time) const = 0;
};

// The current row of a query exec() ran, through the same forms.
class QueryRow : public StoredRow {
public:
    explicit QueryRow(const QSqlQuery &query) : m_query(query) {}
    bool isNull(int column) const override;
    StoredDecimal decimal(int column) const override;
    qint64 integer(int column, qint64 fallback = 0) const override;
    QString text(int column) const override;
    bool dateAndTime(int column, QDate &date, QTime &time) const override;

private:
    const QSqlQuery &m_query;
};

// One operation's connection: opened on construction (the file must exist), closed when it goes
// out of scope, so no file stays open between user actions; a server's is kept half a minute for
// the next operation of the same thread, which spares it the login. The statements it runs are the same
// on both engines but for the few pieces below that say how each engine spells them.
class Connection {
public:
    explicit Connection(const Database &database);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Prepares and runs one statement with bound values. `table` is the table the statement
    // reads or writes: a missing table or column is then reported by name. Throws AppError.
    QSqlQuery exec(const QString &sql, const QVariantList &binds = {}, const char *table = nullptr);
    // Steps a query to its next row; false at the end. An error while stepping (a damaged page,
    // an overflowing sum) throws AppError instead of looking like the end.
    static bool next(QSqlQuery &query);
    // Runs a selection and hands its rows to `row` in order; the same errors as exec() and next().
    // Listings of thousands of rows go through here.
    void select(const QString &sql, const QVariantList &binds, const char *table,
                const std::function<void(const StoredRow &)> &row);

    // Runs an INSERT into a table with an auto-numbered ID and returns the new row's ID.
    qint64 insert(const QString &sql, const QVariantList &binds, const char *table);

    bool onServer() const { return m_server; }
    // The layout of the tables this connection works with (see prepareSchema()).
    int schemaVersion() const { return m_schemaVersion; }
    // `column = ?` where ASCII letters compare without case (plates, names, identity-card numbers).
    QString sameText(const char *column) const;
    // `column` holds an integer, not some other value an outside program put there.
    QString holdsInteger(const char *column) const;
    // The sum of an integer expression as a 64-bit integer; an overflow is an error on both engines.
    QString integerSum(const QString &expression) const;

    QSqlDatabase handle() const;
    const QString &path() const { return m_path; }

private:
    [[noreturn]] void fail(const QSqlError &error, const QString &sql, const char *table);
    [[noreturn]] void fail(const QString &engineError, const QString &sql, const char *table, bool missingPart);
    void openSqlite();
    bool takeKeptServer(const DatabaseSettings &server);
    void openServer(const DatabaseSettings &server);
    void selectSqlite(const QString &sql, const QVariantList &binds, const char *table,
                      const std::function<void(const StoredRow &)> &row);

    void rollback();
    void close();
    friend class Transaction;

    QString m_name;
    QString m_path; // the SQLite file, or the server and database for messages
    bool m_server = false;
    bool m_inTransaction = false;
    // A server connection that saw no failure is kept for the next operation when this one ends.
    bool m_reusable = false;
    QString m_serverKey, m_password;
    int m_schemaVersion = 0;
    sqlite3 *m_sqlite = nullptr; // the engine's own handle, for reading long listings directly
};

// Every write of one user action goes through one of these: all of it or none.
class Transaction {
public:
    // Deferred: the engine's default. Serialised: for a write that first reads what decides it (a
    // check): each of its reads sees every row other writers committed before it. On a SQLite file
    // it takes the file's write lock at the start (BEGIN IMMEDIATE), so no other writer comes in
    // between; on the server each statement reads afresh (READ COMMITTED), and the store's own
    // locks decide who goes first.
    enum class Start { Deferred, Serialised };
    explicit Transaction(Connection &connection, Start start = Start::Deferred);
    ~Transaction(); // rolls back unless committed
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Connection &m_connection;
    bool m_done = false;
};

// Stored values to records and back.
namespace Stored {
// A fixed-point column holds an integer (the value × 10000); anything else is unreadable.
StoredDecimal decimal(const QVariant &value);
QVariant fromDecimal(const StoredDecimal &value);
QVariant fromDecimal(FixedDecimal value);
// Text as stored; a null stays a null string.
QString text(const QVariant &value);
// A stored integer; `fallback` for a null or anything that is not a whole number.
qint64 integer(const QVariant &value, qint64 fallback = 0);
// Date-times are kept as "yyyy-MM-dd HH:mm:ss" text; invalid when unreadable.
QDateTime dateTime(const QVariant &value);
QVariant fromDateTime(const QDateTime &value); // null for an invalid one
QVariant fromText(const QString &value);       // a null string stays null
} // namespace Stored

// Brings the connection's database to SchemaVersion (schema.h) when it is older, one version's
// columns after the other: a SQLite file after a consistent copy of it beside it ("<file>.bak-v<its
// version>"), all in one transaction. Returns the version the connection works with: SchemaVersion,
// or the older one when the database could not be changed (a read-only file, a server user without
// the right): the stores then read the newer columns as their defaults. A database of a newer
// version is refused (AppError). Every connection asks it on opening.
int prepareSchema(Connection &connection);

// Refuses to store `what` (a field's caption) in a database still at an older layout, with the
// way out in the message; throws AppError.
[[noreturn]] void refuseOlderLayout(const Connection &connection, const QString &what);

// A comma-separated column list, quoted, for statements.
QString columnList(std::initializer_list<const char *> columns);
QString quotedName(const char *name);
