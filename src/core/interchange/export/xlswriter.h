// SPDX-License-Identifier: MIT
// Excel 97–2003 workbooks: a sheet of cell texts and numbers as BIFF8 records in an OLE2 compound
// file; a report's heading in a second sheet, "报告信息", a fact a row.
#pragma once

#include "core/base/error.h"
#include "core/base/texttable.h"
#include "core/log/reportheading.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>
#include <stdexcept>

// The limits of the format.
inline constexpr int XlsMaxRows = 65536;
inline constexpr int XlsMaxColumns = 256;
inline constexpr int XlsMaxCellLength = 32767; // UTF-16 units

// A cell text the sheet holds as a number, shown with `decimals` decimals ("0", "0.00", …).
struct SheetNumber {
    double value;
    int decimals;
};

// Only a text the number format shows back digit for digit is a number: an optional '-', digits
// without leading zeros (a lone "0" before the point), then optionally '.' and 1 to 10 digits; at
// most 15 digits besides that lone "0", as many as a double keeps; never a negative zero, which a
// sheet shows without its sign. Anything else ("007", "1e5", "+1", "12.", dates) stays text.
std::optional<SheetNumber> sheetNumber(QStringView text);

// The "Workbook" stream: every row of the grid from the header row, every column from column 0.
QByteArray workbookStream(const TextTable &grid);
// The same first sheet, byte for byte, and the heading's facts in the second: caption, value.
QByteArray workbookStream(const TextTable &grid, const ReportHeading &heading);

// Writes the workbook to `path`, replacing it; a failure leaves no file behind and an earlier
// file untouched. Raises AppError.
void writeXls(const QString &path, const TextTable &grid);
void writeXls(const QString &path, const ReportHeading &heading, const TextTable &grid);
