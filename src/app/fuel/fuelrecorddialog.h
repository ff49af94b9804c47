// SPDX-License-Identifier: MIT
// The dialog "加油记录": adds a fuel record for the selected vehicle or changes a stored one, checking
// the odometer reading and the day against the vehicle's other records before it writes.
#pragma once

#include "core/log/records.h"

#include <QDialog>
#include <QString>

class DatePicker;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class FleetLog;

class FuelRecordDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Add, Edit };

    // Adding: `record` carries the plate and the day to start from. Editing: the stored record.
    FuelRecordDialog(FleetLog &log, const FuelRecord &record, Mode mode, QWidget *parent = nullptr);

    // The fuel types of what the vehicle runs on; a new record starts on its usual fuel.
    void loadFuelTypes();
    // The station list from the database; what the station box shows stays.
    void loadStations();
    // The driver register into the driver box, the record's driver chosen; a driver the register
    // no longer holds is kept as its number.
    void loadDrivers();
    // The record as the boxes now say; in edit mode every field the user left alone keeps its
    // stored value. Empty numbers where a box does not hold one.
    FuelRecord record() const;
    // Whether the record being edited was found gone when saving.
    bool recordWasGone() const { return m_recordGone; }

public Q_SLOTS:
    // Escape and the window's close button: after something was typed, only when the user agrees.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void save();
    void updateLitresFromAmount();
    // Leaving the price or the litres box: the amount follows them.
    void updateAmountFromLitres();

private:
    // True when the key may reach a number box.
    static bool isNumberKey(QChar key);
    void showRecord(const FuelRecord &record);
    // What the boxes show, read as a record.
    FuelRecord shownRecord() const;
    // The four number boxes, checked before anything is written; false after telling the user.
    bool numbersReadable();
    void saveNew();
    void saveChanged();

    FleetLog &m_log;
    Mode m_mode;
    FuelRecord m_stored; // editing: the record as loaded
    FuelRecord m_shownAtLoad;
    // The price and litres texts the amount was last worked out from (or loaded with): leaving a
    // box the user did not change works nothing out.
    QString m_priceWorkedOut, m_litresWorkedOut;
    bool m_recordGone = false;

    QLineEdit *m_plateEdit;
    DatePicker *m_fillDate;
    QLineEdit *m_odometerEdit;
    QComboBox *m_fuelTypeBox;
    QLineEdit *m_unitPriceEdit;
    QLineEdit *m_litresEdit;
    QLineEdit *m_amountEdit;
    QComboBox *m_fullTankBox;
    QCheckBox *m_missedBox;
    QComboBox *m_stationBox;
    QComboBox *m_driverBox;
    QPlainTextEdit *m_notesEdit;
    QPushButton *m_saveButton;
    QPushButton *m_cancelButton;
};
