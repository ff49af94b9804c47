// SPDX-License-Identifier: MIT
#include "core/interchange/export/exportfile.h"

#include "core/base/apppaths.h"
#include "core/base/error.h"

#include <QFileInfo>

void writeExportFile(const QString &path, const QByteArray &bytes, FileOutcome &outcome)
{
    // The program's own database is the one file an export must never take the place of.
    if (SafeFile::sameFile(path, AppPaths::databaseFile()))
        throw AppError(
            QStringLiteral("%1 是程序正在使用的数据库文件，不能用导出的数据覆盖它，请另选一个文件名").arg(path));
    outcome = SafeFile::writeAtomically(path, bytes, SafeFile::Existing::ReplaceRegular);
    // Only these two problems are raised here; any other is left in `outcome`, and the caller
    // words its own message.
    switch (outcome.problem) {
    case FileProblem::NotRegular:
        throw AppError(QStringLiteral("%1 不是普通文件，无法保存").arg(path));
    case FileProblem::NotWritable:
        throw AppError(QStringLiteral("没有写入 %1 的权限，未保存；请另选一个文件名，或先修改这个文件的权限（%2）")
                           .arg(path, outcome.detail));
    default:
        break;
    }
}

void saveExportFile(const QString &path, const QByteArray &bytes)
{
    FileOutcome outcome;
    writeExportFile(path, bytes, outcome);
    if (outcome.ok())
        return;
    // A failure at the "create" step is reported against the folder, by its absolute path, rather
    // than the file.
    if (outcome.step == QLatin1String("create"))
        throw AppError(QStringLiteral("无法写入文件夹 %1：%2").arg(QFileInfo(path).absolutePath(), outcome.reason()));
    throw AppError(QStringLiteral("无法保存文件 %1：%2").arg(path, outcome.reason()));
}
