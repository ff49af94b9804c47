// SPDX-License-Identifier: MIT
// The HTML report of a grid: a page holding the grid as a table, stored as UTF-16 with a BOM.
#pragma once

#include "core/base/texttable.h"

#include <QByteArray>
#include <QString>

QString gridHtml(const TextTable &grid);
// The page's bytes: byte-order mark and UTF-16 little-endian text.
QByteArray gridHtmlBytes(const TextTable &grid);
// Writes the report to `path`, replacing it whole or not at all (as writeExportFile). Raises AppError.
void writeReport(const QString &path, const TextTable &grid);
