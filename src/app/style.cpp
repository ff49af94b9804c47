// SPDX-License-Identifier: MIT
#include "app/style.h"

#include "ui/desktop.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QStyleFactory>

// The style sheet sits in this static library's resources, which need an explicit start.
static void initStyleResources()
{
    // Q_INIT_RESOURCE must be called from a function outside any namespace, and this wrapper is
    // that function.
    Q_INIT_RESOURCE(resources);
}

void applyBuiltInStyle(QApplication &app)
{
    initStyleResources();
    QFile file(QStringLiteral(":/style/emerald-light-slate.qss"));
    // Returning here, before setStyle, leaves both the style and the style sheet as they were.
    if (!file.open(QIODevice::ReadOnly)) {
        Desktop::instance().errorBox(QStringLiteral("无法应用界面风格 \"Emerald Light Slate\""));
        return;
    }
    // Fusion is used as the base under the sheet when this Qt build has it; otherwise the sheet
    // goes over the current style.
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(fusion);
    app.setStyleSheet(QString::fromUtf8(file.readAll()));
}

QFont programFont(int pixelSize)
{
    QFont font(QStringLiteral("宋体"));
    // The faces are tried in this order. The constructor's single family would give no fallback.
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("Noto Serif CJK SC")});
    font.setPixelSize(pixelSize);
    return font;
}

void applyProgramFont(QApplication &app)
{
    app.setFont(programFont(12));
}
