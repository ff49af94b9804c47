// SPDX-License-Identifier: MIT
#include "app/fuel/petrolstationsdialog.h"

#include "core/services/fleetlog.h"
#include "core/base/textforms.h"
#include "ui/desktop.h"
#include "ui/guard.h"
#include "ui/recordtablemodel.h"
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
    // The text function returns the name whatever column it is asked for. Rows are keyed by name,
    // and that key is what currentKey() hands to removeSelectedStation.
    m_stations = new RecordTableModel<PetrolStation>(
        {.header = {QStringLiteral("序号"), QStringLiteral("常用加油站名称")},
         .text = [](const PetrolStation &station, int) { return station.name; },
         .key = [](const PetrolStation &station) { return station.name; }},
        this);
    m_removeButton = new QPushButton(QStringLiteral("删除选中行"));
    m_removeButton->setObjectName(QStringLiteral("removeButton"));
    // Not auto-default, so putting focus on the remove button does not take Enter away from
    // adding.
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

// Reads the stored stations again from the log into the same model and empties the name box.
void PetrolStationsDialog::loadStations()
{
    m_nameEdit->clear();
    m_stations->setRecords(m_log.stations());
    // The grid gets the model only the first time. Later loads refill that model in place.
    if (m_stationGrid->model() != m_stations)
        m_stationGrid->showModel(m_stations);
    // Column widths are set again on every load, after the model is in the grid.
    m_stationGrid->setColumnWidths({50, 200});
}

void PetrolStationsDialog::addStation()
{
    const QString name = trimText(m_nameEdit->text());
    if (name.isEmpty()) {
        Desktop::instance().message(QStringLiteral("请输入常用油站名称"));
        return;
    }
    // Duplicates are checked against the listed names, with both sides trimmed, so " A " and "A"
    // clash. The comparison is case-sensitive.
    for (const PetrolStation &station : m_stations->records())
        if (trimText(station.name) == name) {
            Desktop::instance().message(QStringLiteral("该油站名称已存在，请换名"));
            return;
        }
    // The new row is appended with the id the log returns, without reading the list again. The
    // name box keeps its text.
    const qint64 id = m_log.addStation(name);
    m_stations->append({id, name});
    Desktop::instance().message(QStringLiteral("添加成功"));
}

void PetrolStationsDialog::removeSelectedStation()
{
    // The selected row's key is its name. An empty or blank key stops here, before the log is
    // touched.
    const QString name = trimText(m_stationGrid->currentKey());
    if (name.isEmpty()) {
        Desktop::instance().message(QStringLiteral("无数据可删除"));
        return;
    }
    // Removal goes by name. The whole list is then read again from the log, which also empties the
    // name box.
    m_log.removeStation(name);
    loadStations();
    Desktop::instance().message(QStringLiteral("删除完毕"));
}
