// SPDX-License-Identifier: MIT
#include "support/reportoutput.h"

#include "support/children.h"
#include "support/pdfreader.h"
#include "support/scripteddesktop.h"
#include "support/sheetreader.h"

#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTest>

// Prepares the scripted desktop for one report button, clicks it, and reads back what the click
// produced. The two export buttons get their file name from the save chooser's queue, and a print
// preview is made to print into the PDF path instead of a printer. After the click, the browser
// report is read from the last opened URL, the workbook through readWorkbook, and the PDF or
// printout through pdfText.
QString reportOutput(QWidget &page, const QString &button, ScriptedDesktop &desktop, const QString &folder)
{
    const QString pdf = folder + QStringLiteral("/报告.pdf");
    if (button == QLatin1String("exportButton"))
        desktop.files << folder + QStringLiteral("/报告.xls");
    else if (button == QLatin1String("exportPdfButton"))
        desktop.files << pdf;
    // The preview prints to a file in place of a printer.
    desktop.onModal = [&pdf](QDialog &dialog) {
        // Any other modal dialog is refused, as a user's cancel would.
        auto *preview = qobject_cast<QPrintPreviewDialog *>(&dialog);
        if (!preview)
            return int(QDialog::Rejected);
        preview->printer()->setOutputFormat(QPrinter::PdfFormat);
        preview->printer()->setOutputFileName(pdf);
        preview->findChild<QPrintPreviewWidget *>()->print();
        return int(QDialog::Accepted);
    };
    // Cleared so that only a URL opened by this click counts.
    desktop.opened.clear();
    child<QPushButton>(page, button.toLatin1().constData())->click();
    // Reset because the lambda holds pdf by reference, and pdf ends with this call.
    desktop.onModal = nullptr;

    if (button == QLatin1String("reportButton")) {
        if (desktop.opened.isEmpty())
            return {};
        QFile f(desktop.opened.last().toLocalFile());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // The first two bytes are skipped and the rest is read as UTF-16 in this machine's byte
        // order; an odd trailing byte is ignored.
        const QByteArray bytes = f.readAll().mid(2);
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
    }
    if (button == QLatin1String("exportButton")) {
        QStringList lines;
        for (const ReadSheet &sheet : readWorkbook(folder + QStringLiteral("/报告.xls")))
            for (const QStringList &row : shownRows(sheet.rows))
                lines << row.join(sheet.name == QStringLiteral("报告信息") ? u'：' : u'\t');
        return lines.join(u'\n');
    }
    return pdfText(pdf);
}

void addReportButtonRows()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("生成报告") << QStringLiteral("reportButton");
    QTest::newRow("存为EXCEL") << QStringLiteral("exportButton");
    QTest::newRow("存为PDF") << QStringLiteral("exportPdfButton");
    QTest::newRow("打印") << QStringLiteral("printButton");
}
