// SPDX-License-Identifier: MIT
// The flat list of plates on the fuel page. The highlighted plate is the selected vehicle, however
// it came to be highlighted (mouse or keys); a click on it lists it again.
#pragma once

#include <QTreeWidget>

class FleetLog;

class VehicleList : public QTreeWidget {
    Q_OBJECT
public:
    explicit VehicleList(FleetLog &log, QWidget *parent = nullptr);

    // Empties the list and returns how many vehicles there are.
    int vehicleCount();
    // Empties the list and lists every plate as stored, in the order they were added.
    void reload();
    // The plates listed anew, the highlighted one kept without being chosen again.
    void follow();

Q_SIGNALS:
    // The trimmed plate highlighted or clicked; empty when no vehicle is picked.
    void vehicleChosen(const QString &plate);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private Q_SLOTS:
    void chooseCurrentVehicle();

private:
    FleetLog &m_log;
    // Whether the plate under the last press was highlighted already: only then does the click
    // itself choose it, since a newly highlighted plate was chosen when the highlight moved.
    bool m_pressedOnHighlighted = false;
};
