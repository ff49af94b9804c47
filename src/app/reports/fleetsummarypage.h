// SPDX-License-Identifier: MIT
// The page "车队油耗汇总": for a period and all vehicle types or one, a row of figures per vehicle
// beside the period before, sortable, the vehicles above their norm in red, a bar chart of average
// against norm, and the exports. A double click opens the vehicle's fuel log over the period.
#pragma once

#include "core/log/fleetsummary.h"

#include <QWidget>

class AverageNormChart;
class DatePicker;
class FigureTable;
class FleetLog;
class QComboBox;
class QPushButton;
class QTabWidget;
struct ReportHeading;

class FleetSummaryPage : public QWidget {
    Q_OBJECT
public:
    explicit FleetSummaryPage(FleetLog &log, QWidget *parent = nullptr);

    // Entering the page: the vehicle types anew, last month, the summary of it.
    void enterPage();
    const FleetSummaryTable &summary() const { return m_summary; }
    const SuspiciousFillsTable &flags() const { return m_flags; }
    const AverageNormChart &chart() const { return *m_chart; }
    // At most this many vehicles get bars: those of the highest averages.
    static constexpr int ChartedVehicles = 20;

Q_SIGNALS:
    void vehicleOpened(const QString &plate, QDate from, QDate to);

private Q_SLOTS:
    void showSummary();
    void choosePeriod();
    void exportXls();
    void exportPdf();
    void openHtmlReport();
    void printSummary();
    void markReviewed();

private:
    void fillChart();
    ReportHeading reportHeading() const;

    FleetLog &m_log;
    FleetSummaryTable m_summary;
    SuspiciousFillsTable m_flags;

    QComboBox *m_periodBox;
    DatePicker *m_fromDate;
    DatePicker *m_toDate;
    QComboBox *m_typeBox;
    QPushButton *m_showButton;
    QPushButton *m_exportButton;
    QPushButton *m_exportPdfButton;
    QPushButton *m_reportButton;
    QPushButton *m_printButton;
    QTabWidget *m_tabs;
    FigureTable *m_table;
    AverageNormChart *m_chart;
    FigureTable *m_flagTable;
    QPushButton *m_reviewButton;
};
