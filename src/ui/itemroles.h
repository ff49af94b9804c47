// SPDX-License-Identifier: MIT
// The roles every grid model answers beyond Qt's own, so that a window decides on the stored
// values a row stands for, never on the texts it shows.
#pragma once

#include <Qt>

namespace ItemRole {
enum : int {
    FullText = Qt::UserRole + 1, // a cell's whole text; DisplayRole cuts a long one
    Id,                          // the stored row ID of the record a row shows (qint64); none on other rows
    Key,                         // what the record is looked up by: the plate, the idCard, the station or user name
};
}
