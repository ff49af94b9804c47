// SPDX-License-Identifier: MIT
// The grid every window uses: a header row, a fixed-looking first column, whole-row selection, check boxes in cells and per-cell drawing. Model/view, so that a
// grid of 100,000 rows fills and scrolls at once.
#pragma once

#include "core/base/texttable.h"
#include "ui/itemroles.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QTableView>

#include <functional>
#include <optional>

// What a cell shows: a text of thousands of characters would stall the view's layout, so a long
// one is cut to a prefix. The full text stays in the data and goes into exports.
inline constexpr qsizetype ShownCellLength = 500;
QString shownCellText(const QString &text);

struct CellStyle {
    QColor background; // invalid: the grid's own
    QColor foreground;
    bool bold = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

// What sets a grid apart from the house style sheet; an invalid colour keeps the house one.
struct GridLook {
    QColor gridlines = {};  // of this grid alone
    QColor background = {}; // behind the rows, the fixed column's included
};

class TextGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using DrawCell = std::function<void(int column, int row, CellStyle &style)>;

    explicit TextGridModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    // The texts; after changing them through grid(), call refresh().
    CellGrid &grid() { return m_grid; }
    const CellGrid &grid() const { return m_grid; }
    void setGrid(CellGrid grid);
    void refresh();
    void setCell(int column, int row, const QString &text);

    void setDrawCell(DrawCell draw) { m_draw = std::move(draw); }
    void setCheckBox(int column, int row, bool checked);
    bool hasCheckBox(int column, int row) const;
    bool isChecked(int column, int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

Q_SIGNALS:
    void checkToggled(int column, int row, bool checked);

private:
    static quint64 key(int column, int row) { return (quint64(quint32(row)) << 32) | quint32(column); }

    CellGrid m_grid;
    DrawCell m_draw;
    QHash<quint64, bool> m_checks;
};

// The texts a model shows, as the exporters read them: cells in full.
class ModelTexts : public TextTable {
public:
    explicit ModelTexts(const QAbstractItemModel &model) : m_model(model) {}
    int rowCount() const override { return m_model.rowCount(); }
    int columnCount() const override { return m_model.columnCount(); }
    QString header(int column) const override;
    QString text(int column, int row) const override;
    QStringList row(int row) const;

private:
    const QAbstractItemModel &m_model;
};

class TextGrid : public QTableView {
    Q_OBJECT
public:
    explicit TextGrid(QWidget *parent = nullptr);

    TextGridModel &gridModel() { return *m_model; }
    CellGrid &grid() { return m_model->grid(); }
    const CellGrid &grid() const { return m_model->grid(); }
    void setGrid(CellGrid grid) { m_model->setGrid(std::move(grid)); }
    void refresh() { m_model->refresh(); }

    // Shows another model instead of the grid's own texts (which then stay unused).
    void showModel(QAbstractItemModel *model);

    // Rows and columns as they stand on the screen: row 0 is the header, the model's rows follow.
    int rowCount() const { return m_shown->rowCount() + 1; }
    int columnCount() const { return m_shown->columnCount(); }
    QString cell(int column, int row) const;
    // What the shown model holds, whichever it is: the texts, and the check boxes.
    ModelTexts texts() const { return ModelTexts(*m_shown); }
    bool hasCheckBox(int column, int row) const;
    bool isChecked(int column, int row) const;
    void setColumnWidths(const QList<int> &widths);
    // Every grid's own style sheet is made here.
    void setLook(const GridLook &look);

    // The selected data row (1 …), or 0 when none is selected.
    int selectedRow() const;
    void selectGridRow(int row);
    // The stored ID and the key of the record on the current row (ItemRole); none on a row without one.
    std::optional<qint64> currentId() const;
    QString currentKey() const;
    // Makes the row of the record with that ID the current, selected one; false when none shows it.
    bool selectId(qint64 id);

Q_SIGNALS:
    void cellClicked(int column, int row);
    void cellDoubleClicked(int column, int row);

protected:
    void resizeEvent(QResizeEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

private:
    void placeFixedColumn();
    void connectShownModel();

    TextGridModel *m_model;
    QAbstractItemModel *m_shown; // m_model unless showModel() chose another
    QTableView *m_fixed;         // column 0, standing still while the rest scrolls sideways
};
