#include "app/fuel/petrolstationsdialog.h"

#include "ui/desktop.h"
#include "ui/guard.h"
#include "core/stationstore.h"
#include "core/textforms.h"
#include "ui/textgrid.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PetrolStationsDialog::PetrolStationsDialog(Database &database, QWidget *parent) : QDialog(parent), m_database(database)
{
    setObjectName(QStringLiteral("addyou"));
    setWindowTitle(QStringLiteral("新增常用油站"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(420, 360);

    sg = new TextGrid;
    sg->setObjectName(QStringLiteral("sg"));
    SpeedButton1 = new QPushButton(QStringLiteral("删除选中行"));
    SpeedButton1->setAutoDefault(false);
    Edit1 = new QLineEdit;
    Edit1->setObjectName(QStringLiteral("Edit1"));
    BitBtn1 = new QPushButton(QStringLiteral("确定新增"));
    BitBtn1->setDefault(true);

    auto *adding = new QGroupBox(QStringLiteral("新增常用油站："));
    auto *addLayout = new QHBoxLayout(adding);
    addLayout->addWidget(new QLabel(QStringLiteral("请输入油站名称：")));
    addLayout->addWidget(Edit1, 1);
    addLayout->addWidget(BitBtn1);

    auto *top = new QHBoxLayout;
    top->addWidget(sg, 1);
    auto *side = new QVBoxLayout;
    side->addWidget(SpeedButton1);
    side->addStretch();
    top->addLayout(side);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(adding);

    connect(BitBtn1, &QPushButton::clicked, this, guarded([this] { BitBtn1Click(); }));
    connect(SpeedButton1, &QPushButton::clicked, this, guarded([this] { SpeedButton1Click(); }));
}

void PetrolStationsDialog::number()
{
    for (int r = 1; r < sg->rowCount(); ++r)
        sg->setCell(0, r, QString::number(r));
}

void PetrolStationsDialog::loadStations()
{
    CellGrid g(2, 1);
    g.setRow(0, {QStringLiteral("序号"), QStringLiteral("常用加油站名称")});
    Edit1->clear();
    for (const PetrolStation &station : StationStore(m_database).all())
        g.appendRow({QString(), station.name});
    if (g.rowCount() < 2)
        g.appendRow({});
    sg->setGrid(std::move(g));
    sg->setColumnWidths({50, 200});
    number();
}

void PetrolStationsDialog::BitBtn1Click()
{
    const QString name = trimText(Edit1->text());
    if (name.isEmpty()) {
        Desktop::instance().message(QStringLiteral("请输入常用油站名称"));
        return;
    }
    for (int r = 1; r < sg->rowCount(); ++r)
        if (trimText(sg->cell(1, r)) == name) {
            Desktop::instance().message(QStringLiteral("该油站名称已存在，请换名"));
            return;
        }
    StationStore(m_database).add(name);
    const int last = sg->rowCount() - 1;
    if (last >= 1 && trimText(sg->cell(1, last)).isEmpty()) {
        sg->setCell(1, last, name);
    } else {
        sg->grid().appendRow({QString(), name});
        sg->refresh();
    }
    number();
    Desktop::instance().message(QStringLiteral("添加成功"));
}

void PetrolStationsDialog::SpeedButton1Click()
{
    const QModelIndex current = sg->currentIndex();
    const QString name = current.isValid() ? trimText(sg->cell(1, current.row() + 1)) : QString();
    if (name.isEmpty()) {
        Desktop::instance().message(QStringLiteral("无数据可删除"));
        return;
    }
    StationStore(m_database).remove(name);
    loadStations();
    Desktop::instance().message(QStringLiteral("删除完毕"));
}
