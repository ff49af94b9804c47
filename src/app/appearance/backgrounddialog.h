// SPDX-License-Identifier: MIT
// BackgroundDialog: "背景图片更换" — chooses the home page's background picture for the next start.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

class BackgroundDialog : public QDialog {
    Q_OBJECT
public:
    explicit BackgroundDialog(QWidget *parent = nullptr);

    void keepOnTop();

private Q_SLOTS:
    // Asks for a picture; a cancelled choice brings back the last one chosen here.
    void choosePicture();
    void save();

private:
    QLineEdit *m_pathEdit;
    QCheckBox *m_useDefaultBox;
    QPushButton *m_chooseButton;
    QPushButton *m_saveButton;

    QString m_startFolder; // where the picture dialog opens: the program's 背景图片 folder
    QString m_lastChosen;  // what the picture dialog gave last, in this dialog
};
