// SPDX-License-Identifier: MIT
// A register: records known by a key (a vehicle's plate, a driver's identity-card number), each with
// at most one photo row. What a register keeps comes from its field map; both registers store alike.
#pragma once

#include "core/log/records.h"
#include "core/storage/database.h"

#include <QList>

#include <optional>

template <typename Record>
class RegisterStore {
public:
    explicit RegisterStore(Database &database) : m_database(database) {}

    // Every record, in the order they were registered.
    QList<Record> all() const;
    // The first record with that key (letter case aside, as the database compares).
    std::optional<Record> find(const QString &key) const;
    // The record's photo; none when it has no photo row.
    std::optional<Photo> photo(const QString &key) const;

    // Registers the record and, when given, its photo: both or neither. Returns the new ID.
    qint64 add(const Record &record, const std::optional<Photo> &photo = std::nullopt);
    // The first record registered under the record's key takes every field its map writes on a
    // change, and the photo when given: all or nothing. False when none has that key.
    bool change(const Record &record, const std::optional<Photo> &photo = std::nullopt);

    // Retires the records with those IDs on `day`, or with an invalid day puts them in service again.
    // A record already retired keeps its day. One transaction; how many records changed.
    int setRetired(const QList<qint64> &ids, QDate day);
    // Whether a fuel record names the key (the vehicle's plate, the driver's identity-card number).
    bool hasRecords(const QString &key) const;
    enum class Removal { Removed, HasRecords, Gone };
    // Deletes the record with that ID and, unless another record holds its key, its photo: in one
    // transaction, and only while no fuel record names its key.
    Removal remove(qint64 id);

    // The day the first record under the key was retired, asked inside another store's write;
    // invalid while it serves or when none has the key.
    static QDate retiredIn(Connection &c, const QString &key);

protected:
    // Registers `record` inside another store's write, unless one with its key is registered already.
    static void registerIn(Connection &c, const Record &record);

    Database &m_database;
};

extern template class RegisterStore<Vehicle>;
extern template class RegisterStore<Driver>;
