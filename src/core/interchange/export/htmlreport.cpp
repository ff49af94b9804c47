// SPDX-License-Identifier: MIT
#include "core/interchange/export/htmlreport.h"

#include "core/base/error.h"
#include "core/interchange/export/exportfile.h"

namespace {

// As QString::toHtmlEscaped, without a new string for every cell.
void appendEscaped(QString &html, const QString &text)
{
    // Only the four characters special in text and attribute values are replaced; every other
    // UTF-16 unit, a surrogate half included, is copied as it stands.
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'<':
            html += QLatin1String("&lt;");
            break;
        case u'>':
            html += QLatin1String("&gt;");
            break;
        case u'&':
            html += QLatin1String("&amp;");
            break;
        case u'"':
            html += QLatin1String("&quot;");
            break;
        default:
            html += c;
        }
    }
}

const QString TableStyle = QStringLiteral("table{border-collapse:collapse;font-size:12px}"
                                          "td,th{border:1px solid #9aa9b2;padding:2px 6px;white-space:nowrap}"
                                          "th{background:#e3e9ec}");

// The heading's facts a paragraph a section, set apart by wide blanks.
void appendHeading(QString &html, const ReportHeading &heading)
{
    // The title and every fact are escaped, since they come from data rather than markup.
    html += QLatin1String("<h1>");
    appendEscaped(html, heading.title);
    html += QLatin1String("</h1>\n");
    for (const QList<ReportFact> &section : heading.sections()) {
        html += QLatin1String("<p>");
        for (qsizetype i = 0; i < section.size(); ++i) {
            if (i > 0)
                html += QStringLiteral("　　");
            // Caption, full-width colon and value are escaped as one text.
            appendEscaped(html, section[i].caption + u'：' + section[i].value);
        }
        html += QLatin1String("</p>\n");
    }
}

QString page(const ReportHeading *heading, const TextTable &grid)
{
    QString html;
    // Capacity guesses 24 characters a cell plus 1024 for the page: 100 rows of 10 columns gives
    // 101 × 10 × 24 + 1024 = 25264.
    html.reserve((grid.rowCount() + 1) * grid.columnCount() * 24 + 1024);
    // The declared charset matches the bytes utf16Bytes produces.
    html += QLatin1String("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-16\">\n<title>");
    // Without a heading, the title falls back to the fixed caption.
    if (heading)
        appendEscaped(html, heading->title);
    else
        html += QStringLiteral("加油记录");
    html += QLatin1String("</title>\n<style>") + TableStyle;
    // The h1 and p styles are added only when the page has a heading to use them.
    if (heading)
        html += QLatin1String("h1{font-size:18px}p{font-size:12px;margin:4px 0}");
    html += QLatin1String("</style>\n</head>\n<body>\n");
    if (heading)
        appendHeading(html, *heading);
    html += QLatin1String("<table>\n");
    // Row -1 is the header.
    for (int r = -1; r < grid.rowCount(); ++r) {
        html += QLatin1String("<tr>");
        const char *cell = r < 0 ? "th" : "td";
        for (int c = 0; c < grid.columnCount(); ++c) {
            // TextTable takes the column first, then the row.
            const QString text = r < 0 ? grid.header(c) : grid.text(c, r);
            html += u'<' + QLatin1String(cell) + u'>';
            appendEscaped(html, text);
            html += QLatin1String("</") + QLatin1String(cell) + u'>';
        }
        html += QLatin1String("</tr>\n");
    }
    html += QLatin1String("</table>\n</body>\n</html>\n");
    return html;
}

// Byte-order mark and UTF-16 little-endian text.
QByteArray utf16Bytes(const QString &html)
{
    QByteArray out;
    // The size is exact: two mark bytes plus two bytes per UTF-16 unit, so "<a>" becomes 8 bytes.
    out.reserve(2 + html.size() * 2);
    out.append("\xFF\xFE", 2);
    out.resize(2 + html.size() * 2);
    char *p = out.data() + 2;
    for (QChar c : html) {
        *p++ = char(c.unicode() & 0xFF);
        *p++ = char(c.unicode() >> 8);
    }
    return out;
}

void saveReport(const QString &path, const QString &html)
{
    FileOutcome outcome;
    writeExportFile(path, utf16Bytes(html), outcome);
    // Every failure left in the outcome is raised with one message; writeExportFile has already
    // raised for the database, a non-regular file and a missing permission.
    if (!outcome.ok())
        throw AppError(QStringLiteral("无法保存报告 %1：%2").arg(path, outcome.reason()));
}

} // namespace

QString gridHtml(const TextTable &grid)
{
    // A null heading gives the plain page with the fallback title.
    return page(nullptr, grid);
}

QString gridHtml(const ReportHeading &heading, const TextTable &grid)
{
    return page(&heading, grid);
}

QByteArray gridHtmlBytes(const TextTable &grid)
{
    // Only the page without a heading has a bytes form.
    return utf16Bytes(gridHtml(grid));
}

void writeReport(const QString &path, const TextTable &grid)
{
    saveReport(path, gridHtml(grid));
}

void writeReport(const QString &path, const ReportHeading &heading, const TextTable &grid)
{
    saveReport(path, gridHtml(heading, grid));
}
