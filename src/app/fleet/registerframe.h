// The frame both register dialogs share: three captioned toolbar buttons, the fields two to a line,
// the memo, the photo column, and a status bar of three panels.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class PhotoBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class QWidget;

struct RegisterFrame {
    QToolButton *buttons[3];
    QLabel *statusPanels[3];
};

// Lays the controls out on `window`. `fields` are (label, control) in reading order.
RegisterFrame layOutRegister(QWidget &window, const QStringList &buttonCaptions,
                             const QList<QPair<QString, QWidget *>> &fields, const QString &memoLabel,
                             QPlainTextEdit *memo, const QString &photoLabel, PhotoBox *photo, QLineEdit *extension);
