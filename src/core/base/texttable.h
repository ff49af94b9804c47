// SPDX-License-Identifier: MIT
// A table of cell texts under a header row: what the grids show and the exporters write.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Row 0 is the first row under the header.
class TextTable {
public:
    virtual ~TextTable() = default;
    virtual int columnCount() const = 0;
    virtual QString header(int column) const = 0;
    virtual int rowCount() const = 0;
    virtual QString text(int column, int row) const = 0;
};

class CellGrid : public TextTable {
public:
    CellGrid() = default;
    explicit CellGrid(QStringList header, int rows = 0);

    int columnCount() const override { return int(m_header.size()); }
    QString header(int column) const override { return m_header.value(column); }
    int rowCount() const override { return int(m_rows.size()); }
    QString text(int column, int row) const override { return cell(column, row); }

    void setHeader(int column, const QString &text);
    // New rows are empty; rows beyond the new count are dropped.
    void setRowCount(int rows);

    // Cells outside the grid read as empty and are not written.
    const QString &cell(int column, int row) const;
    void setCell(int column, int row, const QString &text);
    const QStringList &row(int row) const { return m_rows[std::size_t(row)]; }
    void setRow(int row, QStringList cells);
    void appendRow(QStringList cells);

private:
    QStringList m_header;
    std::vector<QStringList> m_rows;
};
