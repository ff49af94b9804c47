// SPDX-License-Identifier: MIT
// One statement prepared once and run again with the values of each row of a batch.
#pragma once

#include "core/storage/database.h"

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

struct sqlite3;
struct sqlite3_stmt;

// On a SQLite file the rows go to the engine directly, their values bound as Qt's driver binds them:
// Qt's own binding of every value costs more than the insert. On the server, and for a value of a
// kind other than numbers, texts and bytes, Qt's prepared query runs the row. A statement the
// engine refuses is reported as Connection::exec() reports it; a refused row throws AppError in the
// words Qt's driver gives.
class RepeatedStatement {
public:
    RepeatedStatement(Connection &connection, const QString &sql, const char *table);
    ~RepeatedStatement();
    RepeatedStatement(const RepeatedStatement &) = delete;
    RepeatedStatement &operator=(const RepeatedStatement &) = delete;

    void run(const QVariantList &binds);

private:
    void prepareThroughQt();
    void runThroughQt(const QVariantList &binds);

    Connection &m_connection;
    QString m_sql;
    const char *m_table;
    QSqlQuery m_query; // prepared when first needed
    bool m_prepared = false;
    sqlite3 *m_sqlite = nullptr;
    sqlite3_stmt *m_statement = nullptr;
};
