// SPDX-License-Identifier: MIT
// Workbooks and reports of a grid, read back by an independent reader; failures leave nothing.
#include "core/interchange/export/htmlreport.h"
#include "core/interchange/export/xlswriter.h"
#include "support/sheetreader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// What every sheet cell shows, read with Debian's python3-xlrd.
QList<QStringList> readBack(const QString &file, QString *error = nullptr)
{
    // Returns the text each cell shows, header row first; any reader failure is reported through
    // error.
    return shownRows(readSheet(file, error));
}

// The sheet's rows: the header, then the grid's.
QList<QStringList> rowsOf(const CellGrid &g)
{
    // Row 0 of the result is the header, so grid row r is compared against sheet row r + 1.
    QStringList header;
    for (int c = 0; c < g.columnCount(); ++c)
        header << g.header(c);
    QList<QStringList> out{header};
    for (int r = 0; r < g.rowCount(); ++r)
        out << g.row(r);
    return out;
}

// A name of digits, which a sheet would make a number of, and every kind of fact.
ReportHeading sampleHeading()
{
    // The signer "007" has leading zeros, so a sheet must keep it as text rather than turn it into
    // the number 7.
    ReportHeading h;
    h.title = QStringLiteral("加油记录");
    h.subject = {QStringLiteral("车辆"), QStringLiteral("京A12345")};
    h.period = QStringLiteral("2024-01-01 至 2024-03-31");
    h.statistics = {{QStringLiteral("总里程"), QStringLiteral("1234.5 公里")},
                    {QStringLiteral("平均油耗"), QStringLiteral("8.12 升/百公里")}};
    h.norm = QStringLiteral("8.00 升/百公里");
    h.tolerance = QStringLiteral("10%");
    h.sign(QDateTime(QDate(2024, 4, 2), QTime(9, 30)), QStringLiteral("007"));
    return h;
}

// The records of the stream's first sheet, found as a reader finds them: at the position its
// BOUNDSHEET record holds, up to the sheet's EOF record.
QByteArray firstSheet(const QByteArray &stream)
{
    // Reads a little-endian 16-bit value at a byte offset of the stream.
    const auto u16 = [&](qsizetype at) { return quint16(quint8(stream[at]) | quint8(stream[at + 1]) << 8); };
    // Each record is a 2-byte type, a 2-byte body length and the body, so the next record starts 4
    // + length bytes on.
    for (qsizetype at = 0; at + 4 <= stream.size(); at += 4 + u16(at + 2)) {
        if (u16(at) != 0x0085)
            continue;
        // The first four bytes of the BOUNDSHEET body hold the sheet's absolute stream offset as a
        // little-endian 32-bit value, built here from two 16-bit halves.
        const qsizetype start = u16(at + 4) | qsizetype(u16(at + 6)) << 16;
        qsizetype end = start;
        while (end + 4 <= stream.size()) {
            const quint16 type = u16(end);
            end += 4 + u16(end + 2);
            // The EOF record is included in the returned slice, since end has already moved past
            // it.
            if (type == 0x000A)
                break;
        }
        return stream.mid(start, end - start);
    }
    // A stream without a BOUNDSHEET yields an empty array, which is why the caller also checks
    // that the result is non-empty.
    return {};
}

CellGrid sample()
{
    // Row 1 holds an empty date, a character outside the BMP and HTML special characters; row 2
    // ends in a digit text that a sheet would turn into a number.
    CellGrid g({"序号", "加油日期", "加油站", "备注"}, 3);
    g.setRow(0, {"1", "2012-02-22", "中石化＃1", "café"});
    g.setRow(1, {"2", "", "𠀀 four-byte", "a<b>&\"c\""});
    g.setRow(2, {"汇总", "", "", "1350"});
    return g;
}

} // namespace

class TstExporters : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void workbookReadsBackExactly();
    void sheetNumberShowsTheSameDigits_data();
    void sheetNumberShowsTheSameDigits();
    void numbersAreNumberCellsTextsStayText();
    void largeWorkbookNeedsContinuations();
    void tooManyRowsWritesNothing();
    void failedWriteLeavesNothing();
    void unwritableFolderIsNamedForItsCause_data();
    void unwritableFolderIsNamedForItsCause();
    void reportIsEscapedUtf16Table();
    void headingGoesIntoASecondSheet_data();
    void headingGoesIntoASecondSheet();
    void headingStandsAboveTheSameTable();
};

void TstExporters::workbookReadsBackExactly()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("油耗.xls"));
    writeXls(file, sample());
    QString error;
    const auto rows = readBack(file, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(rows, rowsOf(sample()));
    // Listing hidden files as well shows that no temporary file stays beside the workbook after a
    // successful write.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"油耗.xls"});
}

void TstExporters::sheetNumberShowsTheSameDigits_data()
{
    // A text becomes a number only if formatting the value with the given decimals gives back the
    // very same text.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("number");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    // clang-format off
    QTest::newRow("two decimals")      << "8.00" << true << 8.0 << 2;
    QTest::newRow("whole")             << "12" << true << 12.0 << 0;
    QTest::newRow("negative")          << "-3.125" << true << -3.125 << 3;
    QTest::newRow("below one")         << "0.5" << true << 0.5 << 1;
    QTest::newRow("zero")              << "0" << true << 0.0 << 0;
    QTest::newRow("zero with decimals") << "0.00" << true << 0.0 << 2;
    // Fifteen significant digits are accepted and sixteen are refused, whether or not a point
    // splits them.
    QTest::newRow("15 digits")         << "123456789012345" << true << 123456789012345.0 << 0;
    QTest::newRow("15 digits negative") << "-123456789012345" << true << -123456789012345.0 << 0;
    QTest::newRow("15 digits split")   << "99999.9999999999" << true << 99999.9999999999 << 10;
    QTest::newRow("ten decimals")      << "0.0000000001" << true << 1e-10 << 10;
    QTest::newRow("16 digits")         << "1234567890123456" << false << 0.0 << 0;
    QTest::newRow("16 digits split")   << "1234567890.123456" << false << 0.0 << 0;
    QTest::newRow("identity card")     << "110101199003078515" << false << 0.0 << 0;
    QTest::newRow("40 digits")         << QString(40, u'7') << false << 0.0 << 0;
    QTest::newRow("11 decimals")       << "0.12345678912" << false << 0.0 << 0;
    // Leading zeros, a negative zero, a sign "+", spaces, exponents, non-ASCII digits and bare
    // points all stay text, because a number cell could not show them exactly as written.
    QTest::newRow("negative zero")     << "-0" << false << 0.0 << 0;
    QTest::newRow("negative zero decimals") << "-0.00" << false << 0.0 << 0;
    QTest::newRow("leading zeros")     << "007" << false << 0.0 << 0;
    QTest::newRow("leading zero before point") << "00.5" << false << 0.0 << 0;
    QTest::newRow("negative leading zero") << "-07" << false << 0.0 << 0;
    QTest::newRow("date")              << "2009-08-06" << false << 0.0 << 0;
    QTest::newRow("plate")             << "京A12345" << false << 0.0 << 0;
    QTest::newRow("exponent")          << "1e5" << false << 0.0 << 0;
    QTest::newRow("plus")              << "+12" << false << 0.0 << 0;
    QTest::newRow("space before")      << " 12" << false << 0.0 << 0;
    QTest::newRow("space after")       << "12 " << false << 0.0 << 0;
    QTest::newRow("point last")        << "12." << false << 0.0 << 0;
    QTest::newRow("point first")       << ".5" << false << 0.0 << 0;
    QTest::newRow("negative point first") << "-.5" << false << 0.0 << 0;
    QTest::newRow("sign alone")        << "-" << false << 0.0 << 0;
    QTest::newRow("empty")             << "" << false << 0.0 << 0;
    QTest::newRow("thousands")         << "1,234" << false << 0.0 << 0;
    QTest::newRow("two points")        << "1.2.3" << false << 0.0 << 0;
    QTest::newRow("Chinese")           << "汇总" << false << 0.0 << 0;
    QTest::newRow("full-width digits") << "１２" << false << 0.0 << 0;
    QTest::newRow("Arabic-Indic digit") << "٣" << false << 0.0 << 0;
    QTest::newRow("infinity")          << "inf" << false << 0.0 << 0;
    // clang-format on
}

void TstExporters::sheetNumberShowsTheSameDigits()
{
    QFETCH(QString, text);
    QFETCH(bool, number);
    QFETCH(double, value);
    QFETCH(int, decimals);
    const auto n = sheetNumber(text);
    QCOMPARE(n.has_value(), number);
    if (!n)
        return;
    QCOMPARE(n->value, value);
    QCOMPARE(n->decimals, decimals);
    // The round trip proves the cell shows the same digits: e.g. "99999.9999999999" with 10
    // decimals formats back to the same text.
    QCOMPARE(QString::number(n->value, 'f', n->decimals), text);
}

void TstExporters::numbersAreNumberCellsTextsStayText()
{
    // Formats built in ("0", "0.00") and of our own, some used twice, and texts between them.
    CellGrid g({"8.00", "12", "-3.125", "0.5", "12.50", "0.0000000001", "123456789012345"}, 2);
    // Only "-0.001" in this row is a number, with format "0.000"; the rest stay text.
    g.setRow(0, {"007", "-0.00", "2009-08-06", "110101199003078515", "京A12345", "1e5", "-0.001"});
    // Grid row 1 is sheet row 2; of that row only column 6 is set.
    g.setCell(6, 1, QStringLiteral("-2"));
    const QStringList formats{"0.00", "0", "0.000", "0.0", "0.00", "0.0000000000", "0"};
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("数字.xls"));
    writeXls(file, g);
    QString error;
    const auto rows = readSheet(file, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(shownRows(rows), rowsOf(g));
    // rows[0] is the header row, because readSheet returns the header along with the grid.
    for (int c = 0; c < 7; ++c) {
        const SheetCell &n = rows[0][c];
        QCOMPARE(n.type, SheetCell::Number);
        QCOMPARE(n.number, g.header(c).toDouble());
        QCOMPARE(n.format, formats[c]);
        QCOMPARE(rows[1][c].type, c == 6 ? SheetCell::Number : SheetCell::Text);
    }
    QCOMPARE(rows[1][6].format, QStringLiteral("0.000"));
    QCOMPARE(rows[2][6].type, SheetCell::Number);
    QCOMPARE(rows[2][6].format, QStringLiteral("0"));
    // A cell left empty is read back as an empty cell, not as an empty text.
    QCOMPARE(rows[2][0].type, SheetCell::Empty);
}

void TstExporters::largeWorkbookNeedsContinuations()
{
    // Distinct strings of every kind, long enough to cross many 8,224-byte record limits,
    // with surrogate pairs falling on the boundaries.
    CellGrid g(QStringList(12), 20000);
    for (int c = 0; c < 12; ++c)
        g.setHeader(c, QStringLiteral("列%1").arg(c));
    // r starts at 1 so every computed text is distinct and non-zero; setCell takes r − 1.
    for (int r = 1; r <= g.rowCount(); ++r)
        for (int c = 0; c < 12; ++c) {
            QString text;
            switch (c % 4) {
            case 0:
                text = QString::number(r * 12 + c);
                break;
            case 1:
                text = QStringLiteral("站名%1号加油站").arg(r);
                break;
            case 2:
                // Repeating the emoji 1 to 7 times varies where its surrogate pairs fall relative
                // to record boundaries.
                text = QStringLiteral("😀%1").arg(r).repeated(1 + r % 7);
                break;
            default:
                text = QStringLiteral("latin-%1-").arg(r).repeated(1 + r % 40);
                break;
            }
            g.setCell(c, r - 1, text);
        }
    // 6,000 CJK characters need two bytes each, about 12,000 bytes, more than one 8,224-byte
    // record can hold.
    g.setCell(3, 6, QString(6000, QChar(0x4E2D))); // one string longer than a record
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("big.xls"));
    writeXls(file, g);
    QString error;
    const auto rows = readBack(file, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // One extra row for the header.
    QCOMPARE(rows.size(), g.rowCount() + 1);
    QCOMPARE(rows, rowsOf(g));
}

void TstExporters::tooManyRowsWritesNothing()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("old.xls"));
    writeXls(file, sample());
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The existing workbook's bytes are kept so the failed write can be shown to leave it
    // untouched.
    const QByteArray before = f.readAll();
    f.close();
    // XlsMaxRows data rows plus the header row exceed the limit by one.
    CellGrid g({"h"}, XlsMaxRows);
    try {
        writeXls(file, g);
        QFAIL("no error");
    } catch (const AppError &e) {
        // The message must name the row limit of 65536.
        QVERIFY(e.message().contains(QLatin1String("65536")));
    }
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    // No temporary file is left behind after the refused write.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.xls"});
    // XlsMaxRows − 1 data rows plus the header make exactly XlsMaxRows rows; the last row is set
    // so that it holds a cell.
    CellGrid full({"h"}, XlsMaxRows - 1);
    full.setCell(0, XlsMaxRows - 2, QStringLiteral("last"));
    writeXls(file, full); // exactly the limit fits
}

void TstExporters::failedWriteLeavesNothing()
{
    // A missing folder makes both writers throw instead of creating anything.
    QVERIFY_THROWS_EXCEPTION(AppError, writeXls(QStringLiteral("/nonexistent-folder/x.xls"), sample()));
    QVERIFY_THROWS_EXCEPTION(AppError, writeReport(QStringLiteral("/nonexistent-folder/x.htm"), sample()));
    // A device is never replaced.
    QVERIFY_THROWS_EXCEPTION(AppError, writeXls(QStringLiteral("/dev/full"), sample()));
    QVERIFY_THROWS_EXCEPTION(AppError, writeReport(QStringLiteral("/dev/full"), sample()));
    // The device must still exist and still not be a regular file, so no replacement file was
    // moved over it.
    QVERIFY(QFileInfo(QStringLiteral("/dev/full")).exists() && !QFileInfo(QStringLiteral("/dev/full")).isFile());
    // No hidden file matching the writers' temporary-name pattern may remain in /dev.
    QVERIFY(
        QDir(QStringLiteral("/dev")).entryList({QStringLiteral(".velmora-*")}, QDir::Files | QDir::Hidden).isEmpty());
}

void TstExporters::unwritableFolderIsNamedForItsCause_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");
    // The message distinguishes a folder that exists but accepts no new files from one that does
    // not exist, each followed by the system's error text.
    QTest::newRow("a folder that takes no files")
        << QStringLiteral("/proc/x.xls")
        << QStringLiteral("无法写入文件夹 /proc：该文件夹不允许新建文件（No such file or directory）");
    QTest::newRow("no such folder")
        << QStringLiteral("/nonexistent-folder/x.xls")
        << QStringLiteral("无法写入文件夹 /nonexistent-folder：文件夹不存在（No such file or directory）");
}

void TstExporters::unwritableFolderIsNamedForItsCause()
{
    QFETCH(QString, path);
    QFETCH(QString, message);
    try {
        writeXls(path, sample());
        QFAIL("written");
    } catch (const AppError &e) {
        QCOMPARE(e.message(), message);
    }
}

void TstExporters::reportIsEscapedUtf16Table()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tmp.htm"));
    writeReport(file, sample());
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The report starts with the UTF-16 little-endian byte-order mark, and an even size means it
    // holds only whole 16-bit units.
    QVERIFY(bytes.startsWith("\xFF\xFE"));
    QCOMPARE(bytes.size() % 2, 0);
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    QVERIFY(text.contains(QLatin1String("<table>")));
    QVERIFY(text.contains(QStringLiteral("<tr><th>序号</th><th>加油日期</th><th>加油站</th><th>备注</th></tr>")));
    QVERIFY(text.contains(QStringLiteral("<tr><td>1</td><td>2012-02-22</td><td>中石化＃1</td><td>café</td></tr>")));
    // <, >, & and " are each written as an entity.
    QVERIFY(text.contains(QStringLiteral("<td>a&lt;b&gt;&amp;&quot;c&quot;</td>")));
    QVERIFY(text.contains(QStringLiteral("<tr><td>汇总</td><td></td><td></td><td>1350</td></tr>")));
    // The four-byte character survives as its surrogate pair.
    QVERIFY(text.contains(QStringLiteral("𠀀 four-byte")));
    f.close();
    // A second report replaces the first.
    CellGrid small({QStringLiteral("only")});
    writeReport(file, small);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.size() < bytes.size());
    QVERIFY(f.readAll().size() > 2);
}

void TstExporters::headingGoesIntoASecondSheet_data()
{
    // 0 selects the sample grid; otherwise a grid of that many rows is built.
    QTest::addColumn<int>("rows"); // 0: the sample
    QTest::newRow("the sample") << 0;
    // The grid's strings fill several records; the heading's come after them.
    QTest::newRow("strings past a record") << 3000;
}

void TstExporters::headingGoesIntoASecondSheet()
{
    QFETCH(int, rows);
    CellGrid g = sample();
    if (rows > 0) {
        // 3000 distinct station names push the grid's shared strings past one record, so the
        // heading's strings are placed after continuations.
        g = CellGrid({QStringLiteral("站名"), QStringLiteral("加油量(升)")}, rows);
        for (int r = 0; r < rows; ++r)
            g.setRow(r, {QStringLiteral("站名%1号加油站").arg(r), QString::number(r * 0.25, 'f', 2)});
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("报告.xls"));
    writeXls(file, sampleHeading(), g);
    QString error;
    const QList<ReadSheet> sheets = readWorkbook(file, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The heading adds a second sheet; the grid stays on the first.
    QCOMPARE(sheets.size(), 2);
    QCOMPARE(shownRows(sheets[0].rows), rowsOf(g));
    QCOMPARE(sheets[1].name, QStringLiteral("报告信息"));
    const QList<QStringList> facts{{"报告", "加油记录"},
                                   {"车辆", "京A12345"},
                                   {"统计期间", "2024-01-01 至 2024-03-31"},
                                   {"总里程", "1234.5 公里"},
                                   {"平均油耗", "8.12 升/百公里"},
                                   {"油耗定额", "8.00 升/百公里"},
                                   {"允许超出定额", "10%"},
                                   {"制表时间", "2024-04-02 09:30"},
                                   {"制表人", "007"}};
    // Facts appear in order: report title, subject, period, each statistic, norm, tolerance,
    // signing time and signer.
    QCOMPARE(shownRows(sheets[1].rows), facts);
    // The last cell, the signer "007", must be text so its leading zeros stay.
    QCOMPARE(sheets[1].rows.last().last().type, SheetCell::Text);
    // The grid's sheet is the one a workbook without a heading has, record for record.
    const QByteArray plain = workbookStream(g);
    QVERIFY(!firstSheet(plain).isEmpty());
    // The first sheet's records are byte for byte the same with and without a heading.
    QCOMPARE(firstSheet(workbookStream(g, sampleHeading())), firstSheet(plain));
    // readSheet reads the first sheet, which is the grid's.
    QCOMPARE(shownRows(readSheet(file)), rowsOf(g));
}

void TstExporters::headingStandsAboveTheSameTable()
{
    // The page without a heading, as it always was.
    CellGrid one({QStringLiteral("序号")}, 1);
    one.setRow(0, {QStringLiteral("1")});
    // The whole page is fixed: a UTF-16 meta charset, a fixed title and style, and one table.
    QCOMPARE(gridHtml(one),
             QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-16\">\n<title>加油记录</title>\n"
                            "<style>table{border-collapse:collapse;font-size:12px}"
                            "td,th{border:1px solid #9aa9b2;padding:2px 6px;white-space:nowrap}"
                            "th{background:#e3e9ec}</style>\n</head>\n<body>\n<table>\n"
                            "<tr><th>序号</th></tr>\n<tr><td>1</td></tr>\n</table>\n</body>\n</html>\n"));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tmp.htm"));
    ReportHeading heading = sampleHeading();
    // Special characters in the subject check that heading texts are escaped like cell texts.
    heading.subject.value = QStringLiteral("<京A&1>");
    writeReport(file, heading, sample());
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.startsWith("\xFF\xFE"));
    const QString page =
        QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    const auto table = [](const QString &html) {
        const qsizetype start = html.indexOf(QLatin1String("<table>"));
        // Takes the text from "<table>" through the end of "</table>", which is 8 characters long.
        return html.mid(start, html.indexOf(QLatin1String("</table>")) + 8 - start);
    };
    // The heading leaves the table exactly as the page without a heading has it.
    QCOMPARE(table(page), table(gridHtml(sample())));
    // The heading is not written as a table of its own.
    QCOMPARE(page.count(QLatin1String("<table>")), 1);
    // Every fact must stand before the table, in the text above it.
    const QString above = page.left(page.indexOf(QLatin1String("<table>")));
    for (const char *fact :
         {"<h1>加油记录</h1>", "车辆：&lt;京A&amp;1&gt;", "统计期间：2024-01-01 至 2024-03-31", "总里程：1234.5 公里",
          "油耗定额：8.00 升/百公里", "允许超出定额：10%", "制表时间：2024-04-02 09:30", "制表人：007"})
        QVERIFY2(above.contains(QString::fromUtf8(fact)), fact);
}

QTEST_GUILESS_MAIN(TstExporters)
#include "tst_exporters.moc"
