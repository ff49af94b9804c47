// SPDX-License-Identifier: MIT
// SplashScreen: the splash window shown while the program starts.
#pragma once

#include <QWidget>

class QLabel;

class SplashScreen : public QWidget {
    Q_OBJECT
public:
    explicit SplashScreen(QWidget *parent = nullptr);

private:
    QLabel *m_picture;
    QLabel *m_titleLabel;
};
