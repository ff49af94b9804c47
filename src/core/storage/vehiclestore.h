// SPDX-License-Identifier: MIT
// The vehicle register and the vehicles' photos.
#pragma once

#include "core/storage/database.h"
#include "core/log/records.h"

#include <QList>

#include <optional>

class VehicleStore {
public:
    explicit VehicleStore(Database &database) : m_database(database) {}

    // Every vehicle, in the order they were registered.
    QList<Vehicle> all() const;
    int count() const;
    // The first vehicle with that plate (letter case aside, as the database compares).
    std::optional<Vehicle> find(const QString &plate) const;
    // The vehicle's photo; none when it has no photo row.
    std::optional<Photo> photo(const QString &plate) const;

    // Registers the vehicle and, when given, its photo: both or neither. Returns the new ID.
    qint64 add(const Vehicle &vehicle, const std::optional<Photo> &photo = std::nullopt);
    // The first vehicle registered under vehicle.plate takes all the record's fields, and the
    // photo when given: all or nothing. False when no vehicle has that plate.
    bool change(const Vehicle &vehicle, const std::optional<Photo> &photo = std::nullopt);

    // Registers a vehicle known by its plate (and whatever else `fields` holds) inside another
    // store's write, unless one with that plate is registered already.
    static void registerPlate(Connection &c, const QString &plate, const Vehicle &fields = {});

private:
    Database &m_database;
};
