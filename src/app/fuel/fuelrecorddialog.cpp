// SPDX-License-Identifier: MIT
#include "app/fuel/fuelrecorddialog.h"

#include "core/base/fixeddecimal.h"
#include "core/services/fleetlog.h"
#include "core/log/fuelrecordrules.h"
#include "core/base/textforms.h"
#include "ui/datepicker.h"
#include "ui/desktop.h"
#include "ui/guard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// The date pickers carry this time of day; records keep it, and day bounds rely on it.
const QTime PickerTime(22, 20, 58);

QLabel *unitLabel(const QString &text)
{
    return new QLabel(text);
}

// A stored text the list does not offer (another program's, an older one) is shown as it is.
void showChoice(QComboBox *box, const QString &text)
{
    if (box->findText(text) < 0)
        box->addItem(text);
    box->setCurrentText(text);
}

} // namespace

FuelRecordDialog::FuelRecordDialog(FleetLog &log, const FuelRecord &record, Mode mode, QWidget *parent)
    : QDialog(parent), m_log(log), m_mode(mode), m_stored(record)
{
    setObjectName(QStringLiteral("fuelRecordDialog"));
    setWindowTitle(QStringLiteral("加油记录"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    // Closing only hides the dialog, so the caller can still read record() and the gone flag after
    // it has closed.
    setAttribute(Qt::WA_DeleteOnClose, false);

    m_fillDate = new DatePicker;
    // The dialog opens on today at PickerTime. In Edit mode showRecord() later replaces this with
    // the stored day and time.
    m_fillDate->setDateTime(QDateTime(QDate::currentDate(), PickerTime));
    m_odometerEdit = new QLineEdit(QStringLiteral("0"));
    m_fuelTypeBox = new QComboBox;
    // A fuel vehicle's list until loadFuelTypes() knows the vehicle.
    m_fuelTypeBox->addItems(fuelTypesFor(Energy::Fuel));
    m_fuelTypeBox->setCurrentText(DefaultFuelType);
    m_unitPriceEdit = new QLineEdit(QStringLiteral("0.00"));
    m_litresEdit = new QLineEdit(QStringLiteral("0"));
    m_amountEdit = new QLineEdit(QStringLiteral("0.00"));
    m_fullTankBox = new QComboBox;
    m_fullTankBox->addItems({QStringLiteral("是"), QStringLiteral("否")});
    m_missedBox = new QCheckBox(QStringLiteral("前次加油未记录"));
    m_missedBox->setToolTip(QStringLiteral("上一次加油没有记入本记录簿：从上一条记录到这一条的油耗不作计算"));
    m_stationBox = new QComboBox;
    m_stationBox->setEditable(true);
    m_stationBox->setInsertPolicy(QComboBox::NoInsert);
    m_driverBox = new QComboBox;
    // The first entry, with empty text and empty data, stands for "no driver". loadDrivers()
    // rebuilds the box with this entry at index 0 and falls back to it.
    m_driverBox->addItem(QString(), QString());
    m_notesEdit = new QPlainTextEdit;
    m_notesEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_notesEdit->setFixedHeight(60);
    m_notesEdit->setTabChangesFocus(true);
    m_plateEdit = new QLineEdit;

    // The pattern takes only digits and dots but any number of dots, so "1.2.3" passes here.
    // numbersReadable() stops such text at save time.
    const auto numbers = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), this);
    for (QLineEdit *box : {m_odometerEdit, m_unitPriceEdit, m_litresEdit, m_amountEdit}) {
        // eventFilter() swallows printable keys that are not number keys. It also recomputes the
        // amount when price or litres loses focus.
        box->installEventFilter(this);
        box->setValidator(numbers); // pasted text too
    }

    const struct {
        const char *name;
        QWidget *widget;
    } named[] = {{"fillDate", m_fillDate},           {"odometerEdit", m_odometerEdit}, {"fuelTypeBox", m_fuelTypeBox},
                 {"unitPriceEdit", m_unitPriceEdit}, {"litresEdit", m_litresEdit},     {"amountEdit", m_amountEdit},
                 {"fullTankBox", m_fullTankBox},     {"missedBox", m_missedBox},       {"stationBox", m_stationBox},
                 {"driverBox", m_driverBox},         {"notesEdit", m_notesEdit},       {"plateEdit", m_plateEdit}};
    for (const auto &n : named)
        n.widget->setObjectName(QLatin1String(n.name));

    auto *grid = new QGridLayout;
    int row = 0;
    // Each call fills one grid row: the right-aligned caption in column 0, the widget in column 1,
    // and the unit, if any, in column 2. It then moves to the next row.
    auto add = [&](const QString &label, QWidget *w, const QString &unit = {}) {
        grid->addWidget(new QLabel(label), row, 0, Qt::AlignRight);
        grid->addWidget(w, row, 1);
        if (!unit.isEmpty())
            grid->addWidget(unitLabel(unit), row, 2);
        ++row;
    };
    add(QStringLiteral("当前选中的车辆为："), m_plateEdit);
    add(QStringLiteral("日期：  "), m_fillDate);
    add(QStringLiteral("里程表读数： "), m_odometerEdit, QStringLiteral("公里  "));
    add(QStringLiteral("燃油类型： "), m_fuelTypeBox);
    add(QStringLiteral("单价： "), m_unitPriceEdit, QStringLiteral("元/升   "));
    add(QStringLiteral("加油量： "), m_litresEdit, QStringLiteral("升  "));
    add(QStringLiteral("总金额： "), m_amountEdit, QStringLiteral("元   "));
    add(QStringLiteral("是否加满：    "), m_fullTankBox);
    // The check box takes a row of its own with no caption. The post-increment keeps the rows
    // below it in order.
    grid->addWidget(m_missedBox, row++, 1);
    add(QStringLiteral("加油站： "), m_stationBox);
    add(QStringLiteral("驾驶员： "), m_driverBox);
    add(QStringLiteral("备注：   "), m_notesEdit);

    auto *note = new QLabel(QStringLiteral("说明：直接输入单价和总价额，即可自动计算出加油量"));
    note->setStyleSheet(QStringLiteral("color: green;"));

    m_saveButton = new QPushButton(QStringLiteral(" 确 定"));
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    // Neither button is auto-default, so tabbing onto 取消 does not make Enter press it; Enter stays
    // with the save button.
    m_saveButton->setAutoDefault(false);
    m_cancelButton = new QPushButton(QStringLiteral(" 取 消"));
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_cancelButton);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(note);
    layout->addLayout(buttons);

    // Enter in any box saves; the default is set once the button is inside the dialog, or Qt drops
    // it at the first change of focus.
    m_saveButton->setDefault(true);
    // Saving goes through save(). It checks the four numbers, then adds or changes depending on
    // the mode.
    connect(m_saveButton, &QPushButton::clicked, this, guarded([this] { save(); }));
    // 取消 is a decision of its own: it asks nothing.
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { QDialog::reject(); });
    // Only typing in the amount box recomputes litres, as amount ÷ price. Changes to price or
    // litres update the amount later, when focus leaves them (see eventFilter()).
    connect(m_amountEdit, &QLineEdit::textChanged, this, guarded([this] { updateLitresFromAmount(); }));

    showRecord(record);
}

void FuelRecordDialog::showRecord(const FuelRecord &record)
{
    m_plateEdit->setText(record.plate);
    m_plateEdit->setEnabled(false);
    // The guard runs on both return paths. It takes the shown values as the load snapshot that
    // reject() compares with and that record() merges against. It also notes the price and litres
    // texts, so leaving those boxes unchanged does not rewrite the amount.
    const auto loaded = qScopeGuard([this] {
        m_shownAtLoad = shownRecord();
        m_priceWorkedOut = m_unitPriceEdit->text();
        m_litresWorkedOut = m_litresEdit->text();
    });
    // A new record takes only its day from `record`; every other box keeps the constructor's
    // defaults.
    if (m_mode == Mode::Add) {
        m_fillDate->setEnabled(true);
        m_fillDate->setDate(record.date);
        // The reading is what a new record is typed for; the day is rarely changed.
        m_odometerEdit->setFocus();
        m_odometerEdit->selectAll();
        return;
    }
    // The stored values as they are: loading is no edit, so the quantity rule does not run.
    const QSignalBlocker quiet(m_amountEdit);
    // Each field as far as it can be shown; the rest keeps its stored value (see record()).
    m_fillDate->setDate(QDate::currentDate());
    if (record.date.isValid())
        m_fillDate->setDateTime(QDateTime(record.date, record.time.isValid() ? record.time : QTime(0, 0)));
    m_fillDate->setEnabled(false);
    auto decimal = [](const StoredDecimal &v) { return v ? v->toText() : QString(); };
    m_odometerEdit->setText(decimal(record.odometer));
    // showChoice() keeps a stored fuel type or full mark on screen even when the list does not
    // offer it.
    showChoice(m_fuelTypeBox, record.fuelType);
    m_unitPriceEdit->setText(decimal(record.unitPrice));
    m_litresEdit->setText(decimal(record.litres));
    m_amountEdit->setText(decimal(record.amount));
    showChoice(m_fullTankBox, record.fullMark);
    m_missedBox->setChecked(record.missed);
    // The station box is editable, so the stored name shows even if it is not in the station list.
    // loadStations() keeps this text when it refills the list.
    m_stationBox->setEditText(record.station);
    m_notesEdit->setPlainText(record.notes);
}

// This reads the boxes exactly as they stand, with texts trimmed and the id taken from the stored
// record. It serves three uses: as the load snapshot, as reject()'s comparison, and as the third
// argument to changeRecord().
FuelRecord FuelRecordDialog::shownRecord() const
{
    FuelRecord r;
    r.id = m_stored.id;
    r.plate = trimText(m_plateEdit->text());
    r.date = m_fillDate->date();
    r.time = m_fillDate->time();
    r.odometer = readDecimalBox(m_odometerEdit->text());
    r.fuelType = trimText(m_fuelTypeBox->currentText());
    r.unitPrice = readDecimalBox(m_unitPriceEdit->text());
    r.litres = readDecimalBox(m_litresEdit->text());
    r.amount = readDecimalBox(m_amountEdit->text());
    // As it stands: only exactly "否" marks a partial fill, so a stored "否 " is another mark.
    r.fullMark = m_fullTankBox->currentText();
    r.missed = m_missedBox->isChecked();
    r.station = trimText(m_stationBox->currentText());
    r.notes = trimText(m_notesEdit->toPlainText());
    r.driverId = m_driverBox->currentData().toString();
    return r;
}

FuelRecord FuelRecordDialog::record() const
{
    if (m_mode == Mode::Add)
        return shownRecord();
    // An edit passes three records: the stored one, the snapshot taken at load, and the boxes now.
    return FleetLog::mergeEdits(m_stored, m_shownAtLoad, shownRecord());
}

void FuelRecordDialog::loadFuelTypes()
{
    // The vehicle is looked up by the trimmed plate; an unknown plate gets the fuel vehicle's list
    // and an empty usual fuel.
    const std::optional<Vehicle> vehicle = m_log.vehicle(trimText(m_plateEdit->text()));
    const Energy energy = vehicle ? vehicle->energy : Energy::Fuel;
    const QString shown = m_fuelTypeBox->currentText();
    m_fuelTypeBox->clear();
    m_fuelTypeBox->addItems(fuelTypesFor(energy));
    // A stored record shows its own type, whatever the vehicle runs on now.
    if (m_mode == Mode::Edit)
        showChoice(m_fuelTypeBox, shown);
    else
        m_fuelTypeBox->setCurrentText(defaultFuelType(energy, vehicle ? vehicle->usualFuel : QString()));
}

// The station list is refilled from the log, keeping whatever text the user has typed.
void FuelRecordDialog::loadStations()
{
    const QString typed = m_stationBox->currentText();
    m_stationBox->clear();
    for (const PetrolStation &station : m_log.stations())
        m_stationBox->addItem(station.name);
    // Index −1 leaves no item selected, and setEditText() then restores the typed text. Without
    // these two steps the refill would leave the first station's name in the box.
    m_stationBox->setCurrentIndex(-1);
    m_stationBox->setEditText(typed);
}

void FuelRecordDialog::loadDrivers()
{
    // In Edit mode the stored driver id is used rather than the box's data, so a reload cannot
    // lose a driver the list no longer offers.
    const QString chosen = m_mode == Mode::Edit ? m_stored.driverId : m_driverBox->currentData().toString();
    const QList<Driver> drivers = m_log.drivers();
    QMap<QString, int> names;
    // Each trimmed name is counted. For example, with names A, A and B, the two A entries show
    // "A（id）" and B shows plain. An empty name always shows with its id.
    for (const Driver &d : drivers)
        ++names[trimText(d.name)];
    m_driverBox->clear();
    m_driverBox->addItem(QString(), QString());
    for (const Driver &d : drivers) {
        const QString id = trimText(d.identityCard);
        // A retired driver stays only on the record that names him.
        if (id.isEmpty() || (!d.inService() && id.compare(chosen, Qt::CaseInsensitive) != 0))
            continue;
        // Two drivers of one name are told apart by their numbers.
        const QString name = trimText(d.name);
        const bool plain = names.value(name) == 1 && !name.isEmpty();
        m_driverBox->addItem(plain ? name : QString(name + QStringLiteral("（") + id + u'）'), id);
    }
    int index = 0;
    if (!chosen.isEmpty()) {
        // Index 0 is the empty entry, so the search starts at 1 and stops at the first match.
        for (int i = 1; i < m_driverBox->count() && index == 0; ++i)
            if (m_driverBox->itemData(i).toString().compare(chosen, Qt::CaseInsensitive) == 0)
                index = i;
        // If `chosen` is in no entry, it is appended with the id as both text and data so that the
        // record still shows it.
        if (index == 0) {
            m_driverBox->addItem(chosen, chosen);
            index = m_driverBox->count() - 1;
        }
    }
    m_driverBox->setCurrentIndex(index);
    // Loading is no edit: an untouched box keeps the stored number as it is.
    if (m_mode == Mode::Edit)
        m_shownAtLoad.driverId = shownRecord().driverId;
}

bool FuelRecordDialog::isNumberKey(QChar key)
{
    // Backspace, carriage return and line feed are listed too, though as control characters they
    // never reach this check through the isPrint() filter.
    return (key >= u'0' && key <= u'9') || key == u'.' || key == u'\b' || key == u'\r' || key == u'\n';
}

bool FuelRecordDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // A key with empty text (arrows, shortcuts) or a non-printable first character passes on
        // to the box. Returning true drops the key.
        if (!text.isEmpty() && text[0].isPrint() && !isNumberKey(text[0]))
            return true;
    } else if (event->type() == QEvent::FocusOut && (watched == m_unitPriceEdit || watched == m_litresEdit)) {
        // Setting the amount fires textChanged. updateLitresFromAmount() then finds that litres ×
        // price matches and leaves the litres alone.
        if (m_unitPriceEdit->text() != m_priceWorkedOut || m_litresEdit->text() != m_litresWorkedOut)
            runGuarded([this] { updateAmountFromLitres(); });
    }
    return QDialog::eventFilter(watched, event);
}

void FuelRecordDialog::updateLitresFromAmount()
{
    // Clearing the amount box sets the litres to "0".
    if (m_amountEdit->text().isEmpty()) {
        m_litresEdit->setText(QStringLiteral("0"));
        return;
    }
    // Half-typed numbers ("", ".") leave the boxes alone until they read as numbers.
    const auto amount = readNumber(m_amountEdit->text());
    const auto litres = readNumber(m_litresEdit->text());
    const auto price = readNumber(m_unitPriceEdit->text());
    if (!amount || !litres || !price)
        return;
    // For example, with price 7.50, litres 0 and amount 100: 0 × 7.5 does not match 100, so litres
    // become 100 ÷ 7.5 = 13.333…, truncated to 13.33. A price of 0 changes nothing.
    const bool matches = readNumber(shortestText(*litres * *price)) == amount;
    if (!matches && !m_unitPriceEdit->text().isEmpty() && !m_litresEdit->text().isEmpty() && *price != 0)
        m_litresEdit->setText(shortestText(truncateToTwoDecimals(*amount / *price)));
}

void FuelRecordDialog::updateAmountFromLitres()
{
    // The texts are noted before the early returns, so a later focus-out with the same texts does
    // not recompute the amount.
    m_priceWorkedOut = m_unitPriceEdit->text();
    m_litresWorkedOut = m_litresEdit->text();
    if (m_unitPriceEdit->text().isEmpty() || m_litresEdit->text().isEmpty())
        return;
    const auto price = readNumber(m_unitPriceEdit->text());
    const auto litres = readNumber(m_litresEdit->text());
    if (!price || !litres)
        return;
    m_amountEdit->setText(shortestText(*price * *litres));
}

void FuelRecordDialog::reject()
{
    // Escape and the close button come here. The question is asked only when the boxes differ from
    // the load snapshot.
    if (!(shownRecord() == m_shownAtLoad)
        && !Desktop::instance().question(QStringLiteral("放弃已输入的内容吗？"), windowTitle()))
        return;
    QDialog::reject();
}

bool FuelRecordDialog::numbersReadable()
{
    const struct {
        QLineEdit *box;
        const char *caption;
    } boxes[] = {
        {m_odometerEdit, "里程表读数"}, {m_unitPriceEdit, "单价"}, {m_litresEdit, "加油量"}, {m_amountEdit, "总金额"}};
    // The boxes are checked in on-screen order. The first unreadable one gets the message and the
    // focus, and no later box is checked.
    for (const auto &b : boxes) {
        if (!readDecimalBox(b.box->text())) {
            Desktop::instance().message(badNumberMessage(QString::fromUtf8(b.caption), b.box->text()));
            b.box->setFocus();
            return false;
        }
    }
    return true;
}

void FuelRecordDialog::save()
{
    if (!numbersReadable())
        return;
    if (m_mode == Mode::Edit)
        saveChanged();
    else
        saveNew();
}

void FuelRecordDialog::saveNew()
{
    // A failed add shows the log's message and leaves the dialog open with the typed values.
    if (const Result<qint64> added = m_log.addRecord(record()); !added) {
        Desktop::instance().message(added.message());
        return;
    }
    Desktop::instance().message(QStringLiteral("添加完毕"));
    accept();
}

void FuelRecordDialog::saveChanged()
{
    // The checks look at the values the boxes show, on the day the picker shows.
    if (const Result<void> saved = m_log.changeRecord(m_stored, record(), shownRecord()); !saved) {
        Desktop::instance().message(saved.message());
        // After a Rule or NotPermitted refusal the dialog stays open for correction. After Gone or
        // ChangedMeanwhile it is accepted once the message has been shown, and Gone also sets
        // m_recordGone.
        switch (saved.why()) {
        case Refusal::Why::Rule:
        case Refusal::Why::NotPermitted:
            return;
        case Refusal::Why::Gone:
            m_recordGone = true;
            break;
        case Refusal::Why::ChangedMeanwhile:
            // The page lists again: the user sees the other workstation's values before trying anew.
            break;
        }
        accept();
        return;
    }
    Desktop::instance().message(QStringLiteral("修改完毕"));
    accept();
}
