// SPDX-License-Identifier: MIT
// The dialog "新增常用油站": adds and removes the petrol station names the fuel record dialog offers.
#pragma once

#include "core/log/records.h"

#include <QDialog>

template <typename Record>
class RecordTableModel;
class QLineEdit;
class QPushButton;
class FleetLog;
class TextGrid;

class PetrolStationsDialog : public QDialog {
    Q_OBJECT
public:
    explicit PetrolStationsDialog(FleetLog &log, QWidget *parent = nullptr);

    void loadStations();

private Q_SLOTS:
    void addStation();
    void removeSelectedStation();

private:
    FleetLog &m_log;
    RecordTableModel<PetrolStation> *m_stations;
    TextGrid *m_stationGrid;
    QPushButton *m_removeButton;
    QLineEdit *m_nameEdit;
    QPushButton *m_addButton;
};
