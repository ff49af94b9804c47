// SPDX-License-Identifier: MIT
// A PDF as poppler's tools read it (poppler-utils): an independent reader.
#pragma once

#include <QString>

// The text of one page, or of every page with 0.
QString pdfText(const QString &file, int page = 0);
// A field of pdfinfo's ("Pages", "Page size"), trimmed.
QString pdfInfo(const QString &file, const char *field);
// pdffonts' rows, one per font: name, type, encoding, then emb, sub, uni, object and generation.
QStringList pdfFonts(const QString &file);
