// SPDX-License-Identifier: MIT
// A grid of cell texts: row 0 is the header, data rows follow. The consumption passes and the
// statistics work on it; the grid widgets show it.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Rows of cell texts as the exporters see them: row 0 is the header.
class TextTable {
public:
    virtual ~TextTable() = default;
    virtual int rowCount() const = 0; // the header row included
    virtual int columnCount() const = 0;
    virtual QString text(int column, int row) const = 0;
};

class CellGrid : public TextTable {
public:
    CellGrid() = default;
    CellGrid(int columns, int rows) { resize(columns, rows); }

    int columnCount() const override { return m_columns; }
    int rowCount() const override { return int(m_rows.size()); } // the header row included
    QString text(int column, int row) const override { return cell(column, row); }

    // New cells are empty; cells beyond the new size are dropped.
    void resize(int columns, int rows);
    void setRowCount(int rows) { resize(m_columns, rows); }

    // Cells outside the grid read as empty and are not written.
    const QString &cell(int column, int row) const;
    void setCell(int column, int row, const QString &text);

    const QStringList &row(int row) const { return m_rows[std::size_t(row)]; }
    void setRow(int row, QStringList cells);
    void appendRow(QStringList cells);

private:
    int m_columns = 0;
    std::vector<QStringList> m_rows;
};
