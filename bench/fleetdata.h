// SPDX-License-Identifier: MIT
// A deterministic fleet for benchmarks: one heavily used vehicle among many others, their records
// interleaved in time as a real office would enter them.
#pragma once

#include <QString>

struct FleetShape {
    int heavyRecords = 20000; // records of the vehicle the benchmarks list
    int otherVehicles = 490;
    int otherRecords = 2000; // records of each other vehicle
    int drivers = 50;
    quint32 seed = 20121215;
};

inline const QString HeavyPlate = QStringLiteral("京A00001");

// Fills the fresh database at `path` (made by makeDatabase) with the fleet.
void fillFleet(const QString &path, const FleetShape &shape);
