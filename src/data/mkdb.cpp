/*
 * Makes a new database under a `.part` name next to the target, fills it with the schema and one
 * administrator row, and only then renames it into place. Any failure removes the part file. The
 * rename refuses to replace a file that appeared in the meantime.
 */
#include "mkdb.h"

#include "dberror.h"
#include "schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

void fill(const QString &file, const QString &adminName, const QString &storedPassword)
{
    // A fixed connection name, added and removed within this one call.
    const QString connection = QStringLiteral("velmora-mkdb");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(file);
        try {
            if (!db.open())
                throw DbError(db.lastError().text());
            createSchema(db);
            QSqlQuery q(db);
            // The administrator's name and stored password form are bound, never spliced into the
            // SQL.
            q.prepare(QStringLiteral("INSERT INTO admin (name, pass, whatdo) VALUES (?, ?, 0)"));
            q.addBindValue(adminName);
            q.addBindValue(storedPassword);
            if (!q.exec())
                throw DbError(q.lastError().text());
        } catch (...) {
            db.close();
            // The handle is dropped before the name is removed from Qt's registry; the error is
            // then raised again for makeDatabase to clean up the file.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connection);
            throw;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

} // namespace

void makeDatabase(const QString &path, const QString &adminName, const QString &storedPassword)
{
    const QFileInfo target(path);
    // A symlink counts even when it points nowhere, so no link is followed or replaced.
    if (target.exists() || target.isSymLink())
        throw DbError(QStringLiteral("%1 already exists; it is left as it is").arg(path));
    if (!QDir().mkpath(target.absolutePath()))
        throw DbError(QStringLiteral("cannot make the folder %1").arg(target.absolutePath()));

    const QString part = target.absoluteFilePath() + QLatin1String(".part");
    // A part file left by an earlier failed run is removed first.
    QFile::remove(part);
    try {
        fill(part, adminName, storedPassword);
    } catch (...) {
        QFile::remove(part);
        throw;
    }
    // QFile::rename refuses an existing target, so a file that appeared meanwhile is kept.
    if (!QFile::rename(part, target.absoluteFilePath())) {
        QFile::remove(part);
        throw DbError(QStringLiteral("cannot write %1").arg(path));
    }
}
