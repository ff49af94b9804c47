// SPDX-License-Identifier: MIT
#include "core/base/texttable.h"

namespace {
const QString emptyCell;
}

void CellGrid::resize(int columns, int rows)
{
    m_columns = std::max(columns, 0);
    m_rows.resize(std::size_t(std::max(rows, 0)));
    for (QStringList &r : m_rows)
        r.resize(m_columns);
}

const QString &CellGrid::cell(int column, int row) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_columns)
        return emptyCell;
    return m_rows[std::size_t(row)][column];
}

void CellGrid::setCell(int column, int row, const QString &text)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_columns)
        return;
    m_rows[std::size_t(row)][column] = text;
}

void CellGrid::setRow(int row, QStringList cells)
{
    if (row < 0 || row >= rowCount())
        return;
    cells.resize(m_columns);
    m_rows[std::size_t(row)] = std::move(cells);
}

void CellGrid::appendRow(QStringList cells)
{
    cells.resize(m_columns);
    m_rows.push_back(std::move(cells));
}
