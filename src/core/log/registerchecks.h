// SPDX-License-Identifier: MIT
// Whether a vehicle or a driver as typed may be saved: a refusal carries what the user is told and
// the stored column at fault.
#pragma once

#include "core/base/result.h"

#include <QString>

#include <functional>

struct Driver;
struct Vehicle;

// What a register dialog does with its record.
enum class RegisterMode { Add, Edit };

// Answers whether a key (a plate, an identity-card number) is registered. Only asked once the
// typed fields are complete.
using KeyLookup = std::function<bool(const QString &key)>;

// Each register refuses, in this order: the first required field left blank (its column named);
// a new record whose key is registered already (no column: the window leaves the cursor where it
// is); a change of a record no longer registered, as gone and with nothing to tell.
Result<void> checkVehicle(const Vehicle &typed, RegisterMode mode, const KeyLookup &plateRegistered);
Result<void> checkDriver(const Driver &typed, RegisterMode mode, const KeyLookup &identityCardRegistered);
