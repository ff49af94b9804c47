// SPDX-License-Identifier: MIT
// velmora-mkdb: makes a database — seven tables and the initial administrator — in a new file, or
// in the server's database that velmora.ini names.
//   velmora-mkdb [--admin NAME] [--password PASSWORD] [--demo] FILE
//   velmora-mkdb [--admin NAME] [--password PASSWORD] [--demo] --postgresql
//   velmora-mkdb --copy-from FILE --postgresql
#include "core/base/appsettings.h"
#include "core/base/error.h"
#include "core/storage/mkdb.h"
#include "core/base/passwords.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

// Makes a new database either in the FILE given on the command line or, with --postgresql, in the
// server database the settings name; --copy-from instead fills the server tables from an existing
// file. Wrong combinations print the help or a message and return 2: exactly one FILE is needed
// without --postgresql and none with it, and --copy-from goes only with --postgresql and without
// --admin, --password or --demo. The settings are then loaded, and the password is turned into its
// stored form with the settings' key. A problem in the settings, an empty name, or a password with
// no or empty stored form returns 1, as does any AppError from making or copying. A copy prints
// each table's row count, and success returns 0.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmora-mkdb"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Makes a fresh Velmora database file, or the tables in the "
                                                    "PostgreSQL database velmora.ini names; never overwrites one."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("admin"), QStringLiteral("Initial administrator's name."), QStringLiteral("NAME"),
                      QStringLiteral("admin")});
    parser.addOption({QStringLiteral("password"), QStringLiteral("Initial administrator's password."),
                      QStringLiteral("PASSWORD"), QStringLiteral("admin")});
    parser.addOption({QStringLiteral("demo"), QStringLiteral("Add a demonstration fleet: three vehicles, two drivers, "
                                                             "a year of fuel records and the petrol stations.")});
    parser.addOption({QStringLiteral("postgresql"), QStringLiteral("Make the tables in the PostgreSQL database that "
                                                                   "velmora.ini's [database] section names.")});
    parser.addOption({QStringLiteral("copy-from"),
                      QStringLiteral("With --postgresql: fill the new tables with every row of this Velmora database "
                                     "file (users, vehicles, drivers, photos, records, stations) instead."),
                      QStringLiteral("FILE")});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The database file to make."));
    parser.process(app);

    const QStringList files = parser.positionalArguments();
    const bool server = parser.isSet(QStringLiteral("postgresql"));
    if (files.size() != (server ? 0 : 1)) {
        std::fputs(qPrintable(parser.helpText()), stderr);
        return 2;
    }

    const bool copy = parser.isSet(QStringLiteral("copy-from"));
    if (copy
        && (!server || parser.isSet(QStringLiteral("admin")) || parser.isSet(QStringLiteral("password"))
            || parser.isSet(QStringLiteral("demo")))) {
        std::fputs(
            qPrintable(QStringLiteral("velmora-mkdb: --copy-from 只能与 --postgresql 一起使用；用户、车辆和记录都从"
                                      "文件中复制，不能再用 --admin、--password 或 --demo\n")),
            stderr);
        return 2;
    }

    const AppSettings settings = AppSettings::load();
    if (!settings.problem.isEmpty()) {
        std::fprintf(stderr, "velmora-mkdb: %s\n", qPrintable(settings.problem));
        return 1;
    }
    const QString admin = parser.value(QStringLiteral("admin")).trimmed();
    // A copy brings its users with it: no new password is hashed for it.
    const auto stored = copy ? std::optional(QString())
                             : storedPasswordForm(parser.value(QStringLiteral("password")), settings.passwordKey);
    if (!copy && (admin.isEmpty() || !stored || stored->isEmpty())) {
        std::fputs("velmora-mkdb: the name and the password must not be empty and must be GBK text\n", stderr);
        return 1;
    }
    const bool demo = parser.isSet(QStringLiteral("demo"));
    try {
        if (server) {
            if (!settings.database.problem.isEmpty())
                throw AppError(settings.database.problem);
            if (!settings.database.onServer())
                throw AppError(QStringLiteral("配置文件 %1 没有指定数据库服务器（[database] driver=postgresql），"
                                              "数据库未制作；请先写好 [database] 一节")
                                   .arg(AppSettings::iniPath()));
            if (copy) {
                const auto counts =
                    copyIntoServerDatabase(parser.value(QStringLiteral("copy-from")), settings.database);
                for (const DatabaseCopy::TableRows &table : counts)
                    std::printf("%s\n", qPrintable(QStringLiteral("%1：%2 行").arg(table.table).arg(table.rows)));
            } else {
                makeServerDatabase(settings.database, admin, *stored, demo);
            }
        } else {
            makeDatabase(files.first(), admin, *stored, demo);
        }
    } catch (const AppError &e) {
        std::fprintf(stderr, "velmora-mkdb: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
