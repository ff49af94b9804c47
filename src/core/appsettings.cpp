// SPDX-License-Identifier: MIT
#include "core/appsettings.h"

#include "core/apppaths.h"
#include "core/safefile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

QByteArray AppSettings::defaultPasswordKey()
{
    return QByteArrayLiteral("730415");
}

QString AppSettings::iniPath()
{
    return AppPaths::dataFolder() + QLatin1String("velmora.ini");
}

AppSettings AppSettings::load()
{
    AppSettings s;
    s.passwordKey = defaultPasswordKey();
    s.backupFolder = AppPaths::dataFolder() + QStringLiteral("备份/");
    const QString path = iniPath();
    // QSettings opens the file by name and would wait for ever on a FIFO: only a regular file it can
    // read is handed over; anything else is as good as no file.
    if (!SafeFile::checkReadable(path).ok())
        return s;
    QSettings ini(path, QSettings::IniFormat);
    const QString key = ini.value(QStringLiteral("security/password_key")).toString().trimmed();
    static const QRegularExpression sixDigits(QStringLiteral("^[0-9]{6}$"));
    if (sixDigits.match(key).hasMatch())
        s.passwordKey = key.toLatin1();
    else if (!key.isEmpty())
        s.problem = QStringLiteral("配置文件 %1 中的密码密钥（[security] password_key）不是六位数字").arg(path);
    s.baseUrl = ini.value(QStringLiteral("server/base_url")).toString().trimmed();
    s.siteUrl = ini.value(QStringLiteral("server/site_url")).toString().trimmed();
    if (const QString folder = ini.value(QStringLiteral("backup/folder")).toString().trimmed(); !folder.isEmpty())
        s.backupFolder = QDir(AppPaths::dataFolder()).absoluteFilePath(folder) + u'/';
    bool number = false;
    const int days = ini.value(QStringLiteral("backup/keep_days")).toString().trimmed().toInt(&number);
    if (number && days >= 0)
        s.backupKeepDays = days;
    return s;
}
