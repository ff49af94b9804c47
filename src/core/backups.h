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

// "syslib-2026-12-13-200512.mdb": sorts by name in the order taken.
QString fileNameFor(const QDateTime &taken);
// A backup's path in `folder` for `now`, a second later for each one already there.
QString freePathIn(const QString &folder, const QDateTime &now);
// When a backup of that name was taken; nothing for any other name.
std::optional<QDateTime> takenAt(const QString &fileName);

// Of the backups named (other names are never touched), those to delete: every one but the
// newest of each of the `keepDays` latest days that have one, and the newest of each of the
// `keepMonths` calendar months up to `today`'s.
QStringList toDelete(const QStringList &fileNames, QDate today, int keepDays = 10, int keepMonths = 12);

// Called between steps with the pages copied and the pages in all; false stops the copy.
using Progress = std::function<bool(int done, int total)>;

enum class Target { New, Replace };
// Writes a consistent copy of the SQLite database `database` to the file `target` (a new one,
// never replacing one, unless `Replace` is asked) while other connections go on reading and
// writing. Throws AppError; no file is left under `target`'s name unless the copy is whole.
void copyDatabase(const QString &database, const QString &target, const Progress &progress = {},
                  Target existing = Target::New);

// Why the file cannot take the database's place, in Chinese; empty when it can: it must be a
// database of this program that passes SQLite's integrity check.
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

// Puts the backup `backup` in the database's place after checking it, keeping the database as it
// was as a backup in `folder` first; the file the old database went to. Throws AppError with the
// reason, the database untouched, when the backup fails a check or anything goes wrong.
QString restore(const QString &backup, const QString &database, const QString &folder, const QDateTime &now);

} // namespace Backups
