// SPDX-License-Identifier: MIT
#include "app/fleet/registerdialog.h"

#include "app/fleet/registerframe.h"
#include "core/base/textforms.h"
#include "core/services/fleetlog.h"
#include "ui/datepicker.h"
#include "ui/desktop.h"
#include "ui/guard.h"
#include "ui/optionaldatepicker.h"
#include "ui/photobox.h"
#include "ui/rightsgate.h"

#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

// The door's add and change for each register.
template <typename Record>
struct Door {
    // `add` gives the new id. `change` gives a bool, and save reports a change only when it is
    // true.
    Result<qint64> (FleetLog::*add)(const Record &, const std::optional<Photo> &);
    Result<bool> (FleetLog::*change)(const Record &, const std::optional<Photo> &);
};

template <typename Record>
constexpr Door<Record> DoorOf{};
// As on the fleet page, only the Vehicle and Driver specialisations carry members.
template <>
constexpr Door<Vehicle> DoorOf<Vehicle>{&FleetLog::addVehicle, &FleetLog::changeVehicle};
template <>
constexpr Door<Driver> DoorOf<Driver>{&FleetLog::addDriver, &FleetLog::changeDriver};

template <typename Control>
Control *named(const char *name)
{
    auto *control = new Control;
    // The object name lets the control be found by name.
    control->setObjectName(QLatin1String(name));
    return control;
}

} // namespace

template <class Window, typename Record>
auto RegisterDialog<Window, Record>::textField(const QString &label, const char *name, QString Record::*member,
                                               const char *column) -> Field
{
    auto *edit = named<QLineEdit>(name);
    // Read trims, so "  abc " is stored as "abc".
    return {.label = label,
            .control = edit,
            .column = column,
            .show = [edit, member](const Record &r) { edit->setText(r.*member); },
            .read = [edit, member](Record &r) { r.*member = trimText(edit->text()); },
            .clear = [edit] { edit->clear(); }};
}

template <class Window, typename Record>
auto RegisterDialog<Window, Record>::dateField(const QString &label, const char *name, QDateTime Record::*member,
                                               const char *column) -> Field
{
    // Clearing resets the picker to today. The column lets a refusal that names it move focus
    // here.
    Field f = pickerField(label, name, member);
    f.column = column;
    f.clear = [picker = f.control] { static_cast<DatePicker *>(picker)->setDate(QDate::currentDate()); };
    return f;
}

template <class Window, typename Record>
auto RegisterDialog<Window, Record>::keptDateField(const QString &label, const char *name, QDateTime Record::*member,
                                                   QDate start) -> Field
{
    // No `clear` is set, so forgetShown leaves the picker on the last date. `start` is set once,
    // when the field is made.
    Field f = pickerField(label, name, member);
    static_cast<DatePicker *>(f.control)->setDate(start);
    return f;
}

template <class Window, typename Record>
auto RegisterDialog<Window, Record>::pickerField(const QString &label, const char *name, QDateTime Record::*member)
    -> Field
{
    auto *picker = named<DatePicker>(name);
    // A stored date that cannot be read leaves the picker as it is.
    return {.label = label,
            .control = picker,
            .show =
                [picker, member](const Record &r) {
                    if ((r.*member).isValid())
                        picker->setDateTime(r.*member);
                },
            .read = [picker, member](Record &r) { r.*member = picker->dateTime(); }};
}

template <class Window, typename Record>
auto RegisterDialog<Window, Record>::dueDateField(const QString &label, const char *name, QDate Record::*member,
                                                  const char *column) -> Field
{
    auto *picker = named<OptionalDatePicker>(name);
    // An empty QDate means no due date; clearing sets it.
    return {.label = label,
            .control = picker,
            .column = column,
            .show = [picker, member](const Record &r) { picker->setDate(r.*member); },
            .read = [picker, member](Record &r) { r.*member = picker->date(); },
            .clear = [picker] { picker->setDate({}); }};
}

template <class Window, typename Record>
auto RegisterDialog<Window, Record>::memoField(const QString &label, const char *name, QString Record::*member) -> Field
{
    auto *memo = named<QPlainTextEdit>(name);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return {.label = label,
            .control = memo,
            .show = [memo, member](const Record &r) { memo->setPlainText(r.*member); },
            .read = [memo, member](Record &r) { r.*member = trimText(memo->toPlainText()); },
            .clear = [memo] { memo->clear(); }};
}

template <class Window, typename Record>
void RegisterDialog<Window, Record>::layOut(const Look &look, std::vector<Field> fields, Field memo)
{
    // Must run once, before load, setMode or forgetShown, which use the key, photo and extension
    // controls made here.
    m_look = look;
    m_fields = std::move(fields);
    m_memo = std::move(memo);
    m_photoExtension = named<QLineEdit>("photoExtensionEdit");
    // Disabled, so the user cannot type into it.
    m_photoExtension->setEnabled(false);
    m_photo = named<PhotoBox>("photo");
    m_photo->setFixedSize(look.photo.size);

    QList<QPair<QString, QWidget *>> captioned;
    for (const Field &f : m_fields) {
        captioned.append({f.label, f.control});
        // If several fields are marked as the key, the last one wins. Its control is cast to
        // QLineEdit, as textField makes.
        if (f.key) {
            m_key = static_cast<QLineEdit *>(f.control);
            m_keyHold = *f.key;
        }
    }
    const RegisterFrame frame =
        layOutRegister(*this, look.buttonCaptions, captioned, m_memo.label,
                       static_cast<QPlainTextEdit *>(m_memo.control), look.photo.label, m_photo, m_photoExtension);
    QObject::connect(frame.newButton, &QToolButton::clicked, this, guardedSlot(this, &RegisterDialog::startNew));
    QObject::connect(frame.saveButton, &QToolButton::clicked, this, guardedSlot(this, &RegisterDialog::save));
    QObject::connect(frame.photoButton, &QToolButton::clicked, this,
                     guardedSlot(this, &RegisterDialog::loadPhotoFromFile));
    // A record may be looked at by anyone; storing it takes the right.
    (new RightsGate(m_log, this))->guard(frame.saveButton, Right::ManageRegisters);
}

template <class Window, typename Record>
void RegisterDialog<Window, Record>::load(const Record &record, Mode mode)
{
    // Clears first, so fields whose show leaves them alone, such as kept dates and a date that
    // cannot be read, keep their last values. The photo is cleared as well.
    forgetShown(Memo::Clear);
    m_id = record.id;
    for (const Field &f : m_fields)
        f.show(record);
    m_memo.show(record);
    showBeginnings(*this);
    setMode(mode);
    this->setWindowTitle(mode == Mode::Edit ? m_look.titles.changing : m_look.titles.adding);
}

template <class Window, typename Record>
Record RegisterDialog<Window, Record>::typed() const
{
    // Starts from a default record, takes m_id (0 after forgetShown), then lets every field and
    // the memo write their members.
    Record r;
    r.id = m_id;
    for (const Field &f : m_fields)
        f.read(r);
    m_memo.read(r);
    return r;
}

template <class Window, typename Record>
void RegisterDialog<Window, Record>::setMode(Mode mode)
{
    m_mode = mode;
    // With the ReadOnly hold the key can be selected but not edited in Edit mode. With the
    // Disabled hold it is greyed out.
    if (m_keyHold == KeyHold::ReadOnly)
        m_key->setReadOnly(mode == Mode::Edit);
    else
        m_key->setEnabled(mode != Mode::Edit);
}

template <class Window, typename Record>
void RegisterDialog<Window, Record>::showPhoto(const std::optional<Photo> &photo)
{
    showStoredPhoto(*m_photo, photo);
}

template <class Window, typename Record>
void RegisterDialog<Window, Record>::clearFields()
{
    forgetShown(Memo::Clear);
}

template <class Window, typename Record>
void RegisterDialog<Window, Record>::forgetShown(Memo memo)
{
    // A zero id makes the next save in Add mode register a new record.
    m_id = 0;
    for (const Field &f : m_fields)
        if (f.clear)
            f.clear();
    m_photoExtension->clear();
    m_photo->clearPicture();
    // Enabled whatever the mode. Callers that need Edit call setMode afterwards.
    m_key->setEnabled(true);
    if (memo == Memo::Clear)
        m_memo.clear();
}

template <class Window, typename Record>
void RegisterDialog<Window, Record>::startNew()
{
    // Add mode first, then the clear, so the key ends up enabled.
    setMode(Mode::Add);
    forgetShown(m_look.newKeepsMemo ? Memo::Keep : Memo::Clear);
    this->setWindowTitle(m_look.titles.adding);
}

template <class Window, typename Record>
void RegisterDialog<Window, Record>::save()
{
    // The first field that gives a reason gets the message and focus, and nothing is saved.
    for (const Field &f : m_fields) {
        if (const QString why = f.unreadable ? f.unreadable() : QString(); !why.isEmpty()) {
            Desktop::instance().message(why);
            f.control->setFocus();
            return;
        }
    }
    const Record record = typed();
    if (m_mode == Mode::Add) {
        const Result<qint64> added = (m_log.*DoorOf<Record>.add)(record, photoToSave());
        if (!added)
            return refused(added.refusal());
        // The new id is kept, so typed() carries it from now on.
        m_id = *added;
        Desktop::instance().message(QStringLiteral("添加完毕"), QStringLiteral("信息提示"));
        return;
    }
    const Result<bool> changed = (m_log.*DoorOf<Record>.change)(record, photoToSave());
    if (!changed)
        return refused(changed.refusal());
    if (*changed)
        Desktop::instance().message(QStringLiteral("修改完毕"), QStringLiteral("信息提示"));
}

template <class Window, typename Record>
void RegisterDialog<Window, Record>::refused(const Refusal &refusal)
{
    // An empty message shows nothing. Focus moves only to the field whose column the refusal
    // names.
    if (!refusal.message.isEmpty())
        Desktop::instance().message(refusal.message);
    for (const Field &f : m_fields)
        if (refusal.field && f.column == refusal.field)
            f.control->setFocus();
}

template <class Window, typename Record>
std::optional<Photo> RegisterDialog<Window, Record>::photoToSave() const
{
    const QString extension = trimText(m_photoExtension->text());
    // No picture means no photo. In Edit mode, an empty extension also means none, so the stored
    // photo is left as it is.
    if (!m_photo->hasPicture() || (m_mode == Mode::Edit && extension.isEmpty()))
        return std::nullopt;
    return m_photo->photo(extension);
}

template <class Window, typename Record>
void RegisterDialog<Window, Record>::loadPhotoFromFile()
{
    // The third button's caption, or empty when fewer are given.
    choosePhoto(*m_photo, *m_photoExtension, m_look.buttonCaptions.value(2));
}

// The only two combinations; the template members defined in this file are compiled here for them.
template class RegisterDialog<QDialog, Vehicle>;
template class RegisterDialog<QWidget, Driver>;
