// SPDX-License-Identifier: MIT
// The fuel page: the query options and the vehicle list on the left; on the right the selected
// vehicle, its fuel records with the buttons that change and export them, and the statistics and
// the monthly chart of the listing.
#pragma once

#include "core/log/fuellogtable.h"

#include <QDate>
#include <QWidget>

#include <array>
#include <optional>

class ConsumptionTrendChart;
class DatePicker;
class MonthlyChart;
class QLabel;
class QPushButton;
class QTabWidget;
class FleetLog;
class FlagScan;
class FuelLogModel;
class TextGrid;
class VehicleList;
struct ReportHeading;

class FuelPage : public QWidget {
    Q_OBJECT
public:
    // How the grid was last listed, so that a change to the records lists it the same way again.
    enum class ListingMode { None, DateRange, All };
    Q_ENUM(ListingMode)

    explicit FuelPage(FleetLog &log, QWidget *parent = nullptr);

    VehicleList *vehicleList() const { return m_vehicleList; }

    // A plate picked in the vehicle list: it becomes the selected vehicle and is listed by range.
    void selectVehicle(const QString &plate);
    // The vehicle listed over the days from … to, as if picked with that range typed.
    void showVehicle(const QString &plate, QDate from, QDate to);
    // Entering the page: an empty grid, no vehicle, the range today − 90 days … today + 1 day.
    void enterPage();
    // Draws the twelve-month chart for the plate; an empty plate leaves the chart empty.
    void showMonthlyChart(const QString &plate);

    // The vehicle the page works on, trimmed; the banner shows it.
    QString selectedPlate() const { return m_plate; }
    // Makes the plate the selected vehicle without listing it.
    void setSelectedPlate(const QString &plate);
    ListingMode listingMode() const { return m_listingMode; }
    // The listing the grid shows.
    // Whether the marks of the listing's refuellings that deserve a look are still being worked out.
    bool markingFlags() const;
    const FuelLogTable &listing() const;
    // What its report, printout and workbook say above it: the listed vehicle and days, the
    // statistics, the norm, now and the logged-in user.
    ReportHeading reportHeading() const;

private Q_SLOTS:
    void queryDateRange();
    void queryAllRecords();
    void addRecord();
    void editSelectedRecord();
    void deleteSelectedRecord();
    void openReport();
    void printListing();
    void exportXls();
    void exportPdf();
    void exportCsv();
    void importRecords();

private:
    void listDateRange(const QString &plate);
    void listAll(const QString &plate);
    // Lists the plate's records: those of the days in `range`, or all.
    void list(const QString &plate, std::optional<std::pair<QDate, QDate>> range);
    void relist();
    // A change told by the log: the listed vehicle's records are listed again.
    void followRecords(const QString &plate);
    void showTrendIfInSight();
    void showStatistics(const StatisticsTexts &texts);
    // The eight statistics' labels in the order of statisticsLines().
    std::array<QLabel *, 8> statisticsLabels() const;
    void editRecord(qint64 id);

    FleetLog &m_log;
    QString m_plate;
    ListingMode m_listingMode = ListingMode::None;
    std::optional<std::pair<QDate, QDate>> m_listedDays; // of the listing shown; none: all of them
    FuelLogModel *m_records;
    FlagScan *m_flagScan;
    VehicleList *m_vehicleList;

    DatePicker *m_fromDate;
    DatePicker *m_toDate;
    QPushButton *m_queryButton;
    QPushButton *m_listAllButton;
    QLabel *m_plateLabel;
    TextGrid *m_recordGrid;
    QPushButton *m_addButton;
    QPushButton *m_editButton;
    QPushButton *m_deleteButton;
    QPushButton *m_reportButton;
    QPushButton *m_printButton;
    QPushButton *m_exportButton;
    QPushButton *m_exportPdfButton;
    QPushButton *m_exportCsvButton;
    QPushButton *m_importButton;
    QTabWidget *m_statisticsTabs;
    MonthlyChart *m_monthlyChart;
    ConsumptionTrendChart *m_trendChart;
    std::optional<ConsumptionNorm> m_norm; // of the listed vehicle
    bool m_trendStale = false;             // the listing's trend is not drawn yet
    QLabel *m_totalDistanceLabel;
    QLabel *m_totalLitresLabel;
    QLabel *m_totalAmountLabel;
    QLabel *m_totalDaysLabel;
    QLabel *m_pricePerLitreLabel;
    QLabel *m_distancePerDayLabel;
    QLabel *m_litresPer100KmLabel;
    QLabel *m_amountPerKmLabel;
    QLabel *m_aboveNormCaption;
    QLabel *m_aboveNormLabel; // shown only for a vehicle with a norm
};
