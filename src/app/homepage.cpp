#include "app/homepage.h"

#include "app/pictures.h"
#include "ui/picturebutton.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

HomePage::HomePage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mts1"));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    Image1->setPixmap(homeBackgroundPicture(QSize(999, 540)));
    Image1->lower();

    mymsg1 = new QGroupBox(QStringLiteral("最新消息:"), this);
    mymsg1->setObjectName(QStringLiteral("mymsg1"));
    mymsg1->resize(259, 146);
    Memo8 = new QPlainTextEdit(mymsg1);
    Memo8->setObjectName(QStringLiteral("Memo8"));
    Memo8->setReadOnly(true);
    Memo8->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *msgLayout = new QVBoxLayout(mymsg1);
    msgLayout->setContentsMargins(6, 4, 6, 6);
    msgLayout->addWidget(Memo8);

    login = new QGroupBox(QStringLiteral("用户登陆"), this);
    login->setObjectName(QStringLiteral("login"));
    login->resize(273, 151);
    auto *nameLabel = new QLabel(QStringLiteral("用户名："), login);
    nameLabel->setGeometry(24, 34, 60, 22);
    ufe1 = new QComboBox(login);
    ufe1->setObjectName(QStringLiteral("ufe1"));
    ufe1->setEditable(true);
    ufe1->setGeometry(88, 34, 160, 22);
    auto *passLabel = new QLabel(QStringLiteral("密　码："), login);
    passLabel->setGeometry(24, 68, 60, 22);
    ufe2 = new QLineEdit(login);
    ufe2->setObjectName(QStringLiteral("ufe2"));
    ufe2->setEchoMode(QLineEdit::Password);
    ufe2->setGeometry(88, 68, 160, 22);
    Image2 = new PictureButton(login);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(buttonPicture(QStringLiteral("登 录"), QColor(0x2E, 0x8B, 0x57)));
    Image2->setGeometry(56, 106, 72, 28);
    Image2->setToolTip(QStringLiteral("登录系统"));
    Image2->setStatusTip(Image2->toolTip());
    Image3 = new PictureButton(login);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setPixmap(buttonPicture(QStringLiteral("退 出"), QColor(0x70, 0x80, 0x90)));
    Image3->setGeometry(148, 106, 72, 28);
    Image3->setToolTip(QStringLiteral("退出系统"));
    Image3->setStatusTip(Image3->toolTip());

    Image4 = new QLabel(this);
    Image4->setObjectName(QStringLiteral("Image4"));
    Image4->setPixmap(logoPicture());
    Image4->resize(160, 45);
    Image4->hide();
}

void HomePage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Image1->setGeometry(rect());
}
