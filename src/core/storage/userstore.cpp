// SPDX-License-Identifier: MIT
// Users over the admin table. Old tables may lack some rights flags: those read as 0.
#include "core/storage/userstore.h"

#include "core/storage/columns.h"
#include "core/storage/database.h"
#include "core/storage/fieldmaps.h"

#include <QSqlRecord>

namespace {

namespace U = Column::User;

const QString UsersTable = quotedName(Table::Users);

QString equals(const char *column)
{
    return quotedName(column) + QLatin1String(" = ?");
}

} // namespace

UserStore::UserStore(Database &database) : m_database(database)
{}

QList<User> UserStore::select(const std::function<QString(const Connection &)> &where, const QVariantList &binds) const
{
    Connection c(m_database);
    // The columns the program needs are always named (a missing one is then reported), the
    // rights flags only where the table has them.
    const QSqlRecord present = c.handle().record(QLatin1String(Table::Users));
    const auto selection = userFields().selection(
        c.schemaVersion(), [&](const char *column) { return present.indexOf(QLatin1String(column)) >= 0; });
    QString sql = selection.sql();
    if (where)
        sql += QLatin1String(" WHERE ") + where(c);
    sql += QLatin1String(" ORDER BY ") + quotedName(Column::Id);
    QSqlQuery q = c.exec(sql, binds, Table::Users);
    const QueryRow row(q);
    QList<User> users;
    while (Connection::next(q))
        users << selection.read(row);
    return users;
}

QList<User> UserStore::all() const
{
    return select({}, {});
}

std::optional<User> UserStore::byName(const QString &name) const
{
    const QList<User> found = select([](const Connection &c) { return c.sameText(U::Name); }, {Stored::fromText(name)});
    return found.isEmpty() ? std::nullopt : std::optional<User>(found.first());
}

std::optional<User> UserStore::firstAdministrator() const
{
    const QList<User> found = select([](const Connection &) { return equals(U::Level); }, {0});
    return found.isEmpty() ? std::nullopt : std::optional<User>(found.first());
}

int UserStore::administratorCount() const
{
    Connection c(m_database);
    QSqlQuery q =
        c.exec(QLatin1String("SELECT COUNT(*) FROM ") + UsersTable + QLatin1String(" WHERE ") + equals(U::Level), {0},
               Table::Users);
    return Connection::next(q) ? int(Stored::integer(q.value(0))) : 0;
}

User UserStore::add(User user)
{
    Connection c(m_database);
    Transaction t(c);
    user.id = c.insert(userFields().insertSql(c.schemaVersion()), userFields().insertValues(user, c.schemaVersion()),
                       Table::Users);
    t.commit();
    return user;
}

bool UserStore::remove(const User &user)
{
    Connection c(m_database);
    Transaction t(c);
    const QSqlQuery q =
        c.exec(QLatin1String("DELETE FROM ") + UsersTable + QLatin1String(" WHERE ") + equals(Column::Id), {user.id},
               Table::Users);
    const bool found = q.numRowsAffected() > 0;
    t.commit();
    return found;
}

bool UserStore::savePassword(const User &user)
{
    Connection c(m_database);
    Transaction t(c);
    const QSqlQuery q = c.exec(QLatin1String("UPDATE ") + UsersTable + QLatin1String(" SET ") + equals(U::Password)
                                   + QLatin1String(" WHERE ") + equals(Column::Id),
                               {Stored::fromText(user.storedPassword), user.id}, Table::Users);
    const bool found = q.numRowsAffected() > 0;
    t.commit();
    return found;
}

bool UserStore::upgradePassword(const User &user, const QString &newForm)
{
    Connection c(m_database);
    Transaction t(c);
    const QSqlQuery q =
        c.exec(QLatin1String("UPDATE ") + UsersTable + QLatin1String(" SET ") + equals(U::Password)
                   + QLatin1String(" WHERE ") + equals(Column::Id) + QLatin1String(" AND ") + c.sameText(U::Password),
               {Stored::fromText(newForm), user.id, Stored::fromText(user.storedPassword)}, Table::Users);
    const bool written = q.numRowsAffected() > 0;
    t.commit();
    return written;
}

bool UserStore::saveRights(const User &user)
{
    QStringList sets;
    QVariantList binds;
    for (int i = 0; i < U::WrittenRights; ++i) {
        sets << equals(U::Rights[i]);
        binds << (user.rights.has(Right(i)) ? 1 : 0);
    }
    binds << user.id;
    Connection c(m_database);
    Transaction t(c);
    const QSqlQuery q = c.exec(QLatin1String("UPDATE ") + UsersTable + QLatin1String(" SET ") + sets.join(u',')
                                   + QLatin1String(" WHERE ") + equals(Column::Id),
                               binds, Table::Users);
    const bool found = q.numRowsAffected() > 0;
    t.commit();
    return found;
}
