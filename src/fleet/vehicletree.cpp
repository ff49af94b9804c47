#include "vehicletree.h"

#include "guard.h"
#include "database.h"
#include "textforms.h"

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
    dm.openconn();
    dm.ADOQuery1.setStatement(Sql::selectAll("car"));
    dm.ADOQuery1.open();
    const int n = dm.ADOQuery1.recordCount();
    dm.ADOQuery1.close();
    dm.closedb();
    return n;
}

void VehicleTree::readcarlist()
{
    clear();
    dm.openconn();
    DbQuery &q = dm.ADOQuery1;
    q.setStatement(Sql::selectAll("car"));
    q.open();
    QList<QTreeWidgetItem *> items;
    for (q.first(); !q.eof(); q.next())
        items << new QTreeWidgetItem(QStringList{q.field(u"cp").asString()});
    q.close();
    dm.closedb();
    addTopLevelItems(items);
}

void VehicleTree::tv1Click()
{
    const QTreeWidgetItem *item = currentItem();
    Q_EMIT vehicleChosen(item ? trimText(item->text(0)) : QString());
}
