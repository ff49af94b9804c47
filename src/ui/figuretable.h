// SPDX-License-Identifier: MIT
// A report's rows in a table the user sorts by a click on a header: the texts of a TextTable,
// ordered by the values the report gives (numbers as numbers, a blank below every number).
#pragma once

#include <QColor>
#include <QTableView>
#include <QVariant>

#include <functional>

class QSortFilterProxyModel;
class QStandardItemModel;
class TextTable;

class FigureTable : public QTableView {
    Q_OBJECT
public:
    // The value a cell sorts by; an invalid one sorts by the text.
    using SortValue = std::function<QVariant(int column, int row)>;
    // A cell's text colour; an invalid one keeps the table's.
    using Colour = std::function<QColor(int column, int row)>;

    explicit FigureTable(QWidget *parent = nullptr);

    // Shows the table in its own order until a header is clicked.
    void fill(const TextTable &table, const SortValue &sortValue, const Colour &colour = {});
    // The row of the filled table that the view's row shows, whatever the sorting; -1 for none.
    int tableRow(int viewRow) const;

private:
    QStandardItemModel *m_rows;
    QSortFilterProxyModel *m_sorted;
};
