// Making the delivered database file: the seven tables and the initial administrator.
#pragma once

#include <QString>

// Writes a new database at `path` holding the tables and one administrator row with the given
// name and stored password form. Never overwrites: an existing file is an error. The file appears
// whole or not at all. Throws DbError with the reason.
void makeDatabase(const QString &path, const QString &adminName, const QString &storedPassword);
