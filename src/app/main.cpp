// Program start: splash, style, data module, main window, message loop.
#include "Unit1.h"
#include "cli.h"
#include "database.h"
#include "mylib.h"
#include "style.h"
#include "welcome.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    if (isCommandLine(argc, argv)) {
        QCoreApplication app(argc, argv);
        Tmylib::prepareDataFolder();
        QTextStream out(stdout), err(stderr);
        const int status = runCommandLine(app.arguments().mid(1), out, err);
        out.flush();
        err.flush();
        return status;
    }

    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Velmora"));
    applyProgramFont(app);

    auto *splash = new TForm3;
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    applyBuiltInStyle(app);

    // An installed copy keeps its data in the user's folder, made on the first start.
    Tmylib::prepareDataFolder();

    Database dm;
    TForm1 form(dm);
    form.createDriverDialog();

    splash->close();
    delete splash;

    form.showMaximized();
    return app.exec();
}
