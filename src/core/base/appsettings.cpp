// SPDX-License-Identifier: MIT
#include "core/base/appsettings.h"

#include "core/base/apppaths.h"
#include "core/base/safefile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>
#include <type_traits>

namespace {

// A number of a section within its bounds; anything else leaves the default.
template <typename T>
void readNumber(QSettings &ini, const char *key, T &value, double lowest, double highest)
{
    // The text is parsed as a double for every type, so one range check serves integer and
    // floating-point fields alike.
    bool number = false;
    const double read = ini.value(QLatin1String(key)).toString().trimmed().toDouble(&number);
    // An integer field takes only a whole number within bounds, e.g. "2.5" for an int, "abc" or a
    // value past `highest` all leave the default.
    if (number && read >= lowest && read <= highest && (std::is_floating_point_v<T> || read == std::floor(read)))
        value = T(read);
}

CheckSettings readChecks(QSettings &ini)
{
    CheckSettings c;
    // Each key has its own bounds; a key missing from the file reads as empty text, fails to parse
    // and keeps the field's default.
    readNumber(ini, "checks/min_km_between_fills", c.minKmBetweenFills, 0, 100000);
    readNumber(ini, "checks/consumption_mad_k", c.consumptionMadK, 0.1, 100);
    readNumber(ini, "checks/consumption_spans", c.consumptionSpans, 5, 1000);
    readNumber(ini, "checks/price_days", c.priceDays, 0, 365);
    readNumber(ini, "checks/price_percent", c.pricePercent, 0, 1000);
    return c;
}

ReminderSettings readReminders(QSettings &ini)
{
    ReminderSettings r;
    readNumber(ini, "reminders/days_ahead", r.daysAhead, 0, 3650);
    readNumber(ini, "reminders/km_ahead", r.kmAhead, 0, 1000000);
    return r;
}

} // namespace

QByteArray AppSettings::defaultPasswordKey()
{
    return QByteArrayLiteral("730415");
}

QString AppSettings::iniPath()
{
    return AppPaths::dataFolder() + QLatin1String("velmora.ini");
}

DatabaseSettings DatabaseSettings::read(QSettings &ini, const QString &iniPath)
{
    DatabaseSettings s;
    const auto value = [&ini](const char *key) {
        return ini.value(QLatin1String("database/") + QLatin1String(key)).toString().trimmed();
    };
    const QString driver = value("driver");
    // "postgresql" in any letter case selects the server; an empty value or "sqlite" keeps the
    // default driver, and anything else is a problem.
    if (driver.compare(QLatin1String("postgresql"), Qt::CaseInsensitive) == 0)
        s.driver = Driver::PostgreSql;
    else if (!driver.isEmpty() && driver.compare(QLatin1String("sqlite"), Qt::CaseInsensitive) != 0)
        s.problem = QStringLiteral("配置文件 %1 中的数据库类型（[database] driver）“%2”无法识别，没有打开数据库；"
                                   "请写 sqlite（本机的数据库文件）或 postgresql（数据库服务器）")
                        .arg(iniPath, driver);
    s.host = value("host");
    s.name = value("name");
    s.user = value("user");
    s.sslmode = value("sslmode");
    const QString port = value("port");
    if (!port.isEmpty()) {
        bool ok = false;
        // A port that is not a number or lies outside 1 to 65535 is reset to 0; its message is
        // kept only if no earlier problem was found, so the first problem found is the one
        // reported.
        s.port = port.toInt(&ok);
        if (!ok || s.port < 1 || s.port > 65535) {
            s.port = 0;
            if (s.problem.isEmpty())
                s.problem = QStringLiteral("配置文件 %1 中的端口（[database] port）“%2”不是 1 到 65535 之间的数，"
                                           "没有连接数据库服务器；请改正")
                                .arg(iniPath, port);
        }
    }
    static const QStringList sslModes{QStringLiteral("disable"),   QStringLiteral("allow"),
                                      QStringLiteral("prefer"),    QStringLiteral("require"),
                                      QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    // The comparison is case-sensitive, so "Require" is not accepted where "require" is.
    if (!s.sslmode.isEmpty() && !sslModes.contains(s.sslmode) && s.problem.isEmpty())
        s.problem = QStringLiteral("配置文件 %1 中的加密方式（[database] sslmode）“%2”无法识别，没有连接数据库服务器；"
                                   "请写 %3 之一")
                        .arg(iniPath, s.sslmode, sslModes.join(QStringLiteral("、")));
    const QString passwordFile = value("password_file");
    if (!passwordFile.isEmpty())
        s.passwordFile = QDir::cleanPath(QFileInfo(iniPath).dir().absoluteFilePath(passwordFile));
    return s;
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
    // A negative or non-numeric count keeps the default number of days.
    if (number && days >= 0)
        s.backupKeepDays = days;
    const double tolerance =
        ini.value(QStringLiteral("fuel/norm_tolerance_percent")).toString().trimmed().toDouble(&number);
    if (number && tolerance >= 0 && tolerance <= 1000)
        s.normTolerancePercent = tolerance;
    s.checks = readChecks(ini);
    s.reminders = readReminders(ini);
    // Database problems are kept in the database settings' own `problem`, apart from this struct's
    // `problem` for the password key.
    s.database = DatabaseSettings::read(ini, path);
    return s;
}
