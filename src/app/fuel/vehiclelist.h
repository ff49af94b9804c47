// tv1: the flat list of plates on the fuel page; a click picks the selected vehicle.
#pragma once

#include <QTreeWidget>

class Database;

class VehicleList : public QTreeWidget {
    Q_OBJECT
public:
    explicit VehicleList(Database &database, QWidget *parent = nullptr);

    // Empties the tree and returns how many vehicles there are.
    int vehicleCount();
    // Empties the tree and lists every plate as stored, in the order they were added.
    void reload();
    void tv1Click();

Q_SIGNALS:
    // The trimmed plate of the clicked node; empty when no vehicle is picked.
    void vehicleChosen(const QString &plate);

private:
    Database &m_database;
};
