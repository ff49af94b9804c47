// SPDX-License-Identifier: MIT
// The report as a PDF file: the pages of reportpages.h, their fonts embedded so that the Chinese
// shows on any machine. Needs a QGuiApplication, for the fonts.
#pragma once

#include "core/base/texttable.h"
#include "core/log/reportheading.h"

#include <QByteArray>
#include <QString>

QByteArray reportPdf(const ReportHeading &heading, const TextTable &table);
// Writes the PDF to `path`, replacing it whole or not at all (as saveExportFile). Raises AppError.
void writePdf(const QString &path, const ReportHeading &heading, const TextTable &table);
