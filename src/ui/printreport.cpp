// SPDX-License-Identifier: MIT
#include "ui/printreport.h"

#include "core/interchange/export/pdfreport.h"
#include "core/interchange/export/reportpages.h"
#include "ui/desktop.h"
#include "ui/exportactions.h"
#include "ui/guard.h"

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>

std::unique_ptr<QPrintPreviewDialog> reportPreview(QPrinter &printer, const ReportHeading &heading,
                                                   const TextTable &table, QWidget *parent)
{
    // The page layout is taken from the table before the dialog exists, so the preview opens
    // already on that layout.
    printer.setPageLayout(reportPageLayout(table));
    // The document name is the heading's title, so a print job or a PDF written from the preview
    // carries it.
    printer.setDocName(heading.title);
    auto dialog = std::make_unique<QPrintPreviewDialog>(&printer, parent);
    dialog->setObjectName(QStringLiteral("reportPreview"));
    dialog->setWindowTitle(QStringLiteral("打印预览 - %1").arg(heading.title));
    // The lambda holds the heading and the table by reference, so both must outlive the dialog;
    // each time the preview asks for pages, the whole report is drawn again inside runGuarded.
    QObject::connect(
        dialog.get(), &QPrintPreviewDialog::paintRequested, dialog.get(),
        [&heading, &table](QPrinter *target) { runGuarded([&] { paintReport(*target, heading, table); }); });
    return dialog;
}

void printReport(const ReportHeading &heading, const TextTable &table)
{
    QPrinter printer(QPrinter::HighResolution);
    const auto dialog = reportPreview(printer, heading, table, QApplication::activeWindow());
    // The printer is declared before the dialog, so it is destroyed after the dialog, which points
    // at it, once runModal has returned.
    Desktop::instance().runModal(*dialog);
}

void saveReportPdfAs(const ReportHeading &heading, const TextTable &table)
{
    saveFileAs(QStringLiteral("pdf"), [&](const QString &file) { writePdf(file, heading, table); });
}
