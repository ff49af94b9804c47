// SPDX-License-Identifier: MIT
// The fuel records of the vehicles, and the questions the record dialog's checks ask of them.
#pragma once

#include "core/log/suspiciousfills.h"
#include "core/storage/database.h"
#include "core/storage/fieldmap.h"
#include "core/log/fuellog.h"
#include "core/log/monthlylitres.h"
#include "core/log/records.h"

#include <QDate>
#include <QList>
#include <QMap>

#include <functional>
#include <optional>


class FuelLogStore {
public:
    explicit FuelLogStore(Database &database) : m_database(database) {}

    // A vehicle's records in the order they were added: all of them, or those of the days
    // `from` … `to` (both included; a day bound compares as midnight, so a record of day `to`
    // carrying a time of day falls outside, as it always has).
    QList<FuelRecord> records(const QString &plate) const;
    QList<FuelRecord> records(const QString &plate, QDate from, QDate to) const;
    // Each plate's whole history in turn, read in one snapshot over one connection: a report of
    // the whole fleet holds one vehicle's records at a time.
    void eachHistory(const QStringList &plates,
                     const std::function<void(const QString &plate, QList<FuelRecord> &&records)> &each) const;
    // The same without the records' notes and drivers, which no figure needs, then in the same
    // snapshot the prices of the days `from` … `to` of the records of every other plate
    // (ReviewStore::eachPrice()), handed to `others`.
    void eachHistory(const QStringList &plates,
                     const std::function<void(const QString &plate, QList<FuelRecord> &&records)> &each, QDate from,
                     QDate to, const std::function<void(PricedFill &&)> &others) const;
    std::optional<FuelRecord> record(qint64 id) const;
    // The day the vehicle registered under the plate was retired; invalid while it serves or when
    // the register lacks it.
    QDate vehicleRetired(const QString &plate) const;
    // Whether a listing of `records` (in added order) starts at the vehicle's first record.
    ListingStart listingStart(const QString &plate, const QList<FuelRecord> &records) const;

    // A rule asked inside a write, before anything is written; false leaves everything as it was.
    // While it runs, this store's questions answer from the write's own transaction, in which no
    // other workstation writes records of the plates the write touches: what the rule saw still
    // holds when the write is made.
    using Check = std::function<bool()>;

    // Adds the record and, when `station` is not yet in the station list, the station too: both
    // or neither. Returns the new record's key; nothing when `check` refused.
    std::optional<qint64> add(const FuelRecord &record, const Check &check);
    qint64 add(const FuelRecord &record);

    // Called as a batch goes on with the records written and the records in all; false cancels.
    using Progress = std::function<bool(qsizetype done, qsizetype total)>;
    // Adds many records in one transaction: all of them or none. `prepare` runs first, inside it,
    // with this store's questions answered there as for a Check while no other workstation writes
    // records of `plates`; it returns the records to add, in order. Vehicles and stations the
    // records name that are not registered yet are registered with them, taking the fields of
    // `newVehicles` (by plate in upper case). The count added, or nothing when cancelled.
    std::optional<qsizetype> addBatch(const QStringList &plates, const std::function<QList<FuelRecord>()> &prepare,
                                      const Progress &progress = {}, const QMap<QString, Vehicle> &newVehicles = {});

    enum class ChangeResult {
        Written,
        Refused,          // by the check
        Gone,             // another workstation deleted the record
        ChangedMeanwhile, // another workstation changed one of the fields this change writes
    };
    // Writes the fields in which `changed` differs from `original`, nothing else, provided the
    // stored record still holds `original`'s values in those fields: a change made by another
    // workstation since `original` was read is never silently overwritten. `check` is asked
    // first, as in add().
    ChangeResult change(const FuelRecord &original, const FuelRecord &changed, const Check &check = {});
    void remove(qint64 id);

    // Litres bought in each calendar month from `first` to `last` (both days included), months
    // without records left out.
    QList<MonthLitres> litresByMonth(const QString &plate, QDate first, QDate last) const;

private:
    // Runs `check` with the questions answered on `writing`.
    bool passes(Connection &writing, const Check &check) const;
    static QList<FuelRecord> select(Connection &c, const QString &condition, const QVariantList &binds);
    static QList<FuelRecord> select(Connection &c, const FieldMap<FuelRecord>::Selection &selection,
                                    const QString &condition, const QVariantList &binds, qsizetype expected = 0);
    // select() for a listing, checked on a SQLite file against damage that would shorten it.
    QList<FuelRecord> listing(Connection &c, const QString &condition, const QVariantList &binds) const;
    static std::optional<FuelRecord> first(Connection &c, const QString &condition, const QVariantList &binds,
                                           bool last = false);

    Database &m_database;
    mutable Connection *m_writing = nullptr; // the write whose check is asking
};
