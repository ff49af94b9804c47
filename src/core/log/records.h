// SPDX-License-Identifier: MIT
// Plain values for what the seven tables hold. A stored value the program cannot read (a number
// column holding text or a real, a date that is no date) is held as "invalid", never as 0.
#pragma once

#include "core/base/fixeddecimal.h"
#include "core/log/energy.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QtGlobal>

#include <algorithm>
#include <initializer_list>
#include <optional>

// A fixed-point column: empty when null or unreadable.
using StoredDecimal = std::optional<FixedDecimal>;

struct FuelRecord {
    qint64 id = 0; // 0 until stored
    QString plate;
    // When the vehicle was refuelled: the day chosen and the time of day the date picker carries.
    // Kept apart so a listing of thousands of rows never pays for time-zone lookups. The date is
    // invalid when the stored value cannot be read.
    QDate date;
    QTime time;
    QString unreadableDate; // what is stored when it is no date in the program's form
    StoredDecimal odometer, unitPrice, litres, amount;
    QString fuelType;
    // The full-tank mark as stored: "否" is a partial fill, any other text (a blank or "是"
    // included) counts as full. Kept as text so an edit never rewrites a mark it did not change.
    QString fullMark;
    QString station;
    QString notes;
    // The refuelling before this one was never recorded: the distance since the previous record
    // holds fuel the log does not know of.
    bool missed = false;
    // The identity-card number of the driver who refuelled; empty when none is named.
    QString driverId;

    static inline const QString FullText = QStringLiteral("是");
    static inline const QString PartialText = QStringLiteral("否");
    // Asked of every record of a fleet's summary: compared here, not by a call into Qt.
    bool isFull() const
    {
        return !std::equal(fullMark.cbegin(), fullMark.cend(), PartialText.cbegin(), PartialText.cend());
    }
    void setFull(bool full) { fullMark = full ? FullText : PartialText; }

    friend bool operator==(const FuelRecord &, const FuelRecord &) = default;
};

// Listings hold thousands: moved in memory as plain bytes when a list grows.
Q_DECLARE_TYPEINFO(FuelRecord, Q_RELOCATABLE_TYPE);

struct Vehicle {
    qint64 id = 0;
    QString plate;
    QString type;
    QDateTime purchaseDate; // the picker's date and time of day; invalid when unreadable
    QString engineNumber;
    QString makeAndModel;
    QString chassisNumber;
    QString loadCapacity;
    QString driver;
    QString userOrOrganisation;
    QString insurance;
    QString organisation;
    QString annualInspection;
    QString remarks;
    // Litres per 100 km the vehicle is expected to use; empty: no norm.
    StoredDecimal norm;
    // Litres the tank holds; empty: not known.
    StoredDecimal tank;
    // The day it was retired (停用); invalid while in service. Its records stay.
    QDate retired;
    // When the insurances, the annual inspection and the next service come due; invalid: not set.
    QDate compulsoryInsuranceDue, commercialInsuranceDue, inspectionDue, serviceDue;
    // The odometer reading the next service is due at; empty: not set.
    StoredDecimal serviceDueKm;
    // What it runs on (能源类型), and the fuel type a new record of it starts with (常用燃油; empty:
    // the record dialog's own default).
    Energy energy = Energy::Fuel;
    QString usualFuel;

    bool inService() const { return !retired.isValid(); }

    friend bool operator==(const Vehicle &, const Vehicle &) = default;
};

struct Driver {
    qint64 id = 0;
    QString name;
    QString sex;
    QDateTime birthDate;
    QString yearsDriving;
    QString licenceNumber;
    QString permittedClasses;
    QString licenceValidity;
    QDateTime licenceIssued;
    QString telephone;
    QString address;
    QString identityCard;
    QString description;
    // The day the driver was retired (停用); invalid while in service.
    QDate retired;
    // The day the driving licence runs out; invalid: not set.
    QDate licenceDue;

    bool inService() const { return !retired.isValid(); }

    friend bool operator==(const Driver &, const Driver &) = default;
};

// A vehicle's or driver's picture: the picture file's bytes and its lower-case extension.
struct Photo {
    QByteArray bytes;
    QString extension; // ".jpg", ".jpeg" or ".bmp"
    bool isEmpty() const { return bytes.isEmpty(); }

    friend bool operator==(const Photo &, const Photo &) = default;
};

struct PetrolStation {
    qint64 id = 0;
    QString name;

    friend bool operator==(const PetrolStation &, const PetrolStation &) = default;
};

// What a user may do: twenty flags, one stored column each (d1 … d20). The first six have a
// meaning; the others are named for their column until they get one. A flag's value is its
// column's place, d1 first.
enum class Right {
    EnterRecords,      // d1: adds refuellings
    ChangeRecords,     // d2: changes and deletes them
    ManageRegisters,   // d3: vehicles, drivers and petrol stations
    ImportRecords,     // d4: reads other programs' logs in
    ReportsAndExports, // d5: reports, printouts and files written from the listings
    Backups,           // d6: backs the log up and puts it back
    D7, D8, D9, D10, D11, D12, D13, D14, D15, D16, D17, D18, D19, D20
};

class Rights {
public:
    static constexpr int Count = 20;

    constexpr Rights() = default;
    constexpr Rights(std::initializer_list<Right> granted)
    {
        for (Right right : granted)
            set(right);
    }
    static constexpr Rights all()
    {
        Rights rights;
        rights.m_bits = (quint32(1) << Count) - 1;
        return rights;
    }

    constexpr bool has(Right right) const { return (m_bits & bit(right)) != 0; }
    constexpr void set(Right right, bool granted = true)
    {
        m_bits = granted ? m_bits | bit(right) : m_bits & ~bit(right);
    }

    // Those that mean something, in the order of their flags.
    static constexpr Right Meaningful[] = {Right::EnterRecords,    Right::ChangeRecords,     Right::ManageRegisters,
                                           Right::ImportRecords,   Right::ReportsAndExports, Right::Backups};
    // What a newly added ordinary user may do until an administrator says otherwise.
    static constexpr Rights ofNewUser() { return {Right::EnterRecords, Right::ReportsAndExports}; }

    friend constexpr bool operator==(Rights, Rights) = default;

private:
    static constexpr quint32 bit(Right right) { return quint32(1) << int(right); }
    quint32 m_bits = 0;
};

struct User {
    enum class Role { Administrator, Ordinary };

    qint64 id = 0;
    QString name;
    QString storedPassword; // an Argon2id string, or the enciphered form of older rows; never the password
    int level = 1;          // as stored: 0 administrator, anything else ordinary
    // The flags as stored: a column holding 1 grants its right; any other value, or a column the
    // table lacks, does not.
    Rights rights;

    Role role() const { return level == 0 ? Role::Administrator : Role::Ordinary; }
    bool isAdministrator() const { return role() == Role::Administrator; }
    // What the user may do: an administrator everything, whatever the flags hold.
    Rights granted() const { return isAdministrator() ? Rights::all() : rights; }

    friend bool operator==(const User &, const User &) = default;
};
