// SPDX-License-Identifier: MIT
#include "core/interchange/export/pdfreport.h"

#include "core/base/error.h"
#include "core/interchange/export/exportfile.h"
#include "core/interchange/export/reportpages.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPdfWriter>

QByteArray reportPdf(const ReportHeading &heading, const TextTable &table)
{
    // Without Qt Gui's application there are no fonts, and Qt would end the program.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        throw AppError(QStringLiteral("无法生成PDF：程序没有加载字体"));
    // The PDF is built in memory and reaches the disk only through saveExportFile's
    // whole-or-nothing write.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives in its own block, so it is gone before the buffer's bytes are taken.
        QPdfWriter writer(&buffer);
        // paintReport turns points into pixels by the device's logical DPI over 72, here about
        // 8.33 pixels a point.
        writer.setResolution(600);
        writer.setPageLayout(reportPageLayout(table));
        writer.setTitle(heading.title);
        writer.setCreator(QStringLiteral("Velmora"));
        paintReport(writer, heading, table);
    }
    return buffer.data();
}

void writePdf(const QString &path, const ReportHeading &heading, const TextTable &table)
{
    saveExportFile(path, reportPdf(heading, table));
}
