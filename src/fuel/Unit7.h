// TForm7: the fuel record dialog "加油记录" — adds a record for the selected vehicle or changes one.
#pragma once

#include <QDialog>
#include <QList>
#include <QPair>
#include <QVariant>
#include <QString>

class DatePicker;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class Database;
class Fixed4;

class TForm7 : public QDialog {
    Q_OBJECT
public:
    explicit TForm7(Database &dm, QWidget *parent = nullptr);

    void readyou();
    void readedit(const QString &id);
    void BitBtn1Click();
    void BitBtn2Click();
    // True when the key may reach the number box.
    static bool CurKMKeyPress(QChar key);
    void MoneyChange();
    void OilExit();

    int whatdo = 1;   // 1 add, 2 modify
    QString id;       // the record being modified

    DatePicker *AddOilDate;
    QLineEdit *CurKM;
    QComboBox *OilType;
    QLineEdit *OilPrice;
    QLineEdit *Oil;
    QLineEdit *Money;
    QComboBox *isFull;
    QComboBox *OilStation;
    QPlainTextEdit *AddOilMemo;
    QLineEdit *cfe1;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The four number boxes, checked before anything is written; false after telling the user.
    bool readNumbers(Fixed4 &reading, Fixed4 &price, Fixed4 &litres, Fixed4 &money);
    // The columns a saved record gets from the boxes (all but the date).
    QList<QPair<const char *, QVariant>> recordFields(Fixed4 reading, Fixed4 price, Fixed4 litres, Fixed4 money) const;
    void saveNew(Fixed4 reading, Fixed4 price, Fixed4 litres, Fixed4 money);
    void saveChanged(Fixed4 reading, Fixed4 price, Fixed4 litres, Fixed4 money);
    // Shows the message when the statement finds a row; the first or last row's field goes in.
    bool refusedBy(const struct Statement &statement, const QString &before, const QString &after, bool lastRow,
                   bool dateField);

    Database &dm;
};
