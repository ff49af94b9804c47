// SPDX-License-Identifier: MIT
#include "support/testhome.h"

#include "core/appsettings.h"
#include "core/database.h"
#include "core/mkdb.h"
#include "core/passwords.h"
#include "core/textforms.h"

#include <QDateTime>

TestHome::TestHome(bool withDatabase)
    : m_previous(qgetenv("VELMORA_HOME")), m_hadPrevious(qEnvironmentVariableIsSet("VELMORA_HOME"))
{
    qputenv("VELMORA_HOME", m_dir.path().toUtf8());
    // A slow hash by design: one per test program is enough (its salt need not differ per folder).
    static const QString adminPassword =
        *storedPasswordForm(QLatin1String(AdminPassword), AppSettings::load().passwordKey);
    if (withDatabase)
        makeDatabase(databasePath(), QLatin1String(AdminName), adminPassword);
}

TestHome::~TestHome()
{
    if (m_hadPrevious)
        qputenv("VELMORA_HOME", m_previous);
    else
        qunsetenv("VELMORA_HOME");
}

QString TestHome::path() const
{
    return m_dir.path() + u'/';
}

QString TestHome::databasePath() const
{
    return path() + QLatin1String("syslib/syslib.mdb");
}

void TestHome::addFuel(const QList<FuelRow> &rows) const
{
    // Straight into the table: a fixture, not a user action (no station is added to the list).
    Database database;
    Connection c(database);
    Transaction t(c);
    for (const FuelRow &r : rows)
        c.exec(QStringLiteral("INSERT INTO oil (cp, addoildate, curkm, gokm, oiltype, oilprice, oil, money, isfull, "
                              "oilstation, addoilmemo) VALUES (?, ?, ?, 0, ?, ?, ?, ?, ?, ?, '')"),
               {r.plate, storedDateTime(r.day, QTime(22, 20, 58)), Stored::fromDecimal(FixedDecimal::parse(r.km)),
                QStringLiteral("93＃汽油"), Stored::fromDecimal(FixedDecimal::parse(r.price)),
                Stored::fromDecimal(FixedDecimal::parse(r.litres)), Stored::fromDecimal(FixedDecimal::parse(r.money)),
                r.full, r.station.isNull() ? QLatin1String("") : r.station});
    t.commit();
}

void TestHome::exec(const QString &sql) const
{
    Database database;
    Connection c(database);
    c.exec(sql);
}

int TestHome::count(const char *table) const
{
    Database database;
    Connection c(database);
    QSqlQuery q = c.exec(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QLatin1String(table)));
    return Connection::next(q) ? q.value(0).toInt() : 0;
}
