// SPDX-License-Identifier: MIT
// velmora-mkdb: makes the delivered database file — seven tables and the initial administrator.
//   velmora-mkdb [--admin NAME] [--password PASSWORD] [--demo] FILE
#include "core/appsettings.h"
#include "core/error.h"
#include "core/mkdb.h"
#include "core/passwords.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmora-mkdb"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Makes a fresh Velmora database file; never overwrites one."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("admin"), QStringLiteral("Initial administrator's name."), QStringLiteral("NAME"),
                      QStringLiteral("admin")});
    parser.addOption({QStringLiteral("password"), QStringLiteral("Initial administrator's password."),
                      QStringLiteral("PASSWORD"), QStringLiteral("admin")});
    parser.addOption({QStringLiteral("demo"), QStringLiteral("Add a demonstration fleet: three vehicles, two drivers, "
                                                             "a year of fuel records and the petrol stations.")});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The database file to make."));
    parser.process(app);

    const QStringList files = parser.positionalArguments();
    if (files.size() != 1) {
        std::fputs(qPrintable(parser.helpText()), stderr);
        return 2;
    }

    const AppSettings settings = AppSettings::load();
    if (!settings.problem.isEmpty()) {
        std::fprintf(stderr, "velmora-mkdb: %s\n", qPrintable(settings.problem));
        return 1;
    }
    const QString admin = parser.value(QStringLiteral("admin")).trimmed();
    const auto stored = storedPasswordForm(parser.value(QStringLiteral("password")), settings.passwordKey);
    if (admin.isEmpty() || !stored || stored->isEmpty()) {
        std::fputs("velmora-mkdb: the name and the password must not be empty and must be GBK text\n", stderr);
        return 1;
    }
    try {
        makeDatabase(files.first(), admin, *stored, parser.isSet(QStringLiteral("demo")));
    } catch (const AppError &e) {
        std::fprintf(stderr, "velmora-mkdb: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
