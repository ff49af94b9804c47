// SPDX-License-Identifier: MIT
#include "core/storage/registerrows.h"

#include "core/base/columns.h"

namespace {

// The owner's first photo row, should the table hold more than one.
QString ownerRow(const Connection &c, const PhotoTable &photos)
{
    // Returns the tail of a SELECT: the comparison from sameText takes the one value the callers
    // bind (the owner), and ordering by Id with LIMIT 1 picks the lowest ID.
    return QLatin1String(" FROM ") + quotedName(photos.table) + QLatin1String(" WHERE ")
           + c.sameText(photos.ownerColumn) + QLatin1String(" ORDER BY ") + quotedName(Column::Id)
           + QLatin1String(" LIMIT 1");
}

QVariant blob(const QByteArray &bytes)
{
    // Empty bytes are bound as a typed null, so the column stores NULL rather than a zero-length
    // blob.
    return bytes.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(bytes);
}

} // namespace

std::optional<Photo> readPhoto(Connection &connection, PhotoTable photos, const QString &owner)
{
    QSqlQuery row =
        connection.exec(QLatin1String("SELECT ") + columnList({Column::Photo::Picture, Column::Photo::Extension})
                            + ownerRow(connection, photos),
                        {owner}, photos.table);
    if (!Connection::next(row))
        return std::nullopt;
    return Photo{row.value(0).toByteArray(), Stored::text(row.value(1))};
}

void storePhoto(Connection &connection, PhotoTable photos, const QString &owner, const Photo &photo)
{
    QSqlQuery first = connection.exec(QLatin1String("SELECT ") + quotedName(Column::Id) + ownerRow(connection, photos),
                                      {owner}, photos.table);
    if (!Connection::next(first)) {
        connection.exec(QLatin1String("INSERT INTO ") + quotedName(photos.table) + QLatin1String(" (")
                            + columnList({photos.ownerColumn, Column::Photo::Picture, Column::Photo::Extension})
                            + QLatin1String(") VALUES (?,?,?)"),
                        {owner, blob(photo.bytes), Stored::fromText(photo.extension)}, photos.table);
        return;
    }
    const qint64 id = Stored::integer(first.value(0));
    // Releases the SELECT's result before the UPDATE on the same connection.
    first.finish();
    // The owner and extension are always rewritten; the picture only when bytes are given. The
    // bind list grows in step with the SET list, and the ID goes last to match the WHERE
    // placeholder.
    QString set = assignments(std::array{photos.ownerColumn, Column::Photo::Extension});
    QVariantList binds{owner, Stored::fromText(photo.extension)};
    if (!photo.bytes.isEmpty()) {
        set += u',' + assignments(std::array{Column::Photo::Picture});
        binds << photo.bytes;
    }
    binds << id;
    connection.exec(QLatin1String("UPDATE ") + quotedName(photos.table) + QLatin1String(" SET ") + set
                        + QLatin1String(" WHERE ") + quotedName(Column::Id) + QLatin1String(" = ?"),
                    binds, photos.table);
}

QString assignments(std::span<const char *const> columns)
{
    QString list;
    for (const char *column : columns)
        list += (list.isEmpty() ? QString() : QStringLiteral(",")) + quotedName(column) + QLatin1String(" = ?");
    return list;
}
