// SPDX-License-Identifier: MIT
#include "app/fuel/petrolstationsdialog.h"

#include "core/fleetlog.h"
#include "core/textforms.h"
#include "ui/desktop.h"
#include "ui/guard.h"
#include "ui/textgrid.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PetrolStationsDialog::PetrolStationsDialog(FleetLog &log, QWidget *parent) : QDialog(parent), m_log(log)
{
    setObjectName(QStringLiteral("petrolStationsDialog"));
    setWindowTitle(QStringLiteral("新增常用油站"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(420, 360);

    m_stationGrid = new TextGrid;
    m_stationGrid->setObjectName(QStringLiteral("stationGrid"));
    m_removeButton = new QPushButton(QStringLiteral("删除选中行"));
    m_removeButton->setObjectName(QStringLiteral("removeButton"));
    m_removeButton->setAutoDefault(false);
    m_nameEdit = new QLineEdit;
    m_nameEdit->setObjectName(QStringLiteral("nameEdit"));
    m_addButton = new QPushButton(QStringLiteral("确定新增"));
    m_addButton->setObjectName(QStringLiteral("addButton"));

    auto *adding = new QGroupBox(QStringLiteral("新增常用油站："));
    auto *addLayout = new QHBoxLayout(adding);
    addLayout->addWidget(new QLabel(QStringLiteral("请输入油站名称：")));
    addLayout->addWidget(m_nameEdit, 1);
    addLayout->addWidget(m_addButton);

    auto *top = new QHBoxLayout;
    top->addWidget(m_stationGrid, 1);
    auto *side = new QVBoxLayout;
    side->addWidget(m_removeButton);
    side->addStretch();
    top->addLayout(side);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(adding);
    // Only a button already inside the dialog becomes its lasting default: made default earlier,
    // it stops being one as soon as focus leaves it, and Enter then adds nothing.
    m_addButton->setDefault(true);

    connect(m_addButton, &QPushButton::clicked, this, guarded([this] { addStation(); }));
    connect(m_removeButton, &QPushButton::clicked, this, guarded([this] { removeSelectedStation(); }));
}

void PetrolStationsDialog::numberRows()
{
    for (int row = 1; row < m_stationGrid->rowCount(); ++row)
        m_stationGrid->setCell(0, row, QString::number(row));
}

void PetrolStationsDialog::loadStations()
{
    CellGrid rows(2, 1);
    rows.setRow(0, {QStringLiteral("序号"), QStringLiteral("常用加油站名称")});
    m_nameEdit->clear();
    for (const PetrolStation &station : m_log.stations())
        rows.appendRow({QString(), station.name});
    if (rows.rowCount() < 2)
        rows.appendRow({});
    m_stationGrid->setGrid(std::move(rows));
    m_stationGrid->setColumnWidths({50, 200});
    numberRows();
}

void PetrolStationsDialog::addStation()
{
    const QString name = trimText(m_nameEdit->text());
    if (name.isEmpty()) {
        Desktop::instance().message(QStringLiteral("请输入常用油站名称"));
        return;
    }
    for (int row = 1; row < m_stationGrid->rowCount(); ++row)
        if (trimText(m_stationGrid->cell(1, row)) == name) {
            Desktop::instance().message(QStringLiteral("该油站名称已存在，请换名"));
            return;
        }
    m_log.addStation(name);
    const int last = m_stationGrid->rowCount() - 1;
    if (last >= 1 && trimText(m_stationGrid->cell(1, last)).isEmpty()) {
        m_stationGrid->setCell(1, last, name);
    } else {
        m_stationGrid->grid().appendRow({QString(), name});
        m_stationGrid->refresh();
    }
    numberRows();
    Desktop::instance().message(QStringLiteral("添加成功"));
}

void PetrolStationsDialog::removeSelectedStation()
{
    const QModelIndex current = m_stationGrid->currentIndex();
    const QString name = current.isValid() ? trimText(m_stationGrid->cell(1, current.row() + 1)) : QString();
    if (name.isEmpty()) {
        Desktop::instance().message(QStringLiteral("无数据可删除"));
        return;
    }
    m_log.removeStation(name);
    loadStations();
    Desktop::instance().message(QStringLiteral("删除完毕"));
}
