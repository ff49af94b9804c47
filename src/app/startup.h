// SPDX-License-Identifier: MIT
// Steps of the program's start that tell the user something before the main window exists.
#pragma once

struct AppSettings;

// Start-up's check of velmora.ini's password key: an unusable one is refused in the error box, and
// false says the program stops before its main window.
bool acceptPasswordKey(const AppSettings &settings);
