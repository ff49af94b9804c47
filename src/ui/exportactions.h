// SPDX-License-Identifier: MIT
// The pages' export buttons, written once: ask where, write, say "保存完毕"; and the HTML report
// opened in the user's browser.
#pragma once

#include <QString>

#include <functional>

class TextTable;
struct ReportHeading;

// Whether a name chosen without ".xls" gets it.
enum class XlsName { AsChosen, WithExtension };

// Asks where to save the grid as a workbook; nothing when the user cancels.
void saveWorkbookAs(const TextTable &grid, XlsName name = XlsName::AsChosen);
// A report's workbook: the grid, and the heading in its second sheet.
void saveWorkbookAs(const ReportHeading &heading, const TextTable &grid);
// Asks where to save a CSV file and has `write` write it there.
void saveCsvAs(const std::function<void(const QString &file)> &write);
// Asks where to save a file whose name ends in `suffix` ("pdf") and has `write` write it there.
void saveFileAs(const QString &suffix, const std::function<void(const QString &file)> &write);
// Writes the grid under its heading as an HTML report to `file` and opens it; without a program to
// open it, the user learns where it is.
void openHtmlReport(const ReportHeading &heading, const TextTable &grid, const QString &file);
