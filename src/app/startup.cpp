// SPDX-License-Identifier: MIT
#include "app/startup.h"

#include "core/base/appsettings.h"
#include "core/base/passwords.h"
#include "ui/desktop.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

// An empty refusal text means the key is accepted. Any other text is shown in the error box, and
// start-up gets false.
bool acceptPasswordKey(const AppSettings &settings)
{
    const QString refusal = passwordKeyRefusal(settings);
    if (refusal.isEmpty())
        return true;
    Desktop::instance().errorBox(refusal);
    return false;
}

bool installChineseTexts(QApplication &app)
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    // The locale is set before the translator loads, so the Chinese locale holds even when loading
    // fails.
    QLocale::setDefault(chinese);
    auto *qtTexts = new QTranslator(&app);
    if (!qtTexts->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // A translator that loaded nothing is deleted at once instead of being left under the app.
        delete qtTexts;
        return false;
    }
    return app.installTranslator(qtTexts);
}
