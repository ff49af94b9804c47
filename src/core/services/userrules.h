// SPDX-License-Identifier: MIT
// The rules of logging in and of user administration: what a typed name or password, or a chosen
// user, must be. A refusal names the column (core/storage/columns.h) whose box the window puts the
// cursor in, where it puts it anywhere.
#pragma once

#include "core/base/result.h"
#include "core/log/records.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// The two levels, as the user list and the status bar name them.
inline const QString AdministratorLevelText = QStringLiteral("系统管理员");
inline const QString OrdinaryLevelText = QStringLiteral("普通用户");
QString levelText(const User &user);
// The status bar's user panel after a login: "<name> 系统管理员" or "<name> 普通用户".
QString statusText(const User &loggedIn);

// A right as the rights page names it; a flag without a meaning yet has UnusedRightCaption.
inline const QString UnusedRightCaption = QStringLiteral("本项暂未使用");
QString rightCaption(Right right);
// Why an action is refused to a user without its right, for the refusal and the disabled button's hint.
QString lackingRightMessage(Right right);

// The messages when the user an action works on is no longer stored.
inline const QString UserGoneMessage = QStringLiteral("该用户已不存在（可能已被其他工作站删除），请重新选择");
inline const QString UserNotFoundMessage = QStringLiteral("找不到该用户");

// A login: a name and a password typed, then the user `find` gives for the trimmed name, whose
// password the typed one must be. `key` reads a stored form that is still enciphered, here and in
// the password checks below.
Result<User> checkLogin(const QString &typedName, const QString &typedPassword,
                        const std::function<std::optional<User>(const QString &name)> &find, const QByteArray &key);

// A new user of the typed name (trimmed), password and level: both given, the password at most 16
// characters (blanks around it count) and one code page 936 can hold. The user carries the
// password's stored form, and an ordinary user the rights a new one starts with.
Result<User> checkNewUser(const QString &typedName, const QString &typedPassword, int level);
// The administrator's password that confirms adding or deleting a user, and a restore: the first
// administrator's.
Result<void> checkAdministratorPassword(const QString &typed, const std::optional<User> &firstAdministrator,
                                        const QByteArray &key);
// `sameName`: the user already stored under the new user's name, if any.
Result<void> checkNameFree(const std::optional<User> &sameName);
// The user whose password or rights are changed, looked up by the typed name. `listed`: the name
// is one the user list shows, so a missing row was deleted meanwhile rather than mistyped.
Result<User> checkChosenUser(const QString &typedName, const std::optional<User> &found, bool listed);
Result<void> checkOldPassword(const QString &typed, const User &user, const QByteArray &key);
// A replacement password: given and storable, its length not limited. Gives its stored form.
Result<QString> checkReplacementPassword(const QString &typed);
// Deleting the user listed under a name and level. The last administrator always stays.
Result<void> checkDeletion(const std::optional<User> &user, bool listedAsAdministrator, int administrators);
// Setting a listed user's rights: an administrator has them all already.
Result<void> checkRightsChange(bool listedAsAdministrator);
