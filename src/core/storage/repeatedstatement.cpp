// SPDX-License-Identifier: MIT
#include "core/storage/repeatedstatement.h"

#include <QCoreApplication>
#include <QSqlDriver>
#include <QSqlError>

#include <algorithm>
#include <sqlite3.h>

namespace {

sqlite3 *sqliteHandle(const Connection &connection)
{
    // Server connections get no SQLite handle and always run through Qt.
    if (connection.onServer())
        return nullptr;
    const QVariant h = connection.handle().driver()->handle();
    // Qt's SQLite driver hands its handle as a QVariant holding a sqlite3 pointer. Checking the
    // type name guards the cast; any other type yields null, and the statement then runs through
    // Qt.
    return h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3 *const *>(h.data()) : nullptr;
}

bool boundDirectly(const QVariant &v)
{
    // Only the types bindAsQt handles go straight to SQLite. A null of any type also qualifies,
    // since it binds as NULL.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::Bool:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::QByteArray:
    case QMetaType::QString:
        return true;
    default:
        return v.isNull();
    }
}

// As Qt's SQLite driver binds a value: a null, a null text or null bytes as NULL, whole numbers as
// integers, texts in UTF-16.
int bindAsQt(sqlite3_stmt *st, int i, const QVariant &v)
{
    if (v.isNull())
        return sqlite3_bind_null(st, i);
    switch (v.typeId()) {
    case QMetaType::Double:
        return sqlite3_bind_double(st, i, v.toDouble());
    case QMetaType::QByteArray: {
        const auto *bytes = static_cast<const QByteArray *>(v.constData());
        if (bytes->isNull())
            return sqlite3_bind_null(st, i);
        // SQLITE_TRANSIENT makes SQLite copy the bytes at bind time.
        return sqlite3_bind_blob64(st, i, bytes->constData(), sqlite3_uint64(bytes->size()), SQLITE_TRANSIENT);
    }
    case QMetaType::QString: {
        const auto *text = static_cast<const QString *>(v.constData());
        if (text->isNull())
            return sqlite3_bind_null(st, i);
        // The caller's list holds the text until the row is written.
        return sqlite3_bind_text16(st, i, text->utf16(), int(text->size() * 2), SQLITE_STATIC);
    }
    case QMetaType::LongLong:
        return sqlite3_bind_int64(st, i, *static_cast<const qlonglong *>(v.constData()));
    default:
        return sqlite3_bind_int64(st, i, v.toLongLong());
    }
}

} // namespace

RepeatedStatement::RepeatedStatement(Connection &connection, const QString &sql, const char *table)
    : m_connection(connection), m_sql(sql), m_table(table), m_sqlite(sqliteHandle(connection))
{
    if (!m_sqlite) {
        prepareThroughQt();
        return;
    }
    const QByteArray text = sql.toUtf8();
    // On success the statement is kept and reused by every run.
    if (sqlite3_prepare_v2(m_sqlite, text.constData(), int(text.size()), &m_statement, nullptr) == SQLITE_OK)
        return;
    const QString refusal = QString::fromUtf8(sqlite3_errmsg(m_sqlite));
    sqlite3_finalize(m_statement);
    m_statement = nullptr;
    // Runs the statement once through the connection so the refusal is reported in the usual way,
    // then throws with SQLite's own message.
    connection.exec(sql, {}, table); // reports the engine's refusal as for every statement
    throw AppError(databaseFailure(refusal));
}

RepeatedStatement::~RepeatedStatement()
{
    sqlite3_finalize(m_statement);
}

void RepeatedStatement::prepareThroughQt()
{
    // Lazily called from runThroughQt when the direct path was chosen at construction but a run's
    // values need Qt.
    m_query = QSqlQuery(m_connection.handle());
    if (!m_query.prepare(m_sql))
        m_connection.exec(m_sql, {}, m_table); // reports the engine's refusal
    m_prepared = true;
}

void RepeatedStatement::runThroughQt(const QVariantList &binds)
{
    if (!m_prepared)
        prepareThroughQt();
    for (int v = 0; v < binds.size(); ++v)
        m_query.bindValue(v, binds[v]);
    if (!m_query.exec())
        throw AppError(databaseFailure(m_query.lastError().text()));
}

void RepeatedStatement::run(const QVariantList &binds)
{
    // Falls back to Qt when there is no SQLite statement or any value is of a type bound only
    // through Qt.
    if (!m_statement || !std::all_of(binds.cbegin(), binds.cend(), boundDirectly)) {
        runThroughQt(binds);
        return;
    }
    const auto failed = [this](const char *what) {
        throw AppError(databaseFailure(QString::fromUtf8(sqlite3_errmsg(m_sqlite)) + u' '
                                       + QCoreApplication::translate("QSQLiteResult", what)));
    };
    // The messages reuse Qt's translation context for its SQLite results, so they read as Qt's
    // driver would report them.
    if (binds.size() != sqlite3_bind_parameter_count(m_statement))
        throw AppError(databaseFailure(QCoreApplication::translate("QSQLiteResult", "Parameter count mismatch")));
    for (int v = 0; v < binds.size(); ++v)
        if (bindAsQt(m_statement, v + 1, binds[v]) != SQLITE_OK)
            failed("Unable to bind parameters");
    const int step = sqlite3_step(m_statement);
    // The result is kept before the reset. Resetting lets the same prepared statement run again on
    // the next call.
    sqlite3_reset(m_statement);
    if (step != SQLITE_DONE && step != SQLITE_ROW)
        failed("Unable to fetch row");
}
