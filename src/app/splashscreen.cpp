#include "app/style.h"
#include "core/version.h"
#include "app/splashscreen.h"

#include "app/pictures.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

SplashScreen::SplashScreen(QWidget *parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Form3"));
    setFixedSize(473, 284);
    setWindowOpacity(180.0 / 255.0);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    Image1 = new QLabel(this);
    Image1->setScaledContents(true);
    Image1->setGeometry(rect());
    Image1->setPixmap(splashPicture(size()));

    Label1 = new QLabel(this);
    QFont f = programFont(29);
    f.setBold(true);
    Label1->setFont(f);
    Label1->setStyleSheet(QStringLiteral("color: green; background: transparent;"));
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    Label1->setText(QLatin1String(ProgramTitle));
    Label1->move(160, 64);
    Label1->adjustSize();
}
