// SPDX-License-Identifier: MIT
#include "ui/desktop.h"

#include "ui/helpwindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>

#include <memory>

namespace {

Desktop *installed = nullptr;

QWidget *parentWindow()
{
    if (QWidget *w = QApplication::activeModalWidget())
        return w;
    return QApplication::activeWindow();
}

QString titleOr(const QString &title)
{
    return title.isEmpty() ? QApplication::applicationName() : title;
}

} // namespace

Desktop &Desktop::instance()
{
    if (!installed) {
        static RealDesktop real;
        installed = &real;
    }
    return *installed;
}

Desktop *Desktop::install(Desktop *desktop)
{
    Desktop *previous = installed;
    installed = desktop;
    return previous;
}

void RealDesktop::message(const QString &text, const QString &title)
{
    QMessageBox::information(parentWindow(), titleOr(title), text);
}

bool RealDesktop::question(const QString &text, const QString &title)
{
    return QMessageBox::question(parentWindow(), titleOr(title), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No)
           == QMessageBox::Yes;
}

void RealDesktop::errorBox(const QString &text)
{
    QMessageBox::critical(parentWindow(), titleOr({}), text);
}

QString RealDesktop::openFile(const QString &title, const QString &startDir, const QString &filter)
{
    return QFileDialog::getOpenFileName(parentWindow(), title, startDir, filter);
}

QString RealDesktop::saveFile(const QString &title, const QString &startDir, const QString &filter,
                              const QString &defaultSuffix)
{
    QFileDialog dialog(parentWindow(), title, startDir, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

int RealDesktop::runModal(QDialog &dialog)
{
    return dialog.exec();
}

bool RealDesktop::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

void RealDesktop::showHelp(const QString &path)
{
    static QPointer<HelpWindow> window;
    if (!window)
        window = new HelpWindow;
    window->showFile(path);
    window->show();
    window->raise();
    window->activateWindow();
}
