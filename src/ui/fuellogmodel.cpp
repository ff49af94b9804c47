// SPDX-License-Identifier: MIT
#include "ui/fuellogmodel.h"

#include "ui/itemroles.h"
#include "ui/textgrid.h"

#include <QColor>

namespace {

// A refuelling that deserves a look has its date on orange: the texts keep their width.
constexpr int FlaggedColumn = FuelCol::Date;
// Kept apart from the alternating row colours so a flagged date stands out.
const QColor FlagColour(0xFF, 0xC0, 0x80);

} // namespace

void FuelLogModel::setLog(FuelLog log, std::optional<ConsumptionNorm> norm)
{
    // The reset brackets let attached views drop every row and column they knew and ask again.
    beginResetModel();
    m_table = FuelLogTable(std::move(log));
    m_norm = norm;
    endResetModel();
}

void FuelLogModel::clear()
{
    beginResetModel();
    m_table = FuelLogTable();
    m_norm.reset();
    endResetModel();
}

int FuelLogModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: any valid parent has no children.
    return parent.isValid() ? 0 : m_table.rowCount();
}

int FuelLogModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table.columnCount();
}

void FuelLogModel::setFlags(const std::vector<SuspiciousFill> &flags)
{
    QHash<qint64, QString> byRecord;
    for (const SuspiciousFill &flag : flags) {
        // Several flags on one record are joined into one text, separated by newlines.
        QString &text = byRecord[flag.recordId];
        text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + flag.text();
    }
    // An unchanged set sends no signal, so views do not repaint for nothing.
    if (byRecord == m_flags)
        return;
    m_flags = std::move(byRecord);
    // Only the date column's background and tooltip depend on flags, so only that column is
    // signalled, top row to bottom. An empty table signals nothing.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, FlaggedColumn), index(rowCount() - 1, FlaggedColumn),
                           {Qt::BackgroundRole, Qt::ToolTipRole});
}

const QString *FuelLogModel::flagAt(const QModelIndex &index) const
{
    if (index.column() != FlaggedColumn)
        return nullptr;
    // A row without a record has no flag, for example the summary row.
    const FuelRecord *record = m_table.recordAt(index.row());
    if (!record)
        return nullptr;
    const auto found = m_flags.constFind(record->id);
    return found == m_flags.cend() ? nullptr : &*found;
}

QVariant FuelLogModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    switch (role) {
    case Qt::ToolTipRole:
        // A flagged date shows its reasons as the tooltip. Any other cell repeats its shown text.
        if (const QString *flag = flagAt(index))
            return *flag;
        return shownCellText(m_table.text(index.column(), row));
    case Qt::DisplayRole:
        return shownCellText(m_table.text(index.column(), row));
    case ItemRole::FullText:
        // The whole text, without the cut that DisplayRole applies.
        return m_table.text(index.column(), row);
    case ItemRole::Id:
        // Rows without a record answer with an invalid value.
        if (const FuelRecord *record = m_table.recordAt(row))
            return qint64(record->id);
        return {};
    case Qt::BackgroundRole:
        if (flagAt(index))
            return FlagColour;
        // Unflagged rows alternate between two tints by row number, counting from 0.
        return row % 2 == 0 ? QColor(0xEE, 0xFF, 0xEE) : QColor(0xFC, 0xFA, 0xE9);
    case Qt::ForegroundRole:
        // The summary row's total amount stands out in red.
        if (index.column() == FuelCol::Amount && m_table.isSummaryRow(row))
            return QColor(Qt::red);
        // A tank above the vehicle's norm.
        if (index.column() == FuelCol::Estimate && m_norm && m_table.recordAt(row)
            && isAboveNorm(m_table.log().rows[std::size_t(row)], *m_norm))
            return QColor(Qt::red);
        return {};
    case Qt::TextAlignmentRole:
        // Every cell is left-aligned.
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    default:
        return {};
    }
}

QVariant FuelLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal display captions come from FuelLogTable. Rows have no header text.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return FuelLogTable::caption(section);
    return {};
}
