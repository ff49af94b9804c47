// SPDX-License-Identifier: MIT
#include "core/storage/databasefailure.h"

#include "core/base/appsettings.h"
#include "core/storage/backups.h"

#include <QDateTime>
#include <QDir>

// The result is found by lower-casing the engine's text and telling the first cause whose words it
// contains. For example, "FATAL: password authentication failed for user x" contains "password
// authentication failed", so the login sentence is returned, followed by the engine's text in
// full-width parentheses.
QString databaseFailure(const QString &engineText, const QString &otherwise)
{
    struct Cause {
        const char *words;
        const char *sentence;
    };
    // The engine's words are matched in lower case; the first cause that fits is told. The
    // server's come first: they are longer and would otherwise meet a file's shorter words.
    static const Cause causes[] = {
        {"driver not loaded",
         "本机没有安装 PostgreSQL 数据库驱动（Debian 软件包 libqt6sql6-psql），无法连接数据库服务器；请安装后再试。"},
        {"password authentication failed",
         "数据库服务器拒绝登录：用户名或密码不对；请检查 velmora.ini 中 [database] 的 user 和密码文件。"},
        {"no password supplied",
         "数据库服务器要求密码，但没有找到密码；请在 velmora.ini 的 [database] password_file 指定密码文件，"
         "或使用 ~/.pgpass。"},
        {"server closed the connection",
         "与数据库服务器的连接已中断，操作未完成；请确认服务器正在运行、网络畅通后再试。"},
        {"terminating connection", "与数据库服务器的连接已中断，操作未完成；请确认服务器正在运行、网络畅通后再试。"},
        {"no connection to the server",
         "与数据库服务器的连接已中断，操作未完成；请确认服务器正在运行、网络畅通后再试。"},
        {"connection refused", "无法连接数据库服务器：服务器拒绝连接；请确认服务器已经启动，velmora.ini 中 [database] "
                               "的 host 和 port 正确。"},
        {"could not connect",
         "无法连接数据库服务器；请确认服务器已经启动、网络畅通，velmora.ini 中 [database] 的 host 和 port 正确。"},
        {"could not translate host name",
         "找不到数据库服务器：velmora.ini 中 [database] host 写的主机名无法解析；请检查主机名和网络。"},
        {"timeout expired",
         "连接数据库服务器超时；请确认服务器已经启动、网络畅通，velmora.ini 中 [database] 的 host 和 port 正确。"},
        {"locked", "数据库正被其他程序或其他窗口使用，操作未完成；请稍后再试。"},
        {"busy", "数据库正被其他程序或其他窗口使用，操作未完成；请稍后再试。"},
        {"readonly", "数据库文件只能读不能写，修改未保存；请检查数据库文件及其文件夹的写入权限。"},
        {"read-only", "数据库文件只能读不能写，修改未保存；请检查数据库文件及其文件夹的写入权限。"},
        {"full", "磁盘空间不足，修改未保存；请腾出磁盘空间后再试。"},
        {"not a database", "这个文件不是本程序的数据库，或已损坏，操作未完成；请检查数据库文件。"},
        {"unable to open", "无法打开数据库文件；请确认文件存在、所在文件夹可以读写，并且没有被其他程序独占。"},
        {"i/o", "读写数据库文件时出错，操作未完成；请检查磁盘后再试。"},
    };
    // Every entry in the cause table is written in lower case, so matching on `lower` ignores how
    // the engine capitalises its message.
    const QString lower = engineText.toLower();
    // An empty `otherwise` counts as not given, so the generic sentence is used instead.
    QString sentence =
        !otherwise.isEmpty()
            ? otherwise
            : QStringLiteral("数据库操作失败，操作未完成；请稍后再试，若仍然出错，请把下面的说明告诉系统管理员。");
    // A damaged page is checked before the cause table, so a message containing both "malformed"
    // and a word such as "locked" is reported as damage.
    if (lower.contains(QLatin1String("malformed")))
        return damagedDatabase(engineText);
    // Words are matched as substrings and the first hit stops the search, so order decides. A
    // short word like "full" or "busy" matches anywhere in the text.
    for (const Cause &c : causes)
        if (lower.contains(QLatin1String(c.words))) {
            sentence = QString::fromUtf8(c.sentence);
            break;
        }
    // When the engine gave no text, the sentence is returned alone, with no empty parentheses.
    return engineText.isEmpty() ? sentence : sentence + QStringLiteral("（") + engineText + QStringLiteral("）");
}

// The folder is scanned for the newest backup. Only names that Backups::takenAt can date are
// considered. Because the comparison is strictly later, a tie keeps the name that entryList listed
// first.
QString damagedDatabase(const QString &engineText)
{
    // The settings are loaded again on every call, so the folder named is always the one currently
    // configured.
    const QString folder = AppSettings::load().backupFolder;
    QString newest;
    QDateTime newestTaken;
    const QStringList names = QDir(folder).entryList(QDir::Files);
    for (const QString &name : names)
        if (const auto taken = Backups::takenAt(name); taken && (!newestTaken.isValid() || *taken > newestTaken)) {
            newest = name;
            newestTaken = *taken;
        }
    const QString sentence =
        newest.isEmpty()
            ? QStringLiteral("数据库文件已损坏，操作未完成；请用“系统设置”菜单中的“数据恢复”从备份恢复数据库"
                             "（备份文件夹 %1 中还没有备份）。")
                  .arg(QDir::toNativeSeparators(folder))
            : QStringLiteral("数据库文件已损坏，操作未完成；请用“系统设置”菜单中的“数据恢复”从最新的备份 %1 "
                             "恢复数据库。")
                  .arg(QDir::toNativeSeparators(QDir(folder).filePath(newest)));
    // Unlike databaseFailure(), the engine's text is appended here even when it is empty.
    return sentence + QStringLiteral("（") + engineText + QStringLiteral("）");
}
