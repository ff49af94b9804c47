// SPDX-License-Identifier: MIT
// The management page: the vehicle register or the driver register as a grid (retired rows only on
// asking, in grey), with the buttons that register, retire, export and refresh beside it.
#pragma once

#include "core/log/records.h"

#include <QList>
#include <QWidget>

#include <functional>

template <typename Record>
class RecordTableModel;
class DriverDialog;
class FleetLog;
class QCheckBox;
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
    // The vehicle's dialog (waited for) or the driver's window, for changing it.
    void open(const Vehicle &vehicle);
    void open(const Driver &driver);

Q_SIGNALS:
    // The page wants to be the one shown.
    void showRequested();

private Q_SLOTS:
    void addDriver();
    void exportShownRegister();
    void refresh();
    // The picked rows of the register shown, asked first: retired, or deleted outright after a
    // second question when no fuel record names them.
    void retirePicked();
    // The picked retired rows in service again.
    void restorePicked();
    void listShownRegister();

private:
    // A row picked for retiring or restoring.
    struct Picked {
        qint64 id;
        QString key;
        bool retired;
    };
    // A register's grid on the page; `list` reads the register into it again, the current record
    // kept current; `picked` gives the ticked rows, or without a tick the current one.
    struct Listing {
        TextGrid *grid = nullptr;
        std::function<void()> list;
        std::function<QList<Picked>()> picked;
    };
    // Makes the register's grid over its model: a click ticks a row, a double click opens the row's
    // record, and the grid follows the register's changes while it is the one shown.
    template <typename Record>
    Listing addRegister(Register which, const char *gridName, typename RecordTableModel<Record>::Layout layout,
                        const QList<int> &columnWidths);
    // The register's grid, current and listed, on the page asked to be shown.
    void show(Register which);
    // The grid of `which`; before either register is shown, the vehicles'.
    const Listing &listing(Register which) const;
    // The record of the row double-clicked, in its dialog.

    FleetLog &m_log;
    DriverDialog *m_driverDialog = nullptr;
    Register m_shownRegister = Register::None;

    QStackedWidget *m_registers;
    QCheckBox *m_showRetired;
    Listing m_vehicles;
    Listing m_drivers;
};
