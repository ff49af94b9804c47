// SPDX-License-Identifier: MIT
#include "support/sheetreader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>

// Reads an .xls workbook by running a short Python script with xlrd, which prints every sheet's
// cells as JSON, and rebuilds them as rows of SheetCell. Number cells keep their format code so
// that shown() can render them as a spreadsheet would. readSheet keeps only the first sheet, and
// shownRows turns the cells into the texts a test compares.
QString SheetCell::shown() const
{
    if (type == Text)
        return text;
    if (type != Number)
        return {};
    // Matches "0", or "0." followed by zeros; the captured zeros give the decimals, so under
    // "0.00" the number 3.14159 shows as "3.14".
    static const QRegularExpression digitsOnly(QStringLiteral("^0(?:\\.(0+))?$"));
    if (const auto m = digitsOnly.match(format); m.hasMatch())
        return QString::number(number, 'f', int(m.capturedLength(1)));
    return QStringLiteral("%1 in format \"%2\"").arg(number).arg(format);
}

QList<ReadSheet> readWorkbook(const QString &file, QString *error)
{
    // Warnings go to stderr, where a test sees them, not into the JSON.
    static const char *script =
        "import json, sys, xlrd\n"
        "book = xlrd.open_workbook(sys.argv[1], formatting_info=True, logfile=sys.stderr)\n"
        "def cell(c):\n"
        "    fmt = book.format_map[book.xf_list[c.xf_index].format_key].format_str if c.ctype == 2 else ''\n"
        "    return [c.ctype, c.value, fmt]\n"
        "sheets = [[s.name, [[cell(s.cell(r, c)) for c in range(s.ncols)] for r in range(s.nrows)]]\n"
        "          for s in book.sheets()]\n"
        "sys.stdout.write(json.dumps(sheets))\n";
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), file});
    // Waits up to two minutes; after a failure or a timeout the output is no JSON array, and the
    // result is empty.
    p.waitForFinished(120000);
    if (error)
        *error = QString::fromUtf8(p.readAllStandardError());
    QList<ReadSheet> out;
    for (const QJsonValue &sheet : QJsonDocument::fromJson(p.readAllStandardOutput()).array()) {
        ReadSheet read{sheet.toArray()[0].toString(), {}};
        for (const QJsonValue &row : sheet.toArray()[1].toArray()) {
            QList<SheetCell> cells;
            for (const QJsonValue &c : row.toArray()) {
                const QJsonArray a = c.toArray();
                SheetCell cell;
                // xlrd's ctype is cast straight to the enum; a type other than 0 to 2 is neither
                // Text nor Number, so shown() gives an empty text for it.
                cell.type = SheetCell::Type(a[0].toInt());
                if (cell.type == SheetCell::Number)
                    cell.number = a[1].toDouble();
                else
                    cell.text = a[1].toString();
                cell.format = a[2].toString();
                cells << cell;
            }
            read.rows << cells;
        }
        out << read;
    }
    return out;
}

QList<QList<SheetCell>> readSheet(const QString &file, QString *error)
{
    const QList<ReadSheet> sheets = readWorkbook(file, error);
    return sheets.isEmpty() ? QList<QList<SheetCell>>() : sheets.first().rows;
}

QList<QStringList> shownRows(const QList<QList<SheetCell>> &rows)
{
    QList<QStringList> out;
    for (const QList<SheetCell> &row : rows) {
        QStringList cells;
        for (const SheetCell &c : row)
            cells << c.shown();
        out << cells;
    }
    return out;
}
