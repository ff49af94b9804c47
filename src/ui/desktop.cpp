// SPDX-License-Identifier: MIT
#include "ui/desktop.h"

#include "ui/helpwindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>

#include <memory>

namespace {

// The desktop that instance() hands out; it stays null until install() or the first instance()
// call sets it, and install(nullptr) clears it.
Desktop *installed = nullptr;

// A prompt opened from inside a modal dialog is parented to that dialog rather than the main
// window, so it stacks above it. With no active window the result is null and the box is
// top-level.
QWidget *parentWindow()
{
    if (QWidget *w = QApplication::activeModalWidget())
        return w;
    return QApplication::activeWindow();
}

// The type and date columns of the file list, said again in the program's language.
class ChineseFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Only the display text of columns 2 and 3 is replaced, which are the type and date columns of
    // a QFileSystemModel. Other roles, other columns, and a source that is not a QFileSystemModel
    // all pass through unchanged.
    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (!files || role != Qt::DisplayRole || (index.column() != 2 && index.column() != 3))
            return QIdentityProxyModel::data(index, role);
        const QFileInfo info = files->fileInfo(mapToSource(index));
        // QLocale() is the application's default locale, so the date follows the program's locale
        // rather than the system's.
        if (index.column() == 3)
            return QLocale().toString(info.lastModified(), QLocale::ShortFormat);
        if (info.isDir())
            return QStringLiteral("文件夹");
        // The suffix is kept as written: "report.xls" shows "xls" followed by the word, and a file
        // with no suffix shows the word alone.
        return info.suffix().isEmpty() ? QStringLiteral("文件") : info.suffix() + QStringLiteral(" 文件");
    }
};

// An empty title falls back to the application's name.
QString titleOr(const QString &title)
{
    return title.isEmpty() ? QApplication::applicationName() : title;
}

// Several of the program's windows stay on top of others: a prompt beneath one of them would
// look like a frozen program.
void aboveEverything(QWidget &prompt)
{
    prompt.setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

// Returns the pressed StandardButton as an int. Leaving defaultButton as NoButton lets Qt pick the
// default.
int showBox(QMessageBox::Icon icon, const QString &title, const QString &text, QMessageBox::StandardButtons buttons,
            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton)
{
    QMessageBox box(icon, titleOr(title), text, buttons, parentWindow());
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    aboveEverything(box);
    return box.exec();
}

} // namespace

// The static RealDesktop is built on the first call that finds nothing installed and lives until
// exit. After install(nullptr), the same object is handed out again.
Desktop &Desktop::instance()
{
    if (!installed) {
        static RealDesktop real;
        installed = &real;
    }
    return *installed;
}

// Does not take ownership. The returned pointer lets a test put the previous desktop back.
Desktop *Desktop::install(Desktop *desktop)
{
    Desktop *previous = installed;
    installed = desktop;
    return previous;
}

void RealDesktop::message(const QString &text, const QString &title)
{
    showBox(QMessageBox::Information, title, text, QMessageBox::Ok);
}

bool RealDesktop::question(const QString &text, const QString &title)
{
    // No is the default, so Enter alone does not confirm. Any result other than Yes gives false.
    return showBox(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

void useChineseColumns(QFileDialog &dialog)
{
    // Qt applies a proxy model only to its own dialog, so the native one has to be turned off
    // first. The proxy is parented to the dialog and dies with it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new ChineseFileColumns(&dialog));
    aboveEverything(dialog);
}

void RealDesktop::errorBox(const QString &text)
{
    showBox(QMessageBox::Critical, {}, text, QMessageBox::Ok);
}

QString RealDesktop::openFile(const QString &title, const QString &startDir, const QString &filter)
{
    QFileDialog dialog(parentWindow(), title, startDir, filter);
    // Only one file that already exists can be chosen.
    dialog.setFileMode(QFileDialog::ExistingFile);
    useChineseColumns(dialog);
    // Both a cancel and an empty selection give an empty string, which callers read as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString RealDesktop::saveFile(const QString &title, const QString &startDir, const QString &filter,
                              const QString &defaultSuffix)
{
    QFileDialog dialog(parentWindow(), title, startDir, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The dialog appends defaultSuffix to a typed name that has none.
    dialog.setDefaultSuffix(defaultSuffix);
    useChineseColumns(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString RealDesktop::askPassword(const QString &prompt, const QString &title)
{
    QInputDialog dialog(parentWindow());
    dialog.setWindowTitle(titleOr(title));
    dialog.setLabelText(prompt);
    dialog.setTextEchoMode(QLineEdit::Password);
    aboveEverything(dialog);
    // A cancel gives a null string.
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

int RealDesktop::runModal(QDialog &dialog)
{
    // Kept as a virtual call so a scripted desktop can answer without showing the dialog.
    return dialog.exec();
}

bool RealDesktop::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

void RealDesktop::showHelp(const QString &path)
{
    // HelpWindow deletes itself on close, and the QPointer then becomes null, so the next call
    // builds a fresh window. An open window is reused and brought to the front.
    static QPointer<HelpWindow> window;
    if (!window)
        window = new HelpWindow;
    window->showFile(path);
    window->show();
    window->raise();
    window->activateWindow();
}
