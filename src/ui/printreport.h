// SPDX-License-Identifier: MIT
// A report printed or saved as a PDF, one call for each button of a page that shows a report: the
// heading and the table drawn as reportpages.h lays them out, in Qt's print preview or in a file.
#pragma once

#include <memory>

class QPrintPreviewDialog;
class QPrinter;
class QWidget;
class TextTable;
struct ReportHeading;

// Qt's print preview of the report, on A4 turned to the table's width; printing goes from there.
void printReport(const ReportHeading &heading, const TextTable &table);
// Asks where to save the report as a PDF and writes it there; nothing when the user cancels.
void saveReportPdfAs(const ReportHeading &heading, const TextTable &table);

// The preview printReport runs: it draws on `printer`, which it sets to the report's first page.
// The heading, the table and the printer outlive it.
std::unique_ptr<QPrintPreviewDialog> reportPreview(QPrinter &printer, const ReportHeading &heading,
                                                   const TextTable &table, QWidget *parent = nullptr);
