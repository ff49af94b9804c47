// SPDX-License-Identifier: MIT
// The driver dialog: registers a driver or changes one, with the photo. One window for the whole
// run, shown without blocking.
#pragma once

#include "app/fleet/registerdialog.h"

#include <QWidget>

class DriverDialog : public RegisterDialog<QWidget, Driver> {
    Q_OBJECT
public:
    // The sex box and the pickers keep what they show where a driver's value is not one they can
    // show; "新增人员" leaves them and the introduction for the next driver typed.
    explicit DriverDialog(FleetLog &log, QWidget *parent = nullptr);

    // The driver as typed, trimmed; its ID is that of the driver shown (0 for a new one).
    Driver driver() const { return typed(); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_placed = false;
};
