// SPDX-License-Identifier: MIT
// What a vehicle runs on (能源类型) and what it is sold as: the fuel types a record may name, the
// energy each belongs to and the unit it is bought in.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

enum class Energy {
    Fuel,        // 燃油: petrol, diesel, LPG, in litres (every vehicle without a choice)
    Cng,         // 压缩天然气, in cubic metres
    Lng,         // 液化天然气, in kilograms
    Electricity, // 电, in kilowatt-hours
    DualFuel     // 双燃料: fuel and CNG, each its own chain
};

inline constexpr Energy Energies[] = {Energy::Fuel, Energy::Cng, Energy::Lng, Energy::Electricity, Energy::DualFuel};

// What the vehicle dialog shows.
QString energyText(Energy energy);
// The stored key ("fuel", "cng", …); a vehicle with none runs on fuel.
QString energyKey(Energy energy);
std::optional<Energy> energyOfKey(const QString &key);

// The four types the record dialog always offered; old records keep their exact text.
inline const QStringList ClassicFuelTypes{QStringLiteral("柴油"), QStringLiteral("90＃汽油"), QStringLiteral("93＃汽油"),
                                          QStringLiteral("97＃汽油")};
// What the record dialog chooses for a fuel vehicle without a usual grade.
inline const QString DefaultFuelType = QStringLiteral("93＃汽油");
// Today's grades, then the classic four, then LPG.
QStringList fuelGrades();
// What a record of a vehicle of that energy may name, in the record dialog's order.
QStringList fuelTypesFor(Energy energy);
// The record dialog's first choice: the usual grade when the list has it, else 93＃汽油 for a fuel
// vehicle and the energy's first type for the others.
QString defaultFuelType(Energy energy, const QString &usualFuel);

// The energy a record's fuel type is bought as: gas and electricity by their names, anything else
// (an old text, an empty one) as fuel.
Energy energyOfFuelType(const QString &fuelType);

