// SPDX-License-Identifier: MIT
#include "app/fleet/fleetpage.h"

#include "app/fleet/driverdialog.h"
#include "app/fleet/vehicledialog.h"
#include "core/services/fleetlog.h"
#include "core/base/textforms.h"
#include "core/interchange/export/xlswriter.h"
#include "ui/desktop.h"
#include "ui/exportactions.h"
#include "ui/guard.h"
#include "ui/recordtablemodel.h"
#include "ui/textgrid.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const QColor Cream(0xFF, 0xFB, 0xF0);

// An unreadable date shows as an empty cell.
QString dateCell(const QDateTime &dt)
{
    return dt.isValid() ? dateText(dt.date()) : QString();
}

// A register's row as it shows; column 0 is the row number.
QStringList vehicleCells(const Vehicle &v)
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

QStringList driverCells(const Driver &d)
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

RecordTableModel<Vehicle>::Layout vehicleLayout()
{
    return {.header = {"序号", "车牌号码", "车型", "购买日期", "发动机号", "厂牌型号", "车架号", "截重量", "驾驶员",
                       "使用人或单位", "保险情况", "年检情况"},
            .text = [](const Vehicle &v, int column) { return vehicleCells(v).value(column); },
            .key = [](const Vehicle &v) { return v.plate; },
            .checkable = true,
            .background = Cream};
}

RecordTableModel<Driver>::Layout driverLayout()
{
    return {.header = {"序号", "姓名", "性别", "出生日期", "驾龄", "驾驶证编号", "准驾车型", "证件有效期", "领证日期",
                       "联系电话", "身份证号", "联系地址"},
            .text = [](const Driver &d, int column) { return driverCells(d).value(column); },
            .key = [](const Driver &d) { return d.identityCard; },
            .checkable = true,
            .background = Cream};
}

// Ticks the check box of `row` alone.
template <typename Record>
void markRow(RecordTableModel<Record> &model, int row)
{
    for (int r = 0; r < model.rowCount(); ++r)
        model.setChecked(r, r == row);
}

QPushButton *button(const QString &caption, const char *name)
{
    auto *b = new QPushButton(caption);
    b->setObjectName(QLatin1String(name));
    b->setMinimumWidth(130);
    return b;
}

} // namespace

FleetPage::FleetPage(FleetLog &log, QWidget *parent) : QWidget(parent), m_log(log)
{
    setObjectName(QStringLiteral("fleetPage"));
    m_registers = new QStackedWidget;
    m_registers->setObjectName(QStringLiteral("registers"));
    m_vehicleGrid = new TextGrid;
    m_vehicleGrid->setObjectName(QStringLiteral("vehicleGrid"));
    m_driverGrid = new TextGrid;
    m_driverGrid->setObjectName(QStringLiteral("driverGrid"));
    for (TextGrid *grid : {m_vehicleGrid, m_driverGrid}) {
        grid->setToolTip(QStringLiteral("双击选中行既可进行编辑或修改"));
        grid->setStatusTip(grid->toolTip());
        grid->setLook({.background = Cream});
    }
    m_vehicles = new RecordTableModel<Vehicle>(vehicleLayout(), this);
    m_drivers = new RecordTableModel<Driver>(driverLayout(), this);
    m_vehicleGrid->showModel(m_vehicles);
    m_driverGrid->showModel(m_drivers);
    m_registers->addWidget(m_vehicleGrid);
    m_registers->addWidget(m_driverGrid);

    // The delete button has never had an action; it stays for the layout users know.
    QPushButton *deleteButton = button(QStringLiteral("删除选定行数据"), "deleteButton");
    QPushButton *exportButton = button(QStringLiteral("将数据导出为EXCEL"), "exportButton");
    QPushButton *registerVehicleButton = button(QStringLiteral("车辆登记"), "registerVehicleButton");
    QPushButton *driversButton = button(QStringLiteral("驾驶人员管理"), "driversButton");
    QPushButton *refreshButton = button(QStringLiteral("刷新数据"), "refreshButton");
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {deleteButton, exportButton, registerVehicleButton, driversButton, refreshButton})
        buttons->addWidget(b);
    buttons->addStretch();

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_registers, 1);
    layout->addLayout(buttons);

    connect(exportButton, &QPushButton::clicked, this, guardedSlot(this, &FleetPage::exportShownRegister));
    connect(registerVehicleButton, &QPushButton::clicked, this, guardedSlot(this, &FleetPage::registerVehicle));
    connect(driversButton, &QPushButton::clicked, this, guardedSlot(this, &FleetPage::addDriver));
    connect(refreshButton, &QPushButton::clicked, this, guardedSlot(this, &FleetPage::refresh));
    connect(m_vehicleGrid, &TextGrid::cellClicked, this, [this](int, int row) { markRow(*m_vehicles, row - 1); });
    connect(m_driverGrid, &TextGrid::cellClicked, this, [this](int, int row) { markRow(*m_drivers, row - 1); });
    connect(m_vehicleGrid, &TextGrid::cellDoubleClicked, this, guardedSlot(this, &FleetPage::editSelectedVehicle));
    connect(m_driverGrid, &TextGrid::cellDoubleClicked, this, guardedSlot(this, &FleetPage::editSelectedDriver));

    // The register on the page follows what the dialogs (or an import) change.
    connect(&m_log.changes(), &ChangeNotifier::vehiclesChanged, this, guarded([this] {
                if (m_shownRegister == Register::Vehicles)
                    listVehicles();
            }));
    connect(&m_log.changes(), &ChangeNotifier::driversChanged, this, guarded([this] {
                if (m_shownRegister == Register::Drivers)
                    listDrivers();
            }));
}

DriverDialog &FleetPage::driverDialog()
{
    if (!m_driverDialog)
        m_driverDialog = new DriverDialog(m_log, window());
    return *m_driverDialog;
}

void FleetPage::showVehicles()
{
    m_registers->setCurrentIndex(0);
    Q_EMIT showRequested();
    m_shownRegister = Register::Vehicles;
    listVehicles();
}

void FleetPage::listVehicles()
{
    // The vehicle the cursor was on stays current wherever the new listing puts it.
    const std::optional<qint64> current = m_vehicleGrid->currentId();
    m_vehicles->unlist(); // stays so when reading fails
    m_vehicles->setRecords(m_log.vehicles());
    if (current)
        m_vehicleGrid->selectId(*current);
    m_vehicleGrid->setColumnWidths({45, 85, 80, 75, 85, 65, 65, 75, 95, 85, 65, 65});
}

void FleetPage::editSelectedVehicle()
{
    const QString plate = trimText(m_vehicleGrid->currentKey());
    if (plate.isEmpty())
        return;
    const std::optional<Vehicle> vehicle = m_log.vehicle(plate);
    if (!vehicle)
        return;
    VehicleDialog dialog(m_log, *vehicle, VehicleDialog::Mode::Edit, window());
    dialog.showPhoto(m_log.vehiclePhoto(vehicle->plate));
    Desktop::instance().runModal(dialog);
}

void FleetPage::registerVehicle()
{
    VehicleDialog dialog(m_log, Vehicle{}, VehicleDialog::Mode::Add, window());
    Desktop::instance().runModal(dialog);
}

void FleetPage::showDrivers()
{
    Q_EMIT showRequested();
    m_shownRegister = Register::Drivers;
    m_registers->setCurrentIndex(1);
    listDrivers();
}

void FleetPage::listDrivers()
{
    const std::optional<qint64> current = m_driverGrid->currentId();
    m_drivers->unlist();
    m_drivers->setRecords(m_log.drivers());
    if (current)
        m_driverGrid->selectId(*current);
    m_driverGrid->setColumnWidths({45, 80, 45, 90, 45, 90, 90, 90, 90, 90, 90, 120});
}

void FleetPage::editSelectedDriver()
{
    const QString identityCard = trimText(m_driverGrid->currentKey());
    if (identityCard.isEmpty())
        return;
    const std::optional<Driver> driver = m_log.driver(identityCard);
    if (!driver)
        return;
    DriverDialog &dialog = driverDialog();
    dialog.load(*driver, DriverDialog::Mode::Edit);
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    dialog.showPhoto(m_log.driverPhoto(driver->identityCard));
}

void FleetPage::addDriver()
{
    DriverDialog &dialog = driverDialog();
    dialog.setMode(DriverDialog::Mode::Add);
    dialog.setWindowTitle(QStringLiteral("新增驾驶人员"));
    dialog.show();
    dialog.raise();
    dialog.clearFields();
}

void FleetPage::exportShownRegister()
{
    // The register on the page, as it shows now; before either is listed, the vehicles' empty grid.
    saveWorkbookAs((m_shownRegister == Register::Drivers ? m_driverGrid : m_vehicleGrid)->texts(), XlsName::WithExtension);
}

void FleetPage::refresh()
{
    if (m_shownRegister == Register::Vehicles)
        showVehicles();
    else if (m_shownRegister == Register::Drivers)
        showDrivers();
}
