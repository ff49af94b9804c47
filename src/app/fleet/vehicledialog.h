// SPDX-License-Identifier: MIT
// The vehicle dialog: registers a vehicle or changes one, with its photo.
#pragma once

#include "core/log/records.h"
#include "core/log/registerchecks.h"

#include <QDialog>

#include <optional>

class DatePicker;
class PhotoBox;
class QLineEdit;
class QPlainTextEdit;
class FleetLog;

class VehicleDialog : public QDialog {
    Q_OBJECT
public:
    using Mode = RegisterMode;

    // Shows `vehicle` for adding or for changing; an unreadable purchase date shows as today.
    explicit VehicleDialog(FleetLog &log, const Vehicle &vehicle = {}, Mode mode = Mode::Add,
                           QWidget *parent = nullptr);

    void load(const Vehicle &vehicle, Mode mode);
    // The vehicle as typed, trimmed; its ID is that of the vehicle shown (0 for a new one).
    Vehicle vehicle() const;
    Mode mode() const { return m_mode; }
    // Edit mode keeps the plate, the vehicle's key, out of reach.
    void setMode(Mode mode);
    void showPhoto(const std::optional<Photo> &photo);

private Q_SLOTS:
    void startNewVehicle();
    void save();
    void loadPhotoFromFile();

private:
    // Empties every field and the photo; the purchase date becomes today.
    void clearFields();
    // The photo a save stores: a picture chosen for a new vehicle; when changing, only one chosen
    // from a file (a shown stored photo has no extension in the box).
    std::optional<Photo> photoToSave() const;

    FleetLog &m_log;
    Mode m_mode = Mode::Add;
    qint64 m_id = 0;

    QLineEdit *m_plateEdit;
    QLineEdit *m_typeEdit;
    DatePicker *m_purchaseDate;
    QLineEdit *m_engineNumberEdit;
    QLineEdit *m_makeAndModelEdit;
    QLineEdit *m_chassisNumberEdit;
    QLineEdit *m_loadCapacityEdit;
    QLineEdit *m_driverEdit;
    QLineEdit *m_userOrOrganisationEdit;
    QLineEdit *m_insuranceEdit;
    QLineEdit *m_organisationEdit;
    QLineEdit *m_annualInspectionEdit;
    QLineEdit *m_normEdit;
    QLineEdit *m_photoExtensionEdit;
    QPlainTextEdit *m_remarksEdit;
    PhotoBox *m_photo;
};
