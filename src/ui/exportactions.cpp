// SPDX-License-Identifier: MIT
#include "ui/exportactions.h"

#include "core/interchange/export/htmlreport.h"
#include "core/interchange/export/xlswriter.h"
#include "ui/desktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QUrl>

void saveWorkbookAs(const TextTable &grid, XlsName name)
{
    QString file = Desktop::instance().saveFile(QStringLiteral("数据导出"), QString(),
                                                QStringLiteral("*.xls (*.xls)"), QStringLiteral("xls"));
    if (file.isEmpty())
        return;
    if (name == XlsName::WithExtension && !file.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        file += QLatin1String(".xls");
    // The dialog's remains are drawn away before a long write.
    QCoreApplication::processEvents();
    writeXls(file, grid);
    QCoreApplication::processEvents();
    Desktop::instance().message(QStringLiteral("保存完毕"));
}

void saveCsvAs(const std::function<void(const QString &file)> &write)
{
    const QString file = Desktop::instance().saveFile(QStringLiteral("数据导出"), QString(),
                                                      QStringLiteral("*.csv (*.csv)"), QStringLiteral("csv"));
    if (file.isEmpty())
        return;
    write(file);
    Desktop::instance().message(QStringLiteral("保存完毕"));
}

void openHtmlReport(const TextTable &grid, const QString &file)
{
    writeReport(file, grid);
    if (!Desktop::instance().openUrl(QUrl::fromLocalFile(file)))
        Desktop::instance().message(QStringLiteral("没有能打开报告的程序。报告已保存在 %1，可以用浏览器打开它")
                                        .arg(QDir::toNativeSeparators(file)));
}
