// SPDX-License-Identifier: MIT
// Copies of the database: taken consistently while it is in use, named by the moment they were
// taken, thinned out as they age, and checked before one may take the database's place.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace Backups {

// What a backup holds: the day's copy (or one asked for), or the database as it was just before a
// restore replaced it.
enum class Taken { Daily, BeforeRestore };

// "syslib-2026-12-13-200512.mdb", "syslib-2026-12-13-200512-恢复前.mdb": sorts by name in the order
// taken.
QString fileNameFor(const QDateTime &taken, Taken kind = Taken::Daily);
// A backup's path in `folder` for `now`, a second later for each one already there.
QString freePathIn(const QString &folder, const QDateTime &now, Taken kind = Taken::Daily);
// When a backup of that name was taken; nothing for any other name.
std::optional<QDateTime> takenAt(const QString &fileName);
bool takenBeforeRestore(const QString &fileName);

// Of the backups named (other names are never touched), those to delete. Kept: the newest of each
// of the `keepDays` latest days that have one and of each of the `keepMonths` calendar months up
// to `today`'s, and every copy taken before a restore in the last `keepDays` days. A copy dated
// after `today` is neither deleted nor counted. When `today` is more than a day past the newest
// earlier copy, the days and months are counted up to that copy instead: a clock set ahead once
// deletes nothing that the right clock would keep.
QStringList toDelete(const QStringList &fileNames, QDate today, int keepDays = 10, int keepMonths = 12);

// Removes the partial copies (`.velmora-XXXXXX` and the engine's journals beside them) in `folder`
// that a killed copy left: only those older than this process and locked by no one.
void removeLeftovers(const QString &folder);
// Removes the database file `path` with the journals the engine keeps beside it.
void removeCopy(const QString &path);

// Called between steps with the pages copied and the pages in all; false stops the copy.
using Progress = std::function<bool(int done, int total)>;

enum class Target { New, Replace };
// Writes a consistent copy of the SQLite database `database` to the file `target` (a new one,
// never replacing one, unless `Replace` is asked) while other connections go on reading and
// writing. Throws AppError; no file is left under `target`'s name unless the copy is whole.
void copyDatabase(const QString &database, const QString &target, const Progress &progress = {},
                  Target existing = Target::New);

// Why the file cannot take the database's place, in Chinese; empty when it can: a database that
// passes SQLite's integrity check, of no newer version, with every table and column the program
// reads (by name, whatever version it claims), at least one administrator, and no photo above
// MaxPhotoBytes.
QString problemWith(const QString &path);

// The day's backup into `folder` (made if missing): none when one of `now`'s day is there already,
// then the old ones aged out. The file written, or empty. Throws AppError.
struct Daily {
    QString written;
    QStringList deleted;
};
Daily takeDaily(const QString &database, const QString &folder, int keepDays, const QDateTime &now,
                const Progress &progress = {});
// The same with another way of writing the copy to `target` (a shared database's rows).
using Copier = std::function<void(const QString &target, const Progress &progress)>;
Daily takeDaily(const Copier &copy, const QString &folder, int keepDays, const QDateTime &now,
                const Progress &progress = {});

// Photos larger than this are refused by name before they are read.
inline constexpr qint64 MaxPhotoBytes = 20 << 20;

struct Restored {
    QString kept;    // the database as it was, among the backups; empty when it could not be read
    QString damaged; // the unreadable database, moved aside as it was; empty when none
    QString why;     // the engine's words on why it could not be read
};
// Puts the rows of the backup `backup` into the database after checking it. Inside the database,
// in one exclusive transaction: the rows as they are go to a backup in `folder` first, then the
// program's tables are made anew and the backup's rows copied in; no file takes the database's
// name. A database that cannot be read (or is missing) is moved aside whole and a new file made
// from the backup. Throws AppError with the reason, the database untouched, when the backup fails
// a check, the database may not be written, or anything goes wrong.
Restored restore(const QString &backup, const QString &database, const QString &folder, const QDateTime &now);

} // namespace Backups
