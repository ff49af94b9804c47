// SPDX-License-Identifier: MIT
// The flat list of plates on the fuel page; a click on a plate picks the selected vehicle.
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
    // The trimmed plate clicked; empty when no vehicle is picked.
    void vehicleChosen(const QString &plate);

private Q_SLOTS:
    void chooseCurrentVehicle();

private:
    Database &m_database;
};
