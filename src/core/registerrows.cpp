/*
 * Reads and writes the one photo row an owner has in a photo table, and builds the column lists,
 * assignments and placeholders that queries are made of. ownerRow() gives the shared tail: FROM
 * the table, WHERE the owner column matches, ORDER BY Id, LIMIT 1. Reading and storing therefore
 * both work on the owner's row with the lowest Id, even when there are several. storePhoto()
 * inserts a row when the owner has none and otherwise updates that row by its Id.
 */
#include "core/registerrows.h"

#include "core/columns.h"

namespace {

QString ownerRow(const PhotoTable &t)
{
    return QLatin1String(" FROM ") + quotedName(t.table) + QLatin1String(" WHERE ") + quotedName(t.ownerColumn)
           + QLatin1String(" = ? ORDER BY ") + quotedName(Column::Id) + QLatin1String(" LIMIT 1");
}

QVariant blob(const QByteArray &bytes)
{
    // An empty picture is bound as a QVariant made from the byte-array type alone, not from the
    // empty array itself.
    return bytes.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(bytes);
}

} // namespace

std::optional<Photo> readPhoto(Connection &c, PhotoTable t, const QString &owner)
{
    QSqlQuery q = c.exec(QLatin1String("SELECT ") + columnList({Column::Photo::Picture, Column::Photo::Extension})
                             + ownerRow(t),
                         {owner}, t.table);
    if (!Connection::next(q))
        return std::nullopt;
    return Photo{q.value(0).toByteArray(), Stored::text(q.value(1))};
}

void storePhoto(Connection &c, PhotoTable t, const QString &owner, const Photo &photo)
{
    QSqlQuery first = c.exec(QLatin1String("SELECT ") + quotedName(Column::Id) + ownerRow(t), {owner}, t.table);
    if (!Connection::next(first)) {
        c.exec(QLatin1String("INSERT INTO ") + quotedName(t.table) + QLatin1String(" (")
                   + columnList({t.ownerColumn, Column::Photo::Picture, Column::Photo::Extension})
                   + QLatin1String(") VALUES (?,?,?)"),
               {owner, blob(photo.bytes), Stored::fromText(photo.extension)}, t.table);
        return;
    }
    const qint64 id = Stored::integer(first.value(0));
    // This releases the SELECT before the UPDATE runs on the same connection.
    first.finish();
    QString set = assignments(std::array{t.ownerColumn, Column::Photo::Extension});
    QVariantList binds{owner, Stored::fromText(photo.extension)};
    // An empty picture leaves the stored picture in place: only the owner and the extension are
    // set, so an update never clears a picture.
    if (!photo.bytes.isEmpty()) {
        set += u',' + assignments(std::array{Column::Photo::Picture});
        binds << photo.bytes;
    }
    // The Id is bound last because its placeholder in the WHERE comes after those of the SET.
    binds << id;
    c.exec(QLatin1String("UPDATE ") + quotedName(t.table) + QLatin1String(" SET ") + set + QLatin1String(" WHERE ")
               + quotedName(Column::Id) + QLatin1String(" = ?"),
           binds, t.table);
}

QString joinedColumns(std::span<const char *const> columns)
{
    QString list;
    for (const char *c : columns)
        list += (list.isEmpty() ? QString() : QStringLiteral(",")) + quotedName(c);
    return list;
}

QString assignments(std::span<const char *const> columns)
{
    QString list;
    for (const char *c : columns)
        list += (list.isEmpty() ? QString() : QStringLiteral(",")) + quotedName(c) + QLatin1String(" = ?");
    return list;
}

QString placeholders(qsizetype count)
{
    QString list;
    // Example: a count of 3 gives "?,?,?"; a count of zero gives an empty text.
    for (qsizetype i = 0; i < count; ++i)
        list += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
    return list;
}
