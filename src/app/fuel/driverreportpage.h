// SPDX-License-Identifier: MIT
// The page "驾驶员油耗统计": for a range of days and all vehicles or one, a row of figures per
// driver, sortable, a bar chart of each driver's consumption against the norm, and the exports.
#pragma once

#include "core/log/driverreport.h"

#include <QDate>
#include <QWidget>

class AverageNormChart;
class DatePicker;
class FigureTable;
class QComboBox;
class QLabel;
class QPushButton;
class FleetLog;
struct ReportHeading;

class DriverReportPage : public QWidget {
    Q_OBJECT
public:
    explicit DriverReportPage(FleetLog &log, QWidget *parent = nullptr);

    // Entering the page: the vehicles anew, the range of the last 90 days, the report of them.
    void enterPage();
    const DriverReportTable &report() const { return m_report; }
    // What the chart shows: one category per driver with an average, and the two bar sets.
    QStringList chartCategories() const;
    QList<double> chartAverages() const;
    QList<double> chartNorms() const;
    // Why some rows show no norm; empty when every row with spans has one.
    QString normNote() const;
    // What the report, its printout and its workbook say above the rows: the vehicle and the days
    // shown, the tolerance, now and the logged-in user.
    ReportHeading reportHeading() const;

private Q_SLOTS:
    void showReport();
    void exportXls();
    void exportPdf();
    void openHtmlReport();
    void printRows();

private:
    void fillTable();
    void fillChart();

    FleetLog &m_log;
    DriverReportTable m_report;
    QString m_plate; // of the report shown; empty: every vehicle
    QDate m_from, m_to;

    DatePicker *m_fromDate;
    DatePicker *m_toDate;
    QComboBox *m_vehicleBox;
    QPushButton *m_showButton;
    QPushButton *m_exportButton;
    QPushButton *m_exportPdfButton;
    QPushButton *m_reportButton;
    QPushButton *m_printButton;
    FigureTable *m_table;
    QLabel *m_normNote;
    AverageNormChart *m_chart;
};
