// SPDX-License-Identifier: MIT
#include "app/fleet/fleetpage.h"

#include "app/fleet/driverdialog.h"
#include "app/fleet/vehicledialog.h"
#include "core/base/textforms.h"
#include "core/interchange/export/xlswriter.h"
#include "core/services/fleetlog.h"
#include "ui/desktop.h"
#include "ui/exportactions.h"
#include "ui/guard.h"
#include "ui/recordtablemodel.h"
#include "ui/rightsgate.h"
#include "ui/textgrid.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Used for both the grid's look and the model's row background, so the rows and the empty part of
// the grid match.
const QColor Cream(0xFF, 0xFB, 0xF0);

// An unreadable date shows as an empty cell.
QString dateCell(const QDateTime &dt)
{
    // Only the date part is shown; the time of day is dropped.
    return dt.isValid() ? dateText(dt.date()) : QString();
}

// A register's row as it shows; column 0 is the row number.
QStringList vehicleCells(const Vehicle &v)
{
    // The order must stay in step with the header list in the constructor. The `text` lambda takes
    // cells by column with value(), so a column past the end gives an empty string.
    return {QString(),       v.plate,        v.type,   dateCell(v.purchaseDate), v.engineNumber, v.makeAndModel,
            v.chassisNumber, v.loadCapacity, v.driver, v.userOrOrganisation,     v.insurance,    v.annualInspection};
}

QStringList driverCells(const Driver &d)
{
    // Twelve cells, matching the twelve driver headers and the twelve column widths.
    return {QString(),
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

// What the page reads of each register through the door, and the change that lists it again.
template <typename Record>
struct Door {
    // Pointers to members let the templated addRegister call the right FleetLog member through
    // `m_log.*`.
    QList<Record> (FleetLog::*all)() const;
    std::optional<Record> (FleetLog::*find)(const QString &key) const;
    void (ChangeNotifier::*changed)();
};

// The primary template is empty; only the Vehicle and Driver specialisations below carry members.
template <typename Record>
constexpr Door<Record> DoorOf{};
template <>
constexpr Door<Vehicle> DoorOf<Vehicle>{&FleetLog::vehicles, &FleetLog::vehicle, &ChangeNotifier::vehiclesChanged};
template <>
constexpr Door<Driver> DoorOf<Driver>{&FleetLog::drivers, &FleetLog::driver, &ChangeNotifier::driversChanged};

// What retiring, restoring and deleting call for each register, and the word for its records.
struct Retiring {
    // Not templated: retirePicked picks the entry at run time from m_shownRegister.
    Result<int> (FleetLog::*retire)(const QList<qint64> &, QDate);
    Result<int> (FleetLog::*restore)(const QList<qint64> &);
    bool (FleetLog::*hasRecords)(const QString &) const;
    Result<void> (FleetLog::*remove)(qint64);
    // A UTF-16 literal, turned into a QString where the messages are built.
    const char16_t *noun;
};

const Retiring &retiringOf(FleetPage::Register which)
{
    // The statics are built once, on the first call.
    static const Retiring vehicles{&FleetLog::retireVehicles, &FleetLog::restoreVehicles,
                                   &FleetLog::vehicleHasRecords, &FleetLog::removeVehicle, u"车辆"};
    static const Retiring drivers{&FleetLog::retireDrivers, &FleetLog::restoreDrivers, &FleetLog::driverHasRecords,
                                  &FleetLog::removeDriver, u"驾驶员"};
    // Every value other than Drivers, None included, gives the vehicles' entry. Both callers
    // return on None first.
    return which == FleetPage::Register::Drivers ? drivers : vehicles;
}

// Ticks the check box of `row` alone.
template <typename Record>
void markRow(RecordTableModel<Record> &model, int row)
{
    // Unticks every other row, so a click always leaves exactly one tick.
    for (int r = 0; r < model.rowCount(); ++r)
        model.setChecked(r, r == row);
}

QPushButton *button(const QString &caption, const char *name)
{
    // A minimum width of 130 keeps the column of buttons even.
    auto *b = new QPushButton(caption);
    b->setObjectName(QLatin1String(name));
    b->setMinimumWidth(130);
    return b;
}

} // namespace

template <typename Record>
FleetPage::Listing FleetPage::addRegister(Register which, const char *gridName,
                                          typename RecordTableModel<Record>::Layout layout,
                                          const QList<int> &columnWidths)
{
    // The grid goes into the stack and the model is parented to the page. The returned lambdas
    // capture both by pointer.
    auto *grid = new TextGrid;
    grid->setObjectName(QLatin1String(gridName));
    grid->setToolTip(QStringLiteral("双击选中行既可进行编辑或修改"));
    grid->setStatusTip(grid->toolTip());
    grid->setLook({.background = Cream});
    // These three settings override whatever the caller put in the layout.
    layout.checkable = true;
    layout.background = Cream;
    layout.greyed = [](const Record &r) { return !r.inService(); };
    auto *model = new RecordTableModel<Record>(std::move(layout), this);
    grid->showModel(model);
    m_registers->addWidget(grid);

    // Run by show, refresh, the "显示已停用" toggle and the register's change signal.
    const auto list = [this, grid, model, columnWidths] {
        // The record the cursor was on stays current wherever the new listing puts it.
        const std::optional<qint64> current = grid->currentId();
        model->unlist(); // stays so when reading fails
        // Reads every record, retired ones too. The filter below drops them unless the check box
        // is ticked.
        QList<Record> records = (m_log.*DoorOf<Record>.all)();
        if (!m_showRetired->isChecked())
            records.removeIf([](const Record &r) { return !r.inService(); });
        model->setRecords(std::move(records));
        if (current)
            grid->selectId(*current);
        // The widths are applied again after each listing.
        grid->setColumnWidths(columnWidths);
    };
    // Grid rows count one ahead of model rows, so clicking grid row 3 ticks model row 2.
    connect(grid, &TextGrid::cellClicked, this, [model](int, int row) { markRow(*model, row - 1); });
    connect(grid, &TextGrid::cellDoubleClicked, this, guarded([this, grid] {
                // The key is the plate or the identity card, as the model's `key` gives it. An
                // empty key, or one the log no longer finds, opens nothing.
                const QString key = trimText(grid->currentKey());
                if (key.isEmpty())
                    return;
                if (const std::optional<Record> record = (m_log.*DoorOf<Record>.find)(key))
                    open(*record);
            }));
    // The register on the page follows what the dialogs (or an import) change.
    connect(&m_log.changes(), DoorOf<Record>.changed, this, guarded([this, which, list] {
        if (m_shownRegister == which)
            list();
    }));
    const auto picked = [grid, model] {
        // Ticked rows come first. Only with no tick does the current row count, found by its id.
        QList<int> rows = model->checkedRows();
        if (rows.isEmpty() && grid->currentId())
            rows << model->rowOf(*grid->currentId());
        QList<Picked> out;
        for (const int row : std::as_const(rows))
            if (const Record *r = model->recordAt(row))
                out.append({r->id, trimText(model->data(model->index(row, 0), ItemRole::Key).toString()),
                            !r->inService()});
        return out;
    };
    return {grid, list, picked};
}

FleetPage::FleetPage(FleetLog &log, QWidget *parent) : QWidget(parent), m_log(log)
{
    setObjectName(QStringLiteral("fleetPage"));
    m_registers = new QStackedWidget;
    m_registers->setObjectName(QStringLiteral("registers"));
    // Made before the grids: listing them asks it.
    m_showRetired = new QCheckBox(QStringLiteral("显示已停用"));
    m_showRetired->setObjectName(QStringLiteral("showRetiredBox"));
    // The vehicle's key is its plate, and the driver's below is the identity card. The double
    // click and the fuel-record check in retirePicked look records up by these keys.
    m_vehicles =
        addRegister<Vehicle>(Register::Vehicles, "vehicleGrid",
                             {.header = {"序号", "车牌号码", "车型", "购买日期", "发动机号", "厂牌型号", "车架号",
                                         "截重量", "驾驶员", "使用人或单位", "保险情况", "年检情况"},
                              .text = [](const Vehicle &v, int column) { return vehicleCells(v).value(column); },
                              .key = [](const Vehicle &v) { return v.plate; }},
                             {45, 85, 80, 75, 85, 65, 65, 75, 95, 85, 65, 65});
    m_drivers = addRegister<Driver>(Register::Drivers, "driverGrid",
                                    {.header = {"序号", "姓名", "性别", "出生日期", "驾龄", "驾驶证编号", "准驾车型",
                                                "证件有效期", "领证日期", "联系电话", "身份证号", "联系地址"},
                                     .text = [](const Driver &d, int column) { return driverCells(d).value(column); },
                                     .key = [](const Driver &d) { return d.identityCard; }},
                                    {45, 80, 45, 90, 45, 90, 90, 90, 90, 90, 90, 120});

    QPushButton *deleteButton = button(QStringLiteral("删除选定行数据"), "deleteButton");
    QPushButton *exportButton = button(QStringLiteral("将数据导出为EXCEL"), "exportButton");
    QPushButton *registerVehicleButton = button(QStringLiteral("车辆登记"), "registerVehicleButton");
    QPushButton *driversButton = button(QStringLiteral("驾驶人员管理"), "driversButton");
    QPushButton *refreshButton = button(QStringLiteral("刷新数据"), "refreshButton");
    QPushButton *restoreButton = button(QStringLiteral("恢复启用"), "restoreButton");
    auto *buttons = new QVBoxLayout;
    // Five action buttons at the top, then a stretch, then the check box and the restore button at
    // the bottom.
    for (QPushButton *b : {deleteButton, exportButton, registerVehicleButton, driversButton, refreshButton})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(m_showRetired);
    buttons->addWidget(restoreButton);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_registers, 1);
    layout->addLayout(buttons);

    // Every button's slot is wrapped by guardedSlot.
    connect(exportButton, &QPushButton::clicked, this, guardedSlot(this, &FleetPage::exportShownRegister));
    connect(registerVehicleButton, &QPushButton::clicked, this, guardedSlot(this, &FleetPage::registerVehicle));
    connect(driversButton, &QPushButton::clicked, this, guardedSlot(this, &FleetPage::addDriver));
    connect(refreshButton, &QPushButton::clicked, this, guardedSlot(this, &FleetPage::refresh));
    connect(deleteButton, &QPushButton::clicked, this, guardedSlot(this, &FleetPage::retirePicked));
    connect(restoreButton, &QPushButton::clicked, this, guardedSlot(this, &FleetPage::restorePicked));
    connect(m_showRetired, &QCheckBox::toggled, this, guardedSlot(this, &FleetPage::listShownRegister));

    auto *rights = new RightsGate(m_log, this);
    // Refresh and the check box are left ungated.
    for (QPushButton *b : {deleteButton, registerVehicleButton, driversButton, restoreButton})
        rights->guard(b, Right::ManageRegisters);
    rights->guard(exportButton, Right::ReportsAndExports);
}

const FleetPage::Listing &FleetPage::listing(Register which) const
{
    return which == Register::Drivers ? m_drivers : m_vehicles;
}

DriverDialog &FleetPage::driverDialog()
{
    // Made once and parented to the main window, so it lives until that window goes.
    if (!m_driverDialog)
        m_driverDialog = new DriverDialog(m_log, window());
    return *m_driverDialog;
}

void FleetPage::show(Register which)
{
    m_registers->setCurrentWidget(listing(which).grid);
    Q_EMIT showRequested();
    // Set before listing, so change signals from then on relist this register.
    m_shownRegister = which;
    listing(which).list();
}

void FleetPage::showVehicles()
{
    show(Register::Vehicles);
}

void FleetPage::showDrivers()
{
    show(Register::Drivers);
}

void FleetPage::open(const Vehicle &vehicle)
{
    VehicleDialog dialog(m_log, vehicle, VehicleDialog::Mode::Edit, window());
    // The photo is fetched by plate and shown before the modal loop starts.
    dialog.showPhoto(m_log.vehiclePhoto(vehicle.plate));
    Desktop::instance().runModal(dialog);
}

void FleetPage::registerVehicle()
{
    // An empty record in Add mode.
    VehicleDialog dialog(m_log, Vehicle{}, VehicleDialog::Mode::Add, window());
    Desktop::instance().runModal(dialog);
}

void FleetPage::open(const Driver &driver)
{
    DriverDialog &dialog = driverDialog();
    // load clears the photo box through forgetShown, so the stored photo must be shown after it.
    dialog.load(driver, DriverDialog::Mode::Edit);
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    dialog.showPhoto(m_log.driverPhoto(driver.identityCard));
}

void FleetPage::addDriver()
{
    DriverDialog &dialog = driverDialog();
    // The title is set directly here, not through load. clearFields empties the memo too, unlike
    // the dialog's own "新增人员" button.
    dialog.setMode(DriverDialog::Mode::Add);
    dialog.setWindowTitle(QStringLiteral("新增驾驶人员"));
    dialog.show();
    dialog.raise();
    dialog.clearFields();
}

void FleetPage::exportShownRegister()
{
    // The right is checked again here, besides the gate on the button.
    m_log.requireRight(Right::ReportsAndExports);
    // The register on the page, as it shows now; before either is listed, the vehicles' empty grid.
    saveWorkbookAs(listing(m_shownRegister).grid->texts(), XlsName::WithExtension);
}

void FleetPage::refresh()
{
    // Goes through show(), so it also emits showRequested and relists.
    if (m_shownRegister != Register::None)
        show(m_shownRegister);
}

void FleetPage::listShownRegister()
{
    if (m_shownRegister != Register::None)
        listing(m_shownRegister).list();
}

void FleetPage::retirePicked()
{
    if (m_shownRegister == Register::None)
        return;
    const Retiring &door = retiringOf(m_shownRegister);
    const QString noun = QString::fromUtf16(door.noun);
    // With no tick, this is the current row alone.
    const QList<Picked> picked = listing(m_shownRegister).picked();
    if (picked.isEmpty()) {
        Desktop::instance().message(QStringLiteral("请先勾选要删除的%1").arg(noun));
        return;
    }
    Desktop &desktop = Desktop::instance();
    if (!desktop.question(QStringLiteral("确定停用选定的 %1 条%2数据吗？\n停用后其加油记录仍然保留，"
                                         "勾选“显示已停用”可看到并恢复启用。")
                              .arg(picked.size())
                              .arg(noun),
                          QStringLiteral("停用")))
        return;
    QList<qint64> ids;
    for (const Picked &p : picked)
        ids << p.id;
    // All picked rows are retired in one call, dated today. A refusal stops before the
    // outright-deletion question.
    if (const Result<int> retired = (m_log.*door.retire)(ids, QDate::currentDate()); !retired) {
        desktop.message(retired.refusal().message);
        return;
    }
    // Those no fuel record names need not stay at all.
    QList<Picked> unused;
    // A row with an empty key counts as unused without asking the log.
    for (const Picked &p : picked)
        if (p.key.isEmpty() || !(m_log.*door.hasRecords)(p.key))
            unused << p;
    // Asked only when there are unused rows. Answering no leaves them retired.
    if (unused.isEmpty()
        || !desktop.question(QStringLiteral("其中 %1 条%2数据没有任何加油记录，是否彻底删除（照片一并删除，不能恢复）？\n"
                                            "选“否”则只停用。")
                                 .arg(unused.size())
                                 .arg(noun),
                             QStringLiteral("彻底删除")))
        return;
    // Each row is removed on its own. A refusal is shown and the loop goes on to the next.
    for (const Picked &p : std::as_const(unused)) {
        const Result<void> removed = (m_log.*door.remove)(p.id);
        if (!removed && removed.refusal().why != Refusal::Why::Gone) // gone meanwhile: as wanted
            desktop.message(removed.refusal().message);
    }
}

void FleetPage::restorePicked()
{
    if (m_shownRegister == Register::None)
        return;
    const Retiring &door = retiringOf(m_shownRegister);
    QList<qint64> ids;
    // Only picked rows that are already retired count. With the check box off no retired row is
    // listed, so this ends at the message.
    for (const Picked &p : listing(m_shownRegister).picked())
        if (p.retired)
            ids << p.id;
    if (ids.isEmpty()) {
        Desktop::instance().message(
            QStringLiteral("请先勾选“显示已停用”，再勾选要恢复启用的%1").arg(QString::fromUtf16(door.noun)));
        return;
    }
    if (const Result<int> restored = (m_log.*door.restore)(ids); !restored)
        Desktop::instance().message(restored.refusal().message);
}
