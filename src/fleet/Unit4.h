// TForm4: the driver dialog — one window for the whole run, shown without blocking.
#pragma once

#include <QWidget>

class DatePicker;
class PhotoBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class Database;

class TForm4 : public QWidget {
    Q_OBJECT
public:
    explicit TForm4(Database &dm, QWidget *parent = nullptr);

    void myaddint();
    void tb1Click();
    void ToolButton2Click();
    void ToolButton3Click();
    // Edit mode keeps the identity-card number, the driver's key, out of reach.
    void setMode(int mode);

    int whatdo = 1; // 1 add, 2 edit

    QLineEdit *fe1, *fe2, *fe3, *fe4, *fe5, *fe7, *fe8, *fe9, *fe10;
    QComboBox *fc1;
    DatePicker *td1, *zd;
    QPlainTextEdit *Memo1;
    PhotoBox *Image1;
    QToolButton *tb1, *ToolButton2, *ToolButton3;
    QLabel *statusPanels[3];

private:
    Database &dm;
};
