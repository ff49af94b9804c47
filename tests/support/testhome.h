// SPDX-License-Identifier: MIT
// A temporary program folder (VELMORA_HOME) with a fresh database, for one test: a SQLite file, or
// a database of its own on the PostgreSQL server that PGHOST, PGPORT and PGUSER name.
#pragma once

#include "core/base/appsettings.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QTemporaryDir>

struct FuelRow {
    QString plate;
    QDate day;
    QString km, litres, money;
    QString full = QStringLiteral("是");
    QString station = {};
    QString price = QStringLiteral("7.5");
};

enum class TestBackend { Sqlite, PostgreSql };
Q_DECLARE_METATYPE(TestBackend)

class TestHome {
public:
    static constexpr auto AdminName = "admin";
    static constexpr auto AdminPassword = "admin";

    // Called in a test program's initTestCase_data(): every test function then runs once on each
    // engine (the global column "backend").
    static void addBackendRows();
    // The engine of the running row; SQLite in a program without the rows.
    static TestBackend currentBackend();
    // Why the server cannot be used, or empty when it can. A program with the rows fails on it in
    // initTestCase(): a PostgreSQL row never passes by not running.
    static QString serverProblem();

    // withDatabase false: the folder only (on the server, an empty database with no tables).
    explicit TestHome(bool withDatabase = true);
    explicit TestHome(TestBackend backend, bool withDatabase = true);
    ~TestHome();
    TestHome(const TestHome &) = delete;
    TestHome &operator=(const TestHome &) = delete;

    TestBackend backend() const { return m_backend; }
    bool onServer() const { return m_backend == TestBackend::PostgreSql; }
    QString path() const;         // ends in '/'
    QString databasePath() const; // the SQLite file
    // Makes the tables (and a demonstration fleet) in this folder's database, as velmora-mkdb does.
    void makeDatabase(const QString &adminName, const QString &storedPassword, bool demo = false,
                      QDate today = QDate::currentDate()) const;

    // Writes fuel records straight into the database, at the dialog's time of day.
    void addFuel(const QList<FuelRow> &rows) const;
    // Runs a statement on the database directly (for fixtures such as failing triggers).
    void exec(const QString &sql) const;
    // From now on every new row of `table` is refused with `message`, as a full disk would refuse it.
    void refuseInserts(const QString &table, const QString &message) const;
    // On the server, this test's database refuses every connection (its sessions ended) until it
    // is reachable again, as a server that went away; a file is moved off and back.
    void setReachable(bool reachable) const;
    // How many rows a table holds.
    int count(const char *table) const;

private:
    DatabaseSettings serverSettings(const QString &name) const;

    TestBackend m_backend;
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious;
    QString m_serverDatabase; // on the server: this test's database, dropped at the end
};
