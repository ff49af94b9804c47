// SPDX-License-Identifier: MIT
#include "app/appearance/backgrounddialog.h"

#include "core/base/apppaths.h"
#include "core/base/backgroundsetting.h"
#include "core/base/textforms.h"
#include "ui/desktop.h"
#include "ui/guard.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

BackgroundDialog::BackgroundDialog(QWidget *parent)
    : QDialog(parent), m_startFolder(AppPaths::dataFolder() + QStringLiteral("背景图片/"))
{
    setObjectName(QStringLiteral("backgroundDialog"));
    setWindowTitle(QStringLiteral("背景图片更换"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(533, 96);

    auto *pathLabel = new QLabel(QStringLiteral("背景图片路径:"));
    m_pathEdit = new QLineEdit;
    m_pathEdit->setObjectName(QStringLiteral("pathEdit"));
    m_useDefaultBox = new QCheckBox(QStringLiteral("使用系统默认图片"));
    m_useDefaultBox->setObjectName(QStringLiteral("useDefaultBox"));
    m_chooseButton = new QPushButton(QStringLiteral("选择图片"));
    m_chooseButton->setObjectName(QStringLiteral("chooseButton"));
    m_saveButton = new QPushButton(QStringLiteral("保存设定"));
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    auto *layout = new QGridLayout(this);
    layout->addWidget(pathLabel, 0, 0);
    layout->addWidget(m_pathEdit, 0, 1);
    layout->addWidget(m_chooseButton, 0, 2);
    layout->addWidget(m_useDefaultBox, 1, 1);
    layout->addWidget(m_saveButton, 1, 2);
    // With auto-default off, the choose button never becomes the default when it takes focus, so
    // Enter in the path field always triggers the save button rather than opening the picture
    // dialog.
    m_chooseButton->setAutoDefault(false);
    m_saveButton->setDefault(true);

    connect(m_chooseButton, &QPushButton::clicked, this, guarded([this] { choosePicture(); }));
    connect(m_saveButton, &QPushButton::clicked, this, guarded([this] { save(); }));
}

void BackgroundDialog::keepOnTop()
{
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Cleared so that the dialog, though kept on top, still takes focus when it is shown.
    setAttribute(Qt::WA_ShowWithoutActivating, false);
}

void BackgroundDialog::choosePicture()
{
    const QString chosen =
        Desktop::instance().openFile(QStringLiteral("请选择一幅背景图片:"), m_startFolder,
                                     QStringLiteral("图片文件 (*.jpg *.jpeg *.bmp *.png *.gif);;所有文件 (*)"));
    // A cancelled picture dialog gives an empty path, and the field then falls back to
    // m_lastChosen. For example, after choosing a.jpg, typing b.jpg by hand and then cancelling,
    // the field shows a.jpg again; if nothing was ever chosen here, it is emptied.
    if (!chosen.isEmpty())
        m_lastChosen = chosen;
    m_pathEdit->setText(m_lastChosen);
}

void BackgroundDialog::save()
{
    // A path is required only when the default picture is not used, and a path of blanks counts as
    // missing. With the box ticked, an empty path passes and is saved as it is.
    if (!m_useDefaultBox->isChecked() && trimText(m_pathEdit->text()).isEmpty()) {
        Desktop::instance().message(QStringLiteral("尚未选定任何背景图片"));
        return;
    }
    // Stores the untrimmed text together with the box's state.
    saveBackgroundSetting({m_useDefaultBox->isChecked(), m_pathEdit->text()});
    Desktop::instance().message(QStringLiteral("保存完毕"));
}
