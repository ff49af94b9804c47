#include "testhome.h"

#include "mkdb.h"
#include "database.h"
#include "passwords.h"
#include "settings.h"

#include <QDateTime>

TestHome::TestHome(bool withDatabase)
    : m_previous(qgetenv("VELMORA_HOME")), m_hadPrevious(qEnvironmentVariableIsSet("VELMORA_HOME"))
{
    qputenv("VELMORA_HOME", m_dir.path().toUtf8());
    if (withDatabase)
        makeDatabase(databasePath(), QLatin1String(AdminName),
                     *storedPasswordForm(QLatin1String(AdminPassword), AppSettings::load().passwordKey));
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
    Database dm;
    QList<Statement> inserts;
    for (const FuelRow &r : rows)
        inserts << Sql::insertRow("oil", {{"cp", r.plate},
                                          {"addoildate", QDateTime(r.day, QTime(22, 20, 58))},
                                          {"curkm", r.km},
                                          {"gokm", 0},
                                          {"oiltype", QStringLiteral("93＃汽油")},
                                          {"oilprice", r.price},
                                          {"oil", r.litres},
                                          {"money", r.money},
                                          {"isfull", r.full},
                                          {"oilstation", r.station},
                                          {"addoilmemo", QString()}});
    dm.openconn();
    dm.ADOQuery1.executeAll(inserts);
    dm.closedb();
}

void TestHome::exec(const QString &sql) const
{
    Database dm;
    dm.openconn();
    dm.ADOQuery1.executeAll({Statement{{}, sql, {}, false}});
    dm.closedb();
}

int TestHome::count(const char *table) const
{
    Database dm;
    dm.openconn();
    dm.ADOQuery1.setStatement(Sql::selectAll(table));
    dm.ADOQuery1.open();
    const int n = dm.ADOQuery1.recordCount();
    dm.closedb();
    return n;
}
