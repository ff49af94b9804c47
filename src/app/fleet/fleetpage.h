// SPDX-License-Identifier: MIT
// The management page: the vehicle register or the driver register as a grid, with the buttons
// that register, export and refresh beside it.
#pragma once

#include "core/log/records.h"

#include <QWidget>

template <typename Record>
class RecordTableModel;
class DriverDialog;
class FleetLog;
class QStackedWidget;
class TextGrid;

class FleetPage : public QWidget {
    Q_OBJECT
public:
    explicit FleetPage(FleetLog &log, QWidget *parent = nullptr);

    // Which register the page lists; a refresh reads that one again.
    enum class Register { None, Vehicles, Drivers };
    Q_ENUM(Register)
    Register shownRegister() const { return m_shownRegister; }

    void showVehicles();
    void showDrivers();
    // Opens the vehicle dialog for a new vehicle and waits for it to close.
    void registerVehicle();

    // The driver dialog lives for the whole run, made when first needed.
    DriverDialog &driverDialog();

Q_SIGNALS:
    // The page wants to be the one shown.
    void showRequested();

private Q_SLOTS:
    void editSelectedVehicle();
    void editSelectedDriver();
    void addDriver();
    void exportShownRegister();
    void refresh();

private:
    // The registers into their grids, without showing the page.
    void listVehicles();
    void listDrivers();

    FleetLog &m_log;
    DriverDialog *m_driverDialog = nullptr;
    Register m_shownRegister = Register::None;

    QStackedWidget *m_registers;
    RecordTableModel<Vehicle> *m_vehicles;
    RecordTableModel<Driver> *m_drivers;
    TextGrid *m_vehicleGrid;
    TextGrid *m_driverGrid;
};
