// SPDX-License-Identifier: MIT
// The shared grid: cell texts with a header row, check boxes, per-cell drawing, large fills; the
// model over records, whose rows carry their IDs.
#include "ui/recordtablemodel.h"
#include "ui/textgrid.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

// Tests for the shared grid widget and the record model shown through it. Each test builds a
// TextGrid and fills it either from a CellGrid of header texts and cells or through showModel()
// over a RecordTableModel<Item>. It then reads the grid back three ways: through the view's model,
// which has data rows only; through the grid's own accessors, which count the header as screen row
// 0; and through the signals it emits. The record tests check several behaviours: selection
// follows a record's ID when the records are listed again, long texts are shortened only in the
// view, and an empty row stands in before and without records.
class TstTextGrid : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void headerRowAndCells();
    void checkBoxesToggle();
    void drawCellStylesCells();
    void largeGridFills();
    void firstColumnStaysWhileScrollingSideways();
    void recordRowsCarryTheirIdAndKey();
    void rowsBeforeAndWithoutRecords_data();
    void rowsBeforeAndWithoutRecords();
};

namespace {

struct Item {
    qint64 id = 0;
    QString name;
};

// The first header column gets no text from `text`: the checks below show the model filling it
// with the row's 1-based number, while `text` supplies the name for the other column. `key` trims
// the name, so " 甲 " has the key "甲".
RecordTableModel<Item>::Layout itemLayout(bool keepsOneRow = true, bool checkable = false)
{
    return {.header = {QStringLiteral("序号"), QStringLiteral("名称")},
            .text = [](const Item &item, int) { return item.name; },
            .key = [](const Item &item) { return item.name.trimmed(); },
            .keepsOneRow = keepsOneRow,
            .checkable = checkable};
}

} // namespace

void TstTextGrid::headerRowAndCells()
{
    TextGrid grid;
    // The constructor takes the header texts and the number of data rows. setCell takes the column
    // first, then the data row: (2, 0) is the third column of the first data row, which is model
    // index (0, 2).
    CellGrid cells({"序号", "日期", "里程"}, 2);
    cells.setCell(2, 0, QStringLiteral("100"));
    grid.setGrid(cells);
    QCOMPARE(grid.model()->rowCount(), 2); // the header is not a data row of the view
    QCOMPARE(grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("日期"));
    QCOMPARE(grid.model()->index(0, 2).data().toString(), QStringLiteral("100"));
    QCOMPARE(grid.cell(1, 0), QStringLiteral("日期")); // on the screen the header is row 0
    // gridModel() works in data rows, while cell() counts the header as row 0. So model row 1 is
    // read back as screen row 2.
    grid.gridModel().setCell(2, 1, QStringLiteral("600"));
    QCOMPARE(grid.cell(2, 2), QStringLiteral("600"));
    QCOMPARE(grid.cell(9, 9), QString()); // outside reads empty
    // Before anything is selected the grid reports row 0. Rows passed to selectGridRow() and
    // returned by selectedRow() are screen rows.
    QCOMPARE(grid.selectedRow(), 0);
    grid.selectGridRow(2);
    QCOMPARE(grid.selectedRow(), 2);
}

void TstTextGrid::checkBoxesToggle()
{
    TextGrid grid;
    grid.setGrid(CellGrid({"a", "b"}, 2));
    // Only data row 1 of column 1 gets a check box. Cells without one refuse the check state, as
    // the check at the end shows.
    grid.gridModel().setCheckBox(1, 1, false);
    QSignalSpy toggled(&grid.gridModel(), &TextGridModel::checkToggled);
    const QModelIndex cell = grid.model()->index(1, 1);
    QVERIFY(grid.model()->flags(cell) & Qt::ItemIsUserCheckable);
    QVERIFY(!(grid.model()->flags(grid.model()->index(0, 1)) & Qt::ItemIsUserCheckable));
    QVERIFY(grid.model()->setData(cell, Qt::Checked, Qt::CheckStateRole));
    QVERIFY(grid.gridModel().isChecked(1, 1));
    // The same box read back in screen coordinates, one row lower than in the model.
    QVERIFY(grid.isChecked(1, 2));
    QCOMPARE(toggled.count(), 1);
    // A single toggle emits once, with the model's column and row and the new state.
    QCOMPARE(toggled.first(), (QVariantList{1, 1, true}));
    QVERIFY(!grid.model()->setData(grid.model()->index(0, 1), Qt::Checked, Qt::CheckStateRole));
}

void TstTextGrid::drawCellStylesCells()
{
    TextGrid grid;
    grid.setGrid(CellGrid({"a", "b", "c"}, 3));
    // The callback gets the column, the data row and a style to change. Cells the callback does
    // not touch keep no role value at all, rather than a default colour.
    grid.gridModel().setDrawCell([](int column, int row, CellStyle &s) {
        if (row % 2 == 1)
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
    // Twelve empty headers over 100000 rows. Column 0 holds r + 1, so data row 99999 holds
    // "100000".
    CellGrid cells(QStringList(12), 100000);
    for (int r = 0; r < cells.rowCount(); ++r)
        cells.setCell(0, r, QString::number(r + 1));
    grid.setGrid(std::move(cells));
    grid.resize(800, 600);
    grid.show();
    grid.scrollToBottom();
    QCOMPARE(grid.model()->rowCount(), 100000);
    // Screen row 100000 is data row 99999, the last one, which was filled while the grid scrolled
    // to the bottom.
    QCOMPARE(grid.cell(0, 100000), QStringLiteral("100000"));
}

void TstTextGrid::firstColumnStaysWhileScrollingSideways()
{
    TextGrid grid;
    CellGrid cells(QStringList(12), 3);
    for (int c = 0; c < 12; ++c)
        cells.setHeader(c, QStringLiteral("h%1").arg(c));
    cells.setCell(0, 1, QStringLiteral("2"));
    cells.setCell(1, 1, QStringLiteral("x"));
    grid.setGrid(cells);
    // Twelve columns of 100 pixels in a 400 pixel wide window leave room for the horizontal scroll
    // bar to move.
    grid.setColumnWidths(QList<int>(12, 100));
    grid.resize(400, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
    QVERIFY(grid.horizontalScrollBar()->value() > 0);

    auto *fixed = grid.findChild<QTableView *>();
    QVERIFY(fixed && fixed->isVisible());
    // The fixed view is exactly one column wide, and it shows column 0 only, with column 1 hidden.
    QCOMPARE(fixed->width(), 100);
    QVERIFY(fixed->geometry().left() <= 2);
    QVERIFY(fixed->isColumnHidden(1) && !fixed->isColumnHidden(0));
    // A click on the fixed column selects its row like any other cell.
    QSignalSpy clicked(&grid, &TextGrid::cellClicked);
    QTest::mouseClick(fixed->viewport(), Qt::LeftButton, {}, fixed->visualRect(fixed->model()->index(1, 0)).center());
    QCOMPARE(clicked.count(), 1);
    // A click on data row 1 of the fixed view reports column 0 and screen row 2, the same as a
    // click in the main view.
    QCOMPARE(clicked.first(), (QVariantList{0, 2}));
    QCOMPARE(grid.selectedRow(), 2);
}

void TstTextGrid::recordRowsCarryTheirIdAndKey()
{
    TextGrid grid;
    RecordTableModel<Item> model(itemLayout());
    grid.showModel(&model);
    // Longer than the view shows: the view's text has ShownCellLength + 1 characters, while cell()
    // returns the whole name.
    const QString longName(ShownCellLength + 20, u'x');
    // Two rows that show the same name are still two records.
    model.setRecords({{7, QStringLiteral(" 甲 ")}, {3, longName}, {9, QStringLiteral(" 甲 ")}});
    QCOMPARE(grid.texts().header(1), QStringLiteral("名称"));
    QCOMPARE(grid.texts().row(0), (QStringList{"1", " 甲 "}));
    QCOMPARE(grid.cell(1, 2), longName);
    QCOMPARE(grid.model()->index(1, 1).data().toString().size(), ShownCellLength + 1);

    grid.selectGridRow(3);
    // Screen row 3 is the third record, whose ID is 9. The current key is the trimmed name.
    QCOMPARE(grid.currentId(), std::optional<qint64>(9));
    QCOMPARE(grid.currentKey(), QStringLiteral("甲"));

    // Listed again in another order: the record is found by its ID, not by its row or its texts.
    model.setRecords({{9, QStringLiteral(" 甲 ")}, {3, longName}, {7, QStringLiteral(" 甲 ")}});
    // Listing the records again clears the selection, even though a record with ID 9 is still
    // there.
    QVERIFY(!grid.currentId());
    QVERIFY(grid.selectId(7));
    // Record 7 is now third, so it is found at screen row 3.
    QCOMPARE(grid.selectedRow(), 3);
    QCOMPARE(grid.currentId(), std::optional<qint64>(7));
    // An unknown ID returns false and leaves the selection where it was.
    QVERIFY(!grid.selectId(42));
    QCOMPARE(grid.currentId(), std::optional<qint64>(7));
}

// Before the first listing one empty row without a number; a listing without records one numbered
// row (with its check box), or none; the empty row stands for no record.
void TstTextGrid::rowsBeforeAndWithoutRecords_data()
{
    QTest::addColumn<bool>("listed");
    QTest::addColumn<bool>("keepsOneRow");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<QStringList>("firstRow"); // empty: no row
    QTest::addColumn<bool>("checkBox");
    // clang-format off
    QTest::newRow("not listed") << false << true << true << QStringList{"", ""} << false;
    // Before the first listing the empty row is there even when keepsOneRow is false, and it has
    // no check box even when the layout is checkable.
    QTest::newRow("not listed, no empty row kept") << false << false << false << QStringList{"", ""} << false;
    QTest::newRow("empty listing") << true << true << false << QStringList{"1", ""} << false;
    QTest::newRow("empty listing with check boxes") << true << true << true << QStringList{"1", ""} << true;
    QTest::newRow("empty listing without a row") << true << false << false << QStringList{} << false;
    // clang-format on
}

void TstTextGrid::rowsBeforeAndWithoutRecords()
{
    QFETCH(bool, listed);
    QFETCH(bool, keepsOneRow);
    QFETCH(bool, checkable);
    QFETCH(QStringList, firstRow);
    QFETCH(bool, checkBox);
    TextGrid grid;
    RecordTableModel<Item> model(itemLayout(keepsOneRow, checkable));
    grid.showModel(&model);
    if (listed)
        model.setRecords({});
    // The row count includes the header: 1 means the header alone, 2 means one row under it.
    QCOMPARE(grid.rowCount(), firstRow.isEmpty() ? 1 : 2);
    if (firstRow.isEmpty())
        return;
    QCOMPARE(grid.texts().row(0), firstRow);
    // The check box stands in screen row 0 of the texts' numbering, which is column 1 of the
    // single row.
    QCOMPARE(grid.hasCheckBox(0, 1), checkBox);
    grid.selectGridRow(1);
    QVERIFY(!grid.currentId());
    QVERIFY(grid.currentKey().isEmpty());

    // A record added later takes the empty row.
    model.append({5, QStringLiteral("乙")});
    // The record replaces the empty row instead of adding a second one. The selection on screen
    // row 1 then points at it, giving ID 5.
    QCOMPARE(grid.rowCount(), 2);
    QCOMPARE(grid.cell(1, 1), QStringLiteral("乙"));
    QCOMPARE(grid.currentId(), std::optional<qint64>(5));
}

QTEST_MAIN(TstTextGrid)
#include "tst_textgrid.moc"
