// SPDX-License-Identifier: MIT
#include "ui/exportactions.h"

#include "core/interchange/export/htmlreport.h"
#include "core/interchange/export/xlswriter.h"
#include "ui/desktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QUrl>

namespace {

void saveAs(const QString &suffix, XlsName name, const std::function<void(const QString &file)> &write)
{
    QString file = Desktop::instance().saveFile(QStringLiteral("数据导出"), QString(),
                                                QStringLiteral("*.%1 (*.%1)").arg(suffix), suffix);
    // An empty name means the user cancelled: nothing is written and no message is shown.
    if (file.isEmpty())
        return;
    // With WithExtension, "data" becomes "data.xls". "DATA.XLS" is left alone because the
    // comparison ignores case.
    if (name == XlsName::WithExtension && !file.endsWith(u'.' + suffix, Qt::CaseInsensitive))
        file += u'.' + suffix;
    // The dialog's remains are drawn away before a long write.
    QCoreApplication::processEvents();
    // An exception from write leaves this function before the completion message.
    write(file);
    QCoreApplication::processEvents();
    Desktop::instance().message(QStringLiteral("保存完毕"));
}

} // namespace

void saveWorkbookAs(const TextTable &grid, XlsName name)
{
    saveAs(QStringLiteral("xls"), name, [&grid](const QString &file) { writeXls(file, grid); });
}

void saveWorkbookAs(const ReportHeading &heading, const TextTable &grid)
{
    saveAs(QStringLiteral("xls"), XlsName::AsChosen, [&](const QString &file) { writeXls(file, heading, grid); });
}

void saveCsvAs(const std::function<void(const QString &file)> &write)
{
    saveFileAs(QStringLiteral("csv"), write);
}

void saveFileAs(const QString &suffix, const std::function<void(const QString &file)> &write)
{
    saveAs(suffix, XlsName::AsChosen, write);
}

void openHtmlReport(const ReportHeading &heading, const TextTable &grid, const QString &file)
{
    writeReport(file, heading, grid);
    // The report is written first. If no program opens it, the user is told its path with native
    // separators.
    if (!Desktop::instance().openUrl(QUrl::fromLocalFile(file)))
        Desktop::instance().message(QStringLiteral("没有能打开报告的程序。报告已保存在 %1，可以用浏览器打开它")
                                        .arg(QDir::toNativeSeparators(file)));
}
