// SPDX-License-Identifier: MIT
// The shared grid: cell texts with a header row, check boxes, per-cell drawing, large fills.
#include "ui/textgrid.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

class TstTextGrid : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void headerRowAndCells();
    void checkBoxesToggle();
    void drawCellStylesCells();
    void largeGridFills();
    void firstColumnStaysWhileScrollingSideways();
};

void TstTextGrid::headerRowAndCells()
{
    TextGrid grid;
    CellGrid cells(3, 3);
    cells.setRow(0, {"序号", "日期", "里程"});
    cells.setRow(1, {"1", "2012-02-22", "100"});
    grid.setGrid(cells);
    QCOMPARE(grid.model()->rowCount(), 2); // the header is not a data row of the view
    QCOMPARE(grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("日期"));
    QCOMPARE(grid.model()->index(0, 2).data().toString(), QStringLiteral("100"));
    grid.setCell(2, 2, QStringLiteral("600"));
    QCOMPARE(grid.cell(2, 2), QStringLiteral("600"));
    QCOMPARE(grid.cell(9, 9), QString()); // outside reads empty
    QCOMPARE(grid.selectedRow(), 0);
    grid.selectGridRow(2);
    QCOMPARE(grid.selectedRow(), 2);
}

void TstTextGrid::checkBoxesToggle()
{
    TextGrid grid;
    grid.setGrid(CellGrid(2, 3));
    grid.gridModel().setCheckBox(1, 2, false);
    QSignalSpy toggled(&grid.gridModel(), &TextGridModel::checkToggled);
    const QModelIndex cell = grid.model()->index(1, 1);
    QVERIFY(grid.model()->flags(cell) & Qt::ItemIsUserCheckable);
    QVERIFY(!(grid.model()->flags(grid.model()->index(0, 1)) & Qt::ItemIsUserCheckable));
    QVERIFY(grid.model()->setData(cell, Qt::Checked, Qt::CheckStateRole));
    QVERIFY(grid.gridModel().isChecked(1, 2));
    QCOMPARE(toggled.count(), 1);
    QCOMPARE(toggled.first(), (QVariantList{1, 2, true}));
    QVERIFY(!grid.model()->setData(grid.model()->index(0, 1), Qt::Checked, Qt::CheckStateRole));
}

void TstTextGrid::drawCellStylesCells()
{
    TextGrid grid;
    grid.setGrid(CellGrid(3, 4));
    grid.gridModel().setDrawCell([](int column, int row, CellStyle &s) {
        if (row % 2 == 0)
            s.background = QColor(0xEE, 0xFF, 0xEE);
        if (column == 2) {
            s.foreground = Qt::red;
            s.bold = true;
            s.alignment = Qt::AlignRight | Qt::AlignVCenter;
        }
    });
    QCOMPARE(grid.model()->index(1, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(0xEE, 0xFF, 0xEE));
    QVERIFY(!grid.model()->index(0, 1).data(Qt::BackgroundRole).isValid());
    QCOMPARE(grid.model()->index(0, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    QVERIFY(grid.model()->index(0, 2).data(Qt::FontRole).value<QFont>().bold());
}

void TstTextGrid::largeGridFills()
{
    TextGrid grid;
    CellGrid cells(12, 100001);
    for (int r = 1; r < cells.rowCount(); ++r)
        cells.setCell(0, r, QString::number(r));
    grid.setGrid(std::move(cells));
    grid.resize(800, 600);
    grid.show();
    grid.scrollToBottom();
    QCOMPARE(grid.model()->rowCount(), 100000);
    QCOMPARE(grid.cell(0, 100000), QStringLiteral("100000"));
}

void TstTextGrid::firstColumnStaysWhileScrollingSideways()
{
    TextGrid grid;
    CellGrid cells(12, 4);
    for (int c = 0; c < 12; ++c)
        cells.setCell(c, 0, QStringLiteral("h%1").arg(c));
    cells.setRow(2, {"2", "x"});
    grid.setGrid(cells);
    grid.setColumnWidths(QList<int>(12, 100));
    grid.resize(400, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
    QVERIFY(grid.horizontalScrollBar()->value() > 0);

    auto *fixed = grid.findChild<QTableView *>();
    QVERIFY(fixed && fixed->isVisible());
    QCOMPARE(fixed->width(), 100);
    QVERIFY(fixed->geometry().left() <= 2);
    QVERIFY(fixed->isColumnHidden(1) && !fixed->isColumnHidden(0));
    // A click on the fixed column selects its row like any other cell.
    QSignalSpy clicked(&grid, &TextGrid::cellClicked);
    QTest::mouseClick(fixed->viewport(), Qt::LeftButton, {}, fixed->visualRect(fixed->model()->index(1, 0)).center());
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first(), (QVariantList{0, 2}));
    QCOMPARE(grid.selectedRow(), 2);
}

QTEST_MAIN(TstTextGrid)
#include "tst_textgrid.moc"
