// SPDX-License-Identifier: MIT
// What a page's report buttons make, read back as a person reads it: the HTML report the browser
// was given, the workbook's two sheets, the PDF's text, and the printout, printed into a PDF from
// Qt's preview.
#pragma once

#include <QString>

class QWidget;
class ScriptedDesktop;

// Clicks the button ("reportButton", "exportButton", "exportPdfButton" or "printButton") and
// returns the text of what it made, saved where asked into `folder`; a workbook's cells come a
// row a line, "caption：value" in its second sheet. Empty when nothing came out.
QString reportOutput(QWidget &page, const QString &button, ScriptedDesktop &desktop, const QString &folder);
// A test's data: the column "button", a row for each report button.
void addReportButtonRows();
