// SPDX-License-Identifier: MIT
// The on-disk names of the tables and their columns, each spelled once. Stored files depend
// on these names; code everywhere else uses the readable constants.
#pragma once

namespace Table {
inline constexpr char Users[] = "admin";
inline constexpr char Vehicles[] = "car";
inline constexpr char VehiclePhotos[] = "carpic";
inline constexpr char Drivers[] = "us";
inline constexpr char DriverPhotos[] = "spic";
inline constexpr char FuelRecords[] = "oil";
inline constexpr char Stations[] = "you";
inline constexpr char ReviewedFlags[] = "oilcheck";
inline constexpr char DueChanges[] = "duedone";
} // namespace Table

// The indexes of the fuel records that code names beside the schema.
namespace Index {
inline constexpr char VehicleRecords[] = "oil_vehicle"; // a vehicle's records in ID order
inline constexpr char VehicleDays[] = "oil_cp_date";    // a vehicle's records by day
inline constexpr char StationPrices[] = "oil_date";     // every vehicle's prices by day
} // namespace Index

namespace Column {

// Every table's auto-numbered key.
inline constexpr char Id[] = "ID";

namespace User {
inline constexpr char Name[] = "name";
inline constexpr char Password[] = "pass";
inline constexpr char Level[] = "whatdo"; // 0 administrator, anything else ordinary
// Rights flags d1 … d20; only the first 14 are ever written.
inline constexpr const char *Rights[] = {"d1",  "d2",  "d3",  "d4",  "d5",  "d6",  "d7",  "d8",  "d9",  "d10",
                                         "d11", "d12", "d13", "d14", "d15", "d16", "d17", "d18", "d19", "d20"};
inline constexpr int WrittenRights = 14;
} // namespace User

namespace Vehicle {
inline constexpr char Plate[] = "cp";
inline constexpr char Type[] = "cx";
inline constexpr char PurchaseDate[] = "bda";
inline constexpr char EngineNumber[] = "fdhao";
inline constexpr char MakeAndModel[] = "cj";
inline constexpr char ChassisNumber[] = "cjh";
inline constexpr char LoadCapacity[] = "wei";
inline constexpr char Driver[] = "per";
inline constexpr char UserOrOrganisation[] = "useper";
inline constexpr char Insurance[] = "bj";
inline constexpr char Organisation[] = "carper";
inline constexpr char AnnualInspection[] = "yj";
inline constexpr char Remarks[] = "dem";
inline constexpr char Norm[] = "norm"; // litres per 100 km the vehicle is allowed; null: none
inline constexpr char Tank[] = "tank"; // litres the tank holds; null: not known
inline constexpr char Retired[] = "retired"; // the day the vehicle was retired; null: in service
// Days things come due, and the reading the next service is due at; null: not set.
inline constexpr char CompulsoryInsuranceDue[] = "jqdue";
inline constexpr char CommercialInsuranceDue[] = "sydue";
inline constexpr char InspectionDue[] = "njdue";
inline constexpr char ServiceDue[] = "bydue";
inline constexpr char ServiceDueKm[] = "bykm";
inline constexpr char Energy[] = "energy";       // "cng", "lng", "electric", "dual"; null: fuel
inline constexpr char UsualFuel[] = "usualfuel"; // a new record's fuel type; null: the default
} // namespace Vehicle

namespace Driver {
inline constexpr char Name[] = "name";
inline constexpr char Sex[] = "sex";
inline constexpr char BirthDate[] = "fda";
inline constexpr char YearsDriving[] = "jl";
inline constexpr char LicenceNumber[] = "bj";
inline constexpr char PermittedClasses[] = "cx";
inline constexpr char LicenceValidity[] = "yx";
inline constexpr char LicenceIssued[] = "lda";
inline constexpr char Telephone[] = "tel";
inline constexpr char Address[] = "add";
inline constexpr char IdentityCard[] = "sid";
inline constexpr char Description[] = "dem";
inline constexpr char Retired[] = "retired"; // the day the driver was retired; null: in service
inline constexpr char LicenceDue[] = "jzdue"; // the day the licence runs out; null: not set
} // namespace Driver

// carpic (keyed by plate) and spic (keyed by identity-card number) share these two.
namespace Photo {
inline constexpr char VehicleKey[] = "cp";
inline constexpr char DriverKey[] = "sid";
inline constexpr char Picture[] = "pic";
inline constexpr char Extension[] = "ext";
} // namespace Photo

namespace Fuel {
inline constexpr char Plate[] = "cp";
inline constexpr char Date[] = "addoildate";
inline constexpr char Odometer[] = "curkm";
inline constexpr char StoredDistance[] = "gokm"; // written as 0, never read
inline constexpr char FuelType[] = "oiltype";
inline constexpr char UnitPrice[] = "oilprice";
inline constexpr char Litres[] = "oil";
inline constexpr char Amount[] = "money";
inline constexpr char FullMark[] = "isfull";
inline constexpr char Station[] = "oilstation";
inline constexpr char Notes[] = "addoilmemo";
inline constexpr char Missed[] = "missed"; // 1: the refuelling before this one was never recorded
inline constexpr char DriverId[] = "sid";  // the driver's identity-card number; null: none named
} // namespace Fuel

namespace Station {
inline constexpr char Name[] = "name";
} // namespace Station

// A refuelling that deserves a look, marked as looked at: by whom and when.
namespace Review {
inline constexpr char RecordId[] = "oilid";
inline constexpr char Rule[] = "rule";
inline constexpr char UserName[] = "name";
inline constexpr char When[] = "checked";
} // namespace Review

// A due value that gave way to a new one, on the vehicle or driver row it belongs to.
namespace DueChange {
inline constexpr char OwnerTable[] = "owner"; // "car" or "us"
inline constexpr char OwnerId[] = "ownerid";
inline constexpr char Item[] = "item"; // the column the value was in
inline constexpr char Before[] = "olddue";
inline constexpr char After[] = "newdue";
inline constexpr char UserName[] = "name";
inline constexpr char When[] = "done";
} // namespace DueChange

} // namespace Column
