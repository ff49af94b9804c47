// SPDX-License-Identifier: MIT
#include "ui/picturebutton.h"

#include <QMouseEvent>

PictureButton::PictureButton(QWidget *parent) : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void PictureButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Fires only when the left button is released inside the label, so dragging off before release
    // cancels the click. The base handler still runs.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QLabel::mouseReleaseEvent(event);
}
