// SPDX-License-Identifier: MIT
#include "app/fuel/vehiclelist.h"

#include "core/database.h"
#include "core/textforms.h"
#include "core/vehiclestore.h"
#include "ui/guard.h"

#include <QMouseEvent>

#include <utility>

VehicleList::VehicleList(Database &database, QWidget *parent) : QTreeWidget(parent), m_database(database)
{
    setObjectName(QStringLiteral("vehicleList"));
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setColumnCount(1);
    connect(this, &QTreeWidget::itemSelectionChanged, this, guarded([this] {
                if (!selectedItems().isEmpty())
                    chooseCurrentVehicle();
            }));
    connect(this, &QTreeWidget::itemClicked, this, guarded([this] {
                if (std::exchange(m_pressedOnHighlighted, false))
                    chooseCurrentVehicle();
            }));
}

void VehicleList::mousePressEvent(QMouseEvent *event)
{
    const QTreeWidgetItem *item = itemAt(event->position().toPoint());
    m_pressedOnHighlighted = item && item->isSelected();
    QTreeWidget::mousePressEvent(event);
}

int VehicleList::vehicleCount()
{
    clear();
    return VehicleStore(m_database).count();
}

void VehicleList::reload()
{
    clear();
    QList<QTreeWidgetItem *> items;
    for (const Vehicle &vehicle : VehicleStore(m_database).all())
        items << new QTreeWidgetItem(QStringList{vehicle.plate});
    addTopLevelItems(items);
}

void VehicleList::chooseCurrentVehicle()
{
    const QTreeWidgetItem *item = currentItem();
    Q_EMIT vehicleChosen(item ? trimText(item->text(0)) : QString());
}
