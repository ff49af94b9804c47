// SPDX-License-Identifier: MIT
// A date picker that shows dates in the program's format, 2012-02-22.
#pragma once

#include <QDateEdit>

class DatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit DatePicker(QWidget *parent = nullptr);

protected:
    // Tab leaves the box in one press; the arrow keys move between its year, month and day.
    bool focusNextPrevChild(bool next) override;
};
