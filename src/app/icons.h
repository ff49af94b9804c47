// SPDX-License-Identifier: MIT
// The toolbar's pictures: 24 × 24, drawn for this program.
#pragma once

#include <QIcon>

// Pictures 0 (calculation), 1 (upgrade), 2 (people), 7 (fuel), 11 (help), 15 (home), 20 (vehicles).
QIcon toolbarPicture(int index);
