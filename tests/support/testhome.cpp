// SPDX-License-Identifier: MIT
#include "support/testhome.h"

#include "core/storage/database.h"
#include "core/storage/mkdb.h"
#include "core/base/passwords.h"
#include "core/base/textforms.h"

#include <QDateTime>
#include <QFile>
#include <QtTest>

#include <atomic>

namespace {

// Gives each test a private home folder named by VELMORA_HOME, with a fresh database in it: a
// SQLite file in the folder, or for the PostgreSQL rows a newly created server database that an
// ini file in the folder points to. The constructor sets the variable and creates the database;
// the destructor drops the server database and puts back the variable's old value. The backend
// comes from the test's data only once addBackendRows has added that column. The helpers insert
// fixture rows, run SQL, make inserts fail, cut the database off and count rows, each through a
// connection of its own.
bool backendRows = false;
// Numbers the server databases made by this process, so homes alive at the same time get distinct
// names.
std::atomic<int> serverSerial{0};

// The server's administrative database, where test databases are made and dropped.
Database serverAdmin()
{
    DatabaseSettings s;
    s.driver = DatabaseSettings::Driver::PostgreSql;
    s.host = qEnvironmentVariable("PGHOST");
    s.port = qEnvironmentVariableIntValue("PGPORT");
    s.user = qEnvironmentVariable("PGUSER");
    s.name = QStringLiteral("postgres");
    return Database(s);
}

} // namespace

void TestHome::addBackendRows()
{
    QTest::addColumn<TestBackend>("backend");
    QTest::newRow("sqlite") << TestBackend::Sqlite;
    QTest::newRow("postgresql") << TestBackend::PostgreSql;
    backendRows = true;
}

TestBackend TestHome::currentBackend()
{
    // Tests whose data never gained the backend column run on SQLite only, since QFETCH_GLOBAL
    // needs that column to exist.
    if (!backendRows)
        return TestBackend::Sqlite;
    QFETCH_GLOBAL(TestBackend, backend);
    return backend;
}

QString TestHome::serverProblem()
{
    // An empty text means the server is usable; otherwise the text says why not, for the caller to
    // skip or fail with.
    if (qEnvironmentVariableIsEmpty("PGHOST"))
        return QStringLiteral("PGHOST is not set: the PostgreSQL rows need a server; run the tests with `make test`, "
                              "which starts one under pg_virtualenv");
    try {
        Connection c(serverAdmin());
        c.exec(QStringLiteral("SELECT 1"));
    } catch (const AppError &e) {
        return QStringLiteral("the PostgreSQL server named by PGHOST/PGPORT/PGUSER cannot be used: ") + e.message();
    }
    return {};
}

TestHome::TestHome(bool withDatabase) : TestHome(currentBackend(), withDatabase)
{}

TestHome::TestHome(TestBackend backend, bool withDatabase)
    : m_backend(backend), m_previous(qgetenv("VELMORA_HOME")), m_hadPrevious(qEnvironmentVariableIsSet("VELMORA_HOME"))
{
    // The previous value, saved in the initializer list, is put back by the destructor.
    qputenv("VELMORA_HOME", m_dir.path().toUtf8());
    if (onServer()) {
        // The third home in process 4242 gets the database velmora_test_4242_3; the pid keeps test
        // programs running side by side apart.
        m_serverDatabase =
            QStringLiteral("velmora_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++serverSerial);
        {
            // The admin connection closes at the end of this block, before the new database is
            // used.
            Connection c(serverAdmin());
            c.exec(QStringLiteral("CREATE DATABASE %1").arg(m_serverDatabase));
        }
        const DatabaseSettings s = serverSettings(m_serverDatabase);
        QFile ini(path() + QStringLiteral("velmora.ini"));
        if (!ini.open(QIODevice::WriteOnly))
            throw AppError(QStringLiteral("cannot write ") + ini.fileName());
        QString text = QStringLiteral("[database]\ndriver=postgresql\nhost=%1\nname=%2\nuser=%3\nsslmode=disable\n")
                           .arg(s.host, s.name, s.user);
        // A port of 0, which an unset PGPORT gives, leaves the port line out.
        if (s.port > 0)
            text += QStringLiteral("port=%1\n").arg(s.port);
        ini.write(text.toUtf8());
    }
    // A slow hash by design: one per test program is enough (its salt need not differ per folder).
    static const QString adminPassword =
        *storedPasswordForm(QLatin1String(AdminPassword), AppSettings::load().passwordKey);
    if (withDatabase)
        makeDatabase(QLatin1String(AdminName), adminPassword);
}

TestHome::~TestHome()
{
    // Only a server-backed home has a database name to drop.
    if (!m_serverDatabase.isEmpty()) {
        try {
            Connection c(serverAdmin());
            // FORCE ends sessions still connected to the database so that the drop goes through; a
            // failure only warns, since a throw escaping a destructor would end the program.
            c.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_serverDatabase));
        } catch (const AppError &e) {
            qWarning("test database %s left behind: %s", qPrintable(m_serverDatabase), qPrintable(e.message()));
        }
    }
    if (m_hadPrevious)
        qputenv("VELMORA_HOME", m_previous);
    else
        qunsetenv("VELMORA_HOME");
}

DatabaseSettings TestHome::serverSettings(const QString &name) const
{
    // The admin settings with only the database name changed, so host, port and user stay the
    // same.
    DatabaseSettings s = serverAdmin().settings();
    s.name = name;
    return s;
}

QString TestHome::path() const
{
    return m_dir.path() + u'/';
}

QString TestHome::databasePath() const
{
    return path() + QLatin1String("syslib/syslib.mdb");
}

void TestHome::makeDatabase(const QString &adminName, const QString &storedPassword, bool demo, QDate today) const
{
    if (onServer())
        makeServerDatabase(serverSettings(m_serverDatabase), adminName, storedPassword, demo, today);
    else
        ::makeDatabase(databasePath(), adminName, storedPassword, demo, today);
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

void TestHome::refuseInserts(const QString &table, const QString &message) const
{
    if (onServer()) {
        // On PostgreSQL the trigger needs a function, and its name carries the table so that each
        // table gets its own; the message goes into the SQL text as it stands.
        exec(QStringLiteral("CREATE FUNCTION refuse_%1() RETURNS trigger LANGUAGE plpgsql AS "
                            "$$BEGIN RAISE EXCEPTION '%2'; END$$")
                 .arg(table, message));
        exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION refuse_%1()")
                 .arg(table));
    } else {
        // SQLite raises the error inside the trigger body itself.
        exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, '%2'); END")
                 .arg(table, message));
    }
}

void TestHome::setReachable(bool reachable) const
{
    if (!onServer()) {
        // On SQLite the file is renamed aside to make it unreachable and renamed back to restore
        // it; a failed rename ends the test run.
        const QString file = databasePath(), away = file + QStringLiteral(".away");
        if (!(reachable ? QFile::rename(away, file) : QFile::rename(file, away)))
            qFatal("cannot move %s", qPrintable(reachable ? away : file));
        return;
    }
    Connection c(serverAdmin());
    // New connections are barred, and with reachable false the sessions already on the database
    // are ended as well.
    c.exec(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS %2")
               .arg(m_serverDatabase, reachable ? QStringLiteral("true") : QStringLiteral("false")));
    if (!reachable)
        c.exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = ?"),
               {m_serverDatabase});
}

int TestHome::count(const char *table) const
{
    Database database;
    Connection c(database);
    // The table name is quoted, so it is taken exactly as written.
    QSqlQuery q = c.exec(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QLatin1String(table)));
    // An empty result gives 0.
    return Connection::next(q) ? q.value(0).toInt() : 0;
}
