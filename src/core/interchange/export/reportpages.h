// SPDX-License-Identifier: MIT
// A report on paper, drawn alike into a PDF file and onto a printer: the heading on the first
// page, then the table under its header row, which every page repeats, and each page numbered.
// A4, upright when the table's columns fit across it, else turned; a table too wide even then is
// set in a smaller type, and its widest columns wrap their texts.
#pragma once

#include "core/base/texttable.h"
#include "core/log/reportheading.h"

#include <QPageLayout>

class QPagedPaintDevice;

// The page a report starts on: A4 in the orientation the table's width asks for.
QPageLayout reportPageLayout(const TextTable &table);

// Draws the report on the device's pages as its page layout stands (a preview may have turned
// them); the device is on its first, empty page. Returns the number of pages; raises AppError
// when nothing can be drawn on the device.
int paintReport(QPagedPaintDevice &device, const ReportHeading &heading, const TextTable &table);
