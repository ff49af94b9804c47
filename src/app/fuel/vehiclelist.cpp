// SPDX-License-Identifier: MIT
#include "app/fuel/vehiclelist.h"

#include "core/fleetlog.h"
#include "core/textforms.h"
#include "ui/guard.h"

#include <QMouseEvent>
#include <QSignalBlocker>

#include <utility>

VehicleList::VehicleList(FleetLog &log, QWidget *parent) : QTreeWidget(parent), m_log(log)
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
    connect(&m_log.changes(), &ChangeNotifier::vehiclesChanged, this, guarded([this] { follow(); }));
    connect(&m_log.changes(), &ChangeNotifier::databaseReplaced, this, [this] { clear(); });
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
    return m_log.vehicleCount();
}

void VehicleList::reload()
{
    clear();
    QList<QTreeWidgetItem *> items;
    for (const Vehicle &vehicle : m_log.vehicles())
        items << new QTreeWidgetItem(QStringList{vehicle.plate});
    addTopLevelItems(items);
}

void VehicleList::follow()
{
    const QTreeWidgetItem *current = currentItem();
    const QString plate = current ? current->text(0) : QString();
    const QSignalBlocker quiet(this);
    reload();
    if (plate.isEmpty())
        return;
    const QList<QTreeWidgetItem *> shown = findItems(plate, Qt::MatchFixedString);
    if (!shown.isEmpty())
        setCurrentItem(shown.first());
}

void VehicleList::chooseCurrentVehicle()
{
    const QTreeWidgetItem *item = currentItem();
    Q_EMIT vehicleChosen(item ? trimText(item->text(0)) : QString());
}
