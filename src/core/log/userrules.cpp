// SPDX-License-Identifier: MIT
#include "core/log/userrules.h"

#include "core/base/passwords.h"
#include "core/base/textforms.h"

namespace {

// A refusal never carries a stored password form. Only storable() fills one in, and only when the
// check passes.
UserCheck refused(UserCheck::Outcome outcome)
{
    return UserCheck{outcome, {}};
}

// The stored form of a password, checked for what the dialog can store.
UserCheck storable(const QString &typed)
{
    // storedPasswordForm gives nothing for a password it cannot store. That case becomes an
    // UnusablePassword refusal, never a pass with an empty stored form.
    const auto stored = storedPasswordForm(typed);
    return stored ? UserCheck{UserCheck::Passed, *stored} : refused(UserCheck::UnusablePassword);
}

} // namespace

// Passed gives an empty text. Any outcome the switch does not name also gives an empty text,
// through the return after it.
QString UserCheck::message() const
{
    switch (outcome) {
    case Passed:
        return {};
    case NoName:
        return QStringLiteral("尚未输入用户名，请输入");
    case NoPassword:
        return QStringLiteral("尚未输入密码，请输入");
    case PasswordTooLong:
        return QStringLiteral("密码请不要超过１６位");
    case UnusablePassword:
        return QStringLiteral("密码中含有系统无法保存的字符，请重新输入");
    case NoAdministratorPassword:
        return QStringLiteral("尚未输入管理员密码");
    case WrongAdministratorPassword:
        return QStringLiteral("系统管理员密码错误");
    case NameTaken:
        return QStringLiteral("该用户名已存在，请换名");
    case NoUserChosen:
        return QStringLiteral("尚未选择用户名");
    case UnknownUser:
        return QStringLiteral("该用户名不存在，请重新选择");
    case UserGone:
        return QStringLiteral("该用户已不存在（可能已被其他工作站删除），请重新选择");
    case NoOldPassword:
        return QStringLiteral("尚未输入旧密码，请重新输入");
    case WrongOldPassword:
        return QStringLiteral("该用户名旧密码错误，请重新输入");
    case NoNewPassword:
        return QStringLiteral("尚未输入新密码，请重新输入");
    case LastAdministrator:
        return QStringLiteral("系统中只存在一名系统管理员，不能进行删除");
    case UserNotFound:
        return QStringLiteral("找不到该用户");
    case AdministratorRights:
        return QStringLiteral("该用户为系统管理员，拥有系统全部权限，请不要进行设制了");
    }
    return {};
}

// The checks run in order and the first failure wins: a blank name, then a blank password, then
// the length. The length is counted on the untrimmed text, so two blanks followed by 16 letters
// make 18 characters and are refused, although the trimmed text has 16. Only then is the stored
// form made.
UserCheck checkNewUser(const QString &typedName, const QString &typedPassword)
{
    if (trimText(typedName).isEmpty())
        return refused(UserCheck::NoName);
    if (trimText(typedPassword).isEmpty())
        return refused(UserCheck::NoPassword);
    if (typedPassword.size() > 16)
        return refused(UserCheck::PasswordTooLong);
    return storable(typedPassword);
}

// A missing first administrator gets the same refusal as a wrong password, so the message never
// tells which of the two it was. A pass carries no stored form.
UserCheck checkAdministratorPassword(const QString &typed, const std::optional<User> &firstAdministrator,
                                     const QByteArray &key)
{
    if (trimText(typed).isEmpty())
        return refused(UserCheck::NoAdministratorPassword);
    if (!firstAdministrator || !passwordMatches(typed, firstAdministrator->storedPassword, key))
        return refused(UserCheck::WrongAdministratorPassword);
    return {};
}

UserCheck checkNameFree(const std::optional<User> &sameName)
{
    return sameName ? refused(UserCheck::NameTaken) : UserCheck{};
}

// `listed` only chooses the message when the lookup found nothing. A name picked from the list
// gives UserGone; a typed name gives UnknownUser. A blank name is refused before `found` is looked
// at.
UserCheck checkChosenUser(const QString &typedName, const std::optional<User> &found, bool listed)
{
    if (trimText(typedName).isEmpty())
        return refused(UserCheck::NoUserChosen);
    if (!found)
        return refused(listed ? UserCheck::UserGone : UserCheck::UnknownUser);
    return {};
}

UserCheck checkOldPassword(const QString &typed, const User &user, const QByteArray &key)
{
    if (trimText(typed).isEmpty())
        return refused(UserCheck::NoOldPassword);
    if (!passwordMatches(typed, user.storedPassword, key))
        return refused(UserCheck::WrongOldPassword);
    return {};
}

UserCheck checkReplacementPassword(const QString &typed)
{
    if (trimText(typed).isEmpty())
        return refused(UserCheck::NoNewPassword);
    return storable(typed);
}

// The count is tested before the user row, so deleting the only administrator is refused as
// LastAdministrator even when that row is already gone. Otherwise the row must still match how it
// was listed: an administrator must still be one.
UserCheck checkDeletion(const std::optional<User> &user, bool listedAsAdministrator, int administrators)
{
    if (listedAsAdministrator && administrators <= 1)
        return refused(UserCheck::LastAdministrator);
    // An ordinary user goes only when stored with level 1, the level the program writes.
    if (!user || (listedAsAdministrator ? !user->isAdministrator() : user->level != 1))
        return refused(UserCheck::UserNotFound);
    return {};
}

// A listed administrator is refused before `user` is looked at. A deleted administrator row
// therefore still gives AdministratorRights, not UserGone.
UserCheck checkRightsChange(const std::optional<User> &user, bool listedAsAdministrator)
{
    if (listedAsAdministrator)
        return refused(UserCheck::AdministratorRights);
    if (!user)
        return refused(UserCheck::UserGone);
    return {};
}
