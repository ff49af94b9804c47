// SPDX-License-Identifier: MIT
// BIFF8 writer. Texts go in the shared-string table, plain numbers into NUMBER cells whose format
// shows the same digits. The shared-string table is split into CONTINUE records exactly as readers
// expect: a string's header and first character never split, a split string's continuation starts
// with its flags byte, and a surrogate pair stays in one record.
#include "core/interchange/export/xlswriter.h"

#include "core/interchange/export/exportfile.h"

#include <QHash>
#include <QtEndian>

#include <charconv>
#include <cstring>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

namespace {

constexpr quint16 BOF = 0x0809, CODEPAGE = 0x0042, WINDOW1 = 0x003D, FONT = 0x0031, FORMAT = 0x041E, XF = 0x00E0,
                  STYLE = 0x0293, BOUNDSHEET8 = 0x0085, SST = 0x00FC, CONTINUE = 0x003C, EXTSST = 0x00FF, EOF_ = 0x000A,
                  DIMENSIONS = 0x0200, LABELSST = 0x00FD, NUMBER = 0x0203, WINDOW2 = 0x023E, COLINFO = 0x007D;
constexpr int MaxRecordData = 8224;
constexpr quint16 CellXf = 15; // text cells; number cells use the XFs after it, one per number format
constexpr int MaxDecimals = 10, MaxDigits = 15;
constexpr quint16 FirstCustomFormat = 164; // below are the built-in formats

class Bytes {
public:
    QByteArray data;
    void u8(quint8 v) { data.append(char(v)); }
    void u16(quint16 v)
    {
        u8(quint8(v));
        u8(quint8(v >> 8));
    }
    void u32(quint32 v)
    {
        u16(quint16(v));
        u16(quint16(v >> 16));
    }
    void raw(const QByteArray &b) { data.append(b); }
    void raw(const char *p, qsizetype n) { data.append(p, n); }
    qsizetype size() const { return data.size(); }
};

void record(Bytes &out, quint16 type, const QByteArray &body)
{
    out.u16(type);
    out.u16(quint16(body.size()));
    out.raw(body);
}

// The body of a BOF (beginning of file) record for a workbook globals or worksheet substream.
QByteArray beginningOfFileBody(quint16 kind)
{
    Bytes b;
    b.u16(0x0600);
    b.u16(kind);
    b.u16(0x0DBB); // build
    b.u16(0x07CC); // year
    b.u32(0);      // history
    b.u32(0x06);   // lowest version
    return b.data;
}

// The body of an XF (extended format) record: a style XF, or a cell XF on the default style with
// its own number format.
QByteArray extendedFormatBody(bool style, quint16 format = 0)
{
    Bytes b;
    b.u16(0);                       // font
    b.u16(format);                  // number format
    b.u16(style ? 0xFFF5 : 0x0001); // locked; style XFs have no parent
    b.u8(0x20);                     // general, bottom
    b.u8(0);
    b.u8(0);
    b.u8(style ? 0xF4 : (format ? 0x04 : 0x00)); // a cell XF's own number format is marked as used
    b.u32(0);
    b.u32(0);
    b.u16(0x20C0);
    return b.data;
}

bool latin1Only(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

// Writes the shared strings as SST and CONTINUE records, none with more than MaxRecordData bytes
// of data, and the EXTSST body that indexes every `perBucket`-th string.
void writeStrings(Bytes &book, const QStringList &strings, quint32 total, int perBucket, Bytes &index)
{
    qsizetype header = 0; // where the current record's header starts
    auto begin = [&](quint16 type) {
        header = book.size();
        book.u16(type);
        book.u16(0); // its length, once known
    };
    auto finish = [&] {
        const auto length = quint16(book.size() - header - 4);
        book.data[header + 2] = char(length & 0xFF);
        book.data[header + 3] = char(length >> 8);
    };
    auto used = [&] { return int(book.size() - header - 4); };

    begin(SST);
    book.u32(total);
    book.u32(quint32(strings.size()));
    for (qsizetype n = 0; n < strings.size(); ++n) {
        const QString &s = strings[n];
        const bool wide = !latin1Only(s);
        const int unit = wide ? 2 : 1;
        // Header (3 bytes) and the first character, a whole surrogate pair if need be, stay together.
        const int first = (wide && s.size() > 1 && s[0].isHighSurrogate()) ? 2 : 1;
        if (used() + 3 + (s.isEmpty() ? 0 : first * unit) > MaxRecordData) {
            finish();
            begin(CONTINUE);
        }
        if (n % perBucket == 0) {
            index.u32(quint32(book.size()));
            index.u16(quint16(book.size() - header));
            index.u16(0);
        }
        book.u16(quint16(s.size()));
        book.u8(wide ? 1 : 0);
        qsizetype i = 0;
        while (i < s.size()) {
            const int room = (MaxRecordData - used()) / unit;
            if (room <= 0 || (room == 1 && wide && s[i].isHighSurrogate() && i + 1 < s.size())) {
                finish();
                begin(CONTINUE);
                book.u8(wide ? 1 : 0); // a continued string restates its flags
                continue;
            }
            qsizetype take = std::min<qsizetype>(room, s.size() - i);
            if (wide && take < s.size() - i && s[i + take - 1].isHighSurrogate())
                --take; // never split a surrogate pair
            // Characters go in as one block: UTF-16 little-endian, or one byte each.
            char block[MaxRecordData];
            char *out = block;
            for (qsizetype k = i; k < i + take; ++k) {
                const char16_t c = s[k].unicode();
                *out++ = char(c & 0xFF);
                if (wide)
                    *out++ = char(c >> 8);
            }
            book.raw(block, out - block);
            i += take;
        }
    }
    finish();
}

} // namespace

std::optional<SheetNumber> sheetNumber(QStringView text)
{
    // The longest number: a sign, 15 digits and a point.
    if (text.isEmpty() || text.size() > MaxDigits + 2)
        return {};
    auto digit = [&](qsizetype i) { return i < text.size() && text[i] >= u'0' && text[i] <= u'9'; };
    const qsizetype start = text[0] == u'-' ? 1 : 0;
    qsizetype i = start;
    while (digit(i))
        ++i;
    const qsizetype whole = i - start;
    if (whole == 0 || (whole > 1 && text[start] == u'0'))
        return {};
    int decimals = 0;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        while (digit(i)) {
            ++i;
            ++decimals;
        }
        if (decimals == 0 || decimals > MaxDecimals)
            return {};
    }
    const bool zeroWhole = whole == 1 && text[start] == u'0';
    if (i != text.size() || whole - (zeroWhole ? 1 : 0) + decimals > MaxDigits)
        return {};
    char ascii[MaxDigits + 2];
    for (qsizetype k = 0; k < text.size(); ++k)
        ascii[k] = char(text[k].unicode());
    double value = 0;
    std::from_chars(ascii, ascii + text.size(), value);
    if (value == 0 && start == 1)
        return {};
    return SheetNumber{value, decimals};
}

namespace {

struct Cell {
    quint16 row, column, xf;
    quint32 item; // an index in the book's strings for a text cell, in its numbers for a number cell
};

struct Sheet {
    QByteArray name;       // as its BOUNDSHEET holds it: the flags byte, then the characters
    bool selected;         // the sheet the workbook opens on
    QList<quint16> widths; // of the first columns, in 1/256 of a character; none: the default
    QList<Cell> cells;
    int lastRow = -1, lastColumn = -1;
};

// The cells of every sheet, the strings they share, in order of first use, the numbers in cell
// order, and the number formats, by their decimals, in order of first use, each with its XF.
class Book {
public:
    QStringList strings;
    quint32 references = 0;
    QList<double> numbers;
    QList<int> formatDecimals;
    qsizetype characters = 0;

    void reserve(qsizetype cells)
    {
        index.reserve(cells / 2);
        strings.reserve(cells / 2);
    }

    // A text the number format shows back digit for digit goes in as a number when `asNumber`.
    void add(Sheet &sheet, int row, int column, const QString &text, bool asNumber)
    {
        if (text.isEmpty())
            return;
        if (text.size() > XlsMaxCellLength)
            throw AppError(QStringLiteral("第%1行第%2列的内容超过%3个字符，Excel 97-2003无法保存")
                               .arg(row + 1)
                               .arg(column + 1)
                               .arg(XlsMaxCellLength));
        const auto number = asNumber ? sheetNumber(text) : std::nullopt;
        if (number) {
            quint16 &xf = xfOfDecimals[number->decimals];
            if (xf == 0) {
                xf = quint16(CellXf + 1 + formatDecimals.size());
                formatDecimals << number->decimals;
            }
            sheet.cells.push_back({quint16(row), quint16(column), xf, quint32(numbers.size())});
            numbers << number->value;
        } else {
            auto it = index.constFind(text);
            if (it == index.cend()) {
                it = index.insert(text, quint32(strings.size()));
                strings << text;
                characters += text.size();
            }
            sheet.cells.push_back({quint16(row), quint16(column), CellXf, *it});
            ++references;
        }
        sheet.lastRow = std::max(sheet.lastRow, row);
        sheet.lastColumn = std::max(sheet.lastColumn, column);
    }

private:
    QHash<QString, quint32> index;
    quint16 xfOfDecimals[MaxDecimals + 1] = {};
};

// A sheet's name as BOUNDSHEET and other records hold a short string: one byte a character when
// every character fits, else UTF-16 little-endian.
QByteArray sheetName(const QString &name)
{
    Bytes b;
    b.u8(quint8(name.size()));
    const bool wide = !latin1Only(name);
    b.u8(wide ? 1 : 0);
    for (QChar c : name) {
        b.u8(quint8(c.unicode() & 0xFF));
        if (wide)
            b.u8(quint8(c.unicode() >> 8));
    }
    return b.data;
}

void writeSheet(Bytes &out, const Sheet &sheet, const QList<double> &numbers)
{
    record(out, BOF, beginningOfFileBody(0x0010));
    for (qsizetype c = 0; c < sheet.widths.size(); ++c) {
        Bytes b;
        b.u16(quint16(c));
        b.u16(quint16(c));
        b.u16(sheet.widths[c]);
        b.u16(CellXf);
        b.u16(0);
        b.u16(0);
        record(out, COLINFO, b.data);
    }
    {
        Bytes b;
        b.u32(0);
        b.u32(quint32(sheet.lastRow + 1));
        b.u16(0);
        b.u16(quint16(sheet.lastColumn + 1));
        b.u16(0);
        record(out, DIMENSIONS, b.data);
    }
    // A cell record's type, length, row, column and XF, then its value.
    auto begin = [](char *out, quint16 type, quint16 length, const Cell &c) {
        for (quint16 v : {type, length, c.row, c.column, c.xf}) {
            *out++ = char(v & 0xFF);
            *out++ = char(v >> 8);
        }
    };
    for (const Cell &c : sheet.cells) {
        if (c.xf != CellXf) {
            char number[18];
            begin(number, NUMBER, 14, c);
            quint64 bits;
            std::memcpy(&bits, &numbers.at(c.item), sizeof bits);
            qToLittleEndian(bits, number + 10);
            out.raw(number, sizeof number);
            continue;
        }
        char label[14];
        begin(label, LABELSST, 10, c);
        qToLittleEndian(c.item, label + 10);
        out.raw(label, sizeof label);
    }
    {
        Bytes b;
        // Gridlines, headers, zeros, outline symbols; the sheet the book opens on is selected and shown.
        b.u16(sheet.selected ? 0x06B6 : 0x00B6);
        b.u16(0);
        b.u16(0);
        b.u16(0x40);
        b.u16(0);
        b.u16(0);
        b.u16(0);
        b.u32(0);
        record(out, WINDOW2, b.data);
    }
    record(out, EOF_, {});
}

QByteArray bookStream(const TextTable &grid, const ReportHeading *heading)
{
    // The sheet's row 0 is the header.
    const int sheetRows = grid.rowCount() + 1;
    if (sheetRows > XlsMaxRows)
        throw AppError(QStringLiteral("数据共有%1行，超过了Excel 97-2003工作表的%2行上限，未保存")
                           .arg(sheetRows)
                           .arg(XlsMaxRows));
    if (grid.columnCount() > XlsMaxColumns)
        throw AppError(QStringLiteral("数据列数超过了Excel 97-2003工作表的%1列上限，未保存").arg(XlsMaxColumns));

    // The grid's strings come first, so that its cells are the same with a heading or without.
    Book book;
    QList<Sheet> sheets{{sheetName(QStringLiteral("Sheet1")), true, {}, {}}};
    const qsizetype most = qsizetype(sheetRows) * grid.columnCount();
    sheets[0].cells.reserve(most);
    book.reserve(most);
    for (int r = 0; r < sheetRows; ++r)
        for (int c = 0; c < grid.columnCount(); ++c)
            book.add(sheets[0], r, c, r == 0 ? grid.header(c) : grid.text(c, r - 1), true);
    if (heading) {
        // Caption and value, both as text: a plate or a user name of digits stays as written.
        sheets.push_back({sheetName(QStringLiteral("报告信息")), false, {14 * 256, 40 * 256}, {}});
        const QList<ReportFact> facts = heading->facts();
        for (qsizetype r = 0; r < facts.size(); ++r) {
            book.add(sheets[1], int(r), 0, facts[r].caption, false);
            book.add(sheets[1], int(r), 1, facts[r].value, false);
        }
    }
    qsizetype cellCount = 0;
    for (const Sheet &sheet : std::as_const(sheets))
        cellCount += sheet.cells.size();

    // Globals, with each sheet's position patched in once their size is known, then the sheets, in
    // one buffer: strings at two bytes a character with their headers, cells at 14 bytes, numbers
    // at 4 more.
    Bytes globals;
    globals.data.reserve(4096 + book.characters * 2 + book.strings.size() * 4
                         + (book.characters * 2 / MaxRecordData + 1) * 5 + cellCount * 14 + book.numbers.size() * 4);
    record(globals, BOF, beginningOfFileBody(0x0005));
    {
        Bytes b;
        b.u16(1200);
        record(globals, CODEPAGE, b.data);
    }
    {
        Bytes b;
        for (quint16 v : {quint16(0), quint16(0), quint16(0x25BC), quint16(0x1572), quint16(0x0038), quint16(0),
                          quint16(0), quint16(1), quint16(0x0258)})
            b.u16(v);
        record(globals, WINDOW1, b.data);
    }
    {
        Bytes b;
        b.u16(200);
        b.u16(0);
        b.u16(0x7FFF);
        b.u16(400);
        b.u16(0);
        b.u8(0);
        b.u8(0);
        b.u8(0);
        b.u8(0);
        const QByteArray name("Arial");
        b.u8(quint8(name.size()));
        b.u8(0);
        b.raw(name);
        record(globals, FONT, b.data);
    }
    // "0" and "0.00" are built in; the other decimals get formats of their own.
    QList<quint16> formats;
    quint16 custom = FirstCustomFormat;
    for (int decimals : std::as_const(book.formatDecimals)) {
        if (decimals == 0 || decimals == 2) {
            formats << quint16(decimals == 0 ? 1 : 2);
            continue;
        }
        formats << custom++;
        const QByteArray code = "0." + QByteArray(decimals, '0');
        Bytes b;
        b.u16(formats.last());
        b.u16(quint16(code.size()));
        b.u8(0);
        b.raw(code);
        record(globals, FORMAT, b.data);
    }
    for (int i = 0; i < 16; ++i)
        record(globals, XF, extendedFormatBody(i < 15));
    for (quint16 format : std::as_const(formats))
        record(globals, XF, extendedFormatBody(false, format));
    {
        Bytes b;
        b.u16(0x8000);
        b.u8(0);
        b.u8(0xFF);
        record(globals, STYLE, b.data);
    }
    QList<qsizetype> boundsheetAt;
    for (const Sheet &sheet : std::as_const(sheets)) {
        boundsheetAt << globals.size();
        Bytes b;
        b.u32(0); // patched below
        b.u8(0);
        b.u8(0);
        b.raw(sheet.name);
        record(globals, BOUNDSHEET8, b.data);
    }
    {
        const int perBucket = std::max(8, int((book.strings.size() + 127) / 128));
        Bytes extsst;
        extsst.u16(quint16(perBucket));
        writeStrings(globals, book.strings, book.references, perBucket, extsst);
        record(globals, EXTSST, extsst.data);
    }
    record(globals, EOF_, {});

    for (qsizetype s = 0; s < sheets.size(); ++s) {
        const quint32 sheetAt = quint32(globals.size());
        for (int k = 0; k < 4; ++k)
            globals.data[boundsheetAt[s] + 4 + k] = char((sheetAt >> (8 * k)) & 0xFF);
        writeSheet(globals, sheets[s], book.numbers);
    }
    return std::move(globals.data);
}

} // namespace

QByteArray workbookStream(const TextTable &grid)
{
    return bookStream(grid, nullptr);
}

QByteArray workbookStream(const TextTable &grid, const ReportHeading &heading)
{
    return bookStream(grid, &heading);
}

namespace {

// The compound file holding the workbook stream, built in memory so that the file on the disk is
// written by one checked path; empty with `why` when libgsf refused.
QByteArray compoundFile(const QByteArray &stream, QString &why)
{
    gsf_init();
    GsfOutput *sink = gsf_output_memory_new();
    GsfOutfile *ole = gsf_outfile_msole_new(sink);
    GsfOutput *book = gsf_outfile_new_child(ole, "Workbook", FALSE);
    bool ok =
        book && gsf_output_write(book, gsize(stream.size()), reinterpret_cast<const guint8 *>(stream.constData()));
    ok = book && gsf_output_close(book) && ok;
    if (book)
        g_object_unref(book);
    ok = gsf_output_close(GSF_OUTPUT(ole)) && ok;
    if (const GError *e = gsf_output_error(GSF_OUTPUT(ole)); !ok && e)
        why = QString::fromUtf8(e->message);
    g_object_unref(ole);
    QByteArray bytes;
    const guint8 *data = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink));
    if (ok && data)
        bytes = QByteArray(reinterpret_cast<const char *>(data), qsizetype(gsf_output_size(sink)));
    g_object_unref(sink);
    return bytes;
}

void saveWorkbook(const QString &path, const QByteArray &stream)
{
    QString why;
    const QByteArray file = compoundFile(stream, why);
    if (file.isEmpty())
        throw AppError(QStringLiteral("无法保存文件 %1%2").arg(path, why.isEmpty() ? QString() : u'：' + why));
    saveExportFile(path, file);
}

} // namespace

void writeXls(const QString &path, const TextTable &grid)
{
    saveWorkbook(path, workbookStream(grid));
}

void writeXls(const QString &path, const ReportHeading &heading, const TextTable &grid)
{
    saveWorkbook(path, workbookStream(grid, heading));
}
