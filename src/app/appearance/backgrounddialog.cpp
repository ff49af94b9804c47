#include "app/appearance/backgrounddialog.h"

#include "core/backgroundsetting.h"
#include "ui/desktop.h"
#include "ui/guard.h"
#include "core/apppaths.h"
#include "core/textforms.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

BackgroundDialog::BackgroundDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form14"));
    setWindowTitle(QStringLiteral("背景图片更换"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(533, 96);

    Label1 = new QLabel(QStringLiteral("背景图片路径:"));
    fe1 = new QLineEdit;
    fe1->setObjectName(QStringLiteral("fe1"));
    ck1 = new QCheckBox(QStringLiteral("使用系统默认图片"));
    ck1->setObjectName(QStringLiteral("ck1"));
    SpeedButton1 = new QPushButton(QStringLiteral("选择图片"));
    SpeedButton2 = new QPushButton(QStringLiteral("保存设定"));
    auto *layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(fe1, 0, 1);
    layout->addWidget(SpeedButton1, 0, 2);
    layout->addWidget(ck1, 1, 1);
    layout->addWidget(SpeedButton2, 1, 2);

    connect(SpeedButton1, &QPushButton::clicked, this, guarded([this] { SpeedButton1Click(); }));
    connect(SpeedButton2, &QPushButton::clicked, this, guarded([this] { SpeedButton2Click(); }));
    FormCreate();
}

void BackgroundDialog::FormCreate()
{
    m_startFolder = AppPaths::dataFolder() + QStringLiteral("背景图片/");
}

void BackgroundDialog::keepOnTop()
{
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setAttribute(Qt::WA_ShowWithoutActivating, false);
}

void BackgroundDialog::SpeedButton1Click()
{
    const QString chosen = Desktop::instance().openFile(
        QStringLiteral("请选择一幅背景图片:"), m_startFolder,
        QStringLiteral("图片文件 (*.jpg *.jpeg *.bmp *.png *.gif);;所有文件 (*)"));
    if (!chosen.isEmpty())
        m_lastChosen = chosen;
    fe1->setText(m_lastChosen);
}

void BackgroundDialog::SpeedButton2Click()
{
    if (!ck1->isChecked() && trimText(fe1->text()).isEmpty()) {
        Desktop::instance().message(QStringLiteral("尚未选定任何背景图片"));
        return;
    }
    saveBackgroundSetting({ck1->isChecked(), fe1->text()});
    Desktop::instance().message(QStringLiteral("保存完毕"));
}
