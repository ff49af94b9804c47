// SPDX-License-Identifier: MIT
// The fuel grid's model: the computed log, formatted a cell at a time as the view asks, so a long
// listing holds numbers rather than a dozen strings a row.
#pragma once

#include "core/fuellogtable.h"

#include <QAbstractTableModel>

class FuelLogModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FuelLogModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    const FuelLogTable &table() const { return m_table; }
    // A listing's log; clear() goes back to the header and one empty row.
    void setLog(FuelLog log);
    void clear();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    FuelLogTable m_table;
};
