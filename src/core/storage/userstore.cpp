// SPDX-License-Identifier: MIT
// Users over the admin table. Old tables may lack some rights flags: those read as 0.
#include "core/storage/userstore.h"

#include "core/base/columns.h"
#include "core/storage/database.h"
#include "core/storage/fieldmaps.h"
#include "core/storage/schema.h"

#include <QScopeGuard>
#include <QSqlRecord>

namespace {

namespace U = Column::User;

// Built once when the program starts, because every query here names the same table.
const QString UsersTable = quotedName(Table::Users);

QString equals(const char *column)
{
    return quotedName(column) + QLatin1String(" = ?");
}

// On the server, the program's advisory lock on the user table ("vusr"): one user administration
// write at a time, each seeing what the one before it committed. A SQLite file's serialised
// transaction already holds off every other writer.
constexpr qint32 UsersLockClass = 0x76757372;

} // namespace

UserStore::UserStore(Database &database) : m_database(database)
{}

template <class Use>
auto UserStore::onConnection(Use use) const
{
    // Inside write() a read uses the writing connection, so it sees that write's uncommitted
    // changes; otherwise each call opens its own connection.
    if (m_writing)
        return use(*m_writing);
    Connection c(m_database);
    return use(c);
}

template <class Change>
auto UserStore::changed(Change change)
{
    // Inside write() the change joins the running transaction, and write() decides the commit;
    // alone, each change commits in its own transaction.
    if (m_writing)
        return change(*m_writing);
    Connection c(m_database);
    Transaction t(c);
    const auto result = change(c);
    t.commit();
    return result;
}

void UserStore::write(const std::function<bool()> &work)
{
    Connection c(m_database);
    // pg_advisory_xact_lock waits for any other holder and is released when this transaction ends,
    // so writes on the server queue one after another.
    Transaction t(c, Transaction::Start::Serialised);
    if (c.onServer())
        c.exec(QStringLiteral("SELECT pg_advisory_xact_lock(CAST(? AS integer), CAST(? AS integer))"),
               {UsersLockClass, 0});
    m_writing = &c;
    // The guard clears m_writing even if work throws; being declared after t, it runs before the
    // transaction is ended.
    const auto done = qScopeGuard([this] { m_writing = nullptr; });
    // A work that returns false leaves the transaction uncommitted.
    if (work())
        t.commit();
}

QList<User> UserStore::select(const std::function<QString(const Connection &)> &where, const QVariantList &binds) const
{
    return onConnection([&](Connection &c) {
        // The columns the program needs are always named (a missing one is then reported), the
        // rights flags only where the table has them.
        const QSqlRecord present = c.handle().record(QLatin1String(Table::Users));
        const auto selection = userFields().selection(
            c.schemaVersion(), [&](const char *column) { return present.indexOf(QLatin1String(column)) >= 0; });
        QString sql = selection.sql();
        // The condition is built from the connection because sameText() writes a different form on
        // each engine.
        if (where)
            sql += QLatin1String(" WHERE ") + where(c);
        sql += QLatin1String(" ORDER BY ") + quotedName(Column::Id);
        QSqlQuery q = c.exec(sql, binds, Table::Users);
        const QueryRow row(q);
        QList<User> users;
        while (Connection::next(q)) {
            User user = selection.read(row);
            // A database not yet brought up to date (it could not be written): its ordinary users
            // may do what they always could.
            if (c.schemaVersion() < RightsVersion && !user.isAdministrator())
                for (Right right : Rights::Meaningful)
                    user.rights.set(right);
            users << user;
        }
        return users;
    });
}

QList<User> UserStore::all() const
{
    return select({}, {});
}

std::optional<User> UserStore::byName(const QString &name) const
{
    // byName() yields the user with the lowest ID among names that match, letter case aside.
    const QList<User> found = select([](const Connection &c) { return c.sameText(U::Name); }, {Stored::fromText(name)});
    return found.isEmpty() ? std::nullopt : std::optional<User>(found.first());
}

std::optional<User> UserStore::firstAdministrator() const
{
    // Level 0 marks an administrator; with the ID order, this yields the earliest one added.
    const QList<User> found = select([](const Connection &) { return equals(U::Level); }, {0});
    return found.isEmpty() ? std::nullopt : std::optional<User>(found.first());
}

int UserStore::administratorCount() const
{
    return onConnection([](Connection &c) {
        QSqlQuery q =
            c.exec(QLatin1String("SELECT COUNT(*) FROM ") + UsersTable + QLatin1String(" WHERE ") + equals(U::Level),
                   {0}, Table::Users);
        // COUNT(*) always yields a row; the 0 covers a query that returns none.
        return Connection::next(q) ? int(Stored::integer(q.value(0))) : 0;
    });
}

User UserStore::add(User user)
{
    user.id = changed([&](Connection &c) {
        return c.insert(userFields().insertSql(c.schemaVersion()), userFields().insertValues(user, c.schemaVersion()),
                        Table::Users);
    });
    return user;
}

bool UserStore::remove(const User &user)
{
    return changed([&](Connection &c) {
        // Returns false when no row had that ID, for instance after someone else removed it.
        return c.exec(QLatin1String("DELETE FROM ") + UsersTable + QLatin1String(" WHERE ") + equals(Column::Id),
                      {user.id}, Table::Users)
                   .numRowsAffected()
               > 0;
    });
}

bool UserStore::savePassword(const User &user)
{
    return changed([&](Connection &c) {
        return c.exec(QLatin1String("UPDATE ") + UsersTable + QLatin1String(" SET ") + equals(U::Password)
                          + QLatin1String(" WHERE ") + equals(Column::Id),
                      {Stored::fromText(user.storedPassword), user.id}, Table::Users)
                   .numRowsAffected()
               > 0;
    });
}

bool UserStore::upgradePassword(const User &user, const QString &newForm)
{
    // Always opens its own connection and transaction, even while write() runs.
    Connection c(m_database);
    Transaction t(c);
    // A compare-and-set: the new form is written only if the stored password still equals the one
    // this user was read with, so a password changed in the meantime is kept and false is
    // returned.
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
    // Writes flags 0 to WrittenRights − 1 as 1 or 0; binds follow the SET list in order, and the
    // ID comes last for the WHERE.
    for (int i = 0; i < U::WrittenRights; ++i) {
        sets << equals(U::Rights[i]);
        binds << (user.rights.has(Right(i)) ? 1 : 0);
    }
    binds << user.id;
    return changed([&](Connection &c) {
        return c.exec(QLatin1String("UPDATE ") + UsersTable + QLatin1String(" SET ") + sets.join(u',')
                          + QLatin1String(" WHERE ") + equals(Column::Id),
                      binds, Table::Users)
                   .numRowsAffected()
               > 0;
    });
}
