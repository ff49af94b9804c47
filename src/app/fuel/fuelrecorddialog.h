// FuelRecordDialog: the fuel record dialog "加油记录" — adds a record for the selected vehicle or changes one.
#pragma once

#include "core/records.h"

#include <QDialog>
#include <QString>

class DatePicker;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class Database;


class FuelRecordDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Add, Edit };

    // Adding: `record` carries the plate and the day to start from. Editing: the stored record.
    FuelRecordDialog(Database &database, const FuelRecord &record, Mode mode, QWidget *parent = nullptr);

    // The station list from the database; what the station box shows stays.
    void readyou();
    // The record as the boxes now say; in edit mode every field the user left alone keeps its
    // stored value. Empty numbers where a box does not hold one.
    FuelRecord record() const;
    // Whether the record being edited was found gone when saving.
    bool recordWasGone() const { return m_recordGone; }

    void BitBtn1Click();
    void BitBtn2Click();
    // True when the key may reach the number box.
    static bool CurKMKeyPress(QChar key);
    void MoneyChange();
    void OilExit();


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
    void showRecord(const FuelRecord &record);
    // What the boxes show, read as a record.
    FuelRecord shownRecord() const;
    // The four number boxes, checked before anything is written; false after telling the user.
    bool numbersReadable();
    void saveNew();
    void saveChanged();

    Database &m_database;
    Mode m_mode;
    FuelRecord m_stored;    // editing: the record as loaded
    FuelRecord m_shownAtLoad;
    bool m_recordGone = false;
};
