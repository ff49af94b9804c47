// SPDX-License-Identifier: MIT
// Comma-separated text as the fuel-log programs write it: RFC 4180 quoting, a chosen separator,
// and the few liberties some of them take.
#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

struct CsvRow {
    int line = 0; // the physical line the row starts on, from 1
    QStringList fields;
};

struct CsvDialect {
    QChar separator = u',';
    bool backslashEscapes = false; // "\;" stands for ";" (any character after a backslash is taken as is)
};

// Rows one at a time; a row with nothing but blanks, separators and empty quotes is left out (a
// spreadsheet writes `,,,,` for an empty line). A quoted field may hold separators, doubled quotes and
// line breaks; text after a closing quote is kept (one program writes `"Header" 2`); an unclosed
// quote runs to the end. Line breaks are LF, CRLF or CR.
class CsvReader {
public:
    explicit CsvReader(QStringView text, CsvDialect dialect = {}) : m_text(text), m_dialect(dialect) {}
    // The next row into `row` (its fields replaced); false at the end.
    bool next(CsvRow &row);

private:
    bool isBreak(qsizetype i) const;

    QStringView m_text;
    CsvDialect m_dialect;
    qsizetype m_at = 0;
    int m_line = 1;
};

// Every row at once.
QList<CsvRow> readCsv(QStringView text, CsvDialect dialect = {});

// One field as written by us: quoted when it holds a separator, a quote or a line break.
QString csvField(const QString &text);
