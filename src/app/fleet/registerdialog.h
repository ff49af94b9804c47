// SPDX-License-Identifier: MIT
// What the vehicle and driver dialogs share: a register's record as a form of captioned fields with a
// memo and a photo, add or edit mode, saving through the door, and a refusal shown with the cursor
// put in the field at fault. `Window` is what the dialog is on the desktop (a modal QDialog, a
// window of its own).
#pragma once

#include "core/log/records.h"
#include "core/log/registerchecks.h"

#include <QDate>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class FleetLog;
class PhotoBox;
class QLineEdit;
class QWidget;

// How edit mode keeps a record's key out of reach.
enum class KeyHold { ReadOnly, Disabled };

// One control of a register's form and the record's value it shows.
template <typename Record>
struct FormField {
    QString label;
    QWidget *control = nullptr;
    // The stored column it shows: a refusal naming it puts the cursor here. Null: the cursor stays.
    const char *column = nullptr;
    std::function<void(const Record &)> show{};
    std::function<void(Record &)> read{};
    // Empties it for another record; null: it keeps what it shows.
    std::function<void()> clear{};
    // Why what is typed cannot be stored, told before the door is asked; null or empty: it can.
    std::function<QString()> unreadable{};
    std::optional<KeyHold> key{}; // on the line of text that holds the record's key

    FormField asKey(KeyHold hold) const
    {
        FormField f = *this;
        f.key = hold;
        return f;
    }
};

template <class Window, typename Record>
class RegisterDialog : public Window {
public:
    using Mode = RegisterMode;

    // Shows `record` for adding or for changing.
    void load(const Record &record, Mode mode);
    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    void showPhoto(const std::optional<Photo> &photo);
    // Empties every text, the memo and the photo and frees the key; the other controls keep what
    // they show, and so do the mode and the caption.
    void clearFields();

protected:
    using Field = FormField<Record>;

    // What one register's window says and keeps.
    struct Look {
        QStringList buttonCaptions; // new, save and photo; the photo's also titles its file dialog
        struct {
            QString label;
            QSize size;
        } photo;
        struct {
            QString adding, changing;
        } titles;
        bool newKeepsMemo = false; // the new button leaves the memo for the next record typed
    };

    template <typename... WindowArguments>
    explicit RegisterDialog(FleetLog &log, WindowArguments &&...window)
        : Window(std::forward<WindowArguments>(window)...), m_log(log)
    {}

    // Lays the form out on the window: `fields` two to a line in reading order, the memo under them,
    // the photo beside.
    void layOut(const Look &look, std::vector<Field> fields, Field memo);
    // The record as typed, trimmed; its ID is that of the record shown (0 for a new one).
    Record typed() const;

    // A line of text, trimmed when read.
    static Field textField(const QString &label, const char *name, QString Record::*member,
                           const char *column = nullptr);
    // A date picker that shows today for a new record.
    static Field dateField(const QString &label, const char *name, QDateTime Record::*member,
                           const char *column = nullptr);
    // A date picker that keeps the date it shows for a new record, `start` at first.
    static Field keptDateField(const QString &label, const char *name, QDateTime Record::*member, QDate start);
    static Field memoField(const QString &label, const char *name, QString Record::*member);
    // A day that may stay unset (a due day), unset for a new record.
    static Field dueDateField(const QString &label, const char *name, QDate Record::*member, const char *column);

private:
    static Field pickerField(const QString &label, const char *name, QDateTime Record::*member);

    enum class Memo { Clear, Keep };
    // Forgets the record shown: its ID, the texts, the photo; the key is free again.
    void forgetShown(Memo memo);
    void startNew();
    void save();
    void refused(const Refusal &refusal);
    void loadPhotoFromFile();
    // The photo a save stores: a picture chosen for a new record; when changing, only one chosen
    // from a file (a shown stored photo has no extension in the box).
    std::optional<Photo> photoToSave() const;

    FleetLog &m_log;
    Look m_look;
    std::vector<Field> m_fields;
    Field m_memo;
    QLineEdit *m_key = nullptr;
    KeyHold m_keyHold = KeyHold::ReadOnly;
    Mode m_mode = Mode::Add;
    qint64 m_id = 0;
    PhotoBox *m_photo = nullptr;
    QLineEdit *m_photoExtension = nullptr;
};
