// SPDX-License-Identifier: MIT
// The driver register and the drivers' photos. A driver is known by the identity-card number.
#pragma once

#include "core/storage/registerstore.h"

using DriverStore = RegisterStore<Driver>;
