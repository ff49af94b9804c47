// SPDX-License-Identifier: MIT
#include "ui/datepicker.h"

#include "core/base/textforms.h"

DatePicker::DatePicker(QWidget *parent) : QDateEdit(parent)
{
    setDisplayFormat(QLatin1String(DateFormat));
    setCalendarPopup(true);
}

bool DatePicker::focusNextPrevChild(bool next)
{
    // Skips the date editor's own stepping through its sections.
    return QAbstractSpinBox::focusNextPrevChild(next);
}
