// SPDX-License-Identifier: MIT
#include "core/services/userrules.h"

#include "core/base/passwords.h"
#include "core/base/textforms.h"
#include "core/base/columns.h"

namespace {

namespace U = Column::User;

// These are shared by more than one check, so the same refusal reads the same wherever it arises.
const QString NoNameMessage = QStringLiteral("尚未输入用户名，请输入");
const QString UnusablePasswordMessage = QStringLiteral("密码中含有系统无法保存的字符，请重新输入");

// Each rule refusal has Why::Rule; without a field, the window leaves the cursor where it is.
Refusal refused(const QString &message, const char *field = nullptr)
{
    return {Refusal::Why::Rule, message, field};
}

} // namespace

QString levelText(const User &user)
{
    // The level word comes from isAdministrator, not from comparing the level number here.
    return user.isAdministrator() ? AdministratorLevelText : OrdinaryLevelText;
}

QString statusText(const User &loggedIn)
{
    // The name is trimmed and joined to the level word by one space: " ab " as an administrator
    // gives "ab 系统管理员".
    return trimText(loggedIn.name) + u' ' + levelText(loggedIn);
}

QString rightCaption(Right right)
{
    // Any Right without a case of its own, present or added later, falls to the default and gets
    // UnusedRightCaption.
    switch (right) {
    case Right::EnterRecords:
        return QStringLiteral("录入加油记录");
    case Right::ChangeRecords:
        return QStringLiteral("修改和删除加油记录");
    case Right::ManageRegisters:
        return QStringLiteral("车辆与驾驶员管理");
    case Right::ImportRecords:
        return QStringLiteral("导入加油记录");
    case Right::ReportsAndExports:
        return QStringLiteral("报表与导出");
    case Right::Backups:
        return QStringLiteral("数据备份");
    default:
        return UnusedRightCaption;
    }
}

QString lackingRightMessage(Right right)
{
    return QStringLiteral("没有“%1”的权限，请联系管理员").arg(rightCaption(right));
}

Result<User> checkLogin(const QString &typedName, const QString &typedPassword,
                        const std::function<std::optional<User>(const QString &name)> &find, const QByteArray &key)
{
    // Cheap checks on the typed text come first, so find runs only for a non-empty trimmed name
    // and a storable, non-blank password.
    const QString name = trimText(typedName);
    if (name.isEmpty())
        return refused(NoNameMessage, U::Name);
    if (trimText(typedPassword).isEmpty())
        return refused(QStringLiteral("尚未输入登陆密码，请输入"), U::Password);
    if (!isStorablePassword(typedPassword))
        return refused(UnusablePasswordMessage, U::Password);
    const std::optional<User> user = find(name);
    if (!user)
        return refused(QStringLiteral("系统中不存在此用户，请重新输入"));
    if (!passwordMatches(typedPassword, user->storedPassword, key))
        return refused(QStringLiteral("密码错误，请重新输入"), U::Password);
    // The user is returned as stored, with its name untrimmed.
    return *user;
}

Result<User> checkNewUser(const QString &typedName, const QString &typedPassword, int level)
{
    // The level is kept as given; the checks below only test name and password.
    User user;
    user.name = trimText(typedName);
    user.level = level;
    if (user.name.isEmpty())
        return refused(NoNameMessage, U::Name);
    if (trimText(typedPassword).isEmpty())
        return refused(QStringLiteral("尚未输入密码，请输入"), U::Password);
    // Named with no field: the window leaves the cursor where it is.
    if (typedPassword.size() > 16)
        return refused(QStringLiteral("密码请不要超过１６位"));
    // A password the stored form cannot hold gives no value, so storability and conversion are one
    // step.
    const std::optional<QString> stored = storedPasswordForm(typedPassword);
    if (!stored)
        return refused(UnusablePasswordMessage, U::Password);
    user.storedPassword = *stored;
    // An administrator has every right whatever the flags say; theirs stay unticked.
    if (!user.isAdministrator())
        user.rights = Rights::ofNewUser();
    return user;
}

Result<void> checkAdministratorPassword(const QString &typed, const std::optional<User> &firstAdministrator,
                                        const QByteArray &key)
{
    if (trimText(typed).isEmpty())
        return refused(QStringLiteral("尚未输入管理员密码"), U::Password);
    // A missing first administrator is refused with the same words as a wrong password.
    if (!firstAdministrator || !passwordMatches(typed, firstAdministrator->storedPassword, key))
        return refused(QStringLiteral("系统管理员密码错误"), U::Password);
    return {};
}

Result<void> checkNameFree(const std::optional<User> &sameName)
{
    if (sameName)
        return refused(QStringLiteral("该用户名已存在，请换名"), U::Name);
    return {};
}

Result<User> checkChosenUser(const QString &typedName, const std::optional<User> &found, bool listed)
{
    if (trimText(typedName).isEmpty())
        return refused(QStringLiteral("尚未选择用户名"));
    // A found user wins over `listed`; the Gone refusal is used only when the name came from the
    // list.
    if (found)
        return *found;
    if (listed)
        return Refusal{Refusal::Why::Gone, UserGoneMessage};
    return refused(QStringLiteral("该用户名不存在，请重新选择"));
}

Result<void> checkOldPassword(const QString &typed, const User &user, const QByteArray &key)
{
    // An empty old password names no field, unlike a wrong one.
    if (trimText(typed).isEmpty())
        return refused(QStringLiteral("尚未输入旧密码，请重新输入"));
    if (!passwordMatches(typed, user.storedPassword, key))
        return refused(QStringLiteral("该用户名旧密码错误，请重新输入"), U::Password);
    return {};
}

Result<QString> checkReplacementPassword(const QString &typed)
{
    if (trimText(typed).isEmpty())
        return refused(QStringLiteral("尚未输入新密码，请重新输入"));
    const std::optional<QString> stored = storedPasswordForm(typed);
    if (!stored)
        return refused(UnusablePasswordMessage, U::Password);
    return *stored;
}

Result<void> checkDeletion(const std::optional<User> &user, bool listedAsAdministrator, int administrators)
{
    // The last-administrator rule is tested before the row is looked at, so with administrators at
    // 1 even a vanished administrator's row gives this refusal.
    if (listedAsAdministrator && administrators <= 1)
        return refused(QStringLiteral("系统中只存在一名系统管理员，不能进行删除"), U::Level);
    if (!user)
        return Refusal{Refusal::Why::Gone, UserNotFoundMessage};
    // A level that differs from the listed one means the row changed since the list was read.
    if (user->isAdministrator() != listedAsAdministrator)
        return Refusal{Refusal::Why::ChangedMeanwhile, UserNotFoundMessage};
    // An ordinary user goes only when stored with level 1, the level the program writes.
    if (!listedAsAdministrator && user->level != 1)
        return refused(UserNotFoundMessage);
    return {};
}

Result<void> checkRightsChange(bool listedAsAdministrator)
{
    // Only the listed level decides here; the stored row is not consulted.
    if (listedAsAdministrator)
        return refused(QStringLiteral("该用户为系统管理员，拥有系统全部权限，请不要进行设制了"));
    return {};
}
