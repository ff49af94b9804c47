// SPDX-License-Identifier: MIT
// The list of frequently used petrol stations.
#pragma once

#include "core/storage/database.h"
#include "core/log/records.h"

#include <QList>

class StationStore {
public:
    explicit StationStore(Database &database) : m_database(database) {}

    // In the order they were added.
    QList<PetrolStation> all() const;
    // Whether the name is listed (letter case aside, as the database compares).
    bool contains(const QString &name) const;
    // The new row's ID.
    qint64 add(const QString &name);
    // Removes every row of that name.
    void remove(const QString &name);

    // Lists the name inside another store's write, unless it is listed already.
    static void registerName(Connection &c, const QString &name);

private:
    Database &m_database;
};
