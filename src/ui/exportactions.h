// SPDX-License-Identifier: MIT
// The pages' export buttons, written once: ask where, write, say "保存完毕"; and the HTML report
// opened in the user's browser.
#pragma once

#include <QString>

#include <functional>

class TextTable;

// Whether a name chosen without ".xls" gets it.
enum class XlsName { AsChosen, WithExtension };

// Asks where to save the grid as a workbook; nothing when the user cancels.
void saveWorkbookAs(const TextTable &grid, XlsName name = XlsName::AsChosen);
// Asks where to save a CSV file and has `write` write it there.
void saveCsvAs(const std::function<void(const QString &file)> &write);
// Writes the grid as an HTML report to `file` and opens it; without a program to open it, the
// user learns where it is.
void openHtmlReport(const TextTable &grid, const QString &file);
