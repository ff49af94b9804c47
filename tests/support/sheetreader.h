// SPDX-License-Identifier: MIT
// The sheets of an .xls file as Debian's python3-xlrd reads them: an independent reader.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct SheetCell {
    enum Type { Empty = 0, Text = 1, Number = 2 }; // xlrd's cell types
    Type type = Empty;
    QString text; // a text cell's text
    double number = 0;
    QString format; // a number cell's format code, "0.00"

    // What a spreadsheet shows: the text, or the number with as many decimals as its format
    // has ("0", "0.0", …); any other format comes out as a text no cell has.
    QString shown() const;
};

struct ReadSheet {
    QString name;
    QList<QList<SheetCell>> rows;
};

// Every sheet in the book's order, every cell row by row; `error` gets what the reader wrote to
// stderr, its warnings included.
QList<ReadSheet> readWorkbook(const QString &file, QString *error = nullptr);
// The first sheet's cells.
QList<QList<SheetCell>> readSheet(const QString &file, QString *error = nullptr);

// What each cell shows.
QList<QStringList> shownRows(const QList<QList<SheetCell>> &rows);
