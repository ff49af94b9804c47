// SPDX-License-Identifier: MIT
#include "ui/optionaldatepicker.h"

#include "ui/datepicker.h"

#include <QCheckBox>
#include <QHBoxLayout>

OptionalDatePicker::OptionalDatePicker(QWidget *parent) : QWidget(parent)
{
    m_set = new QCheckBox;
    m_set->setObjectName(QStringLiteral("setBox"));
    m_set->setToolTip(QStringLiteral("不勾选：未设置"));
    m_picker = new DatePicker;
    m_picker->setObjectName(QStringLiteral("picker"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_set);
    layout->addWidget(m_picker, 1);
    // Focus given to this widget goes on to the picker.
    setFocusProxy(m_picker);
    // Ticking enables the picker and unticking disables it. The picker's date is kept either way.
    connect(m_set, &QCheckBox::toggled, m_picker, &QWidget::setEnabled);
    // The widget starts unticked, with today waiting in the picker.
    setDate({});
}

QDate OptionalDatePicker::date() const
{
    // While unticked the result is invalid, whatever the picker holds.
    return m_set->isChecked() ? m_picker->date() : QDate();
}

void OptionalDatePicker::setDate(QDate day)
{
    m_set->setChecked(day.isValid());
    m_picker->setEnabled(day.isValid());
    // The picker always holds a valid day, so ticking the box offers today after an invalid one.
    m_picker->setDate(day.isValid() ? day : QDate::currentDate());
}
