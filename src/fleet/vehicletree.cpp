/*
 * Lists vehicle plates as flat single-column items and reports a clicked plate through
 * vehicleChosen. Both readers clear the tree first, so readcarnum leaves it empty and only
 * readcarlist fills it.
 */
#include "vehicletree.h"

#include "guard.h"
#include "database.h"
#include "textforms.h"
#include "vehiclestore.h"

VehicleTree::VehicleTree(Database &dataModule, QWidget *parent) : QTreeWidget(parent), dm(dataModule)
{
    setObjectName(QStringLiteral("tv1"));
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setColumnCount(1);
    connect(this, &QTreeWidget::itemClicked, this, guarded([this] { tv1Click(); }));
}

int VehicleTree::readcarnum()
{
    clear();
    return VehicleStore(dm).count();
}

void VehicleTree::readcarlist()
{
    clear();
    QList<QTreeWidgetItem *> items;
    for (const Vehicle &v : VehicleStore(dm).all())
        items << new QTreeWidgetItem(QStringList{v.plate});
    addTopLevelItems(items);
}

void VehicleTree::tv1Click()
{
    const QTreeWidgetItem *item = currentItem();
    // When no item is current the signal carries an empty string, so receivers must accept a blank
    // plate.
    Q_EMIT vehicleChosen(item ? trimText(item->text(0)) : QString());
}
