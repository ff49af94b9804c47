// BackgroundDialog: "背景图片更换" — chooses the home page's background picture for the next start.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class BackgroundDialog : public QDialog {
    Q_OBJECT
public:
    explicit BackgroundDialog(QWidget *parent = nullptr);

    void FormCreate();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void keepOnTop();

    QLabel *Label1;
    QLineEdit *fe1;
    QCheckBox *ck1;
    QPushButton *SpeedButton1;
    QPushButton *SpeedButton2;

private:
    QString m_startFolder;
    QString m_lastChosen; // what the picture dialog gave last, in this dialog
};
