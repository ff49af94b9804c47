// SPDX-License-Identifier: MIT
#include "core/base/texttable.h"

namespace {
// A shared empty string, so that cell() can return a reference for positions outside the grid.
const QString emptyCell;
}

CellGrid::CellGrid(QStringList header, int rows) : m_header(std::move(header))
{
    // Every row is sized to the header's column count.
    setRowCount(rows);
}

void CellGrid::setHeader(int column, const QString &text)
{
    // The header's size never changes here, so columnCount stays fixed.
    if (column >= 0 && column < columnCount())
        m_header[column] = text;
}

void CellGrid::setRowCount(int rows)
{
    // A negative count is treated as zero.
    m_rows.resize(std::size_t(std::max(rows, 0)));
    // Every row, kept or new, is padded or cut to the header's width.
    for (QStringList &r : m_rows)
        r.resize(columnCount());
}

const QString &CellGrid::cell(int column, int row) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return emptyCell;
    return m_rows[std::size_t(row)][column];
}

void CellGrid::setCell(int column, int row, const QString &text)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return;
    m_rows[std::size_t(row)][column] = text;
}

void CellGrid::setRow(int row, QStringList cells)
{
    if (row < 0 || row >= rowCount())
        return;
    // The cells are padded with empty texts or cut, so each row keeps the header's width.
    cells.resize(columnCount());
    m_rows[std::size_t(row)] = std::move(cells);
}

void CellGrid::appendRow(QStringList cells)
{
    cells.resize(columnCount());
    m_rows.push_back(std::move(cells));
}
