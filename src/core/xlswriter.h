// SPDX-License-Identifier: MIT
// Excel 97–2003 workbooks: one sheet of cell texts as BIFF8 records in an OLE2 compound file.
#pragma once

#include "core/error.h"
#include "core/safefile.h"
#include "core/texttable.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>

// The limits of the format.
inline constexpr int XlsMaxRows = 65536;
inline constexpr int XlsMaxColumns = 256;
inline constexpr int XlsMaxCellLength = 32767; // UTF-16 units

// The "Workbook" stream: every row of the grid from the header row, every column from column 0.
QByteArray workbookStream(const TextTable &grid);

// Writes the workbook to `path`, replacing it; a failure leaves no file behind and an earlier
// file untouched. Raises AppError.
void writeXls(const QString &path, const TextTable &grid);

// Writes an export's bytes to `path` whole or not at all (SafeFile::writeAtomically). Raises
// AppError for what is never replaced: the open database, what is not a regular file, a file
// the user may not write. Any other failure is left in `outcome` for the caller's own message.
void writeExportFile(const QString &path, const QByteArray &bytes, FileOutcome &outcome);
