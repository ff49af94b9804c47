// SPDX-License-Identifier: MIT
#include "core/storage/fieldmaps.h"

#include "core/base/columns.h"

template class FieldMap<FuelRecord>;
template class FieldMap<Vehicle>;
template class FieldMap<Driver>;
template class FieldMap<User>;
template class FieldMap<PetrolStation>;

namespace {

using namespace FieldForm;

// When the vehicle was refuelled, kept as one "yyyy-MM-dd HH:mm:ss" text; a stored value that is
// no date in that form is kept aside as it is, and never written back.
StoredField<FuelRecord> refuelledAt(const char *column)
{
    StoredField<FuelRecord> f;
    f.column = column;
    f.read = [](FuelRecord &r, const StoredRow &row, int at) {
        if (!row.dateAndTime(at, r.date, r.time) && !row.isNull(at))
            r.unreadableDate = row.text(at);
    };
    f.stored = [](const FuelRecord &r) -> QVariant {
        if (!r.date.isValid())
            return QVariant(QMetaType::fromType<QString>());
        return QVariant(storedDateTime(r.date, r.time.isValid() ? r.time : QTime(0, 0)));
    };
    f.same = [](const FuelRecord &a, const FuelRecord &b) { return a.date == b.date && a.time == b.time; };
    // An unreadable value another workstation wrote meanwhile is a change too.
    f.sameAsStored = [](const FuelRecord &stored, const FuelRecord &original) {
        return stored.date == original.date && stored.time == original.time
               && stored.unreadableDate == original.unreadableDate;
    };
    f.take = [](FuelRecord &r, const FuelRecord &from) {
        r.date = from.date;
        r.time = from.time;
    };
    // Without the cost of a general formatter: a CSV may hold years of a fleet's refuellings.
    f.text = [](const FuelRecord &r) -> QString {
        if (!r.date.isValid())
            return r.unreadableDate;
        const QTime t = r.time.isValid() ? r.time : QTime(0, 0);
        const char time[9] = {' ', char('0' + t.hour() / 10),   char('0' + t.hour() % 10),
                              ':', char('0' + t.minute() / 10), char('0' + t.minute() % 10),
                              ':', char('0' + t.second() / 10), char('0' + t.second() % 10)};
        return dateText(r.date) + QLatin1String(time, 9);
    };
    return f;
}

// What a vehicle runs on, by its key; fuel is kept as null, as every vehicle from before the choice
// holds it, and a key this program does not know reads as fuel.
struct EnergyKey {
    static Energy read(const StoredRow &row, int column) { return energyOfKey(row.text(column)).value_or(Energy::Fuel); }
    static QVariant stored(Energy energy)
    {
        return energy == Energy::Fuel ? QVariant(QMetaType::fromType<QString>()) : QVariant(energyKey(energy));
    }
    static QString text(Energy energy) { return energyKey(energy); }
};

// The CSV says full or partial in the program's words, whatever text the column holds.
QString fullText(const FuelRecord &r)
{
    return r.isFull() ? FuelRecord::FullText : FuelRecord::PartialText;
}

// A rights flag in its own column, kept as 1 or 0. Only a 1 grants it: the rights page never
// ticked a box for any other value.
template <std::size_t Index>
StoredField<User> rightField()
{
    constexpr Right right = Right(Index);
    StoredField<User> f;
    f.column = Column::User::Rights[Index];
    f.read = [](User &u, const StoredRow &row, int at) { u.rights.set(right, row.integer(at) == 1); };
    f.stored = [](const User &u) { return QVariant(u.rights.has(right) ? 1 : 0); };
    f.same = [](const User &a, const User &b) { return a.rights.has(right) == b.rights.has(right); };
    f.take = [](User &u, const User &from) { u.rights.set(right, from.rights.has(right)); };
    f.text = [](const User &u) { return u.rights.has(right) ? QStringLiteral("1") : QStringLiteral("0"); };
    return f;
}

// Old tables may lack some of the flags; a new user's take the table's default, 0.
template <std::size_t... Index>
void appendRights(std::vector<StoredField<User>> &fields, std::index_sequence<Index...>)
{
    (fields.push_back(rightField<Index>().readWhereTableHasIt().defaultOnInsert()), ...);
}

} // namespace

const FieldMap<FuelRecord> &fuelRecordFields()
{
    namespace F = Column::Fuel;
    using R = FuelRecord;
    static const FieldMap<R> map(Table::FuelRecords,
                                 {keyField<&R::id>(Column::Id),
                                  field<&R::plate, Text>(F::Plate).inCsv(QStringLiteral("车牌号")),
                                  refuelledAt(F::Date).inCsv(QStringLiteral("加油日期")),
                                  field<&R::odometer, Decimal>(F::Odometer).inCsv(QStringLiteral("里程表读数")),
                                  // The distance is derived, never stored; written with every change, it also makes
                                  // sure an update names at least one column.
                                  writtenAs<R>(F::StoredDistance, [](const R &) { return QVariant(0); }),
                                  field<&R::fuelType, Text>(F::FuelType).inCsv(QStringLiteral("燃油类型")),
                                  field<&R::unitPrice, Decimal>(F::UnitPrice).inCsv(QStringLiteral("单价")),
                                  field<&R::litres, Decimal>(F::Litres).inCsv(QStringLiteral("加油量(升)")),
                                  field<&R::amount, Decimal>(F::Amount).inCsv(QStringLiteral("金额")),
                                  field<&R::fullMark, Text>(F::FullMark).inCsv(QStringLiteral("加满"), fullText),
                                  field<&R::missed, Flag>(F::Missed)
                                      .addedIn(2, QStringLiteral("前次加油未记录"))
                                      .inCsv(QStringLiteral("前次加油未记录")),
                                  field<&R::station, Text>(F::Station).inCsv(QStringLiteral("加油站")),
                                  field<&R::notes, Text>(F::Notes).inCsv(QStringLiteral("备注")),
                                  field<&R::driverId, TextOrNull>(F::DriverId)
                                      .addedIn(3, QStringLiteral("驾驶员"))
                                      .inCsv(QStringLiteral("驾驶员身份证号"))});
    return map;
}

const FieldMap<Vehicle> &vehicleFields()
{
    namespace V = Column::Vehicle;
    using R = Vehicle;
    static const FieldMap<R> map(
        Table::Vehicles,
        {keyField<&R::id>(Column::Id), field<&R::plate, Text>(V::Plate), field<&R::type, Text>(V::Type),
         field<&R::purchaseDate, DateTime>(V::PurchaseDate), field<&R::engineNumber, Text>(V::EngineNumber),
         field<&R::makeAndModel, Text>(V::MakeAndModel), field<&R::chassisNumber, Text>(V::ChassisNumber),
         field<&R::loadCapacity, Text>(V::LoadCapacity), field<&R::driver, Text>(V::Driver),
         field<&R::userOrOrganisation, Text>(V::UserOrOrganisation), field<&R::insurance, Text>(V::Insurance),
         field<&R::organisation, Text>(V::Organisation), field<&R::annualInspection, Text>(V::AnnualInspection),
         field<&R::remarks, Text>(V::Remarks),
         field<&R::norm, Decimal>(V::Norm).addedIn(3, QStringLiteral("百公里油耗定额")),
         field<&R::tank, Decimal>(V::Tank).addedIn(4, QStringLiteral("油箱容积")),
         // Only retiring and restoring write it: saving the dialog leaves it as stored.
         field<&R::retired, Day>(V::Retired).addedIn(4, QStringLiteral("停用日期")).keptOnChange(),
         field<&R::compulsoryInsuranceDue, Day>(V::CompulsoryInsuranceDue).addedIn(5, QStringLiteral("交强险到期")),
         field<&R::commercialInsuranceDue, Day>(V::CommercialInsuranceDue).addedIn(5, QStringLiteral("商业险到期")),
         field<&R::inspectionDue, Day>(V::InspectionDue).addedIn(5, QStringLiteral("年检到期")),
         field<&R::serviceDue, Day>(V::ServiceDue).addedIn(5, QStringLiteral("下次保养日期")),
         field<&R::serviceDueKm, Decimal>(V::ServiceDueKm).addedIn(5, QStringLiteral("下次保养里程")),
         field<&R::energy, EnergyKey>(V::Energy).addedIn(5, QStringLiteral("能源类型")),
         field<&R::usualFuel, TextOrNull>(V::UsualFuel).addedIn(5, QStringLiteral("常用燃油"))});
    return map;
}

const FieldMap<Driver> &driverFields()
{
    namespace D = Column::Driver;
    using R = Driver;
    static const FieldMap<R> map(
        Table::Drivers,
        {keyField<&R::id>(Column::Id), field<&R::name, Text>(D::Name), field<&R::sex, Text>(D::Sex),
         field<&R::birthDate, DateTime>(D::BirthDate), field<&R::yearsDriving, Text>(D::YearsDriving),
         field<&R::licenceNumber, Text>(D::LicenceNumber), field<&R::permittedClasses, Text>(D::PermittedClasses),
         field<&R::licenceValidity, Text>(D::LicenceValidity), field<&R::licenceIssued, DateTime>(D::LicenceIssued),
         field<&R::telephone, Text>(D::Telephone), field<&R::address, Text>(D::Address),
         field<&R::identityCard, Text>(D::IdentityCard).keptOnChange(), field<&R::description, Text>(D::Description),
         field<&R::retired, Day>(D::Retired).addedIn(4, QStringLiteral("停用日期")).keptOnChange(),
         field<&R::licenceDue, Day>(D::LicenceDue).addedIn(5, QStringLiteral("驾驶证到期"))});
    return map;
}

const FieldMap<User> &userFields()
{
    namespace U = Column::User;
    using R = User;
    static const FieldMap<R> map(Table::Users, [] {
        // A level that cannot be read is an ordinary user's.
        std::vector<StoredField<R>> fields{keyField<&R::id>(Column::Id), field<&R::name, Text>(U::Name),
                                           field<&R::storedPassword, Text>(U::Password),
                                           field<&R::level, Integer<int, 1>>(U::Level)};
        appendRights(fields, std::make_index_sequence<Rights::Count>());
        return fields;
    }());
    return map;
}

const FieldMap<PetrolStation> &stationFields()
{
    using R = PetrolStation;
    static const FieldMap<R> map(Table::Stations,
                                 {keyField<&R::id>(Column::Id), field<&R::name, Text>(Column::Station::Name)});
    return map;
}
