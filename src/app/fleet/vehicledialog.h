// VehicleDialog: the vehicle dialog — registers a vehicle or changes one, with its photo.
#pragma once

#include "core/records.h"
#include "core/registerchecks.h"

#include <QDialog>
#include <optional>

class DatePicker;
class PhotoBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class Database;

class VehicleDialog : public QDialog {
    Q_OBJECT
public:
    using Mode = RegisterMode;

    // Shows `vehicle` for adding or for changing; an unreadable purchase date shows as today.
    explicit VehicleDialog(Database &database, const Vehicle &vehicle = {}, Mode mode = Mode::Add, QWidget *parent = nullptr);

    void load(const Vehicle &vehicle, Mode mode);
    // The vehicle as typed, trimmed; its ID is that of the vehicle shown (0 for a new one).
    Vehicle vehicle() const;
    Mode mode() const { return m_mode; }
    // Edit mode keeps the plate, the vehicle's key, out of reach.
    void setMode(Mode mode);
    void showPhoto(const std::optional<Photo> &photo);

    void myaddint();
    void tb1Click();
    void ToolButton2Click();
    void ToolButton3Click();

    QLineEdit *fe1, *fe2, *fe3, *fe5, *fe6, *fe7, *fe9, *fe11, *fe12, *fe13, *fe14, *fe10;
    DatePicker *td1;
    QPlainTextEdit *Memo1;
    PhotoBox *Image1;
    QToolButton *tb1, *ToolButton2, *ToolButton3;
    QLabel *statusPanels[3];

private:
    // The photo a save stores: a picture chosen for a new vehicle; when changing, only one chosen
    // from a file (a shown stored photo has no extension in the box).
    std::optional<Photo> photoToSave() const;

    Database &m_database;
    Mode m_mode = Mode::Add;
    qint64 m_id = 0;
};
