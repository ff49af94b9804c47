// Small widgets several windows share.
#pragma once

#include <QDateEdit>
#include <QLabel>

// A date picker that shows dates in the program's format, 2012-02-22.
class DatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit DatePicker(QWidget *parent = nullptr);
};

// A picture that acts as a button.
class PictureButton : public QLabel {
    Q_OBJECT
public:
    explicit PictureButton(QWidget *parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
