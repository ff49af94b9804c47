// SPDX-License-Identifier: MIT
#include "ui/textgrid.h"

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QPalette>
#include <QScrollBar>

void TextGridModel::setGrid(CellGrid grid)
{
    // The check boxes are dropped with the old texts, since their keys name cells of the old grid.
    beginResetModel();
    m_grid = std::move(grid);
    m_checks.clear();
    endResetModel();
}

void TextGridModel::refresh()
{
    // An empty reset: the views read every count and cell again, which is what picks up texts
    // changed in place through grid().
    beginResetModel();
    endResetModel();
}

void TextGridModel::setCell(int column, int row, const QString &text)
{
    // A cell outside the grid is ignored; otherwise only that one cell is reported changed.
    if (row < 0 || row >= m_grid.rowCount() || column < 0 || column >= m_grid.columnCount())
        return;
    m_grid.setCell(column, row, text);
    const QModelIndex i = index(row, column);
    Q_EMIT dataChanged(i, i);
}

void TextGridModel::setCheckBox(int column, int row, bool checked)
{
    // Inserting the key both makes the box and sets its state; a box, once made, stays until
    // setGrid clears them all.
    m_checks.insert(key(column, row), checked);
    const QModelIndex i = index(row, column);
    Q_EMIT dataChanged(i, i);
}

bool TextGridModel::hasCheckBox(int column, int row) const
{
    return m_checks.contains(key(column, row));
}

bool TextGridModel::isChecked(int column, int row) const
{
    // A cell without a box reads as unchecked.
    return m_checks.value(key(column, row), false);
}

int TextGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_grid.rowCount();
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
    const int row = index.row();

    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // Display and tooltip both get the cut text; only FullText hands out the whole cell.
        return shownCellText(m_grid.cell(column, row));
    case ItemRole::FullText:
        return m_grid.cell(column, row);
    case Qt::CheckStateRole: {
        // A cell without a key answers an invalid value, so the view draws no box there rather
        // than an empty one.
        const auto it = m_checks.constFind(key(column, row));
        if (it == m_checks.cend())
            return {};
        return *it ? Qt::Checked : Qt::Unchecked;
    }
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
    case Qt::FontRole:
    case Qt::TextAlignmentRole: {
        // The style starts from the defaults, column 0 gets the button colour, and the draw
        // callback may then change any of it, column 0's colour included; it runs anew for each of
        // these four roles the view asks of a cell.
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
        // A font is returned only for bold, so other cells keep the view's own font.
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
    const int row = index.row();
    // The view can only tick boxes that setCheckBox made; it cannot create one.
    if (!hasCheckBox(column, row))
        return false;
    const bool checked = value.toInt() == Qt::Checked;
    m_checks.insert(key(column, row), checked);
    Q_EMIT dataChanged(index, index);
    // checkToggled follows dataChanged, so a slot reading isChecked already sees the new state.
    Q_EMIT checkToggled(column, row, checked);
    return true;
}

Qt::ItemFlags TextGridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only cells with a box are checkable, so only they react to clicks on a box.
    if (index.isValid() && hasCheckBox(index.column(), index.row()))
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant TextGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_grid.header(section);
    return {};
}

TextGrid::TextGrid(QWidget *parent)
    : QTableView(parent), m_model(new TextGridModel(this)), m_shown(m_model), m_fixed(new QTableView(this))
{
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height, and the fixed column copies it below so its rows line up with
    // these.
    verticalHeader()->setDefaultSectionSize(22);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);

    // Both views report clicks with the row plus one, since row 0 of the grid's counting is the
    // header: a click on the first data row gives row 1.
    for (QTableView *view : {static_cast<QTableView *>(this), m_fixed}) {
        connect(view, &QTableView::clicked, this,
                [this](const QModelIndex &i) { Q_EMIT cellClicked(i.column(), i.row() + 1); });
        connect(view, &QTableView::doubleClicked, this,
                [this](const QModelIndex &i) { Q_EMIT cellDoubleClicked(i.column(), i.row() + 1); });
    }

    // The fixed first column: a second view of the same model and selection laid over column 0.
    m_fixed->setModel(m_model);
    // Sharing one selection model makes a row selected in either view show as selected in both.
    m_fixed->setSelectionModel(selectionModel());
    m_fixed->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_fixed->setSelectionMode(QAbstractItemView::SingleSelection);
    m_fixed->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without focus the fixed column never takes the keyboard from the main view.
    m_fixed->setFocusPolicy(Qt::NoFocus);
    m_fixed->setWordWrap(false);
    m_fixed->verticalHeader()->hide();
    m_fixed->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_fixed->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    // The fixed header cannot be dragged; its width follows the main view's column 0 through
    // sectionResized below.
    m_fixed->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_fixed->horizontalHeader()->setHighlightSections(false);
    // With its own scroll bars off, the fixed column's vertical position comes only from the two
    // connections at the end.
    m_fixed->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fixed->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fixed->setVerticalScrollMode(verticalScrollMode());
    m_fixed->setFrameShape(QFrame::NoFrame);
    m_fixed->setStyleSheet(QStringLiteral("QTableView { border: none; border-right: 1px solid #9aa9b2; }"));
    // The main viewport is put beneath the fixed view, so the fixed view paints over column 0 and
    // stays put while the rest scrolls sideways.
    viewport()->stackUnder(m_fixed);
    connectShownModel();
    // Only a resize of column 0 concerns the fixed view.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (section == 0) {
            m_fixed->setColumnWidth(0, size);
            placeFixedColumn();
        }
    });
    // The scroll bars follow each other both ways; QAbstractSlider emits valueChanged only when
    // the value changes, so the pair does not loop.
    connect(m_fixed->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_fixed->verticalScrollBar(),
            &QAbstractSlider::setValue);
}

void TextGrid::connectShownModel()
{
    // A reset may change the number of columns, so after each one every column but 0 is hidden
    // again in the fixed view.
    connect(m_shown, &QAbstractItemModel::modelReset, this, [this] {
        for (int c = 1; c < m_shown->columnCount(); ++c)
            m_fixed->setColumnHidden(c, true);
        placeFixedColumn();
    });
}

void TextGrid::showModel(QAbstractItemModel *model)
{
    // The old model's reset no longer reaches this grid.
    disconnect(m_shown, &QAbstractItemModel::modelReset, this, nullptr);
    m_shown = model;
    // setModel gives the view a new selection model and leaves the old one; it is deleted only
    // after the fixed view has moved to the new one, so neither view points at it.
    QItemSelectionModel *old = selectionModel();
    setModel(model);
    m_fixed->setModel(model);
    m_fixed->setSelectionModel(selectionModel());
    delete old;
    connectShownModel();
    // The new model is not reset now, so the columns are hidden here the first time.
    for (int c = 1; c < m_shown->columnCount(); ++c)
        m_fixed->setColumnHidden(c, true);
    placeFixedColumn();
}

QString ModelTexts::header(int column) const
{
    return m_model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

QString ModelTexts::text(int column, int row) const
{
    // Outside the model the text is empty; FullText gives the uncut cell, so exports carry every
    // character.
    if (row < 0 || column < 0 || column >= m_model.columnCount() || row >= m_model.rowCount())
        return {};
    return m_model.data(m_model.index(row, column), ItemRole::FullText).toString();
}

QStringList ModelTexts::row(int row) const
{
    QStringList cells;
    for (int c = 0; c < columnCount(); ++c)
        cells << text(c, row);
    return cells;
}

QString TextGrid::cell(int column, int row) const
{
    // Row 0 is the header and grid row n reads model row n - 1: cell(2, 1) gives column 2 of the
    // model's first row.
    return row == 0 ? texts().header(column) : texts().text(column, row - 1);
}

bool TextGrid::hasCheckBox(int column, int row) const
{
    // Grid rows run from 1 to the model's row count; the header and anything beyond have no box.
    if (row < 1 || row > m_shown->rowCount())
        return false;
    return m_shown->flags(m_shown->index(row - 1, column)).testFlag(Qt::ItemIsUserCheckable);
}

bool TextGrid::isChecked(int column, int row) const
{
    if (row < 1 || row > m_shown->rowCount())
        return false;
    return m_shown->index(row - 1, column).data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

QString shownCellText(const QString &text)
{
    // Example: a 501-character text becomes its first 500 characters plus an ellipsis.
    if (text.size() <= ShownCellLength)
        return text;
    qsizetype cut = ShownCellLength;
    // If the 500th character is the first half of a surrogate pair, the cut falls at 499, so the
    // pair stays whole.
    if (text[cut - 1].isHighSurrogate())
        --cut; // never half a character
    return text.left(cut) + u'…';
}

void TextGrid::placeFixedColumn()
{
    // A model without columns hides the fixed view altogether.
    const bool show = m_shown->columnCount() > 0;
    m_fixed->setVisible(show);
    if (!show)
        return;
    m_fixed->setColumnWidth(0, columnWidth(0));
    m_fixed->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    // Its height covers header and viewport, so its header sits level with the main one and its
    // rows with the main rows.
    m_fixed->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), columnWidth(0),
                         viewport()->height() + horizontalHeader()->height());
}

void TextGrid::resizeEvent(QResizeEvent *event)
{
    // The base class runs first, and the fixed column is then placed from the sizes it leaves.
    QTableView::resizeEvent(event);
    placeFixedColumn();
}

QModelIndex TextGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // Example: moving left to a column whose left edge is at x = 30 while the fixed column is 80
    // wide lowers the scroll bar by 50, so that column starts right at the fixed column's edge.
    const QModelIndex current = QTableView::moveCursor(cursorAction, modifiers);
    // Keep the cell the cursor moved to out from under the fixed column.
    if (cursorAction == MoveLeft && current.column() > 0
        && visualRect(current).topLeft().x() < m_fixed->columnWidth(0)) {
        const int newValue =
            horizontalScrollBar()->value() + visualRect(current).topLeft().x() - m_fixed->columnWidth(0);
        horizontalScrollBar()->setValue(newValue);
    }
    return current;
}

void TextGrid::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    // The fixed column is always in view: bring its row into view, not the sideways position.
    const int sideways = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    if (index.column() == 0)
        horizontalScrollBar()->setValue(sideways);
}

void TextGrid::setColumnWidths(const QList<int> &widths)
{
    // Only the first widths.size() columns are set; the rest keep their widths.
    for (int c = 0; c < widths.size(); ++c)
        setColumnWidth(c, widths[c]);
}

void TextGrid::setLook(const GridLook &look)
{
    QString rules;
    // The gridline rule names this grid's object name, so views nested in it keep their own
    // gridlines.
    if (look.gridlines.isValid())
        rules += QStringLiteral("QTableView#%1 { gridline-color: %2; }").arg(objectName(), look.gridlines.name());
    // This rule names no object, so it also reaches the fixed view, a child of this grid; an empty
    // result clears the sheet.
    if (look.background.isValid())
        rules += QStringLiteral("QTableView { background: %1; }").arg(look.background.name());
    setStyleSheet(rules);
}

int TextGrid::selectedRow() const
{
    // A current cell whose row is not selected counts as no selection; otherwise the row is
    // counted from 1.
    const QModelIndex i = currentIndex();
    if (!i.isValid() || !selectionModel()->isRowSelected(i.row(), {}))
        return 0;
    return i.row() + 1;
}

void TextGrid::selectGridRow(int row)
{
    // Row 0 is the header and rowCount() is one past the last data row, so only 1 … rowCount() - 1
    // are selected.
    if (row < 1 || row >= rowCount())
        return;
    selectRow(row - 1);
}

std::optional<qint64> TextGrid::currentId() const
{
    // TextGridModel answers no Id role, so on the grid's own texts this is always empty.
    const QVariant id = selectionModel()->currentIndex().data(ItemRole::Id);
    return id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
}

QString TextGrid::currentKey() const
{
    return selectionModel()->currentIndex().data(ItemRole::Key).toString();
}

bool TextGrid::selectId(qint64 id)
{
    // The rows are scanned in order through column 0, and the first one whose ID matches is
    // selected.
    for (int r = 0; r < m_shown->rowCount(); ++r) {
        const QVariant shown = m_shown->index(r, 0).data(ItemRole::Id);
        if (shown.isValid() && shown.toLongLong() == id) {
            selectRow(r);
            return true;
        }
    }
    return false;
}
