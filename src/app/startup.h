// SPDX-License-Identifier: MIT
// Steps of the program's start that tell the user something before the main window exists.
#pragma once

class QApplication;
struct AppSettings;

// Start-up's check of velmora.ini's password key: an unusable one is refused in the error box, and
// false says the program stops before its main window.
bool acceptPasswordKey(const AppSettings &settings);

// Qt's own texts (message-box buttons, file dialogs, the calendar) in Chinese, and a Chinese
// locale for the standard widgets. False when Qt's Chinese translation is not installed; the
// program then goes on with Qt's English.
bool installChineseTexts(QApplication &app);
