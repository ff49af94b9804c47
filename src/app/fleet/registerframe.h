// SPDX-License-Identifier: MIT
// The frame both register dialogs share: three captioned toolbar buttons, the fields two to a line,
// the memo, the photo column, and a status bar of three panels.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class PhotoBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class QWidget;

struct RegisterFrame {
    QToolButton *newButton; // empties the dialog for a new record
    QToolButton *saveButton;
    QToolButton *photoButton; // loads a photo from a file
};

// Lays the controls out on `window`. `buttonCaptions` are those of the new, save and photo buttons;
// `fields` are (label, control) in reading order; `photoExtension` shows under the photo.
RegisterFrame layOutRegister(QWidget &window, const QStringList &buttonCaptions,
                             const QList<QPair<QString, QWidget *>> &fields, const QString &memoLabel,
                             QPlainTextEdit *memo, const QString &photoLabel, PhotoBox *photo,
                             QLineEdit *photoExtension);

// Puts every line edit of `window` at its beginning: a long chassis or licence number shows how it
// starts, not how it ends.
void showBeginnings(QWidget &window);
