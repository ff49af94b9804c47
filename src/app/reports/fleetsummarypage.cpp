// SPDX-License-Identifier: MIT
#include "app/reports/fleetsummarypage.h"

#include "app/reports/averagenormchart.h"
#include "core/base/apppaths.h"
#include "core/log/reportheading.h"
#include "core/services/fleetlog.h"
#include "ui/rightsgate.h"
#include "ui/datepicker.h"
#include "ui/desktop.h"
#include "ui/exportactions.h"
#include "ui/figuretable.h"
#include "ui/guard.h"
#include "ui/printreport.h"

#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The quick choices in the order the box lists them; the last, 自定义, keeps the dates typed.
const std::pair<const char *, Period> quickPeriods[] = {{"本月", Period::ThisMonth},
                                                        {"上月", Period::LastMonth},
                                                        {"本季度", Period::ThisQuarter},
                                                        {"本年", Period::ThisYear}};
// Added last and with no item data, so choosing it makes currentData() an invalid QVariant, which
// choosePeriod takes as "leave the typed dates alone"; the date pickers find this item by its
// text.
const QString CustomPeriod = QStringLiteral("自定义");

// Sort key for one column of a row, taken from the current period's figures (v.now) or the
// vehicle's norm. A figure that cannot be had sorts as -1e300, below every real value including
// zero, so such rows gather at one end. A column not handled returns an empty QVariant.
QVariant sortValue(const VehicleSummary &v, int column)
{
    using namespace FleetCol;
    const auto optional = [](std::optional<double> value) { return value ? QVariant(*value) : QVariant(-1e300); };
    const SpanFigures &f = v.now;
    switch (column) {
    case Refuellings:
        return f.refuellings;
    case Distance:
        return f.distance.toDouble();
    case Litres:
        return f.litres.toDouble();
    case Amount:
        return f.amount.toDouble();
    case Average:
        return optional(f.average());
    case Norm:
        return optional(v.norm);
    case AboveNormPercent:
        return optional(f.differencePercent());
    case AboveNorm:
        // A vehicle with no weighted norm has no tank count to compare, and -1 sorts it below a
        // count of zero.
        return f.weightedNorm() ? f.tanksAboveNorm : -1;
    case AmountPerKm:
        // Amount per kilometre: 520 over 400 km gives 1.3. A zero distance takes -1e300 instead of
        // dividing by zero.
        return f.distance.isZero() ? QVariant(-1e300) : QVariant(f.amount.toDouble() / f.distance.toDouble());
    case Suspicious:
        return v.suspicious;
    default:
        return {};
    }
}

} // namespace

FleetSummaryPage::FleetSummaryPage(FleetLog &log, QWidget *parent) : QWidget(parent), m_log(log)
{
    setObjectName(QStringLiteral("fleetSummaryPage"));

    m_periodBox = new QComboBox;
    m_periodBox->setObjectName(QStringLiteral("periodBox"));
    // Each quick item carries its Period as an int, which choosePeriod and enterPage read back
    // through currentData and findData.
    for (const auto &[caption, period] : quickPeriods)
        m_periodBox->addItem(QString::fromUtf8(caption), int(period));
    m_periodBox->addItem(CustomPeriod);
    m_fromDate = new DatePicker;
    m_fromDate->setObjectName(QStringLiteral("fromDate"));
    m_toDate = new DatePicker;
    m_toDate->setObjectName(QStringLiteral("toDate"));
    m_typeBox = new QComboBox;
    m_typeBox->setObjectName(QStringLiteral("typeBox"));
    m_typeBox->setMinimumWidth(100);
    m_showButton = new QPushButton(QStringLiteral("开始统计"));
    m_showButton->setObjectName(QStringLiteral("showButton"));
    m_exportButton = new QPushButton(QStringLiteral("存为EXCEL"));
    m_exportButton->setObjectName(QStringLiteral("exportButton"));
    m_exportPdfButton = new QPushButton(QStringLiteral("存为PDF"));
    m_exportPdfButton->setObjectName(QStringLiteral("exportPdfButton"));
    m_reportButton = new QPushButton(QStringLiteral("生成报告"));
    m_reportButton->setObjectName(QStringLiteral("reportButton"));
    m_printButton = new QPushButton(QStringLiteral("打印"));
    m_printButton->setObjectName(QStringLiteral("printButton"));

    auto *options = new QGroupBox(QStringLiteral("车队油耗汇总"));
    auto *optionsLayout = new QHBoxLayout(options);
    optionsLayout->addWidget(new QLabel(QStringLiteral("统计期间：")));
    optionsLayout->addWidget(m_periodBox);
    optionsLayout->addWidget(new QLabel(QStringLiteral("起始日期：")));
    optionsLayout->addWidget(m_fromDate);
    optionsLayout->addWidget(new QLabel(QStringLiteral("结束日期：")));
    optionsLayout->addWidget(m_toDate);
    optionsLayout->addWidget(new QLabel(QStringLiteral("车型：")));
    optionsLayout->addWidget(m_typeBox);
    optionsLayout->addWidget(m_showButton);
    optionsLayout->addStretch();
    optionsLayout->addWidget(m_exportButton);
    optionsLayout->addWidget(m_exportPdfButton);
    optionsLayout->addWidget(m_reportButton);
    optionsLayout->addWidget(m_printButton);

    m_table = new FigureTable;
    m_table->setObjectName(QStringLiteral("fleetTable"));
    m_chart = new AverageNormChart(QStringLiteral("车辆平均油耗与定额（升/百公里）"));
    m_chart->setObjectName(QStringLiteral("fleetChart"));
    m_chart->setMinimumHeight(220); // room for the scale beside a long table
    auto *basis = new QLabel(QStringLiteral(
        "按油箱统计：从一次加满到下一次加满为一箱，加满日在统计期内的油箱计入，平均油耗 = 加油量 × 100 ÷ 行驶里程；"
        "环比与之前同样长的期间相比。双击一行可查看该车辆在统计期内的加油记录。"));
    basis->setWordWrap(true);
    auto *tableArea = new QWidget;
    auto *tableLayout = new QVBoxLayout(tableArea);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    tableLayout->addWidget(m_table, 1);
    tableLayout->addWidget(basis);
    auto *split = new QSplitter(Qt::Vertical);
    split->addWidget(tableArea);
    split->addWidget(m_chart);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("fleetTabs"));
    m_tabs->addTab(split, QStringLiteral("车辆汇总"));

    m_flagTable = new FigureTable;
    m_flagTable->setObjectName(QStringLiteral("flagTable"));
    // Several flag rows can be selected at once, so markReviewed can mark them in one go.
    m_flagTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_reviewButton = new QPushButton(QStringLiteral("标记为已核查"));
    m_reviewButton->setObjectName(QStringLiteral("reviewButton"));
    m_reviewButton->setToolTip(QStringLiteral("选定的可疑加油记录已经核查过，以后不再列出和计数"));
    auto *flagRules = new QLabel(QStringLiteral(
        "可疑加油：加油量超过油箱容积；同一天内或行驶里程过短时再次加油；本箱油耗远离该车常值；"
        "单价与同站同期价格相差过大；金额与加油量×单价不符。双击一行可查看该车辆在统计期内的加油记录。"));
    flagRules->setWordWrap(true);
    auto *flagArea = new QWidget;
    auto *flagLayout = new QVBoxLayout(flagArea);
    flagLayout->addWidget(m_flagTable, 1);
    auto *flagButtons = new QHBoxLayout;
    flagButtons->addWidget(flagRules, 1);
    flagButtons->addWidget(m_reviewButton);
    flagLayout->addLayout(flagButtons);
    m_tabs->addTab(flagArea, QStringLiteral("可疑加油"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(options);
    layout->addWidget(m_tabs, 1);

    // activated fires only on a choice by the user, not on setCurrentIndex, so switching to 自定义 in
    // the lambda below neither recomputes nor rewrites the dates.
    connect(m_periodBox, &QComboBox::activated, this, guardedSlot(this, &FleetSummaryPage::choosePeriod));
    // A change to either date shows the box on 自定义. choosePeriod blocks these signals while it
    // writes its own dates; without that, a quick period would at once show as custom.
    for (DatePicker *picker : {m_fromDate, m_toDate})
        connect(picker, &QDateEdit::dateChanged, this,
                [this] { m_periodBox->setCurrentIndex(m_periodBox->findText(CustomPeriod)); });
    connect(m_showButton, &QPushButton::clicked, this, guardedSlot(this, &FleetSummaryPage::showSummary));
    connect(m_exportButton, &QPushButton::clicked, this, guardedSlot(this, &FleetSummaryPage::exportXls));
    connect(m_exportPdfButton, &QPushButton::clicked, this, guardedSlot(this, &FleetSummaryPage::exportPdf));
    connect(m_reportButton, &QPushButton::clicked, this, guardedSlot(this, &FleetSummaryPage::openHtmlReport));
    connect(m_printButton, &QPushButton::clicked, this, guardedSlot(this, &FleetSummaryPage::printSummary));
    // The gate ties the four output buttons to ReportsAndExports. The slots behind them also call
    // requireRight before writing.
    auto *rights = new RightsGate(m_log, this);
    for (QPushButton *button : {m_exportButton, m_exportPdfButton, m_reportButton, m_printButton})
        rights->guard(button, Right::ReportsAndExports);
    // The view row goes through tableRow before vehicleAt looks it up, and a null result opens
    // nothing. The span emitted is that of the summary shown, not the pickers' dates, which may
    // have changed since.
    connect(m_table, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (const VehicleSummary *v = m_summary.vehicleAt(m_table->tableRow(index.row())))
            Q_EMIT vehicleOpened(v->plate, m_summary.summary().days.from, m_summary.summary().days.to);
    });
    connect(m_reviewButton, &QPushButton::clicked, this, guardedSlot(this, &FleetSummaryPage::markReviewed));
    connect(m_flagTable, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        const int row = m_flagTable->tableRow(index.row());
        // The mapped row is range-checked before flags() is indexed.
        if (row >= 0 && row < m_flags.rowCount())
            Q_EMIT vehicleOpened(m_flags.flags()[std::size_t(row)].plate, m_summary.summary().days.from,
                                 m_summary.summary().days.to);
    });
}

// Keeps the chosen type's data while the list is rebuilt from the log. If that type is gone,
// findData gives -1 and std::max turns it into index 0, the 全部车型 item with an empty string.
// choosePeriod is then called directly, because setCurrentIndex does not emit activated.
void FleetSummaryPage::enterPage()
{
    const QString type = m_typeBox->currentData().toString();
    m_typeBox->clear();
    m_typeBox->addItem(QStringLiteral("全部车型"), QString());
    for (const QString &t : m_log.vehicleTypes())
        m_typeBox->addItem(t, t);
    m_typeBox->setCurrentIndex(std::max(0, m_typeBox->findData(type)));
    m_periodBox->setCurrentIndex(m_periodBox->findData(int(Period::LastMonth)));
    choosePeriod();
}

// Quick periods are computed by periodOf from today's date. 自定义 carries no data and returns at
// once, so typed dates are not overwritten and are not summarised until 开始统计 is pressed.
void FleetSummaryPage::choosePeriod()
{
    const QVariant period = m_periodBox->currentData();
    if (!period.isValid())
        return; // 自定义: the dates as they are typed
    const Days days = periodOf(Period(period.toInt()), QDate::currentDate());
    {
        // Both pickers' dateChanged signals are blocked only for this scope, so the box stays on
        // the quick period. The blockers are released before showSummary runs.
        const QSignalBlocker fromBlocked(m_fromDate), toBlocked(m_toDate);
        m_fromDate->setDate(days.from);
        m_toDate->setDate(days.to);
    }
    showSummary();
}

void FleetSummaryPage::showSummary()
{
    const QDate from = m_fromDate->date(), to = m_toDate->date();
    // Equal dates pass and give a one-day period. Only a reversed span is refused, and the old
    // tables are left as they were.
    if (to < from) {
        Desktop::instance().message(QStringLiteral("起始日期不能大于结束日期"));
        return;
    }
    // The summary is rebuilt from the log each time, filtered by the type box's data string. s
    // below refers into this new m_summary.
    m_summary = FleetSummaryTable(m_log.fleetSummary({from, to}, m_typeBox->currentData().toString()));
    const FleetSummary &s = m_summary.summary();
    m_table->fill(
        m_summary,
        [&s](int column, int row) {
            // A row past the last vehicle sorts by the fleet total: with 12 vehicles, row 12 uses
            // s.total.
            return sortValue(row < int(s.vehicles.size()) ? s.vehicles[std::size_t(row)] : s.total, column);
        },
        [&s](int, int row) {
            // Only vehicle rows above their norm are red. The total row and all other rows take
            // the default QColor.
            return row < int(s.vehicles.size()) && s.vehicles[std::size_t(row)].aboveNorm() ? QColor(Qt::red) : QColor();
        });
    fillChart();
    // The flag list comes from the same summary, so both tabs cover the same period and type.
    m_flags = SuspiciousFillsTable(s.flags);
    const std::vector<SuspiciousFill> &flags = m_flags.flags();
    m_flagTable->fill(m_flags, [&flags](int column, int row) -> QVariant {
        // Days sort as days; the rest by their text.
        return column == SuspicionCol::Date ? QVariant(flags[std::size_t(row)].date) : QVariant();
    });
    // Tab 1 is the 可疑加油 tab, added second. With 3 flags it reads 可疑加油（3）, and the review button is
    // disabled when the list is empty.
    m_tabs->setTabText(1, flags.empty() ? QStringLiteral("可疑加油")
                                        : QStringLiteral("可疑加油（%1）").arg(flags.size()));
    m_reviewButton->setEnabled(!flags.empty());
}

// Selected rows are mapped through tableRow and range-checked, so only rows of the current flag
// list are marked. Marking stops at the first refusal and shows its message; rows marked before it
// stay marked. showSummary then rebuilds both tables from the log.
void FleetSummaryPage::markReviewed()
{
    QList<int> rows;
    for (const QModelIndex &index : m_flagTable->selectionModel()->selectedRows())
        if (const int row = m_flagTable->tableRow(index.row()); row >= 0 && row < m_flags.rowCount())
            rows << row;
    if (rows.isEmpty()) {
        Desktop::instance().message(QStringLiteral("请先选定要标记为已核查的可疑加油记录"));
        return;
    }
    // Only showSummary replaces m_flags, so these indices stay valid for the whole loop.
    for (int row : rows)
        if (const Result<void> marked = m_log.markReviewed(m_flags.flags()[std::size_t(row)]); !marked) {
            Desktop::instance().message(marked.refusal().message);
            break;
        }
    showSummary();
}

// Only vehicles with an average get bars. Up to ChartedVehicles (20), they keep the summary's
// order. Beyond that, they are sorted by average, highest first, and cut to 20, so with 25
// averaged vehicles the 5 lowest are left out. stable_sort keeps the summary's order among equal
// averages.
void FleetSummaryPage::fillChart()
{
    std::vector<const VehicleSummary *> charted;
    for (const VehicleSummary &v : m_summary.summary().vehicles)
        if (v.now.average())
            charted.push_back(&v);
    if (charted.size() > std::size_t(ChartedVehicles)) {
        std::stable_sort(charted.begin(), charted.end(), [](const VehicleSummary *a, const VehicleSummary *b) {
            return *a->now.average() > *b->now.average();
        });
        charted.resize(std::size_t(ChartedVehicles));
    }
    m_chart->clearBars();
    for (const VehicleSummary *v : charted)
        m_chart->addBars(v->plate, *v->now.average(), v->norm);
    m_chart->finish();
}

// The heading takes the summary shown, the type box's current data and the norm tolerance from the
// settings. It is signed with the current time and the log's user name.
ReportHeading FleetSummaryPage::reportHeading() const
{
    ReportHeading heading = fleetSummaryHeading(m_summary.summary(), m_typeBox->currentData().toString(),
                                                m_log.settings().normTolerancePercent);
    heading.sign(QDateTime::currentDateTime(), m_log.userName());
    return heading;
}

void FleetSummaryPage::exportXls()
{
    // The right is checked again here, besides the RightsGate on the button.
    m_log.requireRight(Right::ReportsAndExports);
    saveWorkbookAs(reportHeading(), m_summary.forSheet());
}

void FleetSummaryPage::exportPdf()
{
    m_log.requireRight(Right::ReportsAndExports);
    saveReportPdfAs(reportHeading(), m_summary);
}

void FleetSummaryPage::openHtmlReport()
{
    // The call below needs the :: prefix because this member function of the same name hides the
    // free function. The report is written to a fixed file, fleet.htm, in the data folder.
    m_log.requireRight(Right::ReportsAndExports);
    ::openHtmlReport(reportHeading(), m_summary, AppPaths::dataFolder() + QLatin1String("fleet.htm"));
}

void FleetSummaryPage::printSummary()
{
    m_log.requireRight(Right::ReportsAndExports);
    printReport(reportHeading(), m_summary);
}
