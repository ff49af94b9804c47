// SPDX-License-Identifier: MIT
// A day that may be left unset: a tick box beside a date picker, the picker usable while ticked.
#pragma once

#include <QDate>
#include <QWidget>

class DatePicker;
class QCheckBox;

class OptionalDatePicker : public QWidget {
    Q_OBJECT
public:
    explicit OptionalDatePicker(QWidget *parent = nullptr);

    // Invalid while unticked.
    QDate date() const;
    // An invalid day unticks the box; the picker then offers today once ticked.
    void setDate(QDate day);
    DatePicker *picker() const { return m_picker; }

private:
    QCheckBox *m_set;
    DatePicker *m_picker;
};
