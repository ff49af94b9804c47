#include "textgrid.h"

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QPalette>

void TextGridModel::setGrid(CellGrid grid)
{
    beginResetModel();
    m_grid = std::move(grid);
    m_checks.clear();
    endResetModel();
}

void TextGridModel::refresh()
{
    beginResetModel();
    endResetModel();
}

void TextGridModel::setCell(int column, int row, const QString &text)
{
    if (row < 0 || row >= m_grid.rowCount() || column < 0 || column >= m_grid.columnCount())
        return;
    m_grid.setCell(column, row, text);
    if (row == 0) {
        Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
    } else {
        const QModelIndex i = index(row - 1, column);
        Q_EMIT dataChanged(i, i);
    }
}

void TextGridModel::setCheckBox(int column, int row, bool checked)
{
    m_checks.insert(key(column, row), checked);
    if (row > 0) {
        const QModelIndex i = index(row - 1, column);
        Q_EMIT dataChanged(i, i);
    }
}

void TextGridModel::removeCheckBox(int column, int row)
{
    m_checks.remove(key(column, row));
}

bool TextGridModel::hasCheckBox(int column, int row) const
{
    return m_checks.contains(key(column, row));
}

bool TextGridModel::isChecked(int column, int row) const
{
    return m_checks.value(key(column, row), false);
}

void TextGridModel::clearCheckBoxes()
{
    m_checks.clear();
    refresh();
}

int TextGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : std::max(m_grid.rowCount() - 1, 0);
}

int TextGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_grid.columnCount();
}

QVariant TextGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int column = index.column();
    const int row = index.row() + 1;

    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return m_grid.cell(column, row);
    case Qt::CheckStateRole: {
        const auto it = m_checks.constFind(key(column, row));
        if (it == m_checks.cend())
            return {};
        return *it ? Qt::Checked : Qt::Unchecked;
    }
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
    case Qt::FontRole:
    case Qt::TextAlignmentRole: {
        CellStyle style;
        if (column == 0)
            style.background = QApplication::palette().color(QPalette::Button);
        if (m_draw)
            m_draw(column, row, style);
        if (role == Qt::BackgroundRole)
            return style.background.isValid() ? QVariant(style.background) : QVariant();
        if (role == Qt::ForegroundRole)
            return style.foreground.isValid() ? QVariant(style.foreground) : QVariant();
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(style.alignment);
        if (!style.bold)
            return {};
        QFont f;
        f.setBold(true);
        return f;
    }
    default:
        return {};
    }
}

bool TextGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid())
        return false;
    const int column = index.column();
    const int row = index.row() + 1;
    if (!hasCheckBox(column, row))
        return false;
    const bool checked = value.toInt() == Qt::Checked;
    m_checks.insert(key(column, row), checked);
    Q_EMIT dataChanged(index, index);
    Q_EMIT checkToggled(column, row, checked);
    return true;
}

Qt::ItemFlags TextGridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.isValid() && hasCheckBox(index.column(), index.row() + 1))
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant TextGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_grid.cell(section, 0);
    return {};
}

TextGrid::TextGrid(QWidget *parent) : QTableView(parent), m_model(new TextGridModel(this))
{
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(22);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);

    connect(this, &QTableView::clicked, this,
            [this](const QModelIndex &i) { Q_EMIT cellClicked(i.column(), i.row() + 1); });
    connect(this, &QTableView::doubleClicked, this,
            [this](const QModelIndex &i) { Q_EMIT cellDoubleClicked(i.column(), i.row() + 1); });
}

void TextGrid::setColumnWidths(const QList<int> &widths)
{
    for (int c = 0; c < widths.size(); ++c)
        setColumnWidth(c, widths[c]);
}

int TextGrid::selectedRow() const
{
    const QModelIndex i = currentIndex();
    if (!i.isValid() || !selectionModel()->isRowSelected(i.row(), {}))
        return 0;
    return i.row() + 1;
}

void TextGrid::selectGridRow(int row)
{
    if (row < 1 || row >= rowCount())
        return;
    selectRow(row - 1);
}
