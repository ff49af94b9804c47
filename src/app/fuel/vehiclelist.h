// SPDX-License-Identifier: MIT
// The flat list of plates on the fuel page. The highlighted plate is the selected vehicle, however
// it came to be highlighted (mouse or keys); a click on it lists it again.
#pragma once

#include <QTreeWidget>

class Database;

class VehicleList : public QTreeWidget {
    Q_OBJECT
public:
    explicit VehicleList(Database &database, QWidget *parent = nullptr);

    // Empties the list and returns how many vehicles there are.
    int vehicleCount();
    // Empties the list and lists every plate as stored, in the order they were added.
    void reload();

Q_SIGNALS:
    // The trimmed plate highlighted or clicked; empty when no vehicle is picked.
    void vehicleChosen(const QString &plate);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private Q_SLOTS:
    void chooseCurrentVehicle();

private:
    Database &m_database;
    // Whether the plate under the last press was highlighted already: only then does the click
    // itself choose it, since a newly highlighted plate was chosen when the highlight moved.
    bool m_pressedOnHighlighted = false;
};
