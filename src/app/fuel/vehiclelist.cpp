// SPDX-License-Identifier: MIT
#include "app/fuel/vehiclelist.h"

#include "core/services/fleetlog.h"
#include "core/base/textforms.h"
#include "ui/guard.h"
#include "ui/itemroles.h"

#include <QMouseEvent>
#include <QSignalBlocker>

#include <utility>

VehicleList::VehicleList(FleetLog &log, QWidget *parent) : QTreeWidget(parent), m_log(log)
{
    setObjectName(QStringLiteral("vehicleList"));
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setColumnCount(1);
    // Moving the highlight, by mouse or keys, chooses the vehicle. A selection that became empty
    // sends nothing.
    connect(this, &QTreeWidget::itemSelectionChanged, this, guarded([this] {
                if (!selectedItems().isEmpty())
                    chooseCurrentVehicle();
            }));
    // A click chooses only when the press landed on a plate already highlighted, and the flag is
    // reset either way. A click that moved the highlight was already chosen above, so it is not
    // sent twice.
    connect(this, &QTreeWidget::itemClicked, this, guarded([this] {
                if (std::exchange(m_pressedOnHighlighted, false))
                    chooseCurrentVehicle();
            }));
    // Vehicle changes relist the plates and keep the highlight. A replaced database just empties
    // the list.
    connect(&m_log.changes(), &ChangeNotifier::vehiclesChanged, this, guarded([this] { follow(); }));
    connect(&m_log.changes(), &ChangeNotifier::databaseReplaced, this, [this] { clear(); });
}

void VehicleList::mousePressEvent(QMouseEvent *event)
{
    const QTreeWidgetItem *item = itemAt(event->position().toPoint());
    // Read before the base class handles the press, because that handling may select the item.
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
    for (const Vehicle &vehicle : m_log.vehiclesInService()) {
        auto *item = new QTreeWidgetItem(QStringList{vehicle.plate});
        item->setData(0, ItemRole::Id, vehicle.id);
        item->setData(0, ItemRole::Key, vehicle.plate);
        items << item;
    }
    addTopLevelItems(items);
}

void VehicleList::follow()
{
    const QTreeWidgetItem *current = currentItem();
    const QVariant id = current ? current->data(0, ItemRole::Id) : QVariant();
    // Signals are blocked while relisting, so the rebuilt highlight chooses nothing. The blocker
    // lifts on return.
    const QSignalBlocker quiet(this);
    reload();
    // Items are matched by stored id, not by row. When nothing was highlighted, or that vehicle is
    // no longer listed, nothing is highlighted.
    if (!id.isValid())
        return;
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->data(0, ItemRole::Id) == id) {
            setCurrentItem(topLevelItem(i));
            return;
        }
}

void VehicleList::chooseCurrentVehicle()
{
    const QTreeWidgetItem *item = currentItem();
    Q_EMIT vehicleChosen(item ? trimText(item->data(0, ItemRole::Key).toString()) : QString());
}
