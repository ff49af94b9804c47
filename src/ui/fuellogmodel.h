// SPDX-License-Identifier: MIT
// The fuel grid's model: the computed log, formatted a cell at a time as the view asks, so a long
// listing holds numbers rather than a dozen strings a row.
#pragma once

#include "core/log/fuellogtable.h"
#include "core/log/suspiciousfills.h"

#include <QAbstractTableModel>
#include <QHash>

#include <optional>

class FuelLogModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FuelLogModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    const FuelLogTable &table() const { return m_table; }
    // A listing's log; clear() goes back to the header and one empty row. With a norm, the
    // estimates of tanks above it show in red.
    void setLog(FuelLog log, std::optional<ConsumptionNorm> norm = std::nullopt);
    const std::optional<ConsumptionNorm> &norm() const { return m_norm; }
    void clear();
    // The refuellings that deserve a look, by record: their date cell is tinted and has the reasons
    // as its hint. They stay with their records until the next flags come.
    void setFlags(const std::vector<SuspiciousFill> &flags);
    QString flagText(qint64 recordId) const { return m_flags.value(recordId); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    // The reasons of the refuelling whose date cell this is; none elsewhere.
    const QString *flagAt(const QModelIndex &index) const;

    FuelLogTable m_table;
    std::optional<ConsumptionNorm> m_norm;
    QHash<qint64, QString> m_flags;
};
