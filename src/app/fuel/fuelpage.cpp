#include "app/fuel/fuelpage.h"

#include "app/fuel/vehiclelist.h"

#include "app/fuel/fuelrecorddialog.h"
#include "ui/desktop.h"
#include "core/fuellog.h"
#include "ui/fuellogmodel.h"
#include "core/fuellogstore.h"
#include "core/fuelrecordrules.h"
#include "ui/guard.h"
#include "app/fuel/monthlychart.h"
#include "core/apppaths.h"
#include "core/htmlreport.h"
#include "core/xlswriter.h"
#include "core/database.h"
#include "core/textforms.h"
#include "ui/textgrid.h"
#include "ui/datepicker.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QUrl>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QLabel *valueLabel(const char *name)
{
    auto *l = new QLabel;
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace

FuelPage::FuelPage(Database &database, QWidget *parent) : QWidget(parent), m_database(database)
{
    setObjectName(QStringLiteral("TabSheet1"));

    // Left: query options and the vehicle tree.
    queryOptions = new QGroupBox(QStringLiteral("查询选项："));
    td1 = new DatePicker;
    td1->setObjectName(QStringLiteral("td1"));
    td2 = new DatePicker;
    td2->setObjectName(QStringLiteral("td2"));
    td1->setDate(QDate::currentDate().addDays(-90));
    td2->setDate(QDate::currentDate().addDays(1));
    sb1 = new QPushButton(QStringLiteral("开始查询"));
    sb1->setObjectName(QStringLiteral("sb1"));
    SpeedButton11 = new QPushButton(QStringLiteral("列出所有加油记录"));
    SpeedButton11->setObjectName(QStringLiteral("SpeedButton11"));
    auto *options = new QGridLayout(queryOptions);
    options->addWidget(new QLabel(QStringLiteral("起始日期：")), 0, 0);
    options->addWidget(td1, 0, 1);
    options->addWidget(new QLabel(QStringLiteral("结束日期：")), 1, 0);
    options->addWidget(td2, 1, 1);
    options->addWidget(sb1, 2, 0, 1, 2);
    options->addWidget(SpeedButton11, 3, 0, 1, 2);

    treeTabs = new QTabWidget;
    treeHolder = new QWidget;
    treeHolder->setLayout(new QVBoxLayout);
    treeHolder->layout()->setContentsMargins(0, 0, 0, 0);
    treeTabs->addTab(treeHolder, QStringLiteral("车辆列表"));
    m_vehicleList = new VehicleList(m_database);
    treeHolder->layout()->addWidget(m_vehicleList);
    connect(m_vehicleList, &VehicleList::vehicleChosen, this,
            [this](const QString &plate) { runGuarded([&] { selectVehicle(plate); }); });

    auto *left = new QWidget;
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(queryOptions);
    leftLayout->addWidget(treeTabs, 1);
    left->setMinimumWidth(200);
    left->setMaximumWidth(260);

    // Right: banner, grid, buttons, statistics.
    auto *banner = new QWidget;
    banner->setObjectName(QStringLiteral("banner"));
    banner->setStyleSheet(QStringLiteral("#banner { background: #c0dcc0; border: 1px solid #8fb8a0; }"));
    auto *bannerLayout = new QHBoxLayout(banner);
    bannerLayout->setContentsMargins(8, 4, 8, 4);
    auto *bannerCaption = new QLabel(QStringLiteral("您当前选中的车辆(车牌号)："));
    cfe1 = new QLabel;
    cfe1->setObjectName(QStringLiteral("cfe1"));
    cfe1->setTextFormat(Qt::PlainText);
    cfe1->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    bannerLayout->addWidget(bannerCaption);
    bannerLayout->addWidget(cfe1, 1);

    ng2 = new TextGrid;
    ng2->setObjectName(QStringLiteral("ng2"));
    ng2->setToolTip(QStringLiteral("双击选中行既可进行编辑或修改"));
    ng2->setStatusTip(ng2->toolTip());
    ng2->setColumnWidths({45, 75, 80, 95, 85, 65, 65, 75, 95, 85, 65, 45});
    ng2->setStyleSheet(QStringLiteral("QTableView#ng2 { gridline-color: #c0dcc0; }"));
    m_records = new FuelLogModel(this);
    ng2->showModel(m_records);

    SpeedButton1 = new QPushButton(QStringLiteral("增加"));
    SpeedButton1->setToolTip(QStringLiteral("新增一条记录"));
    SpeedButton1->setStatusTip(SpeedButton1->toolTip());
    SpeedButton2 = new QPushButton(QStringLiteral("修改"));
    SpeedButton3 = new QPushButton(QStringLiteral("删除选定行"));
    SpeedButton4 = new QPushButton(QStringLiteral("生成报告"));
    SpeedButton5 = new QPushButton(QStringLiteral("存为EXCEL"));
    auto *buttonBar = new QHBoxLayout;
    int n = 1;
    for (QPushButton *b : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5}) {
        b->setObjectName(QStringLiteral("SpeedButton%1").arg(n++));
        buttonBar->addWidget(b);
    }
    buttonBar->addStretch();

    vpc2 = new QTabWidget;
    vpc2->setObjectName(QStringLiteral("vpc2"));
    auto *statsPage = new QWidget;
    TotalKM = valueLabel("TotalKM");
    TotalDays = valueLabel("TotalDays");
    AvgKM = valueLabel("AvgKM");
    TotalOil = valueLabel("TotalOil");
    AvgOil = valueLabel("AvgOil");
    TotalMoney = valueLabel("TotalMoney");
    AvgOilMoney = valueLabel("AvgOilMoney");
    AvgMoney = valueLabel("AvgMoney");
    auto *stats = new QGridLayout(statsPage);
    const struct { int row, col; const char *caption; QLabel *value; } cells[] = {
        {0, 0, "总里程：", TotalKM},     {0, 2, "总天数：", TotalDays},     {0, 4, "平均里程：", AvgKM},
        {1, 0, "总耗油量：", TotalOil},  {1, 4, "平均油耗：", AvgOil},
        {2, 0, "总油费：", TotalMoney},  {2, 2, "平均油价：", AvgOilMoney}, {2, 4, "平均油费：", AvgMoney}};
    for (const auto &c : cells) {
        stats->addWidget(new QLabel(QString::fromUtf8(c.caption)), c.row, c.col, Qt::AlignRight);
        stats->addWidget(c.value, c.row, c.col + 1);
    }
    stats->setColumnStretch(1, 1);
    stats->setColumnStretch(3, 1);
    stats->setColumnStretch(5, 1);
    vpc2->addTab(statsPage, QStringLiteral("统计信息"));
    chart = new MonthlyChart;
    vpc2->addTab(chart, QStringLiteral("每月加油量统计图"));
    vpc2->setMinimumHeight(180);
    showStatistics();

    auto *right = new QWidget;
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(banner);
    auto *split = new QSplitter(Qt::Vertical);
    auto *gridArea = new QWidget;
    auto *gridLayout = new QVBoxLayout(gridArea);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->addWidget(ng2, 1);
    gridLayout->addLayout(buttonBar);
    split->addWidget(gridArea);
    split->addWidget(vpc2);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    rightLayout->addWidget(split, 1);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(left);
    layout->addWidget(right, 1);

    connect(sb1, &QPushButton::clicked, this, guarded([this] { sb1Click(); }));
    connect(SpeedButton11, &QPushButton::clicked, this, guarded([this] { SpeedButton11Click(); }));
    connect(SpeedButton1, &QPushButton::clicked, this, guarded([this] { SpeedButton1Click(); }));
    connect(SpeedButton2, &QPushButton::clicked, this, guarded([this] { SpeedButton2Click(); }));
    connect(SpeedButton3, &QPushButton::clicked, this, guarded([this] { SpeedButton3Click(); }));
    connect(SpeedButton4, &QPushButton::clicked, this, guarded([this] { SpeedButton4Click(); }));
    connect(SpeedButton5, &QPushButton::clicked, this, guarded([this] { SpeedButton5Click(); }));
    connect(ng2, &TextGrid::cellDoubleClicked, this, guarded([this] { ng2DblClick(); }));
}

QString FuelPage::selectedPlate() const
{
    return trimText(cfe1->text());
}

const FuelLogTable &FuelPage::listing() const
{
    return m_records->table();
}

void FuelPage::list(const QString &plate, std::optional<std::pair<QDate, QDate>> range)
{
    m_records->clear();
    FuelLogStore store(m_database);
    m_records->setLog(computeFuelLog(range ? store.records(plate, range->first, range->second) : store.records(plate)));
    statistics = statisticsTexts(listing().log().statistics);
    showStatistics();
    mysetpic(selectedPlate());
}

void FuelPage::readoil(const QString &plate)
{
    if (trimText(cfe1->text()).isEmpty()) {
        Desktop::instance().message(QStringLiteral("请选在左侧列表中选择车辆"));
        return;
    }
    list(trimText(plate), std::pair{td1->date(), td2->date()});
}

void FuelPage::readoilall(const QString &plate)
{
    if (trimText(plate).isEmpty()) {
        Desktop::instance().message(QStringLiteral("尚未选定要车辆，请先在左侧中进行选择"));
        return;
    }
    list(trimText(plate), std::nullopt);
}

void FuelPage::showStatistics()
{
    TotalKM->setText(statistics.totalKm);
    TotalOil->setText(statistics.totalOil);
    TotalMoney->setText(statistics.totalMoney);
    TotalDays->setText(statistics.totalDays);
    AvgOilMoney->setText(statistics.pricePerLitre);
    AvgKM->setText(statistics.kmPerDay);
    AvgOil->setText(statistics.litresPer100Km);
    AvgMoney->setText(statistics.moneyPerKm);
}

void FuelPage::mysetpic(const QString &plate)
{
    chart->clear();
    if (trimText(plate).isEmpty())
        return;
    chart->show(monthlyLitres(m_database, trimText(plate), QDate::currentDate()));
}

void FuelPage::SpeedButton4Click()
{
    const QString file = AppPaths::dataFolder() + QLatin1String("tmp.htm");
    writeReport(file, listing());
    Desktop::instance().openUrl(QUrl::fromLocalFile(file));
}

void FuelPage::SpeedButton5Click()
{
    const QString file = Desktop::instance().saveFile(QStringLiteral("数据导出"), QString(), QStringLiteral("*.xls (*.xls)"),
                                                      QStringLiteral("xls"));
    if (file.isEmpty())
        return;
    QCoreApplication::processEvents();
    writeXls(file, listing());
    QCoreApplication::processEvents();
    Desktop::instance().message(QStringLiteral("保存完毕"));
}

void FuelPage::sb1Click()
{
    if (td2->date() < td1->date()) {
        Desktop::instance().message(QStringLiteral("起始日期不能大于结束日期"));
        return;
    }
    // The mode is set even when there is no vehicle to list.
    doclick = 1;
    readoil(selectedPlate());
}

void FuelPage::SpeedButton11Click()
{
    doclick = 2;
    readoilall(selectedPlate());
}

void FuelPage::reread()
{
    if (doclick == 2)
        readoilall(selectedPlate());
    else if (doclick == 1)
        readoil(selectedPlate());
}

void FuelPage::selectVehicle(const QString &plate)
{
    if (trimText(plate).isEmpty()) {
        cfe1->clear();
        return;
    }
    cfe1->setText(trimText(plate));
    readoil(selectedPlate());
    doclick = 1;
}

void FuelPage::enterPage()
{
    m_records->clear();
    const QDate today = QDate::currentDate();
    td2->setDate(today);
    td1->setDate(today.addDays(-90));
    td2->setDate(today.addDays(1));
    cfe1->clear();
}

void FuelPage::SpeedButton1Click()
{
    const QString plate = selectedPlate();
    if (plate.isEmpty()) {
        Desktop::instance().message(QStringLiteral("尚未选定要车辆，请先在左侧中进行选择"));
        return;
    }
    FuelRecord fresh;
    fresh.plate = plate;
    fresh.date = QDate::currentDate();
    {
        FuelRecordDialog dialog(m_database, fresh, FuelRecordDialog::Mode::Add, window());
        dialog.readyou();
        Desktop::instance().runModal(dialog);
    }
    reread();
}

QString FuelPage::currentRowId() const
{
    const QModelIndex current = ng2->currentIndex();
    return current.isValid() ? trimText(ng2->cell(FuelCol::Id, current.row() + 1)) : QString();
}

void FuelPage::editRecord(const QString &id)
{
    bool ok = false;
    const qint64 key = id.toLongLong(&ok);
    std::optional<FuelRecord> stored = ok ? FuelLogStore(m_database).record(key) : std::nullopt;
    if (!stored) {
        Desktop::instance().message(RecordGoneMessage);
        reread();
        return;
    }
    {
        // The dialog shows the selected plate; the record keeps the plate it is stored under.
        FuelRecord shown = *std::move(stored);
        shown.plate = selectedPlate();
        FuelRecordDialog dialog(m_database, shown, FuelRecordDialog::Mode::Edit, window());
        dialog.readyou();
        Desktop::instance().runModal(dialog);
    }
    reread();
}

void FuelPage::ng2DblClick()
{
    const QString id = currentRowId();
    if (!id.isEmpty())
        editRecord(id);
}

void FuelPage::SpeedButton2Click()
{
    ng2DblClick();
}

void FuelPage::SpeedButton3Click()
{
    const QString id = currentRowId();
    bool ok = false;
    const qint64 key = id.toLongLong(&ok);
    if (!ok) {
        Desktop::instance().message(QStringLiteral("尚未选择任何数据"));
        return;
    }
    if (!Desktop::instance().question(QStringLiteral("确定要删除选定行数据吗?"), QStringLiteral("删除确认")))
        return;
    FuelLogStore(m_database).remove(key);
    reread();
}
