// SPDX-License-Identifier: MIT
// Workbooks and reports of a grid, read back by an independent reader; failures leave nothing.
#include "core/htmlreport.h"
#include "core/xlswriter.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Every sheet cell as text, read with Debian's python3-xlrd.
QList<QStringList> readBack(const QString &file, QString *error = nullptr)
{
    static const char *script =
        "import json, sys, xlrd\n"
        "book = xlrd.open_workbook(sys.argv[1])\n"
        "sheet = book.sheet_by_index(0)\n"
        "rows = [[sheet.cell_value(r, c) for c in range(sheet.ncols)] for r in range(sheet.nrows)]\n"
        "sys.stdout.write(json.dumps({'sheets': book.nsheets, 'rows': rows}))\n";
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), file});
    p.waitForFinished(120000);
    if (error)
        *error = QString::fromUtf8(p.readAllStandardError());
    QList<QStringList> out;
    const QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput());
    for (const QJsonValue &row : doc[QStringLiteral("rows")].toArray()) {
        QStringList cells;
        for (const QJsonValue &c : row.toArray())
            cells << c.toString();
        out << cells;
    }
    return out;
}

QList<QStringList> rowsOf(const CellGrid &g)
{
    QList<QStringList> out;
    for (int r = 0; r < g.rowCount(); ++r)
        out << g.row(r);
    return out;
}

CellGrid sample()
{
    CellGrid g(4, 4);
    g.setRow(0, {"序号", "加油日期", "加油站", "备注"});
    g.setRow(1, {"1", "2012-02-22", "中石化＃1", "café"});
    g.setRow(2, {"2", "", "𠀀 four-byte", "a<b>&\"c\""});
    g.setRow(3, {"汇总", "", "", "1350"});
    return g;
}

} // namespace

class TstExporters : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void workbookReadsBackExactly();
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

void TstExporters::largeWorkbookNeedsContinuations()
{
    // Distinct strings of every kind, long enough to cross many 8,224-byte record limits,
    // with surrogate pairs falling on the boundaries.
    CellGrid g(12, 20001);
    for (int c = 0; c < 12; ++c)
        g.setCell(c, 0, QStringLiteral("列%1").arg(c));
    for (int r = 1; r < g.rowCount(); ++r)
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
            g.setCell(c, r, text);
        }
    g.setCell(3, 7, QString(6000, QChar(0x4E2D))); // one string longer than a record
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("big.xls"));
    writeXls(file, g);
    QString error;
    const auto rows = readBack(file, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(rows.size(), g.rowCount());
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
    CellGrid g(1, XlsMaxRows + 1);
    try {
        writeXls(file, g);
        QFAIL("no error");
    } catch (const AppError &e) {
        QVERIFY(e.message().contains(QLatin1String("65536")));
    }
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.xls"});
    CellGrid full(1, XlsMaxRows);
    full.setCell(0, XlsMaxRows - 1, QStringLiteral("last"));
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
    CellGrid small(1, 1);
    small.setCell(0, 0, QStringLiteral("only"));
    writeReport(file, small);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.size() < bytes.size());
    QVERIFY(f.readAll().size() > 2);
}

QTEST_GUILESS_MAIN(TstExporters)
#include "tst_exporters.moc"
