// SPDX-License-Identifier: MIT
// The vehicle dialog: registers a vehicle or changes one, with its photo.
#pragma once

#include "app/fleet/registerdialog.h"

#include <QDialog>

class QComboBox;

class VehicleDialog : public RegisterDialog<QDialog, Vehicle> {
    Q_OBJECT
public:
    // Shows `vehicle` for adding or for changing; an unreadable purchase date shows as today.
    explicit VehicleDialog(FleetLog &log, const Vehicle &vehicle = {}, Mode mode = Mode::Add,
                           QWidget *parent = nullptr);

    // The vehicle as typed, trimmed; its ID is that of the vehicle shown (0 for a new one).
    Vehicle vehicle() const { return typed(); }

private:
    Field energyField();
    Field usualFuelField();
    void offerFuelsOfEnergy();
    // An amount that may be left empty (no norm, a tank not known, no service by distance); what is
    // typed must be above zero.
    static Field amountField(const QString &label, const char *objectName, StoredDecimal Vehicle::*member,
                             const char *column, const QString &name, const QString &emptyMeans);

    QComboBox *m_energyBox = nullptr;
    QComboBox *m_usualFuelBox = nullptr;
};
