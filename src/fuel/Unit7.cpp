/*
 * Builds the fuel record dialog and saves what it holds. readyou fills the station list, readedit
 * loads one stored record into the boxes, and the OK button checks the four number boxes, then
 * inserts a new record or updates the one named by id depending on whether whatdo is 2. Every
 * database step opens the connection, runs the shared query dm.ADOQuery1 and closes it again, so
 * one step runs at a time. The money box and the price and litre boxes keep each other in step:
 * editing money recomputes litres, and leaving price or litres recomputes money. Before anything
 * is written, refusedBy runs checks that can stop a save whose reading or date is out of order
 * with the vehicle's other records.
 */
#include "Unit7.h"

#include "desktop.h"
#include "fixed4.h"
#include "guard.h"
#include "database.h"
#include "textforms.h"
#include "widgets.h"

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

TForm7::TForm7(Database &dataModule, QWidget *parent) : QDialog(parent), dm(dataModule)
{
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(QStringLiteral("加油记录"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    // Closing only hides the dialog instead of deleting it, so the caller can keep and reuse the
    // same instance.
    setAttribute(Qt::WA_DeleteOnClose, false);

    AddOilDate = new DatePicker;
    // The picker starts at today with PickerTime, and saveNew stores the picker's time with the
    // chosen day.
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
    // Stations may be typed freely. NoInsert keeps typed names out of the list; saveNew instead
    // adds an unknown name to the you table.
    OilStation->setEditable(true);
    OilStation->setInsertPolicy(QComboBox::NoInsert);
    AddOilMemo = new QPlainTextEdit;
    AddOilMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    AddOilMemo->setFixedHeight(60);
    cfe1 = new QLineEdit;

    // One validator, owned by the dialog, serves all four number boxes. It admits any run of
    // digits and dots, so malformed text can still get through; readNumbers parses each box again
    // before saving.
    const auto numbers = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), this);
    for (QLineEdit *box : {CurKM, OilPrice, Oil, Money}) {
        // The filter drops disallowed printable keys for these boxes and, for price and litres,
        // recomputes money on focus loss.
        box->installEventFilter(this);
        box->setValidator(numbers); // pasted text too
    }

    // Each widget gets its member name as its object name, the same scheme used for the dialog and
    // the buttons.
    const struct { const char *name; QWidget *w; } named[] = {
        {"AddOilDate", AddOilDate}, {"CurKM", CurKM}, {"OilType", OilType}, {"OilPrice", OilPrice},
        {"Oil", Oil}, {"Money", Money}, {"isFull", isFull}, {"OilStation", OilStation},
        {"AddOilMemo", AddOilMemo}, {"cfe1", cfe1}};
    for (const auto &n : named)
        n.w->setObjectName(QLatin1String(n.name));

    auto *grid = new QGridLayout;
    int row = 0;
    // Each call fills one grid row: a right-aligned caption in column 0, the widget in column 1
    // and, when given, a unit label in column 2.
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
    // Neither button is auto-default, so pressing Enter inside a box does not trigger a save.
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
    // textChanged also fires on setText, so money written by OilExit or readedit runs MoneyChange
    // too.
    connect(Money, &QLineEdit::textChanged, this, guarded([this] { MoneyChange(); }));
}

// Refills the station combo from the name column of every row in the you table, then leaves no
// entry selected and a blank edit text.
void TForm7::readyou()
{
    OilStation->clear();
    dm.openconn();
    DbQuery &q = dm.ADOQuery1;
    q.setStatement(Sql::selectAll("you"));
    q.open();
    for (q.first(); !q.eof(); q.next())
        OilStation->addItem(q.field(u"name").asString());
    q.close();
    dm.closedb();
    OilStation->setCurrentIndex(-1);
    OilStation->setEditText({});
}

// Loads the record whose key is recordId into the boxes. A key that is not a whole number, or one
// that finds no row, leaves the boxes as they were.
void TForm7::readedit(const QString &recordId)
{
    bool ok = false;
    const qint64 key = trimText(recordId).toLongLong(&ok);
    if (!ok)
        return;
    dm.openconn();
    DbQuery &q = dm.ADOQuery1;
    q.setStatement(Sql::oilById(key));
    q.open();
    if (q.recordCount() > 0) {
        // Each field on its own: one that cannot be read leaves the others.
        auto step = [](auto f) { try { f(); } catch (...) {} };
        step([&] {
            // The picker ends disabled, so the date of a loaded record cannot be edited. An
            // invalid stored value keeps whatever date the picker already showed.
            AddOilDate->setEnabled(true);
            const QDateTime when = q.field(u"addoildate").asDateTime();
            if (when.isValid())
                AddOilDate->setDateTime(when);
            AddOilDate->setEnabled(false);
        });
        step([&] { CurKM->setText(q.field(u"curkm").asString()); });
        step([&] { OilType->setCurrentText(q.field(u"oiltype").asString()); });
        step([&] { OilPrice->setText(q.field(u"oilprice").asString()); });
        step([&] { Oil->setText(q.field(u"oil").asString()); });
        // Money is set after price and litres, so MoneyChange sees both. If stored litres × price
        // does not print as the stored money, the litres box is replaced by money ÷ price.
        step([&] { Money->setText(q.field(u"money").asString()); });
        step([&] {
            isFull->setCurrentText(q.field(u"isfull").asString());
            OilStation->setEditText(q.field(u"oilstation").asString());
            AddOilMemo->setPlainText(q.field(u"addoilmemo").asString());
        });
    }
    q.close();
    dm.closedb();
}

bool TForm7::CurKMKeyPress(QChar key)
{
    // Digits and the dot are allowed, along with backspace and the two line-end characters.
    return (key >= u'0' && key <= u'9') || key == u'.' || key == u'\b' || key == u'\r' || key == u'\n';
}

bool TForm7::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Returning true swallows the key. Keys whose text is empty or non-printable, such as
        // arrows, Delete and shortcuts, always pass.
        if (!text.isEmpty() && text[0].isPrint() && !CurKMKeyPress(text[0]))
            return true;
    } else if (event->type() == QEvent::FocusOut && (watched == OilPrice || watched == Oil)) {
        // The event still goes on to the base filter below, so normal focus handling is unchanged.
        runGuarded([this] { OilExit(); });
    }
    return QDialog::eventFilter(watched, event);
}

// Worked example: money 100, price 7.5, litres 0. Then 0 × 7.5 does not match 100, so litres
// becomes 100 ÷ 7.5 = 13.333…, passed through cutTwoDecimals.
void TForm7::MoneyChange()
{
    // An emptied money box resets litres to 0 without looking at the price.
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
    // The comparison goes through generalForm's text, so litres is left alone when price × litres
    // already prints as the money. This stops OilExit's result from being rewritten straight back.
    const bool matches = readNumber(generalForm(*q * *p)) == m;
    // A zero price is skipped, so the division never runs with 0 as the divisor.
    if (!matches && !OilPrice->text().isEmpty() && !Oil->text().isEmpty() && *p != 0)
        Oil->setText(generalForm(cutTwoDecimals(*m / *p)));
}

// Sets money to price × litres when both boxes read as numbers. The new money text then fires
// MoneyChange, which finds the values matching and leaves litres alone.
void TForm7::OilExit()
{
    if (OilPrice->text().isEmpty() || Oil->text().isEmpty())
        return;
    const auto p = readNumber(OilPrice->text());
    const auto q = readNumber(Oil->text());
    if (!p || !q)
        return;
    Money->setText(generalForm(*p * *q));
}

// Parses the boxes in the order reading, price, litres, money and stops at the first failure. It
// names that box in the message with its raw text and moves focus there.
bool TForm7::readNumbers(Fixed4 &reading, Fixed4 &price, Fixed4 &litres, Fixed4 &money)
{
    const struct { QLineEdit *box; const char *caption; Fixed4 *out; } boxes[] = {
        {CurKM, "里程表读数", &reading}, {OilPrice, "单价", &price}, {Oil, "加油量", &litres}, {Money, "总金额", &money}};
    for (const auto &b : boxes) {
        const auto v = Fixed4::parse(trimText(b.box->text()));
        if (!v) {
            Desktop::instance().message(
                QStringLiteral("%1“%2”不是有效的数字（最多四位小数），请重新输入").arg(QString::fromUtf8(b.caption), b.box->text()));
            b.box->setFocus();
            return false;
        }
        *b.out = *v;
    }
    return true;
}

// Runs a check query. When the query returns rows, the message shows the reading, or with
// dateField the date, taken from the first row; with lastRow it steps forward found−1 times to the
// last row. The connection is closed before the message appears.
bool TForm7::refusedBy(const Statement &statement, const QString &before, const QString &after, bool lastRow,
                       bool dateField)
{
    dm.openconn();
    DbQuery &q = dm.ADOQuery1;
    q.setStatement(statement);
    q.open();
    const int found = q.recordCount();
    QString value;
    if (found > 0) {
        q.first();
        if (lastRow)
            for (int i = 1; i < found; ++i)
                q.next();
        value = dateField ? dateText(q.field(u"addoildate").asDateTime().date()) : q.field(u"curkm").asString();
    }
    q.close();
    dm.closedb();
    // Only a found row counts as a refusal, so an empty result lets the caller go on.
    if (found == 0)
        return false;
    Desktop::instance().message(before + value + after);
    return true;
}

void TForm7::BitBtn1Click()
{
    Fixed4 reading, price, litres, money;
    if (!readNumbers(reading, price, litres, money))
        return;
    // whatdo 2 saves changes to the loaded record; any other value adds a new one.
    if (whatdo == 2)
        saveChanged(reading, price, litres, money);
    else
        saveNew(reading, price, litres, money);
}

// These columns are shared by insert and update. Only saveNew adds the date column.
QList<QPair<const char *, QVariant>> TForm7::recordFields(Fixed4 reading, Fixed4 price, Fixed4 litres,
                                                          Fixed4 money) const
{
    return {{"cp", trimText(cfe1->text())},
            {"curkm", QVariant::fromValue(reading)},
            {"gokm", 0}, // the distance is derived, never stored
            {"oiltype", trimText(OilType->currentText())},
            {"oilprice", QVariant::fromValue(price)},
            {"oil", QVariant::fromValue(litres)},
            {"money", QVariant::fromValue(money)},
            {"isfull", trimText(isFull->currentText())},
            {"oilstation", trimText(OilStation->currentText())},
            {"addoilmemo", trimText(AddOilMemo->toPlainText())}};
}

// The first check shows the first found row's reading, and the second shows the last found row's
// date. Either one stops the save before anything is written.
void TForm7::saveNew(Fixed4 reading, Fixed4 price, Fixed4 litres, Fixed4 money)
{
    const QString plate = trimText(cfe1->text());
    const QDate day = AddOilDate->date();
    if (refusedBy(Sql::oilReadingAbove(plate, reading), QStringLiteral("上回的里程表读数为："),
                  QStringLiteral("  请检查里程表读数是否正确"), false, false))
        return;
    if (refusedBy(Sql::oilAfterDay(plate, day), QStringLiteral("最近的加油日期为："),
                  QStringLiteral("  请检查里当前选定的加油日期是否正确"), true, true))
        return;

    const QString station = trimText(OilStation->currentText());
    QList<Statement> writes;
    // A typed station not yet in the you table is queued ahead of the record, so both are written
    // by the same executeAll call. A blank station adds nothing.
    if (!station.isEmpty()) {
        dm.openconn();
        dm.ADOQuery1.setStatement(Sql::selectWhereEquals("you", "name", station));
        dm.ADOQuery1.open();
        const bool known = dm.ADOQuery1.recordCount() > 0;
        dm.closedb();
        if (!known)
            writes << Sql::insertRow("you", {{"name", station}});
    }
    auto fields = recordFields(reading, price, litres, money);
    // The record's date-time joins the chosen day with the picker's time.
    fields.append({"addoildate", QDateTime(day, AddOilDate->time())});
    writes << Sql::insertRow("oil", fields);
    dm.openconn();
    dm.ADOQuery1.executeAll(writes);
    dm.closedb();
    Desktop::instance().message(QStringLiteral("添加完毕"));
    accept();
}

// Both checks pass the record's own key along with the new reading and day. The update itself runs
// only when id parses as a whole number.
void TForm7::saveChanged(Fixed4 reading, Fixed4 price, Fixed4 litres, Fixed4 money)
{
    const QString plate = trimText(cfe1->text());
    const QDate day = AddOilDate->date();
    bool ok = false;
    const qint64 key = trimText(id).toLongLong(&ok);
    if (refusedBy(Sql::oilLaterWithLowerReading(plate, reading, day, key), QStringLiteral("下一条记录里程表读数为："),
                  QStringLiteral("  请检查里程表读数是否正确"), false, false))
        return;
    if (refusedBy(Sql::oilEarlierWithHigherReading(plate, reading, day, key),
                  QStringLiteral("上一条记录里程表读数为："), QStringLiteral("  请检查里程表读数是否正确"), false, false))
        return;
    if (ok) {
        dm.openconn();
        // A changed record keeps the date-time it was loaded with.
        dm.ADOQuery1.executeAll({Sql::updateRow("oil", key, recordFields(reading, price, litres, money))});
        dm.closedb();
    }
    Desktop::instance().message(QStringLiteral("修改完毕"));
    accept();
}

void TForm7::BitBtn2Click()
{
    // Cancel closes through reject and writes nothing.
    reject();
}
