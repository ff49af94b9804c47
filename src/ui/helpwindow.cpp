// SPDX-License-Identifier: MIT
#include "ui/helpwindow.h"

#include <QFileInfo>
#include <QUrl>

HelpWindow::HelpWindow(QWidget *parent) : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("help"));
    setWindowTitle(QStringLiteral("使用帮助"));
    setAttribute(Qt::WA_DeleteOnClose);
    // A helper of the main window: it never keeps the program running on its own.
    setAttribute(Qt::WA_QuitOnClose, false);
    setOpenExternalLinks(true);
    resize(760, 560);
}

void HelpWindow::showFile(const QString &path)
{
    if (!QFileInfo(path).isFile()) {
        setHtml(QStringLiteral("<h3>找不到帮助文件</h3><p>%1</p>").arg(path.toHtmlEscaped()));
        return;
    }
    setSource(QUrl::fromLocalFile(path));
    reload();
}
