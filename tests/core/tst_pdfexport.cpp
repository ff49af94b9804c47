// SPDX-License-Identifier: MIT
// The report as a PDF, read back by poppler's tools: the heading, the table, the page it chose,
// the header row on every page, its fonts inside the file; written whole or not at all.
#include "core/base/error.h"
#include "core/interchange/export/pdfreport.h"
#include "core/log/reportheading.h"
#include "support/pdfreader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

ReportHeading heading()
{
    ReportHeading h;
    h.title = QStringLiteral("加油记录");
    h.subject = {QStringLiteral("车辆"), QStringLiteral("京A12345")};
    h.period = QStringLiteral("2024-01-01 至 2024-03-31");
    h.statistics = {{QStringLiteral("总里程"), QStringLiteral("1234.5 公里")}};
    h.sign(QDateTime(QDate(2024, 4, 2), QTime(9, 30)), QStringLiteral("张会计"));
    return h;
}

const QStringList FuelCaptions{"序号", "加油日期", "里程表读数",   "行驶里程(公里)", "加油量(升)", "燃油类型",
                               "金额", "加满状态", "上箱油耗估计", "加油站",         "备注",       "ID"};

// A listing's rows, each with texts of its own to find it by.
CellGrid listing(int rows)
{
    CellGrid g(FuelCaptions, rows);
    for (int r = 0; r < rows; ++r)
        g.setRow(r, {QString::number(r + 1), QStringLiteral("2024-01-%1").arg(r % 28 + 1, 2, 10, QChar(u'0')),
                     QString::number(20000 + r * 37), QStringLiteral("37"), QStringLiteral("40.25"),
                     QStringLiteral("92＃汽油"), QStringLiteral("301.88"), QStringLiteral("是"), QStringLiteral("8.12"),
                     QStringLiteral("中石化南山站"), QStringLiteral("行%1").arg(r + 1, 4, 10, QChar(u'0')),
                     QString::number(r + 1)});
    return g;
}

} // namespace

class TstPdfExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsTheHeadingAndTheTable_data();
    void showsTheHeadingAndTheTable();
    void headerRowOnEveryPage();
    void writtenWholeOrNotAtAll();
};

void TstPdfExport::showsTheHeadingAndTheTable_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("pageSize");
    // clang-format off
    QTest::newRow("a narrow table stands upright")          << 4 << "595 x 842 pts (A4)";
    QTest::newRow("a wide one lies on its side, set smaller") << 16 << "842 x 595 pts (A4)";
    // clang-format on
}

void TstPdfExport::showsTheHeadingAndTheTable()
{
    QFETCH(int, columns);
    QFETCH(QString, pageSize);
    CellGrid table(QStringList(columns), 3);
    for (int c = 0; c < columns; ++c) {
        table.setHeader(c, QStringLiteral("项目%1").arg(c + 1));
        for (int r = 0; r < 3; ++r)
            table.setCell(c, r, c == 0 ? QStringLiteral("30%1.88").arg(r) : QStringLiteral("中石化南山站"));
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("报告.pdf"));
    writePdf(file, heading(), table);
    QCOMPARE(pdfInfo(file, "Page size"), pageSize);
    QCOMPARE(pdfInfo(file, "Pages"), QStringLiteral("1"));
    const QString text = pdfText(file);
    for (const QString &shown :
         {QStringLiteral("加油记录"), QStringLiteral("车辆：京A12345"),
          QStringLiteral("统计期间：2024-01-01 至 2024-03-31"), QStringLiteral("总里程：1234.5 公里"),
          QStringLiteral("制表时间：2024-04-02 09:30"), QStringLiteral("制表人：张会计"),
          QStringLiteral("项目%1").arg(columns), QStringLiteral("302.88")})
        QVERIFY2(text.contains(shown), qPrintable(shown + QStringLiteral(" not in:\n") + text));
    QVERIFY(QString(text).remove(u' ').contains(QStringLiteral("第1页/共1页")));
    // Every font travels inside the file ("emb" is the fifth column from the end), so that another
    // machine shows the same characters.
    const QStringList fonts = pdfFonts(file);
    QVERIFY(!fonts.isEmpty());
    for (const QString &font : fonts) {
        const QStringList fields = font.split(u' ', Qt::SkipEmptyParts);
        QVERIFY2(fields.size() > 5 && fields[fields.size() - 5] == QLatin1String("yes"), qPrintable(font));
    }
}

void TstPdfExport::headerRowOnEveryPage()
{
    CellGrid table = listing(300);
    // A note longer than its column wraps within its row.
    table.setCell(10, 149, table.cell(10, 149) + QStringLiteral("：发票另附，").repeated(30));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("长.pdf"));
    writePdf(file, heading(), table);
    const int pages = pdfInfo(file, "Pages").toInt();
    QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
    QString all;
    for (int page = 1; page <= pages; ++page) {
        const QString text = pdfText(file, page);
        for (const char *caption : {"加油日期", "里程表读数", "上箱油耗估计", "备注"})
            QVERIFY2(text.contains(QString::fromUtf8(caption)),
                     qPrintable(QStringLiteral("page %1: ").arg(page) + text));
        // pdftotext hears no blank between the footer's characters.
        QVERIFY(QString(text).remove(u' ').contains(QStringLiteral("第%1页/共%2页").arg(page).arg(pages)));
        // The heading opens the report only.
        QCOMPARE(text.contains(QStringLiteral("制表人")), page == 1);
        all += text;
    }
    // No row is lost or drawn twice where a page breaks.
    for (int r = 1; r <= table.rowCount(); ++r)
        QCOMPARE(all.count(QStringLiteral("行%1").arg(r, 4, 10, QChar(u'0'))), 1);
}

void TstPdfExport::writtenWholeOrNotAtAll()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("报告.pdf"));
    QFile old(file);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(200000, 'x'));
    old.close();
    writePdf(file, heading(), listing(2));
    QVERIFY(pdfText(file).contains(QStringLiteral("京A12345")));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("报告.pdf")});

    const QString missing = dir.filePath(QStringLiteral("没有的文件夹/报告.pdf"));
    QVERIFY_THROWS_EXCEPTION(AppError, writePdf(missing, heading(), listing(2)));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("报告.pdf")});
}

QTEST_MAIN(TstPdfExport)
#include "tst_pdfexport.moc"
