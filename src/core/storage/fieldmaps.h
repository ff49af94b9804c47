// SPDX-License-Identifier: MIT
// The stored fields of each record (see fieldmap.h). A new stored field is one entry in its map, the
// member in records.h, and its column and migration step in schema.cpp.
#pragma once

#include "core/storage/fieldmap.h"
#include "core/log/records.h"

// Its order is the order of this program's CSV, which the CSV reader counts on: a new field goes last.
const FieldMap<FuelRecord> &fuelRecordFields();
const FieldMap<Vehicle> &vehicleFields();
const FieldMap<Driver> &driverFields();
const FieldMap<User> &userFields();
const FieldMap<PetrolStation> &stationFields();

extern template class FieldMap<FuelRecord>;
extern template class FieldMap<Vehicle>;
extern template class FieldMap<Driver>;
extern template class FieldMap<User>;
extern template class FieldMap<PetrolStation>;
