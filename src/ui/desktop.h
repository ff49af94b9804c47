// SPDX-License-Identifier: MIT
// The one door to everything modal or outside the process. The program installs the real one;
// tests install a scripted one that records messages and answers in order.
#pragma once

#include <QString>
#include <QUrl>

class QDialog;
class QFileDialog;
class QWidget;

class Desktop {
public:
    virtual ~Desktop() = default;

    // The installed instance; a real one is made on first use if none was installed.
    static Desktop &instance();
    // Installs `desktop` (not owned) and returns the previous one; nullptr goes back to the real one.
    static Desktop *install(Desktop *desktop);

    // A plain message box with an OK button; an empty title takes the application's name.
    virtual void message(const QString &text, const QString &title = {}) = 0;
    // A Yes/No question; true for Yes.
    virtual bool question(const QString &text, const QString &title) = 0;
    // The general error box for an error that ended a handler.
    virtual void errorBox(const QString &text) = 0;
    // Picture and file choosers; an empty result means cancelled.
    virtual QString openFile(const QString &title, const QString &startDir, const QString &filter) = 0;
    virtual QString saveFile(const QString &title, const QString &startDir, const QString &filter,
                             const QString &defaultSuffix) = 0;
    // Asks for a password in a box showing "*"; empty when cancelled.
    virtual QString askPassword(const QString &prompt, const QString &title) = 0;
    // Runs a dialog modally and returns its result code.
    virtual int runModal(QDialog &dialog) = 0;
    // Opens an address or file with the desktop's default program; false when that failed.
    virtual bool openUrl(const QUrl &url) = 0;
    // Shows the help file at its first page in the help window, which reports a missing file itself.
    virtual void showHelp(const QString &path) = 0;
};

// Makes `dialog` Qt's own file dialog with every column in Chinese: Qt's translation leaves the
// type column ("Folder") in English, and the dates follow the system's locale, not the program's.
void useChineseColumns(QFileDialog &dialog);

// The real desktop: Qt's message boxes, file dialogs and desktop services.
class RealDesktop final : public Desktop {
public:
    void message(const QString &text, const QString &title) override;
    bool question(const QString &text, const QString &title) override;
    void errorBox(const QString &text) override;
    QString openFile(const QString &title, const QString &startDir, const QString &filter) override;
    QString saveFile(const QString &title, const QString &startDir, const QString &filter,
                     const QString &defaultSuffix) override;
    QString askPassword(const QString &prompt, const QString &title) override;
    int runModal(QDialog &dialog) override;
    bool openUrl(const QUrl &url) override;
    void showHelp(const QString &path) override;
};
