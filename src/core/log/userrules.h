// SPDX-License-Identifier: MIT
// The rules of user administration: what a typed name or password, or a chosen user, must be.
#pragma once

#include "core/log/records.h"

#include <QByteArray>
#include <QString>

#include <optional>

// What a rule of user administration found: passed, or a refusal with the message it shows.
struct UserCheck {
    enum Outcome {
        Passed,
        NoName,
        NoPassword,
        PasswordTooLong,
        UnusablePassword,
        NoAdministratorPassword,
        WrongAdministratorPassword,
        NameTaken,
        NoUserChosen,
        UnknownUser,
        UserGone, // listed, but another workstation deleted it meanwhile
        NoOldPassword,
        WrongOldPassword,
        NoNewPassword,
        LastAdministrator,
        UserNotFound,
        AdministratorRights,
    } outcome = Passed;
    QString storedPassword; // the stored form (the hash) of the password a check passed

    bool passed() const { return outcome == Passed; }
    QString message() const; // empty when passed
};

// A new user's typed name and password: both given, the password at most 16 characters (blanks
// around it count) and one code page 936 can hold.
UserCheck checkNewUser(const QString &typedName, const QString &typedPassword);
// The administrator's password that confirms adding or deleting: the first administrator's.
// `key` reads a stored form that is still enciphered, here and in checkOldPassword.
UserCheck checkAdministratorPassword(const QString &typed, const std::optional<User> &firstAdministrator,
                                     const QByteArray &key);
// `sameName`: the user already stored under the new user's name, if any.
UserCheck checkNameFree(const std::optional<User> &sameName);
// The user whose password or rights are changed, looked up by the typed name. `listed`: the name
// is one the user list shows, so a missing row was deleted meanwhile rather than mistyped.
UserCheck checkChosenUser(const QString &typedName, const std::optional<User> &found, bool listed);
UserCheck checkOldPassword(const QString &typed, const User &user, const QByteArray &key);
// A replacement password: given and storable; its length is not limited.
UserCheck checkReplacementPassword(const QString &typed);
// Deleting the user listed under a name and level. The last administrator always stays.
UserCheck checkDeletion(const std::optional<User> &user, bool listedAsAdministrator, int administrators);
// Setting the rights of a listed user; an administrator has them all already.
UserCheck checkRightsChange(const std::optional<User> &user, bool listedAsAdministrator);
