// SPDX-License-Identifier: MIT
// Logging in: the user list of the login panel and the check of a name and password.
#pragma once

#include "core/log/records.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class Database;
struct AppSettings;

// Every user name, as stored, in the order the users were added.
QStringList readUserNames(Database &database);

struct LoginAttempt {
    enum Outcome { NoName, NoPassword, UnusablePassword, UnknownUser, WrongPassword, LoggedIn } outcome = NoName;
    QString name; // trimmed, as stored
    bool administrator = false;
    Rights rights; // all of them for an administrator

    // The text of the status bar's user panel: "<name> 系统管理员" or "<name> 普通用户".
    QString statusText() const;
    // The message for a refused attempt; empty after a login.
    QString message() const;
};

LoginAttempt tryLogin(Database &database, const QString &typedName, const QString &typedPassword,
                      const QByteArray &key);
