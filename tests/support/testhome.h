// SPDX-License-Identifier: MIT
// A temporary program folder (VELMORA_HOME) with a fresh database, for one test.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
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

class TestHome {
public:
    static constexpr auto AdminName = "admin";
    static constexpr auto AdminPassword = "admin";

    // withDatabase false: the folder only.
    explicit TestHome(bool withDatabase = true);
    ~TestHome();

    QString path() const; // ends in '/'
    QString databasePath() const;

    // Writes fuel records straight into the database, at the dialog's time of day.
    void addFuel(const QList<FuelRow> &rows) const;
    // Runs a statement on the database directly (for fixtures such as failing triggers).
    void exec(const QString &sql) const;
    // How many rows a table holds.
    int count(const char *table) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious;
};
