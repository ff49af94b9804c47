/*
 * A date editor that shows the program's date format with a calendar popup, and a label that emits
 * clicked when the left button is released over it.
 */
#include "widgets.h"

#include "textforms.h"

#include <QMouseEvent>

DatePicker::DatePicker(QWidget *parent) : QDateEdit(parent)
{
    setDisplayFormat(QLatin1String(DateFormat));
    setCalendarPopup(true);
}

PictureButton::PictureButton(QWidget *parent) : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void PictureButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QLabel::mouseReleaseEvent(event);
}
