// SPDX-License-Identifier: MIT
// The driver register and the drivers' photos. A driver is known by the identity-card number.
#pragma once

#include "core/storage/database.h"
#include "core/log/records.h"

#include <QList>

#include <optional>

class DriverStore {
public:
    explicit DriverStore(Database &database) : m_database(database) {}

    // Every driver, in the order they were registered.
    QList<Driver> all() const;
    // The first driver with that identity-card number (letter case aside, as the database compares).
    std::optional<Driver> find(const QString &identityCard) const;
    // The driver's photo; none when there is no photo row.
    std::optional<Photo> photo(const QString &identityCard) const;

    // Registers the driver and, when given, the photo: both or neither. Returns the new ID.
    qint64 add(const Driver &driver, const std::optional<Photo> &photo = std::nullopt);
    // The first driver registered under driver.identityCard takes the record's other fields, and
    // the photo when given: all or nothing. False when no driver has that number.
    bool change(const Driver &driver, const std::optional<Photo> &photo = std::nullopt);

private:
    Database &m_database;
};
