// SPDX-License-Identifier: MIT
// Runs of plain characters are copied at once: an import reads every character of files of
// a hundred thousand rows.
#include "core/base/csvreader.h"

bool CsvReader::isBreak(qsizetype i) const
{
    // CRLF counts once, at its LF.
    const QChar c = m_text[i];
    // A CR is a break only when it is last or not followed by LF, so CRLF, LF and a lone CR each
    // count as one line.
    return c == u'\n' || (c == u'\r' && (i + 1 == m_text.size() || m_text[i + 1] != u'\n'));
}

bool CsvReader::next(CsvRow &row)
{
    const qsizetype n = m_text.size();
    const QChar separator = m_dialect.separator;
    const bool escapes = m_dialect.backslashEscapes;
    // Each pass reads one row. A row whose fields are all blank restarts the loop, which is why
    // row.line and the fields are reset here.
    while (m_at < n) {
        row.line = m_line;
        row.fields.clear();
        QString field;
        bool quoted = false;    // inside quotes
        bool fieldStart = true; // nothing of the field read yet: a quote here opens quotes
        bool rowEnded = false;
        while (m_at < n && !rowEnded) {
            const QChar c = m_text[m_at];
            // Inside quotes, a run up to the next quote (or backslash when escapes are on) is
            // copied at once. The run counts the line breaks it crosses, so later rows keep their
            // true line numbers.
            if (quoted) {
                qsizetype end = m_at;
                while (end < n && m_text[end] != u'"' && !(escapes && m_text[end] == u'\\')) {
                    if (isBreak(end))
                        ++m_line;
                    ++end;
                }
                field += m_text.sliced(m_at, end - m_at);
                m_at = end;
                if (m_at == n)
                    break;
                if (m_text[m_at] == u'\\') {
                    if (m_at + 1 < n && isBreak(m_at + 1))
                        ++m_line;
                    // A backslash that is the last character stays put and is appended itself.
                    // Otherwise the character after it is taken literally, a quote included.
                    m_at += m_at + 1 < n ? 1 : 0; // a last backslash stands for itself
                    field += m_text[m_at++];
                } else if (m_at + 1 < n && m_text[m_at + 1] == u'"') {
                    field += u'"';
                    m_at += 2;
                } else {
                    quoted = false;
                    ++m_at;
                }
                continue;
            }
            // The CR of a CRLF is skipped without ending the row, and the LF after it ends the
            // row.
            if (c == u'\r' || c == u'\n') {
                if (isBreak(m_at)) {
                    ++m_line;
                    rowEnded = true;
                }
                ++m_at;
            } else if (c == separator) {
                row.fields << field;
                field.clear();
                fieldStart = true;
                ++m_at;
            } else if (c == u'"' && fieldStart) {
                quoted = true;
                fieldStart = false;
                ++m_at;
            } else if (escapes && c == u'\\' && m_at + 1 < n) {
                if (isBreak(m_at + 1))
                    ++m_line;
                field += m_text[m_at + 1];
                m_at += 2;
                fieldStart = false;
            } else {
                qsizetype end = m_at + 1;
                while (end < n) {
                    const QChar d = m_text[end];
                    if (d == separator || d == u'\r' || d == u'\n' || (escapes && d == u'\\'))
                        break;
                    ++end;
                }
                field += m_text.sliced(m_at, end - m_at);
                m_at = end;
                fieldStart = false;
            }
        }
        // The last field is always added, so `a,` gives two fields and an empty line gives one
        // empty field.
        row.fields << field;
        // The row counts only if some field holds a non-space character. `,,,,` gives five empty
        // fields and is skipped, as is a lone `""`.
        for (const QString &f : std::as_const(row.fields))
            for (QChar ch : f)
                if (!ch.isSpace())
                    return true;
    }
    // Returns false once the text is used up, including when only blank rows remained. `row` may
    // then still hold that last blank row.
    return false;
}

QList<CsvRow> readCsv(QStringView text, CsvDialect dialect)
{
    QList<CsvRow> rows;
    CsvReader reader(text, dialect);
    CsvRow row;
    while (reader.next(row))
        rows << row;
    return rows;
}

QString csvField(const QString &text)
{
    bool needsQuotes = false;
    for (QChar c : text)
        if (c == u',' || c == u'"' || c == u'\n' || c == u'\r') {
            needsQuotes = true;
            break;
        }
    if (!needsQuotes)
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}
