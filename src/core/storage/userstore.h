// SPDX-License-Identifier: MIT
// The users of the program: who may log in, with what password, level and rights flags.
#pragma once

#include "core/log/records.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class Connection;
class Database;

class UserStore {
public:
    explicit UserStore(Database &database);

    // Every user, in the order they were added.
    QList<User> all() const;
    // The first user stored under that name (letter case aside, as the column compares names).
    std::optional<User> byName(const QString &name) const;
    // The first administrator added: the one whose password confirms user administration.
    std::optional<User> firstAdministrator() const;
    int administratorCount() const;

    // One write decided by what the table holds: while `work` runs, every question and write of
    // this store goes through one transaction, in which no other workstation changes the users;
    // it is committed when `work` returns true, and leaves everything as it was otherwise.
    void write(const std::function<bool()> &work);

    // Stores a new user's name, stored password and level; the rights flags take the table's
    // defaults. Returns the user with its id.
    User add(User user);
    // Each of these is false, and changes nothing, when the user's row is gone (another
    // workstation deleted it).
    bool remove(const User &user);
    bool savePassword(const User &user);
    bool saveRights(const User &user); // the written flags d1 … d14 only
    // Replaces the user's stored password with `newForm` only while the row still holds the form
    // `user` was read with; false, changing nothing, when it holds another by now or is gone.
    bool upgradePassword(const User &user, const QString &newForm);

private:
    // `where` spells the condition for the connection's engine; none: every user.
    QList<User> select(const std::function<QString(const Connection &)> &where, const QVariantList &binds) const;
    // Runs `use` on the connection of the write in progress, or on one of its own.
    template <class Use>
    auto onConnection(Use use) const;
    // Runs `change` in the write in progress, or in a transaction of its own.
    template <class Change>
    auto changed(Change change);

    Database &m_database;
    Connection *m_writing = nullptr; // the connection of write(), while its work runs
};
