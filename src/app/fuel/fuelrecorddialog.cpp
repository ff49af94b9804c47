#include "app/fuel/fuelrecorddialog.h"

#include "ui/desktop.h"
#include "core/fixeddecimal.h"
#include "ui/guard.h"
#include "core/database.h"
#include "core/fuellogstore.h"
#include "core/fuelrecordrules.h"
#include "core/stationstore.h"
#include "core/textforms.h"
#include "ui/datepicker.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// The date pickers carry this time of day; records keep it, and day bounds rely on it.
const QTime PickerTime(22, 20, 58);

QLabel *unitLabel(const QString &text)
{
    return new QLabel(text);
}

} // namespace

FuelRecordDialog::FuelRecordDialog(Database &database, const FuelRecord &record, Mode mode, QWidget *parent)
    : QDialog(parent), m_database(database), m_mode(mode), m_stored(record)
{
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(QStringLiteral("加油记录"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_DeleteOnClose, false);

    AddOilDate = new DatePicker;
    AddOilDate->setDateTime(QDateTime(QDate::currentDate(), PickerTime));
    CurKM = new QLineEdit(QStringLiteral("0"));
    OilType = new QComboBox;
    OilType->addItems({QStringLiteral("柴油"), QStringLiteral("90＃汽油"), QStringLiteral("93＃汽油"),
                       QStringLiteral("97＃汽油")});
    OilType->setCurrentText(QStringLiteral("93＃汽油"));
    OilPrice = new QLineEdit(QStringLiteral("0.00"));
    Oil = new QLineEdit(QStringLiteral("0"));
    Money = new QLineEdit(QStringLiteral("0.00"));
    isFull = new QComboBox;
    isFull->addItems({QStringLiteral("是"), QStringLiteral("否")});
    OilStation = new QComboBox;
    OilStation->setEditable(true);
    OilStation->setInsertPolicy(QComboBox::NoInsert);
    AddOilMemo = new QPlainTextEdit;
    AddOilMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    AddOilMemo->setFixedHeight(60);
    cfe1 = new QLineEdit;

    const auto numbers = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), this);
    for (QLineEdit *box : {CurKM, OilPrice, Oil, Money}) {
        box->installEventFilter(this);
        box->setValidator(numbers); // pasted text too
    }

    const struct { const char *name; QWidget *w; } named[] = {
        {"AddOilDate", AddOilDate}, {"CurKM", CurKM}, {"OilType", OilType}, {"OilPrice", OilPrice},
        {"Oil", Oil}, {"Money", Money}, {"isFull", isFull}, {"OilStation", OilStation},
        {"AddOilMemo", AddOilMemo}, {"cfe1", cfe1}};
    for (const auto &n : named)
        n.w->setObjectName(QLatin1String(n.name));

    auto *grid = new QGridLayout;
    int row = 0;
    auto add = [&](const QString &label, QWidget *w, const QString &unit = {}) {
        grid->addWidget(new QLabel(label), row, 0, Qt::AlignRight);
        grid->addWidget(w, row, 1);
        if (!unit.isEmpty())
            grid->addWidget(unitLabel(unit), row, 2);
        ++row;
    };
    add(QStringLiteral("当前选中的车辆为："), cfe1);
    add(QStringLiteral("日期：  "), AddOilDate);
    add(QStringLiteral("里程表读数： "), CurKM, QStringLiteral("公里  "));
    add(QStringLiteral("燃油类型： "), OilType);
    add(QStringLiteral("单价： "), OilPrice, QStringLiteral("元/升   "));
    add(QStringLiteral("加油量： "), Oil, QStringLiteral("升  "));
    add(QStringLiteral("总金额： "), Money, QStringLiteral("元   "));
    add(QStringLiteral("是否加满：    "), isFull);
    add(QStringLiteral("加油站： "), OilStation);
    add(QStringLiteral("备注：   "), AddOilMemo);

    auto *note = new QLabel(QStringLiteral("说明：直接输入单价和总价额，即可自动计算出加油量"));
    note->setStyleSheet(QStringLiteral("color: green;"));

    BitBtn1 = new QPushButton(QStringLiteral(" 确 定"));
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    BitBtn2 = new QPushButton(QStringLiteral(" 取 消"));
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(note);
    layout->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, guarded([this] { BitBtn1Click(); }));
    connect(BitBtn2, &QPushButton::clicked, this, guarded([this] { BitBtn2Click(); }));
    connect(Money, &QLineEdit::textChanged, this, guarded([this] { MoneyChange(); }));

    showRecord(record);
}

void FuelRecordDialog::showRecord(const FuelRecord &record)
{
    cfe1->setText(record.plate);
    cfe1->setEnabled(false);
    if (m_mode == Mode::Add) {
        AddOilDate->setEnabled(true);
        AddOilDate->setDate(record.date);
        m_shownAtLoad = shownRecord();
        return;
    }
    // Each field as far as it can be shown; the rest keeps its stored value (see record()).
    AddOilDate->setDate(QDate::currentDate());
    if (record.date.isValid())
        AddOilDate->setDateTime(QDateTime(record.date, record.time.isValid() ? record.time : QTime(0, 0)));
    AddOilDate->setEnabled(false);
    auto decimal = [](const StoredDecimal &v) { return v ? v->toText() : QString(); };
    CurKM->setText(decimal(record.odometer));
    OilType->setCurrentText(record.fuelType);
    OilPrice->setText(decimal(record.unitPrice));
    Oil->setText(decimal(record.litres));
    Money->setText(decimal(record.amount));
    isFull->setCurrentText(record.fullMark);
    OilStation->setEditText(record.station);
    AddOilMemo->setPlainText(record.notes);
    m_shownAtLoad = shownRecord();
}

FuelRecord FuelRecordDialog::shownRecord() const
{
    FuelRecord r;
    r.id = m_stored.id;
    r.plate = trimText(cfe1->text());
    r.date = AddOilDate->date();
    r.time = AddOilDate->time();
    r.odometer = readDecimalBox(CurKM->text());
    r.fuelType = trimText(OilType->currentText());
    r.unitPrice = readDecimalBox(OilPrice->text());
    r.litres = readDecimalBox(Oil->text());
    r.amount = readDecimalBox(Money->text());
    r.fullMark = trimText(isFull->currentText());
    r.station = trimText(OilStation->currentText());
    r.notes = trimText(AddOilMemo->toPlainText());
    return r;
}

FuelRecord FuelRecordDialog::record() const
{
    if (m_mode == Mode::Add)
        return shownRecord();
    return mergeEdits(m_stored, m_shownAtLoad, shownRecord());
}

void FuelRecordDialog::readyou()
{
    const QString typed = OilStation->currentText();
    OilStation->clear();
    for (const PetrolStation &station : StationStore(m_database).all())
        OilStation->addItem(station.name);
    OilStation->setCurrentIndex(-1);
    OilStation->setEditText(typed);
}

bool FuelRecordDialog::CurKMKeyPress(QChar key)
{
    return (key >= u'0' && key <= u'9') || key == u'.' || key == u'\b' || key == u'\r' || key == u'\n';
}

bool FuelRecordDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        if (!text.isEmpty() && text[0].isPrint() && !CurKMKeyPress(text[0]))
            return true;
    } else if (event->type() == QEvent::FocusOut && (watched == OilPrice || watched == Oil)) {
        runGuarded([this] { OilExit(); });
    }
    return QDialog::eventFilter(watched, event);
}

void FuelRecordDialog::MoneyChange()
{
    if (Money->text().isEmpty()) {
        Oil->setText(QStringLiteral("0"));
        return;
    }
    // Half-typed numbers ("", ".") leave the boxes alone until they read as numbers.
    const auto m = readNumber(Money->text());
    const auto q = readNumber(Oil->text());
    const auto p = readNumber(OilPrice->text());
    if (!m || !q || !p)
        return;
    const bool matches = readNumber(shortestText(*q * *p)) == m;
    if (!matches && !OilPrice->text().isEmpty() && !Oil->text().isEmpty() && *p != 0)
        Oil->setText(shortestText(truncateToTwoDecimals(*m / *p)));
}

void FuelRecordDialog::OilExit()
{
    if (OilPrice->text().isEmpty() || Oil->text().isEmpty())
        return;
    const auto p = readNumber(OilPrice->text());
    const auto q = readNumber(Oil->text());
    if (!p || !q)
        return;
    Money->setText(shortestText(*p * *q));
}

bool FuelRecordDialog::numbersReadable()
{
    const struct { QLineEdit *box; const char *caption; } boxes[] = {
        {CurKM, "里程表读数"}, {OilPrice, "单价"}, {Oil, "加油量"}, {Money, "总金额"}};
    for (const auto &b : boxes) {
        if (!readDecimalBox(b.box->text())) {
            Desktop::instance().message(badNumberMessage(QString::fromUtf8(b.caption), b.box->text()));
            b.box->setFocus();
            return false;
        }
    }
    return true;
}

void FuelRecordDialog::BitBtn1Click()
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
    FuelLogStore store(m_database);
    const FuelRecord r = record();
    if (const RuleOutcome check = checkNewRecord(store, r); !check) {
        Desktop::instance().message(check.message);
        return;
    }
    store.add(r);
    Desktop::instance().message(QStringLiteral("添加完毕"));
    accept();
}

void FuelRecordDialog::saveChanged()
{
    FuelLogStore store(m_database);
    // The checks look at the values the boxes show, on the day the picker shows.
    FuelRecord checked = shownRecord();
    if (const RuleOutcome check = checkChangedRecord(store, checked); !check) {
        Desktop::instance().message(check.message);
        return;
    }
    if (!store.change(m_stored, record())) {
        m_recordGone = true;
        Desktop::instance().message(RecordGoneMessage);
        accept();
        return;
    }
    Desktop::instance().message(QStringLiteral("修改完毕"));
    accept();
}

void FuelRecordDialog::BitBtn2Click()
{
    reject();
}
