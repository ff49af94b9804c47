// SPDX-License-Identifier: MIT
// What must not be built into the code: velmora.ini in the program's folder.
#pragma once

#include <QByteArray>
#include <QString>

struct AppSettings {
    // Six ASCII digits; stored passwords can be checked only under the key that wrote them.
    QByteArray passwordKey;
    // The maker's server for notices and the version check; empty means nothing is requested.
    QString baseUrl;
    // What "访问开发商网站" opens.
    QString siteUrl;
    // Where the daily backups go (`[backup] folder`; default 备份/ in the program's folder), and
    // how many days of them are kept (`[backup] keep_days`, default 10; 0 takes no daily backup).
    QString backupFolder;
    int backupKeepDays = 10;
    // Set when velmora.ini holds a password key that is not six ASCII digits; the default is used.
    QString problem;

    static QByteArray defaultPasswordKey();
    // Reads velmora.ini from the program's folder; missing entries take their defaults.
    static AppSettings load();
    static QString iniPath();
};
