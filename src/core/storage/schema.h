// SPDX-License-Identifier: MIT
// The tables: every column's name and kind, defined once for the tool, the queries and tests.
#pragma once

#include <QAnyStringView>
#include <QString>
#include <QStringList>

#include <functional>
#include <span>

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
    int since = 1; // the layout version that added the table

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
// fill-up; 3: the driver of a refuelling and the vehicles' consumption norm; 4: the vehicles'
// tank, the marks of refuellings looked at, the index of prices by day, and see RightsVersion; 5: the
// days things come due (insurance, inspection, service, licence) and what they were before, and
// what a vehicle runs on with its usual fuel type. A
// database records its own in it.
inline constexpr int SchemaVersion = 5;
// From this layout on, the first six rights flags mean something (Rights::Meaningful). Ordinary
// users of an older database could do everything; they get those six once, when it is brought up
// to date, so that nobody loses what they did yesterday.
inline constexpr int RightsVersion = 4;

// The steps a migration (prepareSchema() in database.h) takes: a column's definition, for ALTER
// TABLE … ADD COLUMN too; an index made anew with the columns it names now; SchemaVersion recorded
// as the database's, in SQLite's user_version or the server's own table; the rights granted.
QString columnSql(const ColumnDef &column, bool server);
void recreateIndex(QSqlDatabase &db, const char *name, bool server);
// The tables of later versions that `exists` does not find, and the indexes of later versions that
// are missing.
void addLaterTablesAndIndexes(QSqlDatabase &db, bool server, const std::function<bool(const char *table)> &exists);
void markVersion(QSqlDatabase &db, bool server);
// The step to RightsVersion: every ordinary user gets the rights that came to mean something.
void grantRightsOfOlderLayout(QSqlDatabase &db);
inline constexpr char ServerVersionTable[] = "velmora_schema";
