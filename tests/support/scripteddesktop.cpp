// SPDX-License-Identifier: MIT
#include "support/scripteddesktop.h"

#include <QDialog>

// Stands in for the desktop's dialogs in tests: each message, question and error is recorded in
// shown, and each question, chooser or password prompt takes its answer from the front of its
// queue, with an empty queue meaning No or cancelled. Modal dialogs go to onModal, and opened URLs
// and help paths are recorded for the test to check.
QStringList ScriptedDesktop::texts() const
{
    QStringList out;
    for (const Shown &s : shown)
        out << s.text;
    return out;
}

void ScriptedDesktop::message(const QString &text, const QString &title)
{
    shown << Shown{QStringLiteral("message"), text, title};
}

bool ScriptedDesktop::question(const QString &text, const QString &title)
{
    shown << Shown{QStringLiteral("question"), text, title};
    return answers.isEmpty() ? false : answers.dequeue();
}

void ScriptedDesktop::errorBox(const QString &text)
{
    shown << Shown{QStringLiteral("error"), text, {}};
}

QString ScriptedDesktop::askPassword(const QString &, const QString &)
{
    return passwords.isEmpty() ? QString() : passwords.dequeue();
}

QString ScriptedDesktop::openFile(const QString &, const QString &, const QString &)
{
    return files.isEmpty() ? QString() : files.dequeue();
}

QString ScriptedDesktop::saveFile(const QString &, const QString &, const QString &, const QString &)
{
    // Shares the files queue with openFile, so a test queues names in the order the choosers will
    // be asked.
    return files.isEmpty() ? QString() : files.dequeue();
}

int ScriptedDesktop::runModal(QDialog &dialog)
{
    if (onModal)
        return onModal(dialog);
    return int(QDialog::Rejected);
}

bool ScriptedDesktop::openUrl(const QUrl &url)
{
    opened << url;
    return openSucceeds;
}

void ScriptedDesktop::showHelp(const QString &path)
{
    helpShown << path;
}
