// SPDX-License-Identifier: MIT
// Program start: splash, style, data module, main window, message loop.
#include "cli/cli.h"
#include "app/mainwindow.h"
#include "app/splashscreen.h"
#include "app/startup.h"
#include "app/style.h"
#include "core/base/apppaths.h"
#include "core/base/appsettings.h"
#include "core/services/fleetlog.h"
#include "core/base/passwords.h"

#include <QApplication>
#include <QTextStream>

#include <memory>

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const Launch launch = launchOf(arguments);
    if (launch != Launch::Window && launch != Launch::Command) {
        QTextStream out(stdout), err(stderr);
        return answerWithoutWindow(launch, out, err);
    }
    if (launch == Launch::Command) {
        // A PDF's fonts come with Qt Gui; it draws on no screen, so none is asked for unless chosen.
        std::unique_ptr<QCoreApplication> application;
        if (drawsPages(arguments)) {
            if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            application = std::make_unique<QGuiApplication>(argc, argv);
        } else {
            application = std::make_unique<QCoreApplication>(argc, argv);
        }
        QCoreApplication &app = *application;
        AppPaths::prepareDataFolder();
        QTextStream out(stdout), err(stderr);
        // Refused as the window refuses it, so a script learns of the bad key too.
        const QString refusal = passwordKeyRefusal(AppSettings::load());
        if (!refusal.isEmpty()) {
            err << "velmora: " << refusal << "\n";
            return 2;
        }
        const int status = runCommandLine(app.arguments().mid(1), out, err);
        out.flush();
        err.flush();
        return status;
    }

    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Velmora"));
    installChineseTexts(app);
    applyProgramFont(app);
    // Carrying on under the built-in key would refuse every password stored under the file's.
    if (!acceptPasswordKey(AppSettings::load()))
        return 1;

    auto *splash = new SplashScreen;
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    applyBuiltInStyle(app);

    // An installed copy keeps its data in the user's folder, made on the first start.
    AppPaths::prepareDataFolder();

    // The window works for whoever logs in, with that user's rights; before a login, for nobody.
    FleetLog log(FleetLog::Actor::LoggedInUser);
    MainWindow form(log);

    splash->close();
    delete splash;

    form.showMaximized();
    form.startDailyBackup();
    return app.exec();
}
