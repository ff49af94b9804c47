// SPDX-License-Identifier: MIT
#include "ui/datepicker.h"

#include "core/textforms.h"

DatePicker::DatePicker(QWidget *parent) : QDateEdit(parent)
{
    setDisplayFormat(QLatin1String(DateFormat));
    setCalendarPopup(true);
}
