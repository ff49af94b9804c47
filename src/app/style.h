// SPDX-License-Identifier: MIT
// The built-in visual style "Emerald Light Slate" and the program's font.
#pragma once

#include <QFont>

class QApplication;

// Applies the style; when it cannot, shows the error box and leaves the standard look.
void applyBuiltInStyle(QApplication &app);
// The program's face, "宋体", falling back to a Simplified Chinese face that is installed.
QFont programFont(int pixelSize);
// The program's face at 12 pixels for every window.
void applyProgramFont(QApplication &app);
