// SPDX-License-Identifier: MIT
#include "core/log/energy.h"

namespace {

// The same texts are offered by `fuelTypesFor` and recognised by `energyOfFuelType`, so a chosen
// type maps back to its energy.
const QString Cng = QStringLiteral("压缩天然气");
const QString Lng = QStringLiteral("液化天然气");
const QString FastCharge = QStringLiteral("快充");
const QString SlowCharge = QStringLiteral("慢充");

} // namespace

QString energyText(Energy energy)
{
    switch (energy) {
    case Energy::Fuel:
        return QStringLiteral("燃油");
    case Energy::Cng:
        return QStringLiteral("压缩天然气(CNG)");
    case Energy::Lng:
        return QStringLiteral("液化天然气(LNG)");
    case Energy::Electricity:
        return QStringLiteral("电");
    case Energy::DualFuel:
        return QStringLiteral("双燃料(燃油+CNG)");
    }
    // Reached only for a value outside the five enumerators.
    return {};
}

QString energyKey(Energy energy)
{
    switch (energy) {
    case Energy::Fuel:
        return QStringLiteral("fuel");
    case Energy::Cng:
        return QStringLiteral("cng");
    case Energy::Lng:
        return QStringLiteral("lng");
    case Energy::Electricity:
        return QStringLiteral("electric");
    case Energy::DualFuel:
        return QStringLiteral("dual");
    }
    return {};
}

std::optional<Energy> energyOfKey(const QString &key)
{
    // Matching ignores case, so "CNG" finds Energy::Cng. An unknown key gives nullopt.
    for (Energy energy : Energies)
        if (key.compare(energyKey(energy), Qt::CaseInsensitive) == 0)
            return energy;
    return std::nullopt;
}

QStringList fuelGrades()
{
    // Builds a new list on each call.
    return QStringList{QStringLiteral("92＃汽油"),  QStringLiteral("95＃汽油"),  QStringLiteral("98＃汽油"),
                       QStringLiteral("0＃柴油"),   QStringLiteral("-10＃柴油"), QStringLiteral("-20＃柴油"),
                       QStringLiteral("-35＃柴油")}
           + ClassicFuelTypes + QStringList{QStringLiteral("液化石油气")};
}

QStringList fuelTypesFor(Energy energy)
{
    switch (energy) {
    case Energy::Fuel:
        return fuelGrades();
    case Energy::Cng:
        return {Cng};
    case Energy::Lng:
        return {Lng};
    case Energy::Electricity:
        return {FastCharge, SlowCharge};
    case Energy::DualFuel:
        // Dual fuel offers every grade plus CNG, but not LNG or charging.
        return fuelGrades() + QStringList{Cng};
    }
    return {};
}

QString defaultFuelType(Energy energy, const QString &usualFuel)
{
    const QStringList offered = fuelTypesFor(energy);
    // The usual fuel is kept only if this energy offers it. A usual "0＃柴油" on a CNG vehicle yields
    // the CNG name instead.
    if (!usualFuel.isEmpty() && offered.contains(usualFuel))
        return usualFuel;
    // DefaultFuelType is one of ClassicFuelTypes and so always in the offered list. Electricity
    // falls back to its first type, fast charging.
    return energy == Energy::Fuel || energy == Energy::DualFuel ? DefaultFuelType : offered.first();
}

Energy energyOfFuelType(const QString &fuelType)
{
    // The type is trimmed, then matched against the exact stored names and against CNG and LNG in
    // any case. Dual fuel is never returned, so a record is either fuel or a single other energy.
    const QString type = fuelType.trimmed();
    if (type == Cng || type.compare(QLatin1String("CNG"), Qt::CaseInsensitive) == 0)
        return Energy::Cng;
    if (type == Lng || type.compare(QLatin1String("LNG"), Qt::CaseInsensitive) == 0)
        return Energy::Lng;
    if (type == FastCharge || type == SlowCharge || type == QStringLiteral("电"))
        return Energy::Electricity;
    return Energy::Fuel;
}
