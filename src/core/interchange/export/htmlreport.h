// SPDX-License-Identifier: MIT
// The HTML report of a grid: a page holding the grid as a table, stored as UTF-16 with a BOM; a
// report's heading above the table when it has one.
#pragma once

#include "core/base/texttable.h"
#include "core/log/reportheading.h"

#include <QByteArray>
#include <QString>

QString gridHtml(const TextTable &grid);
// The same table under the heading.
QString gridHtml(const ReportHeading &heading, const TextTable &grid);
// The page's bytes: byte-order mark and UTF-16 little-endian text.
QByteArray gridHtmlBytes(const TextTable &grid);
// Writes the report to `path`, replacing it whole or not at all (as writeExportFile). Raises AppError.
void writeReport(const QString &path, const TextTable &grid);
void writeReport(const QString &path, const ReportHeading &heading, const TextTable &grid);
