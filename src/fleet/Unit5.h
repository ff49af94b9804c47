// TForm5: the vehicle dialog — registers a vehicle or changes one, with its photo.
#pragma once

#include <QDialog>

class DatePicker;
class PhotoBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class Database;

class TForm5 : public QDialog {
    Q_OBJECT
public:
    explicit TForm5(Database &dm, QWidget *parent = nullptr);

    void myaddint();
    void tb1Click();
    void ToolButton2Click();
    void ToolButton3Click();
    // Edit mode keeps the plate, the vehicle's key, out of reach.
    void setMode(int mode);

    int whatdo = 1; // 1 add, 2 edit

    QLineEdit *fe1, *fe2, *fe3, *fe5, *fe6, *fe7, *fe9, *fe11, *fe12, *fe13, *fe14, *fe10;
    DatePicker *td1;
    QPlainTextEdit *Memo1;
    PhotoBox *Image1;
    QToolButton *tb1, *ToolButton2, *ToolButton3;
    QLabel *statusPanels[3];

private:
    Database &dm;
};
