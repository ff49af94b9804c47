// SPDX-License-Identifier: MIT
// Making the delivered database file: the seven tables and the initial administrator.
#pragma once

#include <QDate>
#include <QString>

// Writes a new database at `path` holding the tables and one administrator row with the given
// name and stored password form. Never overwrites: an existing file is an error. The file appears
// whole or not at all. Throws AppError with the reason.
// With `demo`, the file also holds a demonstration fleet: three vehicles, two drivers, a year of
// fuel records up to `today` and the usual petrol stations.
void makeDatabase(const QString &path, const QString &adminName, const QString &storedPassword, bool demo = false,
                  QDate today = QDate::currentDate());
