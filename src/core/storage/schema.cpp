// SPDX-License-Identifier: MIT
// Table definitions. Text compares without letter case; decimals are integers × 10000; dates are
// "yyyy-MM-dd HH:mm:ss" text; every table has an auto-numbered ID that fixes row order. The same
// tables on SQLite and on PostgreSQL, each in its engine's types.
#include "core/storage/schema.h"

#include "core/base/columns.h"
#include "core/storage/databasefailure.h"
#include "core/base/error.h"
#include "core/log/records.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <array>
#include <functional>
#include <vector>

namespace {

using K = ColumnKind;

namespace U = Column::User;
namespace V = Column::Vehicle;
namespace D = Column::Driver;
namespace P = Column::Photo;
namespace F = Column::Fuel;

// Twenty rights flags, Rights[0] to Rights[19], each an integer column after the name, password
// and level.
constexpr std::array adminColumns{
    ColumnDef{Column::Id, K::AutoNumber}, ColumnDef{U::Name, K::Text},          ColumnDef{U::Password, K::Text},
    ColumnDef{U::Level, K::Integer},      ColumnDef{U::Rights[0], K::Integer},  ColumnDef{U::Rights[1], K::Integer},
    ColumnDef{U::Rights[2], K::Integer},  ColumnDef{U::Rights[3], K::Integer},  ColumnDef{U::Rights[4], K::Integer},
    ColumnDef{U::Rights[5], K::Integer},  ColumnDef{U::Rights[6], K::Integer},  ColumnDef{U::Rights[7], K::Integer},
    ColumnDef{U::Rights[8], K::Integer},  ColumnDef{U::Rights[9], K::Integer},  ColumnDef{U::Rights[10], K::Integer},
    ColumnDef{U::Rights[11], K::Integer}, ColumnDef{U::Rights[12], K::Integer}, ColumnDef{U::Rights[13], K::Integer},
    ColumnDef{U::Rights[14], K::Integer}, ColumnDef{U::Rights[15], K::Integer}, ColumnDef{U::Rights[16], K::Integer},
    ColumnDef{U::Rights[17], K::Integer}, ColumnDef{U::Rights[18], K::Integer}, ColumnDef{U::Rights[19], K::Integer}};

// The third field is the layout version that added the column; prepareSchema() adds such columns
// to older tables with ALTER TABLE.
constexpr std::array carColumns{
    ColumnDef{Column::Id, K::AutoNumber},      ColumnDef{V::Plate, K::Text},        ColumnDef{V::Type, K::Text},
    ColumnDef{V::PurchaseDate, K::Date},       ColumnDef{V::EngineNumber, K::Text}, ColumnDef{V::MakeAndModel, K::Text},
    ColumnDef{V::ChassisNumber, K::Text},      ColumnDef{V::LoadCapacity, K::Text}, ColumnDef{V::Driver, K::Text},
    ColumnDef{V::UserOrOrganisation, K::Text}, ColumnDef{V::Insurance, K::Text},    ColumnDef{V::Organisation, K::Text},
    ColumnDef{V::AnnualInspection, K::Text},   ColumnDef{V::Remarks, K::LongText},  ColumnDef{V::Norm, K::Decimal, 3},
    ColumnDef{V::Tank, K::Decimal, 4}, ColumnDef{V::Retired, K::Date, 4},
    ColumnDef{V::CompulsoryInsuranceDue, K::Date, 5}, ColumnDef{V::CommercialInsuranceDue, K::Date, 5},
    ColumnDef{V::InspectionDue, K::Date, 5}, ColumnDef{V::ServiceDue, K::Date, 5},
    ColumnDef{V::ServiceDueKm, K::Decimal, 5}, ColumnDef{V::Energy, K::Text, 5}, ColumnDef{V::UsualFuel, K::Text, 5}};

constexpr std::array carpicColumns{ColumnDef{Column::Id, K::AutoNumber}, ColumnDef{P::VehicleKey, K::Text},
                                   ColumnDef{P::Picture, K::Bytes}, ColumnDef{P::Extension, K::Text}};

constexpr std::array usColumns{ColumnDef{Column::Id, K::AutoNumber},
                               ColumnDef{D::Name, K::Text},
                               ColumnDef{D::Sex, K::Text},
                               ColumnDef{D::BirthDate, K::Date},
                               ColumnDef{D::YearsDriving, K::Text},
                               ColumnDef{D::LicenceNumber, K::Text},
                               ColumnDef{D::PermittedClasses, K::Text},
                               ColumnDef{D::LicenceValidity, K::Text},
                               ColumnDef{D::LicenceIssued, K::Date},
                               ColumnDef{D::Telephone, K::Text},
                               ColumnDef{D::Address, K::Text},
                               ColumnDef{D::IdentityCard, K::Text},
                               ColumnDef{D::Description, K::LongText},
                               ColumnDef{D::Retired, K::Date, 4},
                               ColumnDef{D::LicenceDue, K::Date, 5}};

constexpr std::array spicColumns{ColumnDef{Column::Id, K::AutoNumber}, ColumnDef{P::DriverKey, K::Text},
                                 ColumnDef{P::Picture, K::Bytes}, ColumnDef{P::Extension, K::Text}};

// Decimal columns hold integers × 10000, so odometer, price, litres and amount keep four decimal
// places exactly.
constexpr std::array oilColumns{ColumnDef{Column::Id, K::AutoNumber},     ColumnDef{F::Plate, K::Text},
                                ColumnDef{F::Date, K::DateTime},          ColumnDef{F::Odometer, K::Decimal},
                                ColumnDef{F::StoredDistance, K::Integer}, ColumnDef{F::FuelType, K::Text},
                                ColumnDef{F::UnitPrice, K::Decimal},      ColumnDef{F::Litres, K::Decimal},
                                ColumnDef{F::Amount, K::Decimal},         ColumnDef{F::FullMark, K::Text},
                                ColumnDef{F::Station, K::Text},           ColumnDef{F::Notes, K::LongText},
                                ColumnDef{F::Missed, K::Integer, 2},      ColumnDef{F::DriverId, K::Text, 3}};

constexpr std::array youColumns{ColumnDef{Column::Id, K::AutoNumber}, ColumnDef{Column::Station::Name, K::Text}};

namespace R = Column::Review;
constexpr std::array oilcheckColumns{ColumnDef{Column::Id, K::AutoNumber}, ColumnDef{R::RecordId, K::Integer},
                                     ColumnDef{R::Rule, K::Text}, ColumnDef{R::UserName, K::Text},
                                     ColumnDef{R::When, K::DateTime}};

namespace H = Column::DueChange;
constexpr std::array duedoneColumns{ColumnDef{Column::Id, K::AutoNumber}, ColumnDef{H::OwnerTable, K::Text},
                                    ColumnDef{H::OwnerId, K::Integer},    ColumnDef{H::Item, K::Text},
                                    ColumnDef{H::Before, K::Text},        ColumnDef{H::After, K::Text},
                                    ColumnDef{H::UserName, K::Text},      ColumnDef{H::When, K::DateTime}};

// Tables with a since above 1 are created by addLaterTablesAndIndexes() when an older database
// lacks them.
constexpr std::array tables{TableDef{Table::Users, adminColumns},          TableDef{Table::Vehicles, carColumns},
                            TableDef{Table::VehiclePhotos, carpicColumns}, TableDef{Table::Drivers, usColumns},
                            TableDef{Table::DriverPhotos, spicColumns},    TableDef{Table::FuelRecords, oilColumns},
                            TableDef{Table::Stations, youColumns},         TableDef{Table::ReviewedFlags, oilcheckColumns, 4},
                            TableDef{Table::DueChanges, duedoneColumns, 5}};

// One index of the schema; columns are listed in key order, and the first serverColumns of them
// form the server's index.
struct IndexDef {
    const char *name;
    const char *table;
    std::vector<const char *> columns;
    // How many of the columns the server's index takes; 0: all.
    std::size_t serverColumns = 0;
    int since = 1; // the layout version that added the index
};

// What listings and key checks look rows up by.
const IndexDef indexes[] = {
    {"admin_name", Table::Users, {U::Name}},
    {"car_cp", Table::Vehicles, {V::Plate}},
    {"carpic_cp", Table::VehiclePhotos, {P::VehicleKey}},
    {"us_sid", Table::Drivers, {D::IdentityCard}},
    {"spic_sid", Table::DriverPhotos, {P::DriverKey}},
    // A vehicle's records, in ID order and with every column: a listing reads them side by side
    // instead of from pages scattered among the whole fleet's rows. The server's index keeps the
    // key only: its entries are limited to a few kilobytes, which long notes would pass.
    {Index::VehicleRecords,
     Table::FuelRecords,
     {F::Plate, Column::Id, F::Date, F::Odometer, F::StoredDistance, F::FuelType, F::UnitPrice, F::Litres, F::Amount,
      F::FullMark, F::Station, F::Notes, F::Missed, F::DriverId},
     2},
    // Ranges of days; with the litres, the twelve-month sums need no table row.
    {Index::VehicleDays, Table::FuelRecords, {F::Plate, F::Date, F::Litres}},
    {"you_name", Table::Stations, {Column::Station::Name}},
    // The prices of every vehicle's refuellings around a day, which a price is compared with. The
    // server's index keeps the day: a station's name could pass the size of an entry.
    {Index::StationPrices, Table::FuelRecords, {F::Date, F::Plate, F::Station, F::FuelType, F::UnitPrice}, 1, 4},
    {"oilcheck_oilid", Table::ReviewedFlags, {R::RecordId}, 0, 4},
    {"duedone_owner", Table::DueChanges, {H::OwnerTable, H::OwnerId}, 0, 5},
};

bool isText(ColumnKind kind)
{
    return kind == K::Text || kind == K::LongText;
}

// An index's column: on the server a text key is indexed as lower(column), the form sameText()
// compares.
QString indexColumnSql(const TableDef &table, const char *column, bool server)
{
    // On the server a text column becomes lower("name"); a date, integer or ID column, or a name
    // not in the table, stays plain.
    const QString name = u'"' + QLatin1String(column) + u'"';
    const ColumnDef *def = table.column(QLatin1String(column));
    return server && def && isText(def->kind) ? QLatin1String("lower(") + name + u')' : name;
}

// Runs one statement and turns any failure into AppError carrying the driver's message.
void run(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw AppError(databaseFailure(q.lastError().text()));
}

} // namespace

QString columnSql(const ColumnDef &c, bool server)
{
    // Each column is its quoted name followed by the engine's type; on SQLite text also compares
    // without letter case.
    QString sql = u'"' + QLatin1String(c.name) + QLatin1String("\" ") + QLatin1String(sqlType(c.kind, server));
    if (isText(c.kind))
        sql += QLatin1String(server ? "" : " COLLATE NOCASE"); // the server's text is "C" throughout
    // A name of 'd' followed by a digit 1–9, or the missed column, gets NOT NULL DEFAULT 0: an
    // insert that leaves it out stores 0, and when ALTER TABLE adds it, existing rows get 0 too.
    if ((c.name[0] == 'd' && c.name[1] >= '1' && c.name[1] <= '9') || qstrcmp(c.name, F::Missed) == 0)
        sql += QLatin1String(" NOT NULL DEFAULT 0"); // a new user's rights flags; a record's missed mark
    return sql;
}

const ColumnDef *TableDef::column(QAnyStringView name) const
{
    // A linear, case-insensitive search; nullptr when the table has no such column.
    for (const ColumnDef &c : columns)
        if (QAnyStringView::compare(name, QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

std::span<const TableDef> allTables()
{
    return tables;
}

const TableDef *findTable(QAnyStringView name)
{
    // Case-insensitive like TableDef::column(); nullptr for a name that is not one of the tables.
    for (const TableDef &t : tables)
        if (QAnyStringView::compare(name, QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

const char *sqlType(ColumnKind kind, bool server)
{
    // Every kind returns inside the switch; the final "TEXT" is reached only by a value outside
    // the enum.
    switch (kind) {
    case K::AutoNumber:
        // GENERATED BY DEFAULT still accepts an explicit ID on insert; SQLite's AUTOINCREMENT
        // never reuses the ID of a deleted row.
        return server ? "bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY" : "INTEGER PRIMARY KEY AUTOINCREMENT";
    case K::Text:
    case K::LongText:
    case K::Date:
    // Date text such as "yyyy-MM-dd HH:mm:ss" sorts in time order under byte comparison, so ranges
    // and ORDER BY work on the text.
    case K::DateTime:
        // Dates keep their text form on the server too: compared byte by byte, as SQLite does.
        return server ? "text COLLATE \"C\"" : "TEXT";
    case K::Decimal:
    case K::Integer:
        return server ? "bigint" : "INTEGER";
    case K::Bytes:
        return server ? "bytea" : "BLOB";
    }
    return "TEXT";
}

namespace {

// Callers must pass a name listed in indexes; no fallback is provided.
const IndexDef &indexNamed(const char *name)
{
    for (const IndexDef &ix : indexes)
        if (qstrcmp(ix.name, name) == 0)
            return ix;
    Q_UNREACHABLE();
}

void createIndex(QSqlDatabase &db, const IndexDef &ix, bool server, bool ifMissing = false)
{
    const TableDef &table = *findTable(QLatin1String(ix.table));
    // Example: VehicleRecords on the server takes its first 2 columns, lower(plate) and ID, while
    // SQLite takes all 14. StationPrices on the server takes only its date, which is not text and
    // so stays plain.
    const std::size_t count = server && ix.serverColumns ? ix.serverColumns : ix.columns.size();
    QStringList columns;
    for (std::size_t i = 0; i < count; ++i)
        columns << indexColumnSql(table, ix.columns[i], server);
    // IF NOT EXISTS lets a migration run this over an index that is already there without failing.
    run(db, QLatin1String(ifMissing ? "CREATE INDEX IF NOT EXISTS " : "CREATE INDEX ") + QLatin1String(ix.name)
                + QLatin1String(" ON \"") + QLatin1String(ix.table)
                + QLatin1String("\"(") + columns.join(QLatin1String(", ")) + u')');
}

} // namespace

void recreateIndex(QSqlDatabase &db, const char *name, bool server)
{
    // Dropping first lets the index be built with the columns it lists now; IF EXISTS tolerates a
    // database that never had it.
    run(db, QLatin1String("DROP INDEX IF EXISTS ") + QLatin1String(name));
    createIndex(db, indexNamed(name), server);
}

void createTable(QSqlDatabase &db, const TableDef &t, bool server)
{
    QStringList cols;
    // Columns appear in the order of the table's array.
    for (const ColumnDef &c : t.columns)
        cols << columnSql(c, server);
    run(db, QLatin1String("CREATE TABLE \"") + QLatin1String(t.name) + QLatin1String("\" (")
                + cols.join(QLatin1String(", ")) + u')');
}

void addLaterTablesAndIndexes(QSqlDatabase &db, bool server, const std::function<bool(const char *table)> &exists)
{
    // Tables come before indexes, because indexes of later versions sit on later tables such as
    // the marks and the due changes.
    for (const TableDef &t : tables)
        if (t.since > 1 && !exists(t.name))
            createTable(db, t, server);
    for (const IndexDef &ix : indexes)
        if (ix.since > 1)
            createIndex(db, ix, server, true);
}

void markVersion(QSqlDatabase &db, bool server)
{
    if (!server) {
        // SQLite keeps the version in the file's header field user_version, with no table needed.
        run(db, QStringLiteral("PRAGMA user_version = %1").arg(SchemaVersion));
        return;
    }
    run(db, QLatin1String("CREATE TABLE IF NOT EXISTS ") + QLatin1String(ServerVersionTable)
                + QLatin1String(" (version integer NOT NULL)"));
    // Deleting before inserting leaves exactly one version row, however many were there.
    run(db, QLatin1String("DELETE FROM ") + QLatin1String(ServerVersionTable));
    run(db, QLatin1String("INSERT INTO ") + QLatin1String(ServerVersionTable)
                + QStringLiteral(" (version) VALUES (%1)").arg(SchemaVersion));
}

void grantRightsOfOlderLayout(QSqlDatabase &db)
{
    // Only the flags the table has: an old table may lack some, and the user store reads those as 0.
    const QSqlRecord present = db.record(QLatin1String(Table::Users));
    // Example: if the old table has only four of the six meaningful flag columns, the UPDATE sets
    // those four and the missing two still read as 0.
    QStringList sets;
    for (Right right : Rights::Meaningful)
        if (const char *flag = U::Rights[int(right)]; present.indexOf(QLatin1String(flag)) >= 0)
            sets << QLatin1String("\"") + QLatin1String(flag) + QLatin1String("\" = 1");
    if (sets.isEmpty())
        return;
    // A level that is not 0, or none, is an ordinary user's, as the user store reads it.
    const QString level = QLatin1String("\"") + QLatin1String(U::Level) + u'"';
    // The IS NULL test is needed because NULL <> 0 is not true in SQL, so a user without a level
    // would otherwise keep no rights.
    run(db, QLatin1String("UPDATE \"") + QLatin1String(Table::Users) + QLatin1String("\" SET ") + sets.join(u',')
                + QLatin1String(" WHERE ") + level + QLatin1String(" IS NULL OR ") + level + QLatin1String(" <> 0"));
}

void createSchema(QSqlDatabase &db)
{
    // Only the QPSQL driver gets the server's types and index forms; every other driver gets
    // SQLite's.
    const bool server = db.driverName() == QLatin1String("QPSQL");
    // Tables first, then their indexes, then the version mark, so a finished schema is marked as
    // current.
    for (const TableDef &t : tables)
        createTable(db, t, server);
    for (const IndexDef &ix : indexes)
        createIndex(db, ix, server);
    markVersion(db, server);
}
