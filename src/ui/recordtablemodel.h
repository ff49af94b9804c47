// SPDX-License-Identifier: MIT
// A grid's model over stored records (vehicles, drivers, stations, users): a row per record, its
// cells formatted from the record as the view asks, its stored ID and its key under ItemRole's
// roles. Column 0 numbers the rows.
#pragma once

#include "ui/itemroles.h"
#include "ui/textgrid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QColor>
#include <QList>
#include <QPalette>
#include <QStringList>

#include <functional>

template <typename Record>
class RecordTableModel : public QAbstractTableModel {
public:
    struct Layout {
        QStringList header;
        // The text of column 1 … of a record.
        std::function<QString(const Record &, int column)> text;
        std::function<QString(const Record &)> key;
        // A listing without records still shows one empty, numbered row.
        bool keepsOneRow = true;
        // Once listed, every row has a check box in column 0.
        bool checkable = false;
        // Of every listed cell; invalid: column 0 in the button colour, the rest the view's own.
        QColor background = {};
        // A record shown in grey text (a retired one); null: none.
        std::function<bool(const Record &)> greyed = {};
    };

    explicit RecordTableModel(Layout layout, QObject *parent = nullptr)
        : QAbstractTableModel(parent), m_layout(std::move(layout))
    {}

    // Before the first listing the grid shows the header over one empty, unnumbered row.
    void setRecords(QList<Record> records)
    {
        beginResetModel();
        m_records = std::move(records);
        m_listed = true;
        m_checks = QList<bool>(m_layout.checkable ? shownRows() : 0, false);
        endResetModel();
    }
    // Back to the state before the first listing.
    void unlist()
    {
        beginResetModel();
        m_records.clear();
        m_listed = false;
        m_checks.clear();
        endResetModel();
    }
    // A record added after the listing: into the empty row, or as a row of its own.
    void append(Record record)
    {
        if (m_records.isEmpty() && rowCount() == 1) {
            m_records.append(std::move(record));
            Q_EMIT dataChanged(index(0, 0), index(0, columnCount() - 1));
            return;
        }
        beginResetModel();
        m_records.append(std::move(record));
        if (m_layout.checkable)
            m_checks.resize(shownRows(), false);
        endResetModel();
    }

    const QList<Record> &records() const { return m_records; }
    // The record on a row of the model; null for the empty row.
    const Record *recordAt(int row) const { return row >= 0 && row < m_records.size() ? &m_records[row] : nullptr; }
    // The row showing the record with that ID, or -1.
    int rowOf(qint64 id) const
    {
        for (int r = 0; r < m_records.size(); ++r)
            if (m_records[r].id == id)
                return r;
        return -1;
    }

    // The rows whose box is ticked that show a record.
    QList<int> checkedRows() const
    {
        QList<int> rows;
        for (int r = 0; r < m_checks.size() && r < m_records.size(); ++r)
            if (m_checks[r])
                rows << r;
        return rows;
    }

    void setChecked(int row, bool checked)
    {
        if (row < 0 || row >= m_checks.size() || m_checks[row] == checked)
            return;
        m_checks[row] = checked;
        Q_EMIT dataChanged(index(row, 0), index(row, 0), {Qt::CheckStateRole});
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : shownRows(); }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_layout.header.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const int row = index.row(), column = index.column();
        const Record *record = recordAt(row);
        switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return shownCellText(text(row, column));
        case ItemRole::FullText:
            return text(row, column);
        case ItemRole::Id:
            return record ? QVariant(qint64(record->id)) : QVariant();
        case ItemRole::Key:
            return record ? QVariant(m_layout.key(*record)) : QVariant();
        case Qt::CheckStateRole:
            if (column != 0 || row >= m_checks.size())
                return {};
            return m_checks[row] ? Qt::Checked : Qt::Unchecked;
        case Qt::BackgroundRole:
            if (m_layout.background.isValid())
                return m_layout.background;
            return column == 0 ? QVariant(QApplication::palette().color(QPalette::Button)) : QVariant();
        case Qt::ForegroundRole:
            if (record && m_layout.greyed && m_layout.greyed(*record))
                return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
            return {};
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        default:
            return {};
        }
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::CheckStateRole || !index.isValid() || index.column() != 0 || index.row() >= m_checks.size())
            return false;
        m_checks[index.row()] = value.toInt() == Qt::Checked;
        Q_EMIT dataChanged(index, index);
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (index.isValid() && index.column() == 0 && index.row() < m_checks.size())
            f |= Qt::ItemIsUserCheckable;
        return f;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return m_layout.header.value(section);
        return {};
    }

private:
    int shownRows() const
    {
        const int records = int(m_records.size());
        return m_listed && !m_layout.keepsOneRow ? records : std::max(records, 1);
    }
    QString text(int row, int column) const
    {
        if (column == 0)
            return m_listed ? QString::number(row + 1) : QString();
        const Record *record = recordAt(row);
        return record ? m_layout.text(*record, column) : QString();
    }

    Layout m_layout;
    QList<Record> m_records;
    bool m_listed = false;
    QList<bool> m_checks;
};
