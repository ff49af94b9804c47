/*
 * Turns a typed name and password into a LoginAttempt by checking for empty input, building the
 * stored password form, looking up the user and comparing; readUserNames lists names in store
 * order.
 */
#include "login.h"

#include "passwords.h"
#include "textforms.h"
#include "userstore.h"

QStringList readUserNames(Database &dm)
{
    QStringList names;
    for (const User &user : UserStore(dm).all())
        names << user.name;
    return names;
}

QString LoginAttempt::statusText() const
{
    return name + (administrator ? QStringLiteral(" 系统管理员") : QStringLiteral(" 普通用户"));
}

QString LoginAttempt::message() const
{
    switch (outcome) {
    case NoName: return QStringLiteral("尚未输入用户名，请输入");
    case NoPassword: return QStringLiteral("尚未输入登陆密码，请输入");
    case UnusablePassword: return QStringLiteral("密码中含有系统无法保存的字符，请重新输入");
    case UnknownUser: return QStringLiteral("系统中不存在此用户，请重新输入");
    case WrongPassword: return QStringLiteral("密码错误，请重新输入");
    case LoggedIn: return {};
    }
    return {};
}

LoginAttempt tryLogin(Database &dm, const QString &typedName, const QString &typedPassword, const QByteArray &key)
{
    LoginAttempt a;
    const QString name = trimText(typedName);
    // An empty name returns the attempt unchanged from construction.
    if (name.isEmpty())
        return a;
    if (trimText(typedPassword).isEmpty()) {
        a.outcome = LoginAttempt::NoPassword;
        return a;
    }
    // Built before the lookup, so unusable characters are reported even for unknown names.
    const auto stored = storedPasswordForm(typedPassword, key);
    if (!stored) {
        a.outcome = LoginAttempt::UnusablePassword;
        return a;
    }

    const std::optional<User> user = UserStore(dm).byName(name);
    if (!user) {
        a.outcome = LoginAttempt::UnknownUser;
        return a;
    }
    // Filled before the comparison, so a WrongPassword attempt also carries the name and rights.
    a.name = trimText(user->name);
    a.rights = user->rights;
    if (*stored != trimText(user->storedPassword)) {
        a.outcome = LoginAttempt::WrongPassword;
        return a;
    }
    a.outcome = LoginAttempt::LoggedIn;
    a.administrator = user->isAdministrator();
    // Administrators get every right set to 1, whatever the stored flags say.
    if (a.administrator)
        a.rights.fill(1);
    return a;
}
