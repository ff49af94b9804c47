// Program start: splash, style, data module, main window, message loop.
#include "Unit1.h"
#include "mydm.h"
#include "style.h"
#include "welcome.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Velmora"));
    applyProgramFont(app);

    auto *splash = new TForm3;
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    applyBuiltInStyle(app);

    Tdm dm;
    TForm1 form(dm);
    form.createDriverDialog();

    splash->close();
    delete splash;

    form.showMaximized();
    return app.exec();
}
