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
    return shownRows(readSheet(file, error));
}

// The sheet's rows: the header, then the grid's.
QList<QStringList> rowsOf(const CellGrid &g)
{
    QStringList header;
    for (int c = 0; c < g.columnCount(); ++c)
        header << g.header(c);
    QList<QStringList> out{header};
    for (int r = 0; r < g.rowCount(); ++r)
        out << g.row(r);
    return out;
}

CellGrid sample()
{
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
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"油耗.xls"});
}

void TstExporters::sheetNumberShowsTheSameDigits_data()
{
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
    QTest::newRow("15 digits")         << "123456789012345" << true << 123456789012345.0 << 0;
    QTest::newRow("15 digits negative") << "-123456789012345" << true << -123456789012345.0 << 0;
    QTest::newRow("15 digits split")   << "99999.9999999999" << true << 99999.9999999999 << 10;
    QTest::newRow("ten decimals")      << "0.0000000001" << true << 1e-10 << 10;
    QTest::newRow("16 digits")         << "1234567890123456" << false << 0.0 << 0;
    QTest::newRow("16 digits split")   << "1234567890.123456" << false << 0.0 << 0;
    QTest::newRow("identity card")     << "110101199003078515" << false << 0.0 << 0;
    QTest::newRow("40 digits")         << QString(40, u'7') << false << 0.0 << 0;
    QTest::newRow("11 decimals")       << "0.12345678912" << false << 0.0 << 0;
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
    QCOMPARE(QString::number(n->value, 'f', n->decimals), text);
}

void TstExporters::numbersAreNumberCellsTextsStayText()
{
    // Formats built in ("0", "0.00") and of our own, some used twice, and texts between them.
    CellGrid g({"8.00", "12", "-3.125", "0.5", "12.50", "0.0000000001", "123456789012345"}, 2);
    g.setRow(0, {"007", "-0.00", "2009-08-06", "110101199003078515", "京A12345", "1e5", "-0.001"});
    g.setCell(6, 1, QStringLiteral("-2"));
    const QStringList formats{"0.00", "0", "0.000", "0.0", "0.00", "0.0000000000", "0"};
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("数字.xls"));
    writeXls(file, g);
    QString error;
    const auto rows = readSheet(file, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(shownRows(rows), rowsOf(g));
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
    QCOMPARE(rows[2][0].type, SheetCell::Empty);
}

void TstExporters::largeWorkbookNeedsContinuations()
{
    // Distinct strings of every kind, long enough to cross many 8,224-byte record limits,
    // with surrogate pairs falling on the boundaries.
    CellGrid g(QStringList(12), 20000);
    for (int c = 0; c < 12; ++c)
        g.setHeader(c, QStringLiteral("列%1").arg(c));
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
                text = QStringLiteral("😀%1").arg(r).repeated(1 + r % 7);
                break;
            default:
                text = QStringLiteral("latin-%1-").arg(r).repeated(1 + r % 40);
                break;
            }
            g.setCell(c, r - 1, text);
        }
    g.setCell(3, 6, QString(6000, QChar(0x4E2D))); // one string longer than a record
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("big.xls"));
    writeXls(file, g);
    QString error;
    const auto rows = readBack(file, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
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
    const QByteArray before = f.readAll();
    f.close();
    CellGrid g({"h"}, XlsMaxRows);
    try {
        writeXls(file, g);
        QFAIL("no error");
    } catch (const AppError &e) {
        QVERIFY(e.message().contains(QLatin1String("65536")));
    }
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.xls"});
    CellGrid full({"h"}, XlsMaxRows - 1);
    full.setCell(0, XlsMaxRows - 2, QStringLiteral("last"));
    writeXls(file, full); // exactly the limit fits
}

void TstExporters::failedWriteLeavesNothing()
{
    QVERIFY_THROWS_EXCEPTION(AppError, writeXls(QStringLiteral("/nonexistent-folder/x.xls"), sample()));
    QVERIFY_THROWS_EXCEPTION(AppError, writeReport(QStringLiteral("/nonexistent-folder/x.htm"), sample()));
    // A device is never replaced.
    QVERIFY_THROWS_EXCEPTION(AppError, writeXls(QStringLiteral("/dev/full"), sample()));
    QVERIFY_THROWS_EXCEPTION(AppError, writeReport(QStringLiteral("/dev/full"), sample()));
    QVERIFY(QFileInfo(QStringLiteral("/dev/full")).exists() && !QFileInfo(QStringLiteral("/dev/full")).isFile());
    QVERIFY(
        QDir(QStringLiteral("/dev")).entryList({QStringLiteral(".velmora-*")}, QDir::Files | QDir::Hidden).isEmpty());
}

void TstExporters::unwritableFolderIsNamedForItsCause_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");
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
    QVERIFY(bytes.startsWith("\xFF\xFE"));
    QCOMPARE(bytes.size() % 2, 0);
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    QVERIFY(text.contains(QLatin1String("<table>")));
    QVERIFY(text.contains(QStringLiteral("<tr><th>序号</th><th>加油日期</th><th>加油站</th><th>备注</th></tr>")));
    QVERIFY(text.contains(QStringLiteral("<tr><td>1</td><td>2012-02-22</td><td>中石化＃1</td><td>café</td></tr>")));
    QVERIFY(text.contains(QStringLiteral("<td>a&lt;b&gt;&amp;&quot;c&quot;</td>")));
    QVERIFY(text.contains(QStringLiteral("<tr><td>汇总</td><td></td><td></td><td>1350</td></tr>")));
    QVERIFY(text.contains(QStringLiteral("𠀀 four-byte")));
    f.close();
    // A second report replaces the first.
    CellGrid small({QStringLiteral("only")});
    writeReport(file, small);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.size() < bytes.size());
    QVERIFY(f.readAll().size() > 2);
}

QTEST_GUILESS_MAIN(TstExporters)
#include "tst_exporters.moc"
