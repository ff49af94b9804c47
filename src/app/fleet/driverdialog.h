// SPDX-License-Identifier: MIT
// The driver dialog: registers a driver or changes one, with the photo. One window for the whole
// run, shown without blocking.
#pragma once

#include "core/log/records.h"
#include "core/log/registerchecks.h"

#include <QWidget>

#include <optional>

class DatePicker;
class PhotoBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class FleetLog;

class DriverDialog : public QWidget {
    Q_OBJECT
public:
    using Mode = RegisterMode;

    explicit DriverDialog(FleetLog &log, QWidget *parent = nullptr);

    // Shows `driver` for adding or for changing. The sex box and the pickers keep what they show
    // where the driver's value is not one they can show.
    void load(const Driver &driver, Mode mode);
    // The driver as typed, trimmed; its ID is that of the driver shown (0 for a new one).
    Driver driver() const;
    Mode mode() const { return m_mode; }
    // Edit mode keeps the identity-card number, the driver's key, out of reach.
    void setMode(Mode mode);
    void showPhoto(const std::optional<Photo> &photo);
    // Empties every text, the memo and the photo and frees the identity-card number; the sex box,
    // the pickers, the mode and the caption keep what they show.
    void clearFields();

protected:
    void showEvent(QShowEvent *event) override;

private Q_SLOTS:
    void startNewDriver();
    void save();
    void loadPhotoFromFile();

private:
    bool m_placed = false;

    // Forgets the driver shown and frees the identity-card number before another is loaded; the
    // sex box and the pickers keep what they show, and so does the memo when asked to.
    enum class Memo { Clear, Keep };
    void forgetShownDriver(Memo memo = Memo::Clear);

    // As the vehicle dialog: a new driver's picture, or one chosen from a file when changing.
    std::optional<Photo> photoToSave() const;

    FleetLog &m_log;
    Mode m_mode = Mode::Add;
    qint64 m_id = 0;

    QLineEdit *m_nameEdit;
    QComboBox *m_sexBox;
    DatePicker *m_birthDate;
    QLineEdit *m_yearsDrivingEdit;
    QLineEdit *m_licenceNumberEdit;
    QLineEdit *m_permittedClassesEdit;
    QLineEdit *m_licenceValidityEdit;
    DatePicker *m_licenceIssuedDate;
    QLineEdit *m_telephoneEdit;
    QLineEdit *m_addressEdit;
    QLineEdit *m_identityCardEdit;
    QLineEdit *m_photoExtensionEdit;
    QPlainTextEdit *m_descriptionEdit;
    PhotoBox *m_photo;
};
