// SPDX-License-Identifier: MIT
// The program's built-in pictures, drawn rather than shipped as files.
#pragma once

#include <QPixmap>

QPixmap splashPicture(QSize size);
QPixmap homeBackgroundPicture(QSize size);
QPixmap logoPicture();                                               // 160 × 45, the toolbar's logo
QPixmap buttonPicture(const QString &caption, const QColor &colour); // the login panel's buttons
