// SPDX-License-Identifier: MIT
#include "app/fuel/driverreportpage.h"

#include "app/reports/averagenormchart.h"

#include "core/base/apppaths.h"
#include "core/services/fleetlog.h"
#include "core/base/textforms.h"
#include "core/log/reportheading.h"
#include "ui/rightsgate.h"
#include "ui/datepicker.h"
#include "ui/desktop.h"
#include "ui/exportactions.h"
#include "ui/figuretable.h"
#include "ui/guard.h"
#include "ui/printreport.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QVariant sortValue(const DriverFigures &f, int column)
{
    using namespace DriverCol;
    // A missing figure sorts as -1e300, below every real value, so the empty cells gather at one
    // end.
    const auto optional = [](std::optional<double> v) { return v ? QVariant(*v) : QVariant(-1e300); };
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
        return optional(f.weightedNorm());
    case Difference:
        return optional(f.differencePercent());
    case AboveNorm:
        // A count above the norm means nothing without a norm, so -1 puts those drivers below the
        // ones with zero tanks above the norm.
        return f.weightedNorm() ? f.tanksAboveNorm : -1;
    default:
        return {};
    }
}

} // namespace

DriverReportPage::DriverReportPage(FleetLog &log, QWidget *parent) : QWidget(parent), m_log(log)
{
    setObjectName(QStringLiteral("driverReportPage"));

    m_fromDate = new DatePicker;
    m_fromDate->setObjectName(QStringLiteral("fromDate"));
    m_toDate = new DatePicker;
    m_toDate->setObjectName(QStringLiteral("toDate"));
    m_vehicleBox = new QComboBox;
    m_vehicleBox->setObjectName(QStringLiteral("vehicleBox"));
    m_vehicleBox->setMinimumWidth(120);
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

    auto *options = new QGroupBox(QStringLiteral("驾驶员油耗统计"));
    auto *optionsLayout = new QHBoxLayout(options);
    optionsLayout->addWidget(new QLabel(QStringLiteral("起始日期：")));
    optionsLayout->addWidget(m_fromDate);
    optionsLayout->addWidget(new QLabel(QStringLiteral("结束日期：")));
    optionsLayout->addWidget(m_toDate);
    optionsLayout->addWidget(new QLabel(QStringLiteral("车辆：")));
    optionsLayout->addWidget(m_vehicleBox);
    optionsLayout->addWidget(m_showButton);
    optionsLayout->addStretch();
    optionsLayout->addWidget(m_exportButton);
    optionsLayout->addWidget(m_exportPdfButton);
    optionsLayout->addWidget(m_reportButton);
    optionsLayout->addWidget(m_printButton);

    m_table = new FigureTable;
    m_table->setObjectName(QStringLiteral("driverTable"));
    m_chart = new AverageNormChart(QStringLiteral("驾驶员平均油耗与定额（升/百公里）"));
    m_chart->setObjectName(QStringLiteral("driverChart"));

    auto *basis = new QLabel(QStringLiteral("按油箱统计：从一次加满到下一次加满为一箱，加满日在统计期内的油箱计入；"
                                            "一箱内各次加油都记为同一驾驶员时计入该驾驶员，否则计入“未指定/多人”。"));
    basis->setWordWrap(true);
    m_normNote = new QLabel;
    m_normNote->setObjectName(QStringLiteral("normNote"));
    m_normNote->setWordWrap(true);
    m_normNote->setStyleSheet(QStringLiteral("color: #A05000"));
    // This note stays hidden until showReport finds a driver whose tanks lack a norm.
    m_normNote->hide();
    auto *tableArea = new QWidget;
    auto *tableLayout = new QVBoxLayout(tableArea);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    tableLayout->addWidget(m_table, 1);
    tableLayout->addWidget(basis);
    tableLayout->addWidget(m_normNote);

    auto *split = new QSplitter(Qt::Vertical);
    split->addWidget(tableArea);
    split->addWidget(m_chart);
    // The table area and the chart share the height equally.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(options);
    layout->addWidget(split, 1);

    connect(m_showButton, &QPushButton::clicked, this, guardedSlot(this, &DriverReportPage::showReport));
    connect(m_exportButton, &QPushButton::clicked, this, guardedSlot(this, &DriverReportPage::exportXls));
    connect(m_exportPdfButton, &QPushButton::clicked, this, guardedSlot(this, &DriverReportPage::exportPdf));
    connect(m_reportButton, &QPushButton::clicked, this, guardedSlot(this, &DriverReportPage::openHtmlReport));
    connect(m_printButton, &QPushButton::clicked, this, guardedSlot(this, &DriverReportPage::printRows));
    // Only the four output buttons are guarded by the rights gate, while the show button stays
    // open. Each output method also calls requireRight before it writes anything.
    auto *rights = new RightsGate(m_log, this);
    for (QPushButton *button : {m_exportButton, m_exportPdfButton, m_reportButton, m_printButton})
        rights->guard(button, Right::ReportsAndExports);
    // Fills the table from the default-constructed report, before any report has been asked of the
    // log.
    fillTable();
}

void DriverReportPage::enterPage()
{
    const QDate today = QDate::currentDate();
    // Each time the page is entered, the period resets to the 90 days up to today.
    m_fromDate->setDate(today.addDays(-90));
    m_toDate->setDate(today);
    m_vehicleBox->clear();
    // The entry for all vehicles carries an empty plate. driverReport receives that plate as is,
    // and reportHeading reads it as no single vehicle.
    m_vehicleBox->addItem(QStringLiteral("全部车辆"), QString());
    for (const Vehicle &v : m_log.vehiclesInService())
        if (const QString plate = trimText(v.plate); !plate.isEmpty() && m_vehicleBox->findData(plate) < 0)
            m_vehicleBox->addItem(plate, plate);
    // Entering the page runs a report at once with these defaults.
    showReport();
}

void DriverReportPage::showReport()
{
    const QDate from = m_fromDate->date(), to = m_toDate->date();
    // A reversed period is refused with a message, and the report shown before stays as it is.
    if (to < from) {
        Desktop::instance().message(QStringLiteral("起始日期不能大于结束日期"));
        return;
    }
    // The plate and the period are kept with the report, so exports and the heading describe what
    // is shown even after the pickers change.
    m_plate = m_vehicleBox->currentData().toString();
    m_report = DriverReportTable(m_log.driverReport(m_plate, from, to));
    m_from = from;
    m_to = to;
    fillTable();
    fillChart();
    m_normNote->setText(normNote());
    // The note is shown only when some driver lacks a norm.
    m_normNote->setVisible(!m_normNote->text().isEmpty());
}

QString DriverReportPage::normNote() const
{
    QStringList names;
    for (const DriverFigures &f : m_report.rows())
        if (f.lacksNorm())
            names << (f.name.isEmpty() ? f.driverId : f.name);
    if (names.isEmpty())
        return {};
    return QStringLiteral("%1 的定额为空：其油箱中有的属于未设油耗定额的车辆，无法与定额比较。")
        .arg(names.join(QStringLiteral("、")));
}

void DriverReportPage::fillTable()
{
    const std::vector<DriverFigures> &rows = m_report.rows();
    // Sort keys come from sortValue on the same rows. Only a count above the norm that is greater
    // than zero is coloured red, and a default QColor leaves the other cells as they are.
    m_table->fill(
        m_report, [&rows](int column, int row) { return sortValue(rows[std::size_t(row)], column); },
        [&rows](int column, int row) {
            return column == DriverCol::AboveNorm && rows[std::size_t(row)].tanksAboveNorm > 0 ? QColor(Qt::red)
                                                                                               : QColor();
        });
}

void DriverReportPage::fillChart()
{
    m_chart->clearBars();
    for (const DriverFigures &f : m_report.rows())
        if (const auto average = f.average())
            m_chart->addBars(f.name.isEmpty() ? f.driverId : f.name, *average, f.weightedNorm());
    m_chart->finish();
}

QStringList DriverReportPage::chartCategories() const
{
    return m_chart->categories();
}

QList<double> DriverReportPage::chartAverages() const
{
    return m_chart->averages();
}

QList<double> DriverReportPage::chartNorms() const
{
    return m_chart->norms();
}

ReportHeading DriverReportPage::reportHeading() const
{
    std::optional<double> norm;
    // A norm goes into the heading only when a single vehicle was chosen and the log holds a norm
    // for it.
    if (!m_plate.isEmpty())
        if (const auto vehicleNorm = m_log.norm(m_plate))
            norm = vehicleNorm->litresPer100Km;
    // The heading uses the period stored at the last showReport, not the dates now in the pickers.
    ReportHeading heading = driverReportHeading(m_plate, {m_from, m_to}, m_log.settings().normTolerancePercent, norm);
    // The heading is signed with the current time and the user's name.
    heading.sign(QDateTime::currentDateTime(), m_log.userName());
    return heading;
}

void DriverReportPage::exportXls()
{
    // The right is checked here as well as on the button, before anything is written.
    m_log.requireRight(Right::ReportsAndExports);
    saveWorkbookAs(reportHeading(), m_report.forSheet());
}

void DriverReportPage::exportPdf()
{
    m_log.requireRight(Right::ReportsAndExports);
    saveReportPdfAs(reportHeading(), m_report);
}

void DriverReportPage::openHtmlReport()
{
    // The report is written as drivers.htm in the data folder.
    m_log.requireRight(Right::ReportsAndExports);
    ::openHtmlReport(reportHeading(), m_report, AppPaths::dataFolder() + QLatin1String("drivers.htm"));
}

void DriverReportPage::printRows()
{
    m_log.requireRight(Right::ReportsAndExports);
    printReport(reportHeading(), m_report);
}
