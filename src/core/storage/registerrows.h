// SPDX-License-Identifier: MIT
// What the vehicle and driver stores share: the photo rows (carpic keyed by plate, spic by
// identity-card number).
#pragma once

#include "core/storage/database.h"
#include "core/log/records.h"

#include <array>
#include <optional>
#include <span>

struct PhotoTable {
    const char *table;
    const char *ownerColumn;
};

// The owner's first photo row; none when the owner has no row. Other owners' rows are never
// read: their pictures may be large.
std::optional<Photo> readPhoto(Connection &connection, PhotoTable table, const QString &owner);
// Stores the photo into the owner's first row, or a new row when there is none, so an owner keeps
// at most one. Empty photo bytes leave a stored picture as it is.
void storePhoto(Connection &connection, PhotoTable table, const QString &owner, const Photo &photo);

// "a" = ?,"b" = ?
QString assignments(std::span<const char *const> columns);
