// SPDX-License-Identifier: MIT
// Making a database: the delivered file, or a server's shared database; the seven tables and the
// initial administrator.
#pragma once

#include "core/base/appsettings.h"
#include "core/storage/databasecopy.h"

#include <QDate>
#include <QString>

// Writes a new database at `path` holding the tables and one administrator row with the given
// name and stored password form. Never overwrites: an existing file is an error. The file appears
// whole or not at all. Throws AppError with the reason.
// With `demo`, the file also holds a demonstration fleet: three vehicles, two drivers, a year of
// fuel records up to `today` and the usual petrol stations.
void makeDatabase(const QString &path, const QString &adminName, const QString &storedPassword, bool demo = false,
                  QDate today = QDate::currentDate());

// The same tables, administrator and (with `demo`) fleet in the server's database that `server`
// names, in one transaction. Refuses, changing nothing, a database that already holds any of the
// tables. Throws AppError with the reason.
void makeServerDatabase(const DatabaseSettings &server, const QString &adminName, const QString &storedPassword,
                        bool demo = false, QDate today = QDate::currentDate());

// The same tables in the server's database that `server` names, holding every row of the SQLite
// database file `file` with its ID, in one transaction. The file must be a database of this
// program that passes the integrity check. Refuses, changing nothing, a database that already
// holds any of the tables. The rows copied per table; throws AppError with the reason.
QList<DatabaseCopy::TableRows> copyIntoServerDatabase(const QString &file, const DatabaseSettings &server,
                                                      const DatabaseCopy::Progress &progress = {});
