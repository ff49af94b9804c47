#include "app/style.h"
#include "core/version.h"
#include "app/aboutdialog.h"

#include "app/pictures.h"

#include <QGroupBox>

void HotLabel::enterEvent(QEnterEvent *event)
{
    m_hot = true;
    paint();
    QLabel::enterEvent(event);
}

void HotLabel::leaveEvent(QEvent *event)
{
    m_hot = false;
    paint();
    QLabel::leaveEvent(event);
}

void HotLabel::paint()
{
    setStyleSheet(m_hot ? QStringLiteral("color: #ff8c00; background: transparent;")
                        : QStringLiteral("color: green; background: transparent;"));
}

AboutDialog::AboutDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("关于本软件"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(417, 312);
    QFont f = programFont(12);
    setFont(f);

    Image1 = new QLabel(this);
    Image1->setGeometry(0, 0, 417, 225);
    Image1->setScaledContents(true);
    Image1->setPixmap(splashPicture(QSize(417, 225)));

    RzLabel1 = new HotLabel(QLatin1String(ProgramTitle), this);
    QFont big = f;
    big.setPixelSize(29);
    RzLabel1->setFont(big);
    RzLabel1->setStyleSheet(QStringLiteral("color: green; background: transparent;"));
    RzLabel1->move(172, 48);
    RzLabel1->adjustSize();

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setGeometry(0, 231, 417, 81);
}

void AboutDialog::keepOnTop()
{
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
}
