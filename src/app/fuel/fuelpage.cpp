// SPDX-License-Identifier: MIT
#include "app/fuel/fuelpage.h"

#include "app/fuel/consumptiontrendchart.h"
#include "app/fuel/flagscan.h"
#include "app/fuel/fuelimportdialog.h"
#include "app/fuel/fuelrecorddialog.h"
#include "app/fuel/monthlychart.h"
#include "app/fuel/vehiclelist.h"
#include "core/base/apppaths.h"
#include "core/interchange/export/fuelcsvwriter.h"
#include "core/interchange/import/fuelimport.h"
#include "core/log/fuellog.h"
#include "core/services/fleetlog.h"
#include "core/log/fuelrecordrules.h"
#include "core/base/textforms.h"
#include "core/log/reportheading.h"
#include "ui/rightsgate.h"
#include "ui/datepicker.h"
#include "ui/desktop.h"
#include "ui/exportactions.h"
#include "ui/fuellogmodel.h"
#include "ui/guard.h"
#include "ui/printreport.h"
#include "ui/textgrid.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Plain text, so a value shown in the statistics is never read as markup.
QLabel *valueLabel(const char *name)
{
    auto *l = new QLabel;
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace

// Builds the query pane and vehicle list on the left, and the banner, record grid, buttons and
// statistics tabs on the right. It then connects the handlers through guarded(), gates each button
// by right, and follows the log's change notices. Nothing is listed until a vehicle is chosen.
FuelPage::FuelPage(FleetLog &log, QWidget *parent) : QWidget(parent), m_log(log)
{
    setObjectName(QStringLiteral("fuelPage"));

    // Left: query options and the vehicle list.
    auto *queryOptions = new QGroupBox(QStringLiteral("查询选项："));
    m_fromDate = new DatePicker;
    m_fromDate->setObjectName(QStringLiteral("fromDate"));
    m_toDate = new DatePicker;
    m_toDate->setObjectName(QStringLiteral("toDate"));
    // The default range runs from 90 days back to tomorrow.
    m_fromDate->setDate(QDate::currentDate().addDays(-90));
    m_toDate->setDate(QDate::currentDate().addDays(1));
    m_queryButton = new QPushButton(QStringLiteral("开始查询"));
    m_queryButton->setObjectName(QStringLiteral("queryButton"));
    m_listAllButton = new QPushButton(QStringLiteral("列出所有加油记录"));
    m_listAllButton->setObjectName(QStringLiteral("listAllButton"));
    auto *options = new QGridLayout(queryOptions);
    options->addWidget(new QLabel(QStringLiteral("起始日期：")), 0, 0);
    options->addWidget(m_fromDate, 0, 1);
    options->addWidget(new QLabel(QStringLiteral("结束日期：")), 1, 0);
    options->addWidget(m_toDate, 1, 1);
    options->addWidget(m_queryButton, 2, 0, 1, 2);
    options->addWidget(m_listAllButton, 3, 0, 1, 2);

    auto *vehicleTabs = new QTabWidget;
    auto *vehicleListHolder = new QWidget;
    vehicleListHolder->setLayout(new QVBoxLayout);
    vehicleListHolder->layout()->setContentsMargins(0, 0, 0, 0);
    vehicleTabs->addTab(vehicleListHolder, QStringLiteral("车辆列表"));
    m_vehicleList = new VehicleList(m_log);
    vehicleListHolder->layout()->addWidget(m_vehicleList);
    // Choosing a vehicle in the list lists its records for the range in the pickers.
    connect(m_vehicleList, &VehicleList::vehicleChosen, this, guardedSlot(this, &FuelPage::selectVehicle));

    auto *left = new QWidget;
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(queryOptions);
    leftLayout->addWidget(vehicleTabs, 1);
    left->setMinimumWidth(200);
    left->setMaximumWidth(260);

    // Right: banner, grid, buttons, statistics.
    auto *banner = new QWidget;
    banner->setObjectName(QStringLiteral("banner"));
    banner->setStyleSheet(QStringLiteral("#banner { background: #c0dcc0; border: 1px solid #8fb8a0; }"));
    auto *bannerLayout = new QHBoxLayout(banner);
    bannerLayout->setContentsMargins(8, 4, 8, 4);
    auto *bannerCaption = new QLabel(QStringLiteral("您当前选中的车辆(车牌号)："));
    m_plateLabel = new QLabel;
    m_plateLabel->setObjectName(QStringLiteral("plateLabel"));
    m_plateLabel->setTextFormat(Qt::PlainText);
    m_plateLabel->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    bannerLayout->addWidget(bannerCaption);
    bannerLayout->addWidget(m_plateLabel, 1);

    m_recordGrid = new TextGrid;
    m_recordGrid->setObjectName(QStringLiteral("recordGrid"));
    m_recordGrid->setToolTip(QStringLiteral("双击选中行既可进行编辑或修改"));
    m_recordGrid->setStatusTip(m_recordGrid->toolTip());
    m_recordGrid->setLook({.gridlines = QColor(0xC0, 0xDC, 0xC0)});
    m_records = new FuelLogModel(this);
    m_recordGrid->showModel(m_records);
    m_flagScan = new FlagScan(m_log, this);
    // Flags arrive later, from a background scan. Flags for a plate other than the selected one
    // are dropped, so another vehicle's marks never land on this listing.
    connect(m_flagScan, &FlagScan::found, this, [this](const QString &plate, const std::vector<SuspiciousFill> &flags) {
        if (plate == m_plate)
            m_records->setFlags(flags);
    });
    m_recordGrid->setColumnWidths({45, 75, 80, 95, 85, 65, 65, 75, 95, 85, 65, 45});

    m_addButton = new QPushButton(QStringLiteral("增加"));
    m_addButton->setToolTip(QStringLiteral("新增一条记录"));
    m_addButton->setStatusTip(m_addButton->toolTip());
    m_editButton = new QPushButton(QStringLiteral("修改"));
    m_deleteButton = new QPushButton(QStringLiteral("删除选定行"));
    m_reportButton = new QPushButton(QStringLiteral("生成报告"));
    m_printButton = new QPushButton(QStringLiteral("打印"));
    m_exportButton = new QPushButton(QStringLiteral("存为EXCEL"));
    m_exportPdfButton = new QPushButton(QStringLiteral("存为PDF"));
    m_exportCsvButton = new QPushButton(QStringLiteral("存为CSV"));
    m_importButton = new QPushButton(QStringLiteral("导入加油记录"));
    m_addButton->setObjectName(QStringLiteral("addButton"));
    m_editButton->setObjectName(QStringLiteral("editButton"));
    m_deleteButton->setObjectName(QStringLiteral("deleteButton"));
    m_reportButton->setObjectName(QStringLiteral("reportButton"));
    m_printButton->setObjectName(QStringLiteral("printButton"));
    m_exportButton->setObjectName(QStringLiteral("exportButton"));
    m_exportPdfButton->setObjectName(QStringLiteral("exportPdfButton"));
    m_exportCsvButton->setObjectName(QStringLiteral("exportCsvButton"));
    m_importButton->setObjectName(QStringLiteral("importButton"));
    auto *buttonBar = new QHBoxLayout;
    for (QPushButton *button : {m_addButton, m_editButton, m_deleteButton, m_reportButton, m_printButton,
                                m_exportButton, m_exportPdfButton, m_exportCsvButton, m_importButton})
        buttonBar->addWidget(button);
    buttonBar->addStretch();

    m_statisticsTabs = new QTabWidget;
    m_statisticsTabs->setObjectName(QStringLiteral("statisticsTabs"));
    auto *statsPage = new QWidget;
    m_totalDistanceLabel = valueLabel("totalDistanceLabel");
    m_totalDaysLabel = valueLabel("totalDaysLabel");
    m_distancePerDayLabel = valueLabel("distancePerDayLabel");
    m_totalLitresLabel = valueLabel("totalLitresLabel");
    m_litresPer100KmLabel = valueLabel("litresPer100KmLabel");
    m_totalAmountLabel = valueLabel("totalAmountLabel");
    m_pricePerLitreLabel = valueLabel("pricePerLitreLabel");
    m_amountPerKmLabel = valueLabel("amountPerKmLabel");
    m_aboveNormLabel = valueLabel("aboveNormLabel");
    m_aboveNormCaption = new QLabel(AboveNormCaption + u'：');
    m_aboveNormCaption->setObjectName(QStringLiteral("aboveNormCaption"));
    auto *stats = new QGridLayout(statsPage);
    // Row by row as statisticsLines() lists them; the tanks above the norm in the gap of the middle row.
    const QPoint places[] = {{0, 0}, {0, 2}, {0, 4}, {1, 0}, {1, 4}, {2, 0}, {2, 2}, {2, 4}};
    // Only the captions are used here. The eight lines must come in the same order as
    // statisticsLabels() returns its labels, since both are paired by index.
    const QList<ReportFact> lines = statisticsLines(StatisticsTexts::initial());
    const std::array<QLabel *, 8> values = statisticsLabels();
    for (std::size_t i = 0; i < values.size(); ++i) {
        stats->addWidget(new QLabel(lines[qsizetype(i)].caption + u'：'), places[i].x(), places[i].y(), Qt::AlignRight);
        stats->addWidget(values[i], places[i].x(), places[i].y() + 1);
    }
    stats->addWidget(m_aboveNormCaption, 1, 2, Qt::AlignRight);
    stats->addWidget(m_aboveNormLabel, 1, 3);
    // Hidden until a listing of a vehicle that has a norm.
    m_aboveNormCaption->hide();
    m_aboveNormLabel->hide();
    stats->setColumnStretch(1, 1);
    stats->setColumnStretch(3, 1);
    stats->setColumnStretch(5, 1);
    m_statisticsTabs->addTab(statsPage, QStringLiteral("统计信息"));
    m_monthlyChart = new MonthlyChart;
    m_monthlyChart->setObjectName(QStringLiteral("monthlyChart"));
    m_statisticsTabs->addTab(m_monthlyChart, QStringLiteral("每月加油量统计图"));
    m_trendChart = new ConsumptionTrendChart;
    m_trendChart->setObjectName(QStringLiteral("trendChart"));
    m_statisticsTabs->addTab(m_trendChart, QStringLiteral("油耗趋势图"));
    // Switching tabs works out the trend only when it is stale and its tab is now current.
    connect(m_statisticsTabs, &QTabWidget::currentChanged, this, [this] { showTrendIfInSight(); });
    m_statisticsTabs->setMinimumHeight(180);
    showStatistics(StatisticsTexts::initial());

    auto *right = new QWidget;
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(banner);
    auto *split = new QSplitter(Qt::Vertical);
    auto *gridArea = new QWidget;
    auto *gridLayout = new QVBoxLayout(gridArea);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->addWidget(m_recordGrid, 1);
    gridLayout->addLayout(buttonBar);
    split->addWidget(gridArea);
    split->addWidget(m_statisticsTabs);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    rightLayout->addWidget(split, 1);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(left);
    layout->addWidget(right, 1);

    connect(m_queryButton, &QPushButton::clicked, this, guarded([this] { queryDateRange(); }));
    connect(m_listAllButton, &QPushButton::clicked, this, guarded([this] { queryAllRecords(); }));
    connect(m_addButton, &QPushButton::clicked, this, guarded([this] { addRecord(); }));
    connect(m_editButton, &QPushButton::clicked, this, guarded([this] { editSelectedRecord(); }));
    connect(m_deleteButton, &QPushButton::clicked, this, guarded([this] { deleteSelectedRecord(); }));
    connect(m_reportButton, &QPushButton::clicked, this, guarded([this] { openReport(); }));
    connect(m_printButton, &QPushButton::clicked, this, guarded([this] { printListing(); }));
    connect(m_exportButton, &QPushButton::clicked, this, guarded([this] { exportXls(); }));
    connect(m_exportPdfButton, &QPushButton::clicked, this, guarded([this] { exportPdf(); }));
    connect(m_exportCsvButton, &QPushButton::clicked, this, guarded([this] { exportCsv(); }));
    connect(m_importButton, &QPushButton::clicked, this, guarded([this] { importRecords(); }));
    connect(m_recordGrid, &TextGrid::cellDoubleClicked, this, guarded([this] { editSelectedRecord(); }));

    // The buttons are gated by right here, and each handler also calls requireRight before it
    // acts.
    auto *rights = new RightsGate(m_log, this);
    rights->guard(m_addButton, Right::EnterRecords);
    rights->guard(m_editButton, Right::ChangeRecords);
    rights->guard(m_deleteButton, Right::ChangeRecords);
    for (QPushButton *button : {m_reportButton, m_printButton, m_exportButton, m_exportPdfButton, m_exportCsvButton})
        rights->guard(button, Right::ReportsAndExports);
    rights->guard(m_importButton, Right::ImportRecords);

    // A record change lists again only when it concerns the selected plate.
    connect(&m_log.changes(), &ChangeNotifier::recordsChanged, this, guardedSlot(this, &FuelPage::followRecords));
    // A norm changed in the register marks the listed tanks anew; any other change of the register
    // leaves the listing as it is (an import's records are told on their own).
    connect(&m_log.changes(), &ChangeNotifier::vehiclesChanged, this, guarded([this] {
                // m_norm holds the norm of the last listing, so comparing it with the register
                // shows whether the norm has changed since then.
                if (m_listingMode != ListingMode::None && m_log.norm(selectedPlate()) != m_norm)
                    relist();
            }));
    connect(&m_log.changes(), &ChangeNotifier::databaseReplaced, this, [this] {
        // The mode is reset first, so relist does nothing until the user lists again after the
        // database has been replaced.
        m_listingMode = ListingMode::None;
        enterPage();
    });
}

void FuelPage::followRecords(const QString &plate)
{
    // The plate is trimmed and compared without regard to letter case, as the selected plate is
    // stored trimmed.
    if (trimText(plate).compare(selectedPlate(), Qt::CaseInsensitive) == 0)
        relist();
}

void FuelPage::setSelectedPlate(const QString &plate)
{
    // The plate is trimmed here, so selectedPlate() and the banner never carry surrounding spaces.
    m_plate = trimText(plate);
    m_plateLabel->setText(m_plate);
}

bool FuelPage::markingFlags() const
{
    return m_flagScan->running();
}

const FuelLogTable &FuelPage::listing() const
{
    return m_records->table();
}

// A range lists the vehicle's records on those days; no range lists all of them. After filling the
// grid, this shows the statistics and, when the vehicle has a norm, the tanks above it. It then
// starts a flag scan for the same range and marks the trend stale.
void FuelPage::list(const QString &plate, std::optional<std::pair<QDate, QDate>> range)
{
    // The record the cursor was on stays current wherever the new listing puts it.
    const std::optional<qint64> current = m_recordGrid->currentId();
    m_records->clear();
    m_trendChart->clear();
    m_trendStale = false;
    VehicleLog listed = m_log.vehicleLog(plate, range);
    const std::optional<ConsumptionNorm> norm = listed.norm;
    m_records->setLog(std::move(listed.log), norm);
    m_listedDays = range;
    if (current)
        m_recordGrid->selectId(*current);
    showStatistics(statisticsTexts(listing().log().statistics));
    m_aboveNormCaption->setVisible(norm.has_value());
    m_aboveNormLabel->setVisible(norm.has_value());
    // Shown only when the vehicle has a norm; otherwise the label is emptied as well as hidden.
    m_aboveNormLabel->setText(norm ? aboveNormText(tanksAboveNorm(listing().log(), *norm)) : QString());
    // Kept for the trend, the report heading and the check made when the register changes.
    m_norm = norm;
    // Scans the same plate and range as the listing; the found handler applies the flags only
    // while that plate is still selected.
    m_flagScan->start(plate, range);
    // Marked stale only after the new listing is in place, so a trend worked out from now on uses
    // the new records.
    m_trendStale = true;
    showTrendIfInSight();
    // Worked out from the selected plate and today's date, so it does not follow the listed range.
    showMonthlyChart(selectedPlate());
}

// The trend of a listing is worked out when its tab is looked at, not with every listing.
void FuelPage::showTrendIfInSight()
{
    // The trend is worked out at most once per listing, and only while its tab is showing.
    if (!m_trendStale || m_statisticsTabs->currentWidget() != m_trendChart)
        return;
    m_trendStale = false;
    m_trendChart->showTrend(consumptionTrend(listing().log(), m_norm));
}

void FuelPage::listDateRange(const QString &plate)
{
    // Without a selected vehicle, this shows a message instead of a listing.
    if (selectedPlate().isEmpty()) {
        Desktop::instance().message(QStringLiteral("请选在左侧列表中选择车辆"));
        return;
    }
    // The pickers' dates are used as they stand.
    list(trimText(plate), std::pair{m_fromDate->date(), m_toDate->date()});
}

void FuelPage::listAll(const QString &plate)
{
    // A blank plate shows a message instead of a listing.
    if (trimText(plate).isEmpty()) {
        Desktop::instance().message(QStringLiteral("尚未选定要车辆，请先在左侧中进行选择"));
        return;
    }
    list(trimText(plate), std::nullopt);
}

// The order here must match the order of statisticsLines(), because both the constructor and
// showStatistics pair them by index.
std::array<QLabel *, 8> FuelPage::statisticsLabels() const
{
    return {m_totalDistanceLabel,  m_totalDaysLabel,   m_distancePerDayLabel, m_totalLitresLabel,
            m_litresPer100KmLabel, m_totalAmountLabel, m_pricePerLitreLabel,  m_amountPerKmLabel};
}

// Puts the value of each statistics line into the label at the same index.
void FuelPage::showStatistics(const StatisticsTexts &texts)
{
    const QList<ReportFact> lines = statisticsLines(texts);
    const std::array<QLabel *, 8> labels = statisticsLabels();
    for (std::size_t i = 0; i < labels.size(); ++i)
        labels[i]->setText(lines[qsizetype(i)].value);
}

void FuelPage::showMonthlyChart(const QString &plate)
{
    // A chart that cannot be worked out shows nothing rather than another vehicle's months.
    auto cleared = qScopeGuard([this] { m_monthlyChart->clear(); });
    // An empty plate, or an exception from monthlyLitres, leaves the guard armed and the chart
    // cleared. Only a successful showMonths dismisses it.
    if (trimText(plate).isEmpty())
        return;
    m_monthlyChart->showMonths(m_log.monthlyLitres(trimText(plate), QDate::currentDate()));
    cleared.dismiss();
}

ReportHeading FuelPage::reportHeading() const
{
    // A listing of all records has no days, so its heading gives no range.
    std::optional<Days> days;
    if (m_listedDays)
        days = Days{m_listedDays->first, m_listedDays->second};
    ReportHeading heading = fuelListingHeading(selectedPlate(), days, listing(), m_norm);
    // Signed with the current time and the logged-in user, each time a report or export is made.
    heading.sign(QDateTime::currentDateTime(), m_log.userName());
    return heading;
}

void FuelPage::openReport()
{
    // Each output checks the right itself before it produces anything, in addition to the button
    // gate.
    m_log.requireRight(Right::ReportsAndExports);
    // The report goes to tmp.htm in the data folder, and is built from the listing as it is shown
    // now.
    openHtmlReport(reportHeading(), listing(), AppPaths::dataFolder() + QLatin1String("tmp.htm"));
}

void FuelPage::printListing()
{
    m_log.requireRight(Right::ReportsAndExports);
    printReport(reportHeading(), listing());
}

void FuelPage::exportXls()
{
    m_log.requireRight(Right::ReportsAndExports);
    saveWorkbookAs(reportHeading(), listing());
}

void FuelPage::exportPdf()
{
    m_log.requireRight(Right::ReportsAndExports);
    saveReportPdfAs(reportHeading(), listing());
}

void FuelPage::exportCsv()
{
    m_log.requireRight(Right::ReportsAndExports);
    // The stored records the listing was worked out from, not its texts: the file imports back.
    saveCsvAs([this](const QString &file) { writeFuelCsv(file, listing().log().records); });
}

void FuelPage::importRecords()
{
    m_log.requireRight(Right::ImportRecords);
    // The page's vehicle is passed in, so a file with a single vehicle goes to it by default.
    FuelImportDialog dialog(m_log, selectedPlate(), window());
    if (!dialog.chooseFile())
        return;
    std::optional<QProgressDialog> busy;
    bool waiting = false;
    // The guard restores the cursor only if it was set. Locals are destroyed in reverse order, so
    // the batch below ends first. Its notices then relist the page while the busy box and the wait
    // cursor are still up; after that, the cursor is restored and the box goes.
    const auto done = qScopeGuard([&] {
        if (waiting)
            QApplication::restoreOverrideCursor();
    });
    // What the import changed is told once, when this ends: the vehicles the file brought join the
    // list, the highlighted plate stays and its records are listed anew.
    const ChangeNotifier::Batch afterTheDialog(m_log.changes());
    Desktop::instance().runModal(dialog);
    // Nothing needs listing again when nothing was added, no vehicle is selected or nothing has
    // been listed yet. Returning here still ends the batch, but without the busy box.
    if (!dialog.imported() || selectedPlate().isEmpty() || m_listingMode == ListingMode::None)
        return;
    // Years of records take a moment to list: say so rather than look frozen.
    busy.emplace(QStringLiteral("正在重新列出加油记录……"), QString(), 0, 0, window());
    busy->setObjectName(QStringLiteral("relistProgress"));
    busy->setWindowTitle(QStringLiteral("导入加油记录"));
    busy->setWindowModality(Qt::WindowModal);
    busy->setMinimumDuration(0);
    busy->show();
    // Lets the busy box paint before the blocking relist that follows when the batch ends.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    waiting = true;
}

void FuelPage::queryDateRange()
{
    // A reversed range is refused before the mode changes.
    if (m_toDate->date() < m_fromDate->date()) {
        Desktop::instance().message(QStringLiteral("起始日期不能大于结束日期"));
        return;
    }
    // The mode is set even when there is no vehicle to list.
    m_listingMode = ListingMode::DateRange;
    listDateRange(selectedPlate());
}

void FuelPage::queryAllRecords()
{
    // The mode is set first, so later change notices keep listing all records.
    m_listingMode = ListingMode::All;
    listAll(selectedPlate());
}

// With no listing mode, nothing is listed.
void FuelPage::relist()
{
    if (m_listingMode == ListingMode::All)
        listAll(selectedPlate());
    else if (m_listingMode == ListingMode::DateRange)
        listDateRange(selectedPlate());
}

void FuelPage::showVehicle(const QString &plate, QDate from, QDate to)
{
    // The pickers are set before the vehicle is selected, so its listing uses the given days.
    m_fromDate->setDate(from);
    m_toDate->setDate(to);
    selectVehicle(plate);
}

void FuelPage::selectVehicle(const QString &plate)
{
    // An empty plate clears the banner and leaves the grid as it is.
    setSelectedPlate(plate);
    if (selectedPlate().isEmpty())
        return;
    listDateRange(selectedPlate());
    m_listingMode = ListingMode::DateRange;
}

void FuelPage::enterPage()
{
    // Empties the grid, the trend and the above-norm pair, resets the range and clears the
    // selected plate. The listing mode is left as it is.
    m_records->clear();
    m_trendChart->clear();
    m_trendStale = false;
    m_aboveNormCaption->hide();
    m_aboveNormLabel->hide();
    const QDate today = QDate::currentDate();
    m_toDate->setDate(today);
    m_fromDate->setDate(today.addDays(-90));
    m_toDate->setDate(today.addDays(1));
    setSelectedPlate({});
}

void FuelPage::addRecord()
{
    // Refused before anything else when the user lacks the right.
    m_log.requireRight(Right::EnterRecords);
    const QString plate = selectedPlate();
    if (plate.isEmpty()) {
        Desktop::instance().message(QStringLiteral("尚未选定要车辆，请先在左侧中进行选择"));
        return;
    }
    // A new record starts with the selected plate and today's date.
    FuelRecord fresh;
    fresh.plate = plate;
    fresh.date = QDate::currentDate();
    {
        // The dialog loads its lists before it is shown. This method lists nothing itself; a fresh
        // listing comes from the recordsChanged connection made in the constructor.
        FuelRecordDialog dialog(m_log, fresh, FuelRecordDialog::Mode::Add, window());
        dialog.loadFuelTypes();
        dialog.loadStations();
        dialog.loadDrivers();
        Desktop::instance().runModal(dialog);
    }
}

void FuelPage::editRecord(qint64 id)
{
    std::optional<FuelRecord> stored = m_log.record(id);
    // The record may have been removed since it was listed. The page says so and lists again, so
    // the stale row disappears.
    if (!stored) {
        Desktop::instance().message(RecordGoneMessage);
        relist();
        return;
    }
    {
        // The dialog shows the selected plate; the record keeps the plate it is stored under.
        FuelRecord shown = *std::move(stored);
        shown.plate = selectedPlate();
        FuelRecordDialog dialog(m_log, shown, FuelRecordDialog::Mode::Edit, window());
        dialog.loadFuelTypes();
        dialog.loadStations();
        dialog.loadDrivers();
        Desktop::instance().runModal(dialog);
    }
}

void FuelPage::editSelectedRecord()
{
    m_log.requireRight(Right::ChangeRecords);
    // With no current row, nothing happens and no message is shown.
    if (const std::optional<qint64> id = m_recordGrid->currentId())
        editRecord(*id);
}

void FuelPage::deleteSelectedRecord()
{
    m_log.requireRight(Right::ChangeRecords);
    const std::optional<qint64> id = m_recordGrid->currentId();
    if (!id) {
        Desktop::instance().message(QStringLiteral("尚未选择任何数据"));
        return;
    }
    // The record is removed only after the user confirms.
    if (!Desktop::instance().question(QStringLiteral("确定要删除选定行数据吗?"), QStringLiteral("删除确认")))
        return;
    // This method lists nothing itself; the grid follows through the recordsChanged connection.
    m_log.removeRecord(*id);
}
