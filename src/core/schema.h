// SPDX-License-Identifier: MIT
// The seven tables: every column's name and kind, defined once for the tool, the queries and tests.
#pragma once

#include <QAnyStringView>
#include <QString>
#include <QStringList>

#include <span>

class Connection;
class QSqlDatabase;

enum class ColumnKind { AutoNumber, Text, LongText, Date, DateTime, Decimal, Integer, Bytes };

struct ColumnDef {
    const char *name;
    ColumnKind kind;
    int since = 1; // the layout version that added the column
};

struct TableDef {
    const char *name;
    std::span<const ColumnDef> columns;

    const ColumnDef *column(QAnyStringView name) const; // case-insensitive, as the engine matches
};

std::span<const TableDef> allTables();
const TableDef *findTable(QAnyStringView name);

// The SQL type a column kind is kept as, in SQLite or on the server.
const char *sqlType(ColumnKind kind, bool server = false);

// Creates every table and index in an empty database (SQLite or PostgreSQL, after the connection's
// driver), inside the caller's transaction; throws AppError on failure.
void createSchema(QSqlDatabase &db);

// The layout of the tables. 1: the first (a database without a mark); 2: the fuel records' missed
// fill-up; 3: the driver of a refuelling and the vehicles' consumption norm. A database records
// its own in it.
inline constexpr int SchemaVersion = 3;

// Brings the connection's database to SchemaVersion when it is older, one version's columns after
// the other: a SQLite file after a consistent copy of it beside it ("<file>.bak-v<its version>"),
// all in one transaction. Returns the version
// the connection works with: SchemaVersion, or the older one when the database could not be
// changed (a read-only file, a server user without the right): the stores then read the newer
// columns as their defaults. A database of a newer version is refused (AppError).
int prepareSchema(Connection &connection);

// Refuses to store `what` (a field's caption) in a database still at an older layout, with the
// way out in the message; throws AppError.
[[noreturn]] void refuseOlderLayout(const Connection &connection, const QString &what);
