// SPDX-License-Identifier: MIT
// A whole log moved between engines: every row of the seven tables, IDs and photos included, from
// a SQLite file into a PostgreSQL database or from the server into a new SQLite file, in one
// transaction on the receiving side.
#pragma once

#include "core/storage/database.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace DatabaseCopy {

// Called after each batch with the rows copied so far and the rows in all; false cancels the copy,
// which then leaves nothing behind.
using Progress = std::function<bool(qint64 done, qint64 total)>;

struct TableRows {
    QString table;
    qint64 rows = 0;
};

// Copies every row of the seven tables, IDs kept and values as stored, from `source` into the same
// tables of `target`, which hold none of those IDs yet. Reads inside the caller's snapshot of
// `source` and writes inside the caller's transaction on `target`. Only the columns both sides have
// are copied: a column an older source lacks takes its default. On the server each identity then
// continues past the highest ID. Throws AppError (naming table and ID for a value the target
// cannot hold); the caller's rollback then leaves the target as it was. The rows per table.
QList<TableRows> copyRows(const QSqlDatabase &source, const QSqlDatabase &target, const Progress &progress = {});

// copyRows() from the SQLite database file `file`, opened read-only.
QList<TableRows> copyFile(const QString &file, const QSqlDatabase &target, const Progress &progress = {});

// A new SQLite database file `file` holding the tables and every row `source` reads. It is made
// beside `file` under a temporary name, filled, synced, and given its name only while no other
// file has it: a half-written copy never has that name, and an existing file is never replaced.
QList<TableRows> writeFile(const QSqlDatabase &source, const QString &file, const Progress &progress = {});

// writeFile() from the SQLite database file `from`, opened read-only: the program's tables made
// anew and only the rows of the seven tables copied, whatever else `from` holds.
QList<TableRows> writeFileFrom(const QString &from, const QString &file, const Progress &progress = {});

// `velmora backup FILE` for a database on the server: writeFile() from one consistent view of it.
QList<TableRows> backUp(const Database &database, const QString &file, const Progress &progress = {});

// `velmora restore FILE` for a database on the server. The file must pass Backups::problemWith.
// In one transaction, with the seven tables locked against every other workstation: the rows as
// they are go to a new backup file in `folder` (named as taken before a restore), then every row
// is deleted and the file's rows copied in. Returns the backup file; throws AppError with the
// server's rows untouched.
QString restore(const QString &file, const Database &database, const QString &folder, const QDateTime &now,
                const Progress &progress = {});

} // namespace DatabaseCopy
