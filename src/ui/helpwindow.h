// SPDX-License-Identifier: MIT
// The help window: the program's HTML help, with its own word when the file is missing.
#pragma once

#include <QTextBrowser>

class HelpWindow : public QTextBrowser {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *parent = nullptr);
    // Shows the file at its top; a missing file is reported in the window.
    void showFile(const QString &path);
};
