// The management page: the vehicle grid ncg1 and the driver grid pcg on the page set pc3, and the
// buttons beside them.
#pragma once

#include <QWidget>

class QPushButton;
class QStackedWidget;
class DriverDialog;
class VehicleDialog;
class Database;
class TextGrid;
struct CellStyle;

class FleetPage : public QWidget {
    Q_OBJECT
public:
    explicit FleetPage(Database &database, QWidget *parent = nullptr);

    void showVehicles();
    void ncg1ClickCell(int row);
    void ncg1DblClickCell();
    void registerVehicle();
    void SpeedButton8Click();
    void showDrivers();
    void pcgGetAlignment(int column, int row, CellStyle &style) const;
    void pcgClickCell(int row);
    void pcgDblClickCell();
    void SpeedButton9Click();
    void SpeedButton10Click();
    // The vehicle grid to a workbook.
    void SpeedButton6Click();

    // The driver dialog lives for the whole run, made when first needed.
    DriverDialog &driverDialog();

    int whatdo = 0; // the grid shown: 2 vehicles, 1 drivers, 0 none yet

    QStackedWidget *pc3;
    TextGrid *ncg1;
    TextGrid *pcg;
    QPushButton *SpeedButton7;  // 删除选定行数据
    QPushButton *SpeedButton6;  // 将数据导出为EXCEL
    QPushButton *SpeedButton8;  // 车辆登记
    QPushButton *SpeedButton9;  // 驾驶人员管理
    QPushButton *SpeedButton10; // 刷新数据

Q_SIGNALS:
    // The page wants to be the one shown.
    void showRequested();

private:
    void markRow(TextGrid *grid, int row);

    Database &m_database;
    DriverDialog *m_driverDialog = nullptr;
};
