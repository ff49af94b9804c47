// SPDX-License-Identifier: MIT
#include "core/driverstore.h"

#include "core/columns.h"
#include "core/registerrows.h"

namespace {

namespace D = Column::Driver;

// Photos are stored under the identity-card number, the value passed to readPhoto and storePhoto
// below.
constexpr PhotoTable Photos{Table::DriverPhotos, Column::Photo::DriverKey};

// Every column of a driver but the ID and the identity-card number, in the order of values().
constexpr std::array<const char *, 11> Fields{D::Name,
                                              D::Sex,
                                              D::BirthDate,
                                              D::YearsDriving,
                                              D::LicenceNumber,
                                              D::PermittedClasses,
                                              D::LicenceValidity,
                                              D::LicenceIssued,
                                              D::Telephone,
                                              D::Address,
                                              D::Description};

// The order must match Fields, because INSERT and UPDATE pair the columns and the values by
// position.
QVariantList values(const Driver &d)
{
    return {Stored::fromText(d.name),
            Stored::fromText(d.sex),
            Stored::fromDateTime(d.birthDate),
            Stored::fromText(d.yearsDriving),
            Stored::fromText(d.licenceNumber),
            Stored::fromText(d.permittedClasses),
            Stored::fromText(d.licenceValidity),
            Stored::fromDateTime(d.licenceIssued),
            Stored::fromText(d.telephone),
            Stored::fromText(d.address),
            Stored::fromText(d.description)};
}

// The ID, the identity-card number, then Fields.
Driver readDriver(const QSqlQuery &q)
{
    // The indexes follow selectDrivers: 0 is the ID, 1 the identity card, and 2 to 12 the Fields
    // in order.
    Driver d;
    d.id = Stored::integer(q.value(0));
    d.identityCard = Stored::text(q.value(1));
    d.name = Stored::text(q.value(2));
    d.sex = Stored::text(q.value(3));
    d.birthDate = Stored::dateTime(q.value(4));
    d.yearsDriving = Stored::text(q.value(5));
    d.licenceNumber = Stored::text(q.value(6));
    d.permittedClasses = Stored::text(q.value(7));
    d.licenceValidity = Stored::text(q.value(8));
    d.licenceIssued = Stored::dateTime(q.value(9));
    d.telephone = Stored::text(q.value(10));
    d.address = Stored::text(q.value(11));
    d.description = Stored::text(q.value(12));
    return d;
}

QString selectDrivers()
{
    return QLatin1String("SELECT ") + columnList({Column::Id, D::IdentityCard}) + u',' + joinedColumns(Fields)
           + QLatin1String(" FROM ") + quotedName(Table::Drivers);
}

QString firstWithIdentityCard(const Connection &c)
{
    // One bound value is compared through sameText. With the lowest ID first, a number stored
    // twice resolves to its oldest row.
    return QLatin1String(" WHERE ") + c.sameText(D::IdentityCard) + QLatin1String(" ORDER BY ") + quotedName(Column::Id)
           + QLatin1String(" LIMIT 1");
}

} // namespace

QList<Driver> DriverStore::all() const
{
    Connection c(m_database);
    // The drivers come in ascending ID order, which is the register order the driver report keeps.
    QSqlQuery q = c.exec(selectDrivers() + QLatin1String(" ORDER BY ") + quotedName(Column::Id), {}, Table::Drivers);
    QList<Driver> drivers;
    while (Connection::next(q))
        drivers.append(readDriver(q));
    return drivers;
}

std::optional<Driver> DriverStore::find(const QString &identityCard) const
{
    Connection c(m_database);
    // The identity card is bound as the placeholder's value, not written into the SQL.
    QSqlQuery q = c.exec(selectDrivers() + firstWithIdentityCard(c), {identityCard}, Table::Drivers);
    if (!Connection::next(q))
        return std::nullopt;
    return readDriver(q);
}

std::optional<Photo> DriverStore::photo(const QString &identityCard) const
{
    Connection c(m_database);
    return readPhoto(c, Photos, identityCard);
}

qint64 DriverStore::add(const Driver &driver, const std::optional<Photo> &photo)
{
    Connection c(m_database);
    // The row and its photo are committed together at t.commit().
    Transaction t(c);
    // There are 12 placeholders: the identity card first, then the 11 Fields, matching the value
    // list below.
    const qint64 id = c.insert(QLatin1String("INSERT INTO ") + quotedName(Table::Drivers) + QLatin1String(" (")
                                   + quotedName(D::IdentityCard) + u',' + joinedColumns(Fields)
                                   + QLatin1String(") VALUES (") + placeholders(Fields.size() + 1) + u')',
                               QVariantList{Stored::fromText(driver.identityCard)} + values(driver), Table::Drivers);
    // Without a photo, any stored photo is left as it is.
    if (photo)
        storePhoto(c, Photos, driver.identityCard, *photo);
    t.commit();
    return id;
}

bool DriverStore::change(const Driver &driver, const std::optional<Photo> &photo)
{
    Connection c(m_database);
    Transaction t(c);
    QSqlQuery first = c.exec(QLatin1String("SELECT ") + quotedName(Column::Id) + QLatin1String(" FROM ")
                                 + quotedName(Table::Drivers) + firstWithIdentityCard(c),
                             {driver.identityCard}, Table::Drivers);
    // For an unknown number nothing is written, and the transaction is never committed.
    if (!Connection::next(first))
        return false;
    const qint64 id = Stored::integer(first.value(0));
    // The SELECT is finished before the UPDATE runs on the same connection.
    first.finish();
    // The number is the key: it stays as stored.
    c.exec(QLatin1String("UPDATE ") + quotedName(Table::Drivers) + QLatin1String(" SET ") + assignments(Fields)
               + QLatin1String(" WHERE ") + quotedName(Column::Id) + QLatin1String(" = ?"),
           values(driver) << id, Table::Drivers);
    // The photo is keyed by the card number, which stays the same.
    if (photo)
        storePhoto(c, Photos, driver.identityCard, *photo);
    t.commit();
    return true;
}
