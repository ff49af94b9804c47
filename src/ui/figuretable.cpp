// SPDX-License-Identifier: MIT
#include "ui/figuretable.h"

#include "core/base/texttable.h"

#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

namespace {
constexpr int SortRole = Qt::UserRole + 1;
constexpr int RowRole = Qt::UserRole + 2;
} // namespace

FigureTable::FigureTable(QWidget *parent)
    : QTableView(parent), m_rows(new QStandardItemModel(this)), m_sorted(new QSortFilterProxyModel(this))
{
    m_sorted->setSourceModel(m_rows);
    m_sorted->setSortRole(SortRole);
    setModel(m_sorted);
    setSortingEnabled(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    verticalHeader()->hide();
    // Each column as wide as its caption and figures, the last taking what is left.
    horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    horizontalHeader()->setStretchLastSection(true);
    setAlternatingRowColors(true);
}

void FigureTable::fill(const TextTable &table, const SortValue &sortValue, const Colour &colour)
{
    setSortingEnabled(false);
    m_rows->clear();
    m_rows->setColumnCount(table.columnCount());
    for (int c = 0; c < table.columnCount(); ++c)
        // The unit on a line of its own keeps the columns narrow enough to show them all.
        m_rows->setHorizontalHeaderItem(c, new QStandardItem(table.header(c).replace(u'(', QLatin1String("\n("))));
    for (int row = 0; row < table.rowCount(); ++row) {
        QList<QStandardItem *> cells;
        for (int c = 0; c < table.columnCount(); ++c) {
            auto *item = new QStandardItem(table.text(c, row));
            const QVariant value = sortValue ? sortValue(c, row) : QVariant();
            item->setData(value.isValid() ? value : QVariant(table.text(c, row)), SortRole);
            item->setData(row, RowRole);
            if (colour)
                if (const QColor shown = colour(c, row); shown.isValid())
                    item->setForeground(shown);
            cells << item;
        }
        m_rows->appendRow(cells);
    }
    setSortingEnabled(true);
    sortByColumn(-1, Qt::AscendingOrder); // the table's own order until a header is clicked
}

int FigureTable::tableRow(int viewRow) const
{
    const QVariant row = m_sorted->index(viewRow, 0).data(RowRole);
    return row.isValid() ? row.toInt() : -1;
}
