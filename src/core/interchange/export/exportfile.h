// SPDX-License-Identifier: MIT
// Saving what an export made (a workbook, a report, a CSV, a summary) under the name the user chose:
// whole or not at all, and never over the open database.
#pragma once

#include "core/base/safefile.h"

#include <QByteArray>
#include <QString>

// Writes an export's bytes to `path` whole or not at all (SafeFile::writeAtomically). Raises
// AppError for what is never replaced: the open database, what is not a regular file, a file
// the user may not write. Any other failure is left in `outcome` for the caller's own message.
void writeExportFile(const QString &path, const QByteArray &bytes, FileOutcome &outcome);
// writeExportFile() with every failure raised as AppError: the folder, or the file, that could not
// be written.
void saveExportFile(const QString &path, const QByteArray &bytes);
