// SPDX-License-Identifier: MIT
#include "app/aboutdialog.h"

#include "app/pictures.h"
#include "app/style.h"
#include "core/base/version.h"

#include <QGroupBox>

// Sets the flag before restyling, because updateColour picks the colour from m_hot alone; the base
// QLabel handler still runs afterwards.
void HotLabel::enterEvent(QEnterEvent *event)
{
    m_hot = true;
    updateColour();
    QLabel::enterEvent(event);
}

void HotLabel::leaveEvent(QEvent *event)
{
    m_hot = false;
    updateColour();
    QLabel::leaveEvent(event);
}

void HotLabel::updateColour()
{
    // The whole style sheet is replaced each time, so the transparent background is restated on
    // every change and the picture under the title keeps showing through.
    setStyleSheet(m_hot ? QStringLiteral("color: #ff8c00; background: transparent;")
                        : QStringLiteral("color: green; background: transparent;"));
}

AboutDialog::AboutDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("aboutDialog"));
    setWindowTitle(QStringLiteral("关于本软件"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(417, 312);
    const QFont font = programFont(12);
    setFont(font);

    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("picture"));
    m_picture->setGeometry(0, 0, 417, 225);
    m_picture->setScaledContents(true);
    m_picture->setPixmap(splashPicture(QSize(417, 225)));

    m_titleLabel = new HotLabel(QLatin1String(ProgramTitle), this);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    QFont big = font;
    big.setPixelSize(29);
    m_titleLabel->setFont(big);
    // Starts in the colour updateColour gives when the mouse is not over it, which matches m_hot
    // starting false.
    m_titleLabel->setStyleSheet(QStringLiteral("color: green; background: transparent;"));
    m_titleLabel->move(172, 48);
    // Sized only after the enlarged font is set, so the label fits the 29-pixel title text.
    m_titleLabel->adjustSize();

    m_lowerPanel = new QGroupBox(this);
    m_lowerPanel->setObjectName(QStringLiteral("lowerPanel"));
    m_lowerPanel->setGeometry(0, 231, 417, 81);
}

void AboutDialog::keepOnTop()
{
    // In Qt, changing a window flag of a shown window hides it, so call this before the dialog is
    // shown or show it again afterwards.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
}
