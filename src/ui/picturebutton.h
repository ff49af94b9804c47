// SPDX-License-Identifier: MIT
// A picture that acts as a button.
#pragma once

#include <QLabel>

class PictureButton : public QLabel {
    Q_OBJECT
public:
    explicit PictureButton(QWidget *parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
