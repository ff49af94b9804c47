// The fuel page: query options, the selected vehicle, the fuel grid ng2 with its buttons, and the
// statistics and chart tabs.
#pragma once

#include "core/fuellogtable.h"

#include <QDate>
#include <optional>

#include <QWidget>

class DatePicker;
class MonthlyChart;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class Database;
class FuelLogModel;
class TextGrid;
class VehicleList;

class FuelPage : public QWidget {
    Q_OBJECT
public:
    explicit FuelPage(Database &database, QWidget *parent = nullptr);

    VehicleList *vehicleList() const { return m_vehicleList; }

    // Listings.
    void readoil(const QString &plate);
    void readoilall(const QString &plate);
    void sb1Click();
    void SpeedButton11Click();
    // Draws the twelve-month chart for the plate.
    void mysetpic(const QString &plate);
    // Lists again in the mode of the last listing (doclick).
    void reread();
    // A plate picked in the vehicle tree: it becomes the selected vehicle and is listed by range.
    void selectVehicle(const QString &plate);
    // Entering the page: an empty grid, no vehicle, the range today − 90 days … today + 1 day.
    void enterPage();

    // Report and workbook of the grid.
    void SpeedButton4Click();
    void SpeedButton5Click();

    // Records.
    void SpeedButton1Click();
    void SpeedButton2Click();
    void ng2DblClick();
    void SpeedButton3Click();

    // The selected vehicle: the trimmed text of cfe1.
    QString selectedPlate() const;

    int doclick = 0; // 0 no listing yet, 1 date range, 2 all records
    StatisticsTexts statistics = StatisticsTexts::initial();
    // The listing the grid shows.
    const FuelLogTable &listing() const;

    QGroupBox *queryOptions;
    DatePicker *td1;
    DatePicker *td2;
    QPushButton *sb1;
    QPushButton *SpeedButton11;
    QTabWidget *treeTabs;     // "车辆列表": the vehicle tree's place
    QWidget *treeHolder;
    QLabel *cfe1;
    TextGrid *ng2;
    QPushButton *SpeedButton1;
    QPushButton *SpeedButton2;
    QPushButton *SpeedButton3;
    QPushButton *SpeedButton4;
    QPushButton *SpeedButton5;
    QTabWidget *vpc2;
    MonthlyChart *chart;      // "每月加油量统计图"
    QLabel *TotalKM, *TotalOil, *TotalMoney, *TotalDays, *AvgOilMoney, *AvgKM, *AvgOil, *AvgMoney;

private:
    // Lists the selected vehicle's records: those of the days in `range`, or all.
    void list(const QString &plate, std::optional<std::pair<QDate, QDate>> range);
    void showStatistics();
    QString currentRowId() const;
    void editRecord(const QString &id);

    Database &m_database;
    FuelLogModel *m_records;
    VehicleList *m_vehicleList;
};
