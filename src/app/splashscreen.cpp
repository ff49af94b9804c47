// SPDX-License-Identifier: MIT
#include "app/splashscreen.h"

#include "app/pictures.h"
#include "app/style.h"
#include "core/base/version.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

// A frameless splash window, fixed at 473 by 284 pixels and centred on the primary screen when
// there is one; without a screen it keeps its default position.
SplashScreen::SplashScreen(QWidget *parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("splashScreen"));
    setFixedSize(473, 284);
    // 180 of 255 gives an opacity of about 0.71.
    setWindowOpacity(180.0 / 255.0);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("picture"));
    m_picture->setScaledContents(true);
    m_picture->setGeometry(rect());
    // The picture is requested at the window's size and is also scaled to fill the label.
    m_picture->setPixmap(splashPicture(size()));

    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    QFont titleFont = programFont(29);
    titleFont.setBold(true);
    m_titleLabel->setFont(titleFont);
    m_titleLabel->setStyleSheet(QStringLiteral("color: green; background: transparent;"));
    m_titleLabel->setAttribute(Qt::WA_TranslucentBackground);
    m_titleLabel->setText(QLatin1String(ProgramTitle));
    m_titleLabel->move(160, 64);
    // The label is sized after its text and font are set, so it fits the bold 29-pixel title.
    m_titleLabel->adjustSize();
}
