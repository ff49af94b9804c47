// DriverDialog: the driver dialog — one window for the whole run, shown without blocking.
#pragma once

#include "core/records.h"
#include "core/registerchecks.h"

#include <QWidget>
#include <optional>

class DatePicker;
class PhotoBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class Database;

class DriverDialog : public QWidget {
    Q_OBJECT
public:
    using Mode = RegisterMode;

    explicit DriverDialog(Database &database, QWidget *parent = nullptr);

    // Shows `driver` for adding or for changing. The sex box and the pickers keep what they show
    // where the driver's value is not one they can show.
    void load(const Driver &driver, Mode mode);
    // The driver as typed, trimmed; its ID is that of the driver shown (0 for a new one).
    Driver driver() const;
    Mode mode() const { return m_mode; }
    // Edit mode keeps the identity-card number, the driver's key, out of reach.
    void setMode(Mode mode);
    void showPhoto(const std::optional<Photo> &photo);

    void myaddint();
    void tb1Click();
    void ToolButton2Click();
    void ToolButton3Click();

    QLineEdit *fe1, *fe2, *fe3, *fe4, *fe5, *fe7, *fe8, *fe9, *fe10;
    QComboBox *fc1;
    DatePicker *td1, *zd;
    QPlainTextEdit *Memo1;
    PhotoBox *Image1;
    QToolButton *tb1, *ToolButton2, *ToolButton3;
    QLabel *statusPanels[3];

private:
    // As the vehicle dialog: a new driver's picture, or one chosen from a file when changing.
    std::optional<Photo> photoToSave() const;

    Database &m_database;
    Mode m_mode = Mode::Add;
    qint64 m_id = 0;
};
