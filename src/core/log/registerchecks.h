// SPDX-License-Identifier: MIT
// Whether a vehicle or a driver as typed may be saved, and what the user is told when not.
#pragma once

#include <QString>

#include <functional>

struct Driver;
struct Vehicle;

// What a register dialog does with its record.
enum class RegisterMode { Add, Edit };

// Answers whether a key (a plate, an identity-card number) is registered. Only asked once the
// typed fields are complete.
using KeyLookup = std::function<bool(const QString &key)>;

struct VehicleCheck {
    enum Outcome { NoPlate, NoType, PlateTaken, NotRegistered, Ready } outcome = Ready;

    bool ready() const { return outcome == Ready; }
    // What the user is told; empty when saving goes ahead, or (nothing to change) is silently skipped.
    QString message() const;
};

VehicleCheck checkVehicle(const Vehicle &typed, RegisterMode mode, const KeyLookup &plateRegistered);

struct DriverCheck {
    enum Outcome {
        NoName,
        NoSex,
        NoLicence,
        NoTelephone,
        NoIdentityCard,
        IdentityCardTaken,
        NotRegistered,
        Ready
    } outcome = Ready;

    bool ready() const { return outcome == Ready; }
    QString message() const;
};

DriverCheck checkDriver(const Driver &typed, RegisterMode mode, const KeyLookup &identityCardRegistered);
