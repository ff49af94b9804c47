/*
 * Shows the vehicle and driver registers as two grids in one stacked widget, with buttons beside
 * them to export, open the vehicle or driver dialog, and refresh. carmang and myper load all rows
 * of car or us through fillGrid and set whatdo to 2 or 1; SpeedButton10Click reads whatdo to
 * reload the same list. Clicking a row marks only that row's check box. Double-clicking reads the
 * row's key cell, loads the record through dm.ADOQuery1 and its photo through dm.ADOQuery2 into a
 * dialog. Vehicles use a fresh TForm5 run modally each time, while drivers share one TForm4
 * created on first use and shown without blocking.
 */
#include "fleetpage.h"

#include "Unit4.h"
#include "Unit5.h"
#include "desktop.h"
#include "guard.h"
#include "database.h"
#include "photos.h"
#include "textforms.h"
#include "textgrid.h"
#include "widgets.h"
#include "xlswriter.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const QColor Cream(0xFF, 0xFB, 0xF0);

// Builds a grid with one column per header entry and the header in row 0; fillGrid sets the row
// count back to 1 so only the header remains before records are appended.
CellGrid emptyGrid(const QStringList &header)
{
    CellGrid g(int(header.size()), 2);
    g.setRow(0, header);
    return g;
}

const QStringList VehicleHeader{"序号", "车牌号码", "车型", "购买日期", "发动机号", "厂牌型号", "车架号", "截重量",
                                "驾驶员", "使用人或单位", "保险情况", "年检情况"};
const QStringList DriverHeader{"序号", "姓名", "性别", "出生日期", "驾龄", "驾驶证编号", "准驾车型", "证件有效期",
                               "领证日期", "联系电话", "身份证号", "联系地址"};

// A null or invalid date shows as an empty cell.
QString dateCell(const FieldValue &f)
{
    const QDateTime dt = f.asDateTime();
    return dt.isValid() ? dateText(dt.date()) : QString();
}

// Fills the grid from the rows of the statement, numbers the rows and gives each a check box.
void fillGrid(Database &dm, TextGrid *grid, const QStringList &header, const Statement &statement,
              const std::function<QStringList(DbQuery &)> &row)
{
    // g collects the rows; the grid on screen is reset to an empty register first, so the old rows
    // are gone while the query runs.
    CellGrid g = emptyGrid(header);
    g.setRowCount(1);
    grid->setGrid(emptyGrid(header));
    dm.openconn();
    DbQuery &q = dm.ADOQuery1;
    q.setStatement(statement);
    q.open();
    // row(q) builds one line per record; its first entry is left empty here and numbered below.
    for (q.first(); !q.eof(); q.next())
        g.appendRow(row(q));
    q.close();
    dm.closedb();
    // With no records g holds only the header; the blank row gives the register one row to number
    // and check.
    if (g.rowCount() < 2)
        g.appendRow({}); // an empty register still shows one row
    // Numbering starts at 1 under the header: with three records, rows 1, 2 and 3 read "1", "2",
    // "3".
    for (int r = 1; r < g.rowCount(); ++r)
        g.setCell(0, r, QString::number(r));
    grid->setGrid(std::move(g));
    // Check boxes are added after setGrid, on every data row including a blank one, all unchecked;
    // markRow only changes rows that have one.
    for (int r = 1; r < grid->rowCount(); ++r)
        grid->gridModel().setCheckBox(0, r, false);
}

} // namespace

FleetPage::FleetPage(Database &dataModule, QWidget *parent) : QWidget(parent), dm(dataModule)
{
    setObjectName(QStringLiteral("TabSheet2"));
    pc3 = new QStackedWidget;
    pc3->setObjectName(QStringLiteral("pc3"));
    ncg1 = new TextGrid;
    ncg1->setObjectName(QStringLiteral("ncg1"));
    pcg = new TextGrid;
    pcg->setObjectName(QStringLiteral("pcg"));
    for (TextGrid *g : {ncg1, pcg}) {
        g->setToolTip(QStringLiteral("双击选中行既可进行编辑或修改"));
        g->setStatusTip(g->toolTip());
        g->setStyleSheet(QStringLiteral("QTableView { background: #fffbf0; }"));
    }
    ncg1->setGrid(emptyGrid(VehicleHeader));
    pcg->setGrid(emptyGrid(DriverHeader));
    // Row 0 is the header, so only data rows get the cream background; the driver grid also
    // applies pcgGetAlignment.
    ncg1->gridModel().setDrawCell([](int, int row, CellStyle &s) {
        if (row > 0)
            s.background = Cream;
    });
    pcg->gridModel().setDrawCell([this](int c, int r, CellStyle &s) {
        if (r > 0)
            s.background = Cream;
        pcgGetAlignment(c, r, s);
    });
    pc3->addWidget(ncg1);
    pc3->addWidget(pcg);

    SpeedButton7 = new QPushButton(QStringLiteral("删除选定行数据"));
    SpeedButton6 = new QPushButton(QStringLiteral("将数据导出为EXCEL"));
    SpeedButton8 = new QPushButton(QStringLiteral("车辆登记"));
    SpeedButton9 = new QPushButton(QStringLiteral("驾驶人员管理"));
    SpeedButton10 = new QPushButton(QStringLiteral("刷新数据"));
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {SpeedButton7, SpeedButton6, SpeedButton8, SpeedButton9, SpeedButton10}) {
        b->setMinimumWidth(130);
        buttons->addWidget(b);
    }
    buttons->addStretch();

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(pc3, 1);
    layout->addLayout(buttons);

    connect(SpeedButton6, &QPushButton::clicked, this, guarded([this] { SpeedButton6Click(); }));
    connect(SpeedButton8, &QPushButton::clicked, this, guarded([this] { SpeedButton8Click(); }));
    connect(SpeedButton9, &QPushButton::clicked, this, guarded([this] { SpeedButton9Click(); }));
    connect(SpeedButton10, &QPushButton::clicked, this, guarded([this] { SpeedButton10Click(); }));
    // Single clicks are not guarded; markRow only touches the grid's check boxes.
    connect(ncg1, &TextGrid::cellClicked, this, [this](int, int row) { ncg1ClickCell(row); });
    connect(pcg, &TextGrid::cellClicked, this, [this](int, int row) { pcgClickCell(row); });
    connect(ncg1, &TextGrid::cellDoubleClicked, this, guarded([this] { ncg1DblClickCell(); }));
    connect(pcg, &TextGrid::cellDoubleClicked, this, guarded([this] { pcgDblClickCell(); }));
}

// Created on first use with the page's window as parent and then kept, so every later call returns
// the same non-modal window with whatever it last showed.
TForm4 &FleetPage::driverDialog()
{
    if (!m_driverDialog)
        m_driverDialog = new TForm4(dm, window());
    return *m_driverDialog;
}

void FleetPage::carmang()
{
    // The vehicle grid is page 0; whatdo 2 makes the refresh button reload this list.
    pc3->setCurrentIndex(0);
    Q_EMIT showRequested();
    whatdo = 2;
    fillGrid(dm, ncg1, VehicleHeader, Sql::selectAll("car"), [](DbQuery &q) {
        return QStringList{{}, q.field(u"cp").asString(), q.field(u"cx").asString(), dateCell(q.field(u"bda")),
                           q.field(u"fdhao").asString(), q.field(u"cj").asString(), q.field(u"cjh").asString(),
                           q.field(u"wei").asString(), q.field(u"per").asString(), q.field(u"useper").asString(),
                           q.field(u"bj").asString(), q.field(u"yj").asString()};
    });
    // Twelve widths, one per VehicleHeader column, applied after the grid is refilled.
    ncg1->setColumnWidths({45, 85, 80, 75, 85, 65, 65, 75, 95, 85, 65, 65});
}

void FleetPage::markRow(TextGrid *grid, int row)
{
    // Checks the clicked row and unchecks every other row that has a check box, so at most one row
    // stays marked; row 0, the header, is skipped.
    for (int r = 1; r < grid->rowCount(); ++r)
        if (grid->gridModel().hasCheckBox(0, r))
            grid->gridModel().setCheckBox(0, r, r == row);
}

void FleetPage::ncg1ClickCell(int row)
{
    markRow(ncg1, row);
}

void FleetPage::ncg1DblClickCell()
{
    const QModelIndex current = ncg1->currentIndex();
    // Column 1 holds the plate, and current.row() + 1 steps past the grid's header row 0. With no
    // current cell, or on a blank row, the method returns without touching the database.
    const QString cell = current.isValid() ? ncg1->cell(1, current.row() + 1) : QString();
    if (trimText(cell).isEmpty())
        return;
    dm.openconn();
    DbQuery &q = dm.ADOQuery1;
    q.setStatement(Sql::selectWhereEquals("car", "cp", trimText(cell)));
    q.open();
    // A plate no longer in car just closes the connection, and no dialog opens.
    if (q.recordCount() == 0) {
        dm.closedb();
        return;
    }
    TForm5 dialog(dm, window());
    // myaddint runs before filling, so the purchase date starts at today and keeps it when the
    // stored date is invalid.
    dialog.myaddint();
    dialog.fe1->setText(q.field(u"cp").asString());
    dialog.fe2->setText(q.field(u"cx").asString());
    if (const QDateTime bought = q.field(u"bda").asDateTime(); bought.isValid())
        dialog.td1->setDateTime(bought);
    dialog.fe3->setText(q.field(u"fdhao").asString());
    dialog.fe5->setText(q.field(u"cj").asString());
    dialog.fe6->setText(q.field(u"cjh").asString());
    dialog.fe7->setText(q.field(u"wei").asString());
    dialog.fe9->setText(q.field(u"per").asString());
    dialog.fe11->setText(q.field(u"useper").asString());
    dialog.fe12->setText(q.field(u"bj").asString());
    dialog.fe13->setText(q.field(u"carper").asString());
    dialog.fe14->setText(q.field(u"yj").asString());
    dialog.Memo1->setPlainText(q.field(u"dem").asString());
    dialog.setWindowTitle(QStringLiteral("车辆信息维护"));
    // setMode(2) runs after the fields are filled and makes fe1 read-only.
    dialog.setMode(2);
    dm.closedb();

    dm.openconn2();
    DbQuery &photos = dm.ADOQuery2;
    // The photo is read on the second connection; fe10 stays empty, so saving without choosing a
    // new picture leaves carpic untouched.
    photos.setStatement(Sql::selectWhereEquals("carpic", "cp", cell));
    photos.open();
    if (photos.recordCount() > 0)
        showStoredPhoto(*dialog.Image1, photos.field(u"pic").raw(), photos.field(u"ext").raw());
    photos.close();
    dm.closedb();

    // runModal blocks until the dialog closes; dialog lives on this stack frame and is destroyed
    // when the method returns.
    Desktop::instance().runModal(dialog);
}

void FleetPage::showform5()
{
    // Each new vehicle gets a fresh modal dialog; setMode(1) runs before myaddint, so fe1 is
    // writable and empty.
    TForm5 dialog(dm, window());
    dialog.setMode(1);
    dialog.setWindowTitle(QStringLiteral("新增车辆信息"));
    dialog.myaddint();
    Desktop::instance().runModal(dialog);
}

void FleetPage::SpeedButton8Click()
{
    showform5();
}

void FleetPage::myper()
{
    Q_EMIT showRequested();
    whatdo = 1;
    // The driver grid is page 1; whatdo 1 makes refresh reload drivers.
    pc3->setCurrentIndex(1);
    fillGrid(dm, pcg, DriverHeader, Sql::selectAll("us"), [](DbQuery &q) {
        return QStringList{{}, q.field(u"name").asString(), q.field(u"sex").asString(), dateCell(q.field(u"fda")),
                           q.field(u"jl").asString(), q.field(u"bj").asString(), q.field(u"cx").asString(),
                           q.field(u"yx").asString(), dateCell(q.field(u"lda")), q.field(u"tel").asString(),
                           q.field(u"sid").asString(), q.field(u"add").asString()};
    });
    // Twelve widths, one per DriverHeader column.
    pcg->setColumnWidths({45, 80, 45, 90, 45, 90, 90, 90, 90, 90, 90, 120});
}

void FleetPage::pcgGetAlignment(int, int, CellStyle &style) const
{
    // Every driver cell, header included, is aligned left and centred vertically; the column and
    // row are ignored.
    style.alignment = Qt::AlignLeft | Qt::AlignVCenter;
}

void FleetPage::pcgClickCell(int row)
{
    markRow(pcg, row);
}

void FleetPage::pcgDblClickCell()
{
    const QModelIndex current = pcg->currentIndex();
    // Column 10 holds the identity-card number, the key of us and spic.
    const QString cell = current.isValid() ? pcg->cell(10, current.row() + 1) : QString();
    if (trimText(cell).isEmpty())
        return;
    dm.openconn();
    DbQuery &q = dm.ADOQuery1;
    q.setStatement(Sql::selectWhereEquals("us", "sid", trimText(cell)));
    q.open();
    if (q.recordCount() == 0) {
        dm.closedb();
        return;
    }
    // The shared window is reused, so myaddint first clears the previous driver's text, picture
    // and note.
    TForm4 &dialog = driverDialog();
    dialog.myaddint();
    dialog.fe1->setText(q.field(u"name").asString());
    dialog.fc1->setCurrentText(q.field(u"sex").asString());
    if (const QDateTime born = q.field(u"fda").asDateTime(); born.isValid())
        dialog.td1->setDateTime(born);
    dialog.fe2->setText(q.field(u"jl").asString());
    dialog.fe3->setText(q.field(u"bj").asString());
    dialog.fe4->setText(q.field(u"cx").asString());
    dialog.fe5->setText(q.field(u"yx").asString());
    if (const QDateTime licensed = q.field(u"lda").asDateTime(); licensed.isValid())
        dialog.zd->setDateTime(licensed);
    dialog.fe8->setText(q.field(u"tel").asString());
    dialog.fe7->setText(q.field(u"add").asString());
    dialog.fe9->setText(q.field(u"sid").asString());
    dialog.Memo1->setPlainText(q.field(u"dem").asString());
    dialog.setMode(2);
    dialog.setWindowTitle(QStringLiteral("驾驶人员维护"));
    // The window is shown before the photo query runs, and because it does not block, this method
    // returns while the dialog stays open.
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    dm.closedb();

    dm.openconn2();
    DbQuery &photos = dm.ADOQuery2;
    photos.setStatement(Sql::selectWhereEquals("spic", "sid", cell));
    photos.open();
    if (photos.recordCount() > 0)
        showStoredPhoto(*dialog.Image1, photos.field(u"pic").raw(), photos.field(u"ext").raw());
    photos.close();
    dm.closedb();
}

void FleetPage::SpeedButton9Click()
{
    // myaddint runs after show and clears whatever driver the shared window last held.
    TForm4 &dialog = driverDialog();
    dialog.setMode(1);
    dialog.setWindowTitle(QStringLiteral("新增驾驶人员"));
    dialog.show();
    dialog.raise();
    dialog.myaddint();
}

void FleetPage::SpeedButton6Click()
{
    // Cancelling returns an empty name and nothing is written.
    QString file = Desktop::instance().saveFile(QStringLiteral("数据导出"), QString(), QStringLiteral("*.xls (*.xls)"),
                                                QStringLiteral("xls"));
    if (file.isEmpty())
        return;
    // The extension is checked in any letter case and added only when missing: "cars" becomes
    // "cars.xls", while "cars.XLS" stays as it is.
    if (!file.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        file += QLatin1String(".xls");
    // processEvents lets the window repaint after the file dialog closes and again after the
    // write.
    QCoreApplication::processEvents();
    // Writes the vehicle grid ncg1, header and row numbers included.
    writeXls(file, ncg1->grid());
    QCoreApplication::processEvents();
    Desktop::instance().message(QStringLiteral("保存完毕"));
}

void FleetPage::SpeedButton10Click()
{
    // whatdo 2 reloads vehicles and 1 reloads drivers; any other value does nothing.
    if (whatdo == 2)
        carmang();
    else if (whatdo == 1)
        myper();
}
