#include "app/fleet/fleetpage.h"

#include "app/fleet/driverdialog.h"
#include "app/fleet/vehicledialog.h"
#include "ui/desktop.h"
#include "ui/guard.h"
#include "core/database.h"
#include "core/driverstore.h"
#include "core/textforms.h"
#include "ui/textgrid.h"
#include "core/vehiclestore.h"
#include "core/xlswriter.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const QColor Cream(0xFF, 0xFB, 0xF0);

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

// An unreadable date shows as an empty cell.
QString dateCell(const QDateTime &dt)
{
    return dt.isValid() ? dateText(dt.date()) : QString();
}

QStringList vehicleRow(const Vehicle &v)
{
    return {{},
            v.plate,
            v.type,
            dateCell(v.purchaseDate),
            v.engineNumber,
            v.makeAndModel,
            v.chassisNumber,
            v.loadCapacity,
            v.driver,
            v.userOrOrganisation,
            v.insurance,
            v.annualInspection};
}

QStringList driverRow(const Driver &d)
{
    return {{},
            d.name,
            d.sex,
            dateCell(d.birthDate),
            d.yearsDriving,
            d.licenceNumber,
            d.permittedClasses,
            d.licenceValidity,
            dateCell(d.licenceIssued),
            d.telephone,
            d.identityCard,
            d.address};
}

// Fills the grid with the rows that `read` gives, numbers the rows and gives each a check box.
void fillGrid(TextGrid *grid, const QStringList &header, const std::function<QList<QStringList>()> &read)
{
    grid->setGrid(emptyGrid(header)); // stays so when reading fails
    CellGrid g = emptyGrid(header);
    g.setRowCount(1);
    for (const QStringList &row : read())
        g.appendRow(row);
    if (g.rowCount() < 2)
        g.appendRow({}); // an empty register still shows one row
    for (int r = 1; r < g.rowCount(); ++r)
        g.setCell(0, r, QString::number(r));
    grid->setGrid(std::move(g));
    for (int r = 1; r < grid->rowCount(); ++r)
        grid->gridModel().setCheckBox(0, r, false);
}

} // namespace

FleetPage::FleetPage(Database &database, QWidget *parent) : QWidget(parent), m_database(database)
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
    connect(ncg1, &TextGrid::cellClicked, this, [this](int, int row) { ncg1ClickCell(row); });
    connect(pcg, &TextGrid::cellClicked, this, [this](int, int row) { pcgClickCell(row); });
    connect(ncg1, &TextGrid::cellDoubleClicked, this, guarded([this] { ncg1DblClickCell(); }));
    connect(pcg, &TextGrid::cellDoubleClicked, this, guarded([this] { pcgDblClickCell(); }));
}

DriverDialog &FleetPage::driverDialog()
{
    if (!m_driverDialog)
        m_driverDialog = new DriverDialog(m_database, window());
    return *m_driverDialog;
}

void FleetPage::showVehicles()
{
    pc3->setCurrentIndex(0);
    Q_EMIT showRequested();
    whatdo = 2;
    fillGrid(ncg1, VehicleHeader, [this] {
        QList<QStringList> rows;
        for (const Vehicle &v : VehicleStore(m_database).all())
            rows << vehicleRow(v);
        return rows;
    });
    ncg1->setColumnWidths({45, 85, 80, 75, 85, 65, 65, 75, 95, 85, 65, 65});
}

void FleetPage::markRow(TextGrid *grid, int row)
{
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
    const QString cell = current.isValid() ? ncg1->cell(1, current.row() + 1) : QString();
    if (trimText(cell).isEmpty())
        return;
    const VehicleStore store(m_database);
    const std::optional<Vehicle> vehicle = store.find(trimText(cell));
    if (!vehicle)
        return;
    VehicleDialog dialog(m_database, *vehicle, VehicleDialog::Mode::Edit, window());
    dialog.showPhoto(store.photo(vehicle->plate));
    Desktop::instance().runModal(dialog);
}

void FleetPage::registerVehicle()
{
    VehicleDialog dialog(m_database, Vehicle{}, VehicleDialog::Mode::Add, window());
    Desktop::instance().runModal(dialog);
}

void FleetPage::SpeedButton8Click()
{
    registerVehicle();
}

void FleetPage::showDrivers()
{
    Q_EMIT showRequested();
    whatdo = 1;
    pc3->setCurrentIndex(1);
    fillGrid(pcg, DriverHeader, [this] {
        QList<QStringList> rows;
        for (const Driver &d : DriverStore(m_database).all())
            rows << driverRow(d);
        return rows;
    });
    pcg->setColumnWidths({45, 80, 45, 90, 45, 90, 90, 90, 90, 90, 90, 120});
}

void FleetPage::pcgGetAlignment(int, int, CellStyle &style) const
{
    style.alignment = Qt::AlignLeft | Qt::AlignVCenter;
}

void FleetPage::pcgClickCell(int row)
{
    markRow(pcg, row);
}

void FleetPage::pcgDblClickCell()
{
    const QModelIndex current = pcg->currentIndex();
    const QString cell = current.isValid() ? pcg->cell(10, current.row() + 1) : QString();
    if (trimText(cell).isEmpty())
        return;
    const DriverStore store(m_database);
    const std::optional<Driver> driver = store.find(trimText(cell));
    if (!driver)
        return;
    DriverDialog &dialog = driverDialog();
    dialog.load(*driver, DriverDialog::Mode::Edit);
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    dialog.showPhoto(store.photo(driver->identityCard));
}

void FleetPage::SpeedButton9Click()
{
    DriverDialog &dialog = driverDialog();
    dialog.setMode(DriverDialog::Mode::Add);
    dialog.setWindowTitle(QStringLiteral("新增驾驶人员"));
    dialog.show();
    dialog.raise();
    dialog.myaddint();
}

void FleetPage::SpeedButton6Click()
{
    QString file = Desktop::instance().saveFile(QStringLiteral("数据导出"), QString(), QStringLiteral("*.xls (*.xls)"),
                                                QStringLiteral("xls"));
    if (file.isEmpty())
        return;
    if (!file.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        file += QLatin1String(".xls");
    QCoreApplication::processEvents();
    writeXls(file, ncg1->grid());
    QCoreApplication::processEvents();
    Desktop::instance().message(QStringLiteral("保存完毕"));
}

void FleetPage::SpeedButton10Click()
{
    if (whatdo == 2)
        showVehicles();
    else if (whatdo == 1)
        showDrivers();
}
