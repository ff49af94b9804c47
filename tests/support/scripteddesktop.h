// SPDX-License-Identifier: MIT
// A Desktop for tests: records every message and answers questions and choosers from queues.
#pragma once

#include "ui/desktop.h"

#include <QQueue>
#include <QStringList>

#include <functional>

class ScriptedDesktop : public Desktop {
public:
    ScriptedDesktop() { m_previous = Desktop::install(this); }
    ~ScriptedDesktop() override { Desktop::install(m_previous); }

    struct Shown {
        QString kind; // "message", "question", "error"
        QString text;
        QString title;
    };
    QList<Shown> shown;
    QQueue<bool> answers;      // for question(); an empty queue answers No
    QQueue<QString> files;     // for openFile() and saveFile(); empty: cancelled
    QQueue<QString> passwords; // for askPassword(); empty: cancelled
    // Plays the user's part in a modal dialog; its return value is the dialog's result.
    std::function<int(QDialog &)> onModal;
    QList<QUrl> opened;
    bool openSucceeds = true;

    QStringList texts() const;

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
    QStringList helpShown;

private:
    Desktop *m_previous = nullptr;
};
