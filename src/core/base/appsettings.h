// SPDX-License-Identifier: MIT
// What must not be built into the code: velmora.ini in the program's folder.
#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>

// Where the log is kept: [database] in velmora.ini. Without it, the SQLite file in the program's
// folder; with driver=postgresql, a database on a server shared by several workstations.
struct DatabaseSettings {
    enum class Driver { Sqlite, PostgreSql };
    Driver driver = Driver::Sqlite;
    // The server's connection; empty (or 0) leaves the choice to libpq (PGHOST, PGPORT, …).
    QString host;
    int port = 0;
    QString name;
    QString user;
    // A file holding only the password; without one libpq finds it (PGPASSFILE, ~/.pgpass,
    // PGPASSWORD). Relative to the program's folder.
    QString passwordFile;
    QString sslmode;
    // Set when the section names no driver, port or sslmode the program knows: nothing connects.
    QString problem;

    bool onServer() const { return driver == Driver::PostgreSql; }
    // Reads the [database] section; `iniPath` only names the file in messages.
    static DatabaseSettings read(QSettings &ini, const QString &iniPath);
};

// What makes a refuelling deserve a look: `[checks]` in velmora.ini.
struct CheckSettings {
    // Two refuellings of a vehicle less than this many kilometres apart (`min_km_between_fills`).
    double minKmBetweenFills = 50;
    // A tank's consumption beyond the median ± k × MAD of the vehicle's earlier tanks
    // (`consumption_mad_k`), over at most this many of them (`consumption_spans`).
    double consumptionMadK = 3.5;
    int consumptionSpans = 10;
    // A unit price more than this many percent from the median of the other refuellings at the same
    // station (`price_percent`) within this many days before or after (`price_days`).
    int priceDays = 3;
    double pricePercent = 15;

    friend bool operator==(const CheckSettings &, const CheckSettings &) = default;
};

// How far ahead a due day or a service reading is reminded of: `[reminders]` in velmora.ini.
struct ReminderSettings {
    int daysAhead = 30;   // `days_ahead`
    double kmAhead = 500; // `km_ahead`

    friend bool operator==(const ReminderSettings &, const ReminderSettings &) = default;
};

struct AppSettings {
    // Six ASCII digits; stored passwords can be checked only under the key that wrote them.
    QByteArray passwordKey;
    // The maker's server for notices and the version check; empty means nothing is requested.
    QString baseUrl;
    // What "访问开发商网站" opens.
    QString siteUrl;
    // Where the daily backups go (`[backup] folder`; default 备份/ in the program's folder), and
    // how many days of them are kept (`[backup] keep_days`, default 10; 0 takes no daily backup).
    QString backupFolder;
    int backupKeepDays = 10;
    // How far above its vehicle's norm a tank's consumption may go before it counts as above it
    // (`[fuel] norm_tolerance_percent`, default 10).
    double normTolerancePercent = 10;
    CheckSettings checks;
    ReminderSettings reminders;
    // Set when velmora.ini holds a password key that is not six ASCII digits; the default is used.
    QString problem;
    DatabaseSettings database;

    static QByteArray defaultPasswordKey();
    // Reads velmora.ini from the program's folder; missing entries take their defaults.
    static AppSettings load();
    static QString iniPath();
};
