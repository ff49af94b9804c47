// SPDX-License-Identifier: MIT
#include "core/interchange/export/htmlreport.h"

#include "core/base/error.h"
#include "core/interchange/export/exportfile.h"

namespace {

// As QString::toHtmlEscaped, without a new string for every cell.
void appendEscaped(QString &html, const QString &text)
{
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

} // namespace

QString gridHtml(const TextTable &grid)
{
    QString html;
    html.reserve((grid.rowCount() + 1) * grid.columnCount() * 24 + 512);
    html += QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-16\">\n<title>加油记录</title>\n"
                           "<style>table{border-collapse:collapse;font-size:12px}"
                           "td,th{border:1px solid #9aa9b2;padding:2px 6px;white-space:nowrap}"
                           "th{background:#e3e9ec}</style>\n</head>\n<body>\n<table>\n");
    // Row -1 is the header.
    for (int r = -1; r < grid.rowCount(); ++r) {
        html += QLatin1String("<tr>");
        const char *cell = r < 0 ? "th" : "td";
        for (int c = 0; c < grid.columnCount(); ++c) {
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

QByteArray gridHtmlBytes(const TextTable &grid)
{
    const QString html = gridHtml(grid);
    QByteArray out;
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

void writeReport(const QString &path, const TextTable &grid)
{
    FileOutcome outcome;
    writeExportFile(path, gridHtmlBytes(grid), outcome);
    if (!outcome.ok())
        throw AppError(QStringLiteral("无法保存报告 %1：%2").arg(path, outcome.reason()));
}
