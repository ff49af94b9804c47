// The built-in visual style "Emerald Light Slate" and the program's font.
#pragma once

class QApplication;

// Applies the style; when it cannot, shows the error box and leaves the standard look.
void applyBuiltInStyle(QApplication &app);
// "宋体" 12 pixels, falling back to a Simplified Chinese face that is installed.
void applyProgramFont(QApplication &app);
