// SPDX-License-Identifier: MIT
#include "core/services/login.h"

#include "core/base/passwords.h"
#include "core/base/textforms.h"
#include "core/storage/userstore.h"

#include <stdexcept>

// Collects each user's name untrimmed, in the order UserStore::all gives them; an empty store
// gives an empty list.
QStringList readUserNames(Database &database)
{
    QStringList names;
    for (const User &user : UserStore(database).all())
        names << user.name;
    return names;
}

QString LoginAttempt::statusText() const
{
    // The name is empty unless the lookup found the user, so a refusal before that gives only the
    // level word after a blank.
    return name + (administrator ? QStringLiteral(" 系统管理员") : QStringLiteral(" 普通用户"));
}

QString LoginAttempt::message() const
{
    // Each refusal has its own message, and LoggedIn has none.
    switch (outcome) {
    case NoName:
        return QStringLiteral("尚未输入用户名，请输入");
    case NoPassword:
        return QStringLiteral("尚未输入登陆密码，请输入");
    case UnusablePassword:
        return QStringLiteral("密码中含有系统无法保存的字符，请重新输入");
    case UnknownUser:
        return QStringLiteral("系统中不存在此用户，请重新输入");
    case WrongPassword:
        return QStringLiteral("密码错误，请重新输入");
    case LoggedIn:
        return {};
    }
    return {};
}

LoginAttempt tryLogin(Database &database, const QString &typedName, const QString &typedPassword, const QByteArray &key)
{
    // The outcome starts as NoName, so returning the attempt unchanged reports the missing name.
    LoginAttempt a;
    const QString name = trimText(typedName);
    if (name.isEmpty())
        return a;
    // Only the emptiness test trims the password; the storability and match tests use it as typed,
    // blanks included.
    if (trimText(typedPassword).isEmpty()) {
        a.outcome = LoginAttempt::NoPassword;
        return a;
    }
    if (!isStorablePassword(typedPassword)) {
        a.outcome = LoginAttempt::UnusablePassword;
        return a;
    }

    UserStore users(database);
    const std::optional<User> user = users.byName(name);
    if (!user) {
        a.outcome = LoginAttempt::UnknownUser;
        return a;
    }
    // The name is set before the password is compared, so a WrongPassword attempt also carries the
    // stored name.
    a.name = trimText(user->name);
    if (!passwordMatches(typedPassword, user->storedPassword, key)) {
        a.outcome = LoginAttempt::WrongPassword;
        return a;
    }
    // Administrator and rights are filled in only on success; every refusal leaves them at their
    // defaults.
    a.outcome = LoginAttempt::LoggedIn;
    a.administrator = user->isAdministrator();
    a.rights = user->granted();
    if (!isHashedPasswordForm(user->storedPassword)) {
        // The enciphered form gives way to the hash now that the password is known.
        try {
            users.upgradePassword(*user, *storedPasswordForm(typedPassword));
        } catch (const std::runtime_error &) {
            // A database that cannot take the write keeps the old form until a later login; the
            // login itself has succeeded.
        }
    }
    return a;
}
