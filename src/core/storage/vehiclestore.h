// SPDX-License-Identifier: MIT
// The vehicle register and the vehicles' photos. A vehicle is known by its plate.
#pragma once

#include "core/storage/registerstore.h"

class VehicleStore : public RegisterStore<Vehicle> {
public:
    using RegisterStore::RegisterStore;

    int count() const;

    // Registers a vehicle known by its plate (and whatever else `fields` holds) inside another
    // store's write, unless one with that plate is registered already.
    static void registerPlate(Connection &c, const QString &plate, const Vehicle &fields = {});
};
