// SPDX-License-Identifier: MIT
// The fuel page and the fuel record dialog on a real database: listings, modes, the record
// dialog's rules and checks, deleting.
#include "core/services/fleetlog.h"
#include "app/fuel/consumptiontrendchart.h"
#include "app/fuel/fuelpage.h"
#include "app/fuel/fuelrecorddialog.h"
#include "core/storage/database.h"
#include "core/storage/driverstore.h"
#include "core/storage/fuellogstore.h"
#include "core/log/fuellogtable.h"
#include "core/log/fuelrecordrules.h"
#include "core/storage/vehiclestore.h"
#include "support/children.h"
#include "support/reportoutput.h"
#include "support/scripteddesktop.h"
#include "support/testhome.h"
#include "ui/datepicker.h"
#include "ui/picturebutton.h"
#include "ui/textgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

namespace {

// Reads one column of the grid from top to bottom as text. It starts at row 1 so the header row is
// left out. Data rows and then the summary row come back in order, and that is the list the tests
// compare against.
QStringList gridColumn(const TextGrid *grid, int column)
{
    QStringList out;
    // Row 0 is the header, so a grid row is one above its model row: model row 0 is grid row 1,
    // and the tests use selectGridRow with the grid's numbering.
    for (int row = 1; row < grid->rowCount(); ++row)
        out << grid->cell(column, row);
    return out;
}

// Builds the refusal text for a fill day after today, with both days in yyyy-MM-dd form. Table
// rows built from the current date then compare equal on whatever day the suite runs.
QString futureDayMessage(QDate day, QDate today)
{
    return QStringLiteral("加油日期 %1 晚于今天 %2，请检查加油日期是否正确")
        .arg(day.toString(QStringLiteral("yyyy-MM-dd")), today.toString(QStringLiteral("yyyy-MM-dd")));
}

// Finds the page's record grid by object name, as every widget in this file is found, so a renamed
// object fails here rather than later.
TextGrid *recordGrid(const FuelPage &page)
{
    return child<TextGrid>(page, "recordGrid");
}

QString labelText(const FuelPage &page, const char *label)
{
    return child<QLabel>(page, label)->text();
}

// Clicks a push button found by object name inside a page or a dialog. QAbstractButton::click
// emits its signals before returning, so a modal the click opens has already run its onModal
// handler by the time the caller goes on.
void click(const QWidget &window, const char *button)
{
    child<QPushButton>(window, button)->click();
}

// The plate in the banner, as if it had been picked, without listing it.
void setSelectedPlate(FuelPage &page, const QString &plate)
{
    // Goes through FuelPage::setSelectedPlate only, so no listing runs. A blank or padded plate
    // reaches the page unchanged, and the tests click a listing button themselves.
    page.setSelectedPlate(plate);
}

// What a double click on the grid's selected row signals.
void doubleClickCurrentRow(const FuelPage &page)
{
    // Emits the grid's doubleClicked for its current index instead of sending mouse events. The
    // page's handler then runs on whatever row selectGridRow made current, including the summary
    // row or an empty row.
    TextGrid *grid = recordGrid(page);
    Q_EMIT grid->doubleClicked(grid->currentIndex());
}

// Focus moving on from a box.
void leave(QWidget *box)
{
    // A tab-reason FocusOut sent straight to the box runs the box's leave handling, such as
    // working out the amount from price and litres. Real keyboard focus does not move, so this
    // works even when the dialog is not the active window.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(box, &out);
}

// What the user types into the record dialog.
struct Entry {
    // An invalid, default-built day means typeInto leaves the picker's own day as it is.
    QDate day;
    QString km, price, money, station;
    // Defaults the full-tank answer to "是" so that most entries need not name it. typeInto picks
    // it by item text with setCurrentText.
    QString full = QStringLiteral("是");
};

// Returns a handler for ScriptedDesktop::onModal. When the page opens its record dialog, the
// handler optionally notes the offered stations, fills the boxes, clicks save and returns the
// dialog's result. The entry is captured by value, so a temporary Entry at the call site stays
// valid.
std::function<int(QDialog &)> typeInto(const Entry &e, QString *seenStationList = nullptr)
{
    return [e, seenStationList](QDialog &dialog) {
        auto *stations = child<QComboBox>(dialog, "stationBox");
        // The station list is read before anything is typed, so it shows what the dialog loaded
        // from the station table, joined with commas so one comparison covers it.
        if (seenStationList) {
            QStringList items;
            for (int i = 0; i < stations->count(); ++i)
                items << stations->itemText(i);
            *seenStationList = items.join(u',');
        }
        if (e.day.isValid())
            child<DatePicker>(dialog, "fillDate")->setDate(e.day);
        child<QLineEdit>(dialog, "odometerEdit")->setText(e.km);
        child<QLineEdit>(dialog, "unitPriceEdit")->setText(e.price);
        child<QLineEdit>(dialog, "amountEdit")->setText(e.money);
        child<QComboBox>(dialog, "fullTankBox")->setCurrentText(e.full);
        // The station box is editable, and setEditText can put in a name that is not among its
        // items; that is how a new station reaches the save.
        stations->setEditText(e.station);
        click(dialog, "saveButton");
        // A refused save leaves the dialog open with result() still 0. The page therefore sees an
        // accepted result only when the record was written.
        return dialog.result();
    };
}

// A new record dated today for the Add dialog. With no plate given the dialog still builds, which
// the number-box tests rely on.
FuelRecord newRecordFor(const QString &plate = {})
{
    FuelRecord r;
    r.plate = plate;
    r.date = QDate::currentDate();
    return r;
}

// A stored value exactly as the table holds it.
QVariant storedValue(const char *column, qint64 id)
{
    // Opens its own Database and Connection instead of going through the stores, so the value
    // comes back raw: fixed-point integers, date text and NULLs as the table holds them.
    Database database;
    Connection c(database);
    // The column name is spliced in between double quotes and the id is bound as a parameter; only
    // column names written in this file reach it.
    QSqlQuery q = c.exec(QStringLiteral("SELECT \"%1\" FROM oil WHERE \"ID\" = ?").arg(QLatin1String(column)), {id});
    // No matching row gives an invalid QVariant, which the callers read as null, 0 or empty.
    return Connection::next(q) ? q.value(0) : QVariant();
}

// A1's three records as plate, day, odometer, litres and amount: 40 litres for 300 is 7.5 a litre.
// The readings are 500 and 300 km apart. Other rows add a full-tank mark, a blank and a unit price
// as further fields.
const QList<FuelRow> threeRecords{{"A1", QDate(2012, 3, 1), "100", "40", "300"},
                                  {"A1", QDate(2012, 3, 10), "600", "40", "300"},
                                  {"A1", QDate(2012, 3, 20), "900", "24", "180"}};

} // namespace

// Each test builds its own page or dialog on a fresh test home. Message boxes and modal dialogs go
// to the scripted desktop. It records what was shown (kind, title, text), answers questions from
// its answers queue and hands each modal to onModal.
class TstFuelPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data();
    void initTestCase();
    void init();
    void cleanup();
    void listsAllAndByRange();
    void refusesWithoutVehicle_data();
    void refusesWithoutVehicle();
    void rowTintsAndRedTotal();
    void numberBoxesTakeDigitsAndPointsOnly();
    void fuelTypesFollowTheVehicle_data();
    void fuelTypesFollowTheVehicle();
    void litresFollowTheAmount_data();
    void litresFollowTheAmount();
    void amountFollowsPriceAndLitres();
    void addThroughTheDialog();
    void enterSavesFromTheBoxes_data();
    void enterSavesFromTheBoxes();
    void newRecordChecks_data();
    void newRecordChecks();
    void failedSaveWritesNothing();
    void changedRecordChecks_data();
    void changedRecordChecks();
    void relistsInTheSameMode();
    void deleteAsksAndRelists();
    void summaryRowOpensNothing();
    void editOpensTheRecordOfItsRow_data();
    void editOpensTheRecordOfItsRow();
    void currentRecordStaysCurrentWhenListedAgain();
    void changeKeepsWhatTheUserLeftAlone();
    void editShowsWhatIsStored();
    void keyboardNeverChangesTheDayUnasked();
    void escapeAfterTypingAsksFirst_data();
    void escapeAfterTypingAsksFirst();
    void missedFillUpIsMarkedInTheDialog();
    void tanksAboveTheNormShowInRed_data();
    void tanksAboveTheNormShowInRed();
    void driverChosenInTheDialog();
    void retiredDriverOnlyOnTheRecordsNamingHim();
    void lostDatabaseKeepsWhatWasTyped();
    void changingADeletedRecordSaysSo();
    void changingARecordChangedMeanwhileSaysSo();
    void unreadableStoredNumbers_data();
    void unreadableStoredNumbers();
    void missingColumnIsNamed();
    void datesAtTheEdges_data();
    void datesAtTheEdges();
    void hugeRemarkIsShownCut();
    void reportsCarryTheHeading_data();
    void reportsCarryTheHeading();
    void suspiciousRefuellingsAreMarked();

private:
    // The test home behind every table the tests read or change through addFuel, exec, count,
    // refuseInserts and setReachable.
    std::unique_ptr<TestHome> home;
    // Stands in for real message boxes. Its shown list grows for the whole test, so tests clear it
    // between steps when they compare texts().
    std::unique_ptr<ScriptedDesktop> desktop;
    // The Database handed to every FleetLog, store and page in the test.
    std::unique_ptr<Database> database;
};

// Qt runs the whole suite once per row given here, so every test repeats for each storage backend
// TestHome offers.
void TstFuelPage::initTestCase_data()
{
    TestHome::addBackendRows();
}

// Stops the run at once, with the reason, when a backend row cannot be reached, instead of failing
// each test separately.
void TstFuelPage::initTestCase()
{
    const QString problem = TestHome::serverProblem();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// Each test starts from a new home, desktop and database, so no test sees another's records,
// queued answers or shown messages.
void TstFuelPage::init()
{
    home = std::make_unique<TestHome>();
    desktop = std::make_unique<ScriptedDesktop>();
    database = std::make_unique<Database>();
}

// Torn down in the reverse order of init: the database first and the home last.
void TstFuelPage::cleanup()
{
    database.reset();
    desktop.reset();
    home.reset();
}

void TstFuelPage::listsAllAndByRange()
{
    // A2's record sits among A1's and must be skipped by the listing. That is why the ID column
    // later reads 1, 2, 3, 5, 6.
    home->addFuel({{"A1", QDate(2012, 1, 1), "100", "40", "300"},
                   {"A1", QDate(2012, 1, 11), "600", "40", "300"},
                   {"A1", QDate(2012, 1, 20), "1000", "30", "225", "否"},
                   {"A2", QDate(2012, 1, 21), "5", "5", "5"},
                   {"A1", QDate(2012, 2, 1), "1600", "50", "375"},
                   {"A1", QDate(2012, 2, 10), "2000", "20", "150", "否"}});
    FleetLog pageLog(FleetLog::Actor::DatabaseOwner, *database);
    FuelPage page(pageLog);
    // The plate is given padded and in lower case. The listing below still finds A1's records, so
    // the page trims the plate and matches letters without regard to case.
    setSelectedPlate(page, QStringLiteral(" a1 "));
    click(page, "listAllButton");
    QCOMPARE(page.listingMode(), FuelPage::ListingMode::All);
    // Five numbered data rows, then the summary row "汇总".
    QCOMPARE(gridColumn(recordGrid(page), 0), (QStringList{"1", "2", "3", "4", "5", "汇总"}));
    QCOMPARE(gridColumn(recordGrid(page), 1).first(), QStringLiteral("2012-01-01"));
    // Distance is the odometer difference from the previous listed record: 600−100 = 500, 1000−600
    // = 400, 1600−1000 = 600 and 2000−1600 = 400. The first record has no predecessor ("未知"), and
    // the summary adds the distances to 1900.
    QCOMPARE(gridColumn(recordGrid(page), 3), (QStringList{"未知", "500", "400", "600", "400", "1900"}));
    // The estimates fit full-to-full spans. The second record has 40 litres over 500 km, which is
    // 8.00. The not-full third and the full fourth share 30 + 50 litres over 1000 km, which is
    // 8.00 each. The first record, and the last (not full, nothing full after it), cannot be
    // computed. Only the second cell carries the unit.
    QCOMPARE(gridColumn(recordGrid(page), 8),
             (QStringList{"不可计算", "8.00 升/百公里", "8.00", "8.00", "不可计算", ""}));
    // Column 6 holds the amounts, and the summary adds them: 300 + 300 + 225 + 375 + 150 = 1350.
    QCOMPARE(gridColumn(recordGrid(page), 6).last(), QStringLiteral("1350"));
    QCOMPARE(gridColumn(recordGrid(page), 11), (QStringList{"1", "2", "3", "5", "6", ""}));
    QCOMPARE(labelText(page, "totalDistanceLabel"), QStringLiteral("1900 公里 "));
    // Both figures fit leaving out the first record's fill. 140 litres over 1900 km is 7.368…,
    // shown cut to 7.36. 1050 over 1900 km is 0.5526…, shown as 0.55.
    QCOMPARE(labelText(page, "litresPer100KmLabel"), QStringLiteral("7.36 升/百公里  "));
    QCOMPARE(labelText(page, "amountPerKmLabel"), QStringLiteral("0.55  元/公里  "));
    // The page's column widths hold once a listing has filled the grid.
    const QList<int> widths{45, 75, 80, 95, 85, 65, 65, 75, 95, 85, 65, 45};
    for (int c = 0; c < widths.size(); ++c)
        QCOMPARE(recordGrid(page)->columnWidth(c), widths[c]);

    // A range takes its end day; the first listed record starts afresh.
    child<DatePicker>(page, "fromDate")->setDate(QDate(2012, 1, 11));
    child<DatePicker>(page, "toDate")->setDate(QDate(2012, 2, 1));
    click(page, "queryButton");
    QCOMPARE(page.listingMode(), FuelPage::ListingMode::DateRange);
    // The range picks the records at 600, 1000 and 1600, the last on the end day itself. The first
    // of them gets "未知" though an earlier record exists, and the distance total becomes 400 + 600
    // = 1000.
    QCOMPARE(gridColumn(recordGrid(page), 2), (QStringList{"600", "1000", "1600", ""}));
    QCOMPARE(gridColumn(recordGrid(page), 3), (QStringList{"未知", "400", "600", "1000"}));
    // Fits the same rule as the labels: 30 + 50 litres, leaving out the first listed fill of 40.
    QCOMPARE(labelText(page, "totalLitresLabel"), QStringLiteral("80.00 升 "));

    // A vehicle without records: one empty row, then the summary.
    setSelectedPlate(page, QStringLiteral("Z9"));
    click(page, "listAllButton");
    // A plate with no records lists one numbered row and the summary. Its estimate label reads
    // 0.00 rather than failing on a zero distance.
    QCOMPARE(gridColumn(recordGrid(page), 0), (QStringList{"1", "汇总"}));
    QCOMPARE(gridColumn(recordGrid(page), 3), (QStringList{"未知", "0"}));
    QCOMPARE(labelText(page, "litresPer100KmLabel"), QStringLiteral("0.00 升/百公里  "));
    // None of the three listings, the empty one included, showed a message.
    QVERIFY(desktop->shown.isEmpty());
}

void TstFuelPage::refusesWithoutVehicle_data()
{
    // clang-format off
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("message");
    QTest::newRow("开始查询") << 0 << "请选在左侧列表中选择车辆";
    QTest::newRow("列出所有加油记录") << 1 << "尚未选定要车辆，请先在左侧中进行选择";
    QTest::newRow("增加") << 2 << "尚未选定要车辆，请先在左侧中进行选择";
    // The plate is blank in this row too, yet the range message comes, so a reversed range is
    // refused before the missing vehicle.
    QTest::newRow("reversed range") << 3 << "起始日期不能大于结束日期";
    // clang-format on
}

void TstFuelPage::refusesWithoutVehicle()
{
    QFETCH(int, button);
    QFETCH(QString, message);
    home->addFuel(threeRecords);
    FleetLog pageLog(FleetLog::Actor::DatabaseOwner, *database);
    FuelPage page(pageLog);
    setSelectedPlate(page, QStringLiteral("A1"));
    // A1 is listed first so that there is a listing to keep. The plate is then set to blanks,
    // which the page takes as no vehicle.
    click(page, "listAllButton");
    setSelectedPlate(page, QStringLiteral("   "));
    switch (button) {
    case 0:
        click(page, "queryButton");
        break;
    case 1:
        click(page, "listAllButton");
        break;
    case 2:
        click(page, "addButton");
        break;
    case 3:
        child<DatePicker>(page, "fromDate")->setDate(QDate(2012, 3, 2));
        child<DatePicker>(page, "toDate")->setDate(QDate(2012, 3, 1));
        click(page, "queryButton");
        break;
    }
    // Exactly one message per action.
    QCOMPARE(desktop->texts(), QStringList{message});
    // The earlier listing of A1 stays in the grid: a refused action neither clears it nor lists
    // again.
    QCOMPARE(gridColumn(recordGrid(page), 2), (QStringList{"100", "600", "900", ""}));
}

void TstFuelPage::rowTintsAndRedTotal()
{
    home->addFuel(threeRecords);
    FleetLog pageLog(FleetLog::Actor::DatabaseOwner, *database);
    FuelPage page(pageLog);
    setSelectedPlate(page, QStringLiteral("A1"));
    click(page, "listAllButton");
    const QAbstractItemModel *m = recordGrid(page)->model();
    // Model rows start at the first record, so model row 3 is the summary. The first and second
    // records' distance cells get different background tints.
    QCOMPARE(m->index(0, 3).data(Qt::BackgroundRole).value<QColor>(), QColor(0xEE, 0xFF, 0xEE));
    QCOMPARE(m->index(1, 3).data(Qt::BackgroundRole).value<QColor>(), QColor(0xFC, 0xFA, 0xE9));
    // The summary's amount cell is drawn red. Its litres cell and the third record's amount cell
    // carry no foreground at all, so the red marks the summary total only.
    QCOMPARE(m->index(3, 6).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    QVERIFY(!m->index(3, 4).data(Qt::ForegroundRole).isValid());
    QVERIFY(!m->index(2, 6).data(Qt::ForegroundRole).isValid());
}

void TstFuelPage::numberBoxesTakeDigitsAndPointsOnly()
{
    FleetLog dialogLog(FleetLog::Actor::DatabaseOwner, *database);
    FuelRecordDialog dialog(dialogLog, newRecordFor(), FuelRecordDialog::Mode::Add);
    auto *odometer = child<QLineEdit>(dialog, "odometerEdit");
    auto *amount = child<QLineEdit>(dialog, "amountEdit");
    odometer->clear();
    // keyClicks types one key at a time, so the box's filter sees each key. Letters, the minus and
    // the space are dropped and digits and points kept, so "12a.-b3 5" becomes "12.35".
    QTest::keyClicks(odometer, QStringLiteral("12a.-b3 5"));
    QCOMPARE(odometer->text(), QStringLiteral("12.35"));
    QTest::keyClick(odometer, Qt::Key_Backspace);
    QCOMPARE(odometer->text(), QStringLiteral("12.3"));
    amount->clear();
    // Two points in a row pass the filter. The number is only checked on saving, where a price of
    // "7..5" is refused (see newRecordChecks).
    QTest::keyClicks(amount, QStringLiteral("1..2"));
    QCOMPARE(amount->text(), QStringLiteral("1..2")); // points are not counted
}

// A vehicle's energy gives the list, its usual fuel the first choice; a vehicle that has neither
// starts with 93＃汽油 as ever, and an old record keeps its exact type.
void TstFuelPage::fuelTypesFollowTheVehicle_data()
{
    QTest::addColumn<QString>("energy"); // the stored key; empty: none
    QTest::addColumn<QString>("usual");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QString>("chosen");
    // The liquid fuels offered to a fuel vehicle, to one without an energy key and to an unknown
    // key. A dual-fuel vehicle gets these plus compressed gas at the end.
    const QStringList fuels{"92＃汽油", "95＃汽油", "98＃汽油", "0＃柴油", "-10＃柴油", "-20＃柴油", "-35＃柴油",
                            "柴油",     "90＃汽油", "93＃汽油", "97＃汽油", "液化石油气"};
    QTest::newRow("fuel, nothing chosen") << QString() << QString() << fuels << "93＃汽油";
    QTest::newRow("fuel, usually diesel") << "fuel" << "0＃柴油" << fuels << "0＃柴油";
    // A usual type that is not among the items is passed over, and the default is chosen.
    QTest::newRow("fuel, a usual type no longer offered") << QString() << "汽油" << fuels << "93＃汽油";
    QTest::newRow("compressed gas") << "cng" << QString() << QStringList{"压缩天然气"} << "压缩天然气";
    QTest::newRow("liquefied gas") << "lng" << QString() << QStringList{"液化天然气"} << "液化天然气";
    QTest::newRow("electric") << "electric" << "慢充" << QStringList{"快充", "慢充"} << "慢充";
    QTest::newRow("dual fuel") << "dual" << QString() << QStringList(fuels + QStringList{"压缩天然气"}) << "93＃汽油";
    // An energy key the dialog does not know falls back to the liquid fuel list.
    QTest::newRow("a key of a later program") << "hydrogen" << QString() << fuels << "93＃汽油";
}

void TstFuelPage::fuelTypesFollowTheVehicle()
{
    QFETCH(QString, energy);
    QFETCH(QString, usual);
    QFETCH(QStringList, offered);
    QFETCH(QString, chosen);
    // Turns a cell into an SQL literal: empty text becomes NULL and anything else is
    // single-quoted. No text in these rows holds a quote.
    const auto orNull = [](const QString &text) -> QString {
        return text.isEmpty() ? QStringLiteral("NULL") : u'\'' + text + u'\'';
    };
    home->exec(QStringLiteral("INSERT INTO car (cp, energy, usualfuel) VALUES ('A1', %1, %2)")
                   .arg(orNull(energy), orNull(usual)));
    FleetLog dialogLog(FleetLog::Actor::DatabaseOwner, *database);
    FuelRecordDialog dialog(dialogLog, newRecordFor(QStringLiteral("A1")), FuelRecordDialog::Mode::Add);
    // loadFuelTypes is called by hand before the box is read, and both the box and record() must
    // show the chosen type.
    dialog.loadFuelTypes();
    auto *box = child<QComboBox>(dialog, "fuelTypeBox");
    QStringList shown;
    for (int i = 0; i < box->count(); ++i)
        shown << box->itemText(i);
    QCOMPARE(shown, offered);
    QCOMPARE(box->currentText(), chosen);
    QCOMPARE(dialog.record().fuelType, chosen);

    FuelRecord old = newRecordFor(QStringLiteral("A1"));
    old.id = 1;
    // The trailing blank is kept on purpose. The Edit dialog must show the stored type exactly,
    // even though it matches no item, and record() must return it unchanged.
    old.fuelType = QStringLiteral("90＃汽油 ");
    FuelRecordDialog editing(dialogLog, old, FuelRecordDialog::Mode::Edit);
    editing.loadFuelTypes();
    QCOMPARE(child<QComboBox>(editing, "fuelTypeBox")->currentText(), old.fuelType);
    QCOMPARE(editing.record().fuelType, old.fuelType);
}

void TstFuelPage::litresFollowTheAmount_data()
{
    // clang-format off
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("result");
    QTest::newRow("300 at 7.5") << "7.5" << "0" << "300" << "40";
    // 100 ÷ 7.45 = 13.4228…, cut to two decimals as 13.42.
    QTest::newRow("100 at 7.45 is cut") << "7.45" << "0" << "100" << "13.42";
    // A zero price gives no quantity, so the typed 25 stays.
    QTest::newRow("price 0 leaves it") << "0" << "25" << "300" << "25";
    QTest::newRow("already matching") << "7.5" << "40" << "300" << "40";
    // An empty amount sets the quantity to 0 rather than leaving the 40.
    QTest::newRow("empty amount") << "7.5" << "40" << "" << "0";
    // A lone point is not yet a price, so the quantity is left as typed.
    QTest::newRow("half-typed price") << "." << "25" << "300" << "25";
    // clang-format on
}

void TstFuelPage::litresFollowTheAmount()
{
    QFETCH(QString, price);
    QFETCH(QString, quantity);
    QFETCH(QString, amount);
    QFETCH(QString, result);
    FleetLog dialogLog(FleetLog::Actor::DatabaseOwner, *database);
    FuelRecordDialog dialog(dialogLog, newRecordFor(), FuelRecordDialog::Mode::Add);
    child<QLineEdit>(dialog, "unitPriceEdit")->setText(price);
    child<QLineEdit>(dialog, "litresEdit")->setText(quantity);
    // The amount is set last because the rule runs when the amount changes. Setting price and
    // quantity first only prepares the case.
    child<QLineEdit>(dialog, "amountEdit")->setText(amount);
    QCOMPARE(child<QLineEdit>(dialog, "litresEdit")->text(), result);
    // No row shows a message, not even for a zero or half-typed price.
    QVERIFY(desktop->shown.isEmpty());
}

void TstFuelPage::amountFollowsPriceAndLitres()
{
    FleetLog dialogLog(FleetLog::Actor::DatabaseOwner, *database);
    FuelRecordDialog dialog(dialogLog, newRecordFor(), FuelRecordDialog::Mode::Add);
    // Shown so that focus can be given to the litres box before leave() sends its focus-out.
    dialog.show();
    auto *price = child<QLineEdit>(dialog, "unitPriceEdit");
    auto *litres = child<QLineEdit>(dialog, "litresEdit");
    auto *amount = child<QLineEdit>(dialog, "amountEdit");
    price->setText(QStringLiteral("7.5"));
    litres->setFocus();
    litres->setText(QStringLiteral("40"));
    leave(litres);
    // Leaving the litres box sets the amount to 7.5 × 40 = 300. The litres stay as typed, so the
    // amount-to-litres rule does not feed back into them.
    QCOMPARE(amount->text(), QStringLiteral("300"));
    QCOMPARE(litres->text(), QStringLiteral("40"));
    litres->setText(QStringLiteral("13.42"));
    // The price changes after the litres. Leaving the price box works the amount out again as
    // 13.42 × 7.45 = 99.979.
    price->setText(QStringLiteral("7.45"));
    leave(price);
    QCOMPARE(amount->text(), QStringLiteral("99.979")); // not rounded to cents
    QCOMPARE(litres->text(), QStringLiteral("13.42"));
}

void TstFuelPage::addThroughTheDialog()
{
    home->addFuel(threeRecords);
    // One known station is in the station table before the dialog opens, so the offered list can
    // be checked.
    home->exec(QStringLiteral("INSERT INTO you (name) VALUES ('中石油')"));
    FleetLog pageLog(FleetLog::Actor::DatabaseOwner, *database);
    FuelPage page(pageLog);
    setSelectedPlate(page, QStringLiteral("A1"));
    click(page, "listAllButton");
    QString stations;
    // The handler runs inside the add button's click, and stations receives the list before
    // anything is typed.
    desktop->onModal = typeInto({QDate(2012, 3, 25), "1300", "7.5", "300", "中石化"}, &stations);
    click(page, "addButton");
    QCOMPARE(stations, QStringLiteral("中石油"));
    QCOMPARE(desktop->texts(), QStringList{"添加完毕"});
    // After the save the page lists A1 again in the same mode, now with the new record at 1300.
    QCOMPARE(gridColumn(recordGrid(page), 2), (QStringList{"100", "600", "900", "1300", ""}));
    // The litres were never typed: 300 at 7.5 gives 40 through the amount rule.
    QCOMPARE(recordGrid(page)->cell(4, 4), QStringLiteral("40"));
    QCOMPARE(recordGrid(page)->cell(9, 4), QStringLiteral("中石化"));
    // The typed station was added to the station table beside the record.
    QCOMPARE(home->count("you"), 2);

    // A known station is not added twice, whatever its letter case.
    home->exec(QStringLiteral("INSERT INTO you (name) VALUES ('Shell')"));
    // "SHELL" matches the stored "Shell", so the table still holds three stations.
    desktop->onModal = typeInto({QDate(2012, 3, 26), "1400", "7.5", "75", "SHELL"});
    click(page, "addButton");
    QCOMPARE(home->count("you"), 3);
    // An empty station name is not added.
    desktop->onModal = typeInto({QDate(2012, 3, 27), "1500", "7.5", "75", "  "});
    click(page, "addButton");
    // A name of blanks only adds no station, yet the record itself is saved.
    QCOMPARE(home->count("you"), 3);
    // All three adds were saved: 3 + 3 records.
    QCOMPARE(home->count("oil"), 6);

    // The stored record keeps the day chosen at the picker's time of day.
    QCOMPARE(storedValue("addoildate", 4).toString(), QStringLiteral("2012-03-25 22:20:58"));
    // Litres are stored as a fixed-point integer, 40 × FixedDecimal::Scale. The raw values
    // elsewhere, 372700 for 37.27, fit a scale of 10000.
    QCOMPARE(storedValue("oil", 4).toLongLong(), 40 * FixedDecimal::Scale);
    // The gokm column of this record is 0, even though an earlier record at 900 exists.
    QCOMPARE(storedValue("gokm", 4).toLongLong(), 0);
}

void TstFuelPage::enterSavesFromTheBoxes_data()
{
    QTest::addColumn<QString>("box");
    // One row per box, the date picker included, so Return must save from any of them.
    for (const char *box : {"odometerEdit", "unitPriceEdit", "litresEdit", "amountEdit", "stationBox", "fillDate"})
        QTest::newRow(box) << QString::fromLatin1(box);
}

void TstFuelPage::enterSavesFromTheBoxes()
{
    QFETCH(QString, box);
    FleetLog dialogLog(FleetLog::Actor::DatabaseOwner, *database);
    FuelRecordDialog dialog(dialogLog, newRecordFor(QStringLiteral("A1")), FuelRecordDialog::Mode::Add);
    dialog.show();
    dialog.activateWindow();
    // The dialog must be the active window for a key click to reach the focused widget. Waiting
    // fails the test rather than sending the key nowhere.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    child<QLineEdit>(dialog, "odometerEdit")->setText(QStringLiteral("100"));
    child<QLineEdit>(dialog, "unitPriceEdit")->setText(QStringLiteral("7.5"));
    child<QLineEdit>(dialog, "amountEdit")->setText(QStringLiteral("300"));
    QWidget *target = dialog.findChild<QWidget *>(box);
    QVERIFY(target);
    target->setFocus();
    // The key goes to the widget Qt reports as focused, not to the box itself.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(desktop->texts(), QStringList{"添加完毕"});
    // No station was typed, and the record still saves.
    QCOMPARE(home->count("oil"), 1);
}

void TstFuelPage::newRecordChecks_data()
{
    // clang-format off
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("km");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("saved");
    // threeRecords ends at 900. A reading of 500 is below stored readings, and the refusal names
    // 600.
    QTest::newRow("reading below a stored one") << QDate(2012, 3, 25) << "500" << "7.5"
                                                << "上回的里程表读数为：600  请检查里程表读数是否正确" << false;
    // The day before the latest stored day is refused, whatever the reading.
    QTest::newRow("day before the latest") << QDate(2012, 3, 19) << "950" << "7.5"
                                           << "最近的加油日期为：2012-03-20  请检查里当前选定的加油日期是否正确"
                                           << false;
    // The same day and the same reading as the latest are accepted: only an earlier day or a lower
    // reading is refused.
    QTest::newRow("same day and reading as the latest") << QDate(2012, 3, 20) << "900" << "7.5" << "添加完毕"
                                                        << true;
    // Tomorrow is built from the current date, so the row stays in the future on any run.
    QTest::newRow("a day after today") << QDate::currentDate().addDays(1) << "950" << "7.5"
                                       << futureDayMessage(QDate::currentDate().addDays(1), QDate::currentDate())
                                       << false;
    // An empty reading fails the number check on save, and the message quotes the empty text.
    QTest::newRow("empty reading") << QDate(2012, 3, 25) << "" << "7.5"
                                   << "里程表读数“”不是有效的数字（最多四位小数），请重新输入" << false;
    QTest::newRow("two points in the price") << QDate(2012, 3, 25) << "950" << "7..5"
                                             << "单价“7..5”不是有效的数字（最多四位小数），请重新输入" << false;
    // Sixteen nines are digits but do not fit the stored fixed-point range, so they get the same
    // not-a-valid-number text.
    QTest::newRow("beyond the stored range") << QDate(2012, 3, 25) << "9999999999999999" << "7.5"
                                             << "里程表读数“9999999999999999”不是有效的数字（最多四位小数），请重新输入"
                                             << false;
    // clang-format on
}

void TstFuelPage::newRecordChecks()
{
    QFETCH(QDate, day);
    QFETCH(QString, km);
    QFETCH(QString, price);
    QFETCH(QString, message);
    QFETCH(bool, saved);
    home->addFuel(threeRecords);
    FleetLog dialogLog(FleetLog::Actor::DatabaseOwner, *database);
    FuelRecordDialog dialog(dialogLog, newRecordFor(QStringLiteral("A1")), FuelRecordDialog::Mode::Add);
    child<DatePicker>(dialog, "fillDate")->setDate(day);
    child<QLineEdit>(dialog, "odometerEdit")->setText(km);
    child<QLineEdit>(dialog, "unitPriceEdit")->setText(price);
    // A new station is typed in every row. The station count then shows that it is written only
    // when the record is.
    child<QComboBox>(dialog, "stationBox")->setEditText(QStringLiteral("新站"));
    click(dialog, "saveButton");
    QCOMPARE(desktop->texts(), QStringList{message});
    QCOMPARE(home->count("oil"), saved ? 4 : 3);
    QCOMPARE(home->count("you"), saved ? 1 : 0);
    // Rejected is the 0 that result() holds while the dialog was never accepted; a refused save
    // leaves it there.
    QCOMPARE(dialog.result(), saved ? int(QDialog::Accepted) : int(QDialog::Rejected));
}

void TstFuelPage::failedSaveWritesNothing()
{
    // Inserts into the record table fail with this text, and the dialog must report it.
    home->refuseInserts(QStringLiteral("oil"), QStringLiteral("disk says no"));
    FleetLog dialogLog(FleetLog::Actor::DatabaseOwner, *database);
    FuelRecordDialog dialog(dialogLog, newRecordFor(QStringLiteral("A1")), FuelRecordDialog::Mode::Add);
    child<QLineEdit>(dialog, "odometerEdit")->setText(QStringLiteral("100"));
    child<QComboBox>(dialog, "stationBox")->setEditText(QStringLiteral("新站"));
    click(dialog, "saveButton");
    QCOMPARE(desktop->shown.size(), 1);
    QCOMPARE(desktop->shown[0].kind, QStringLiteral("error"));
    // The error carries the database's own text.
    QVERIFY(desktop->shown[0].text.contains(QLatin1String("disk says no")));
    // Nothing of the save remains: neither the new station nor the record.
    QCOMPARE(home->count("you"), 0);
    QCOMPARE(home->count("oil"), 0);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TstFuelPage::changedRecordChecks_data()
{
    // clang-format off
    QTest::addColumn<QString>("km");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored");
    // The record of 2012-03-10 (600) between 100 and 900.
    QTest::newRow("above the next record") << "950" << "下一条记录里程表读数为：900  请检查里程表读数是否正确" << "600";
    // 50 is below the previous record's 100.
    QTest::newRow("below the previous record") << "50" << "上一条记录里程表读数为：100  请检查里程表读数是否正确"
                                               << "600";
    // Lowering the reading within 100 to 900 is accepted and stored.
    QTest::newRow("lowered within bounds") << "500" << "修改完毕" << "500";
    // Equal to the next record's reading is accepted, so both bounds are inclusive.
    QTest::newRow("equal to a neighbour") << "900" << "修改完毕" << "900";
    // clang-format on
}

void TstFuelPage::changedRecordChecks()
{
    QFETCH(QString, km);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    home->addFuel(threeRecords);
    FleetLog dialogLog(FleetLog::Actor::DatabaseOwner, *database);
    // record(2) is A1's middle record, at 600, read through the store as the page reads it.
    FuelRecordDialog dialog(dialogLog, *FuelLogStore(*database).record(2), FuelRecordDialog::Mode::Edit);
    // In Edit mode the day cannot be changed, and the picker shows the stored day with its stored
    // time.
    QVERIFY(!child<DatePicker>(dialog, "fillDate")->isEnabled());
    QCOMPARE(child<DatePicker>(dialog, "fillDate")->dateTime(), QDateTime(QDate(2012, 3, 10), QTime(22, 20, 58)));
    QCOMPARE(child<QLineEdit>(dialog, "odometerEdit")->text(), QStringLiteral("600"));
    QCOMPARE(child<QLineEdit>(dialog, "amountEdit")->text(), QStringLiteral("300"));
    QCOMPARE(child<QLineEdit>(dialog, "litresEdit")->text(), QStringLiteral("40"));
    child<QLineEdit>(dialog, "odometerEdit")->setText(km);
    click(dialog, "saveButton");
    QCOMPARE(desktop->texts(), QStringList{message});
    // A refused change leaves 600, and an accepted one stores the new reading.
    QCOMPARE(FuelLogStore(*database).record(2)->odometer->toText(), stored);
    // The day and time are written back unchanged whatever the outcome.
    QCOMPARE(storedValue("addoildate", 2).toString(), QStringLiteral("2012-03-10 22:20:58"));
}

void TstFuelPage::relistsInTheSameMode()
{
    home->addFuel(threeRecords);
    FleetLog pageLog(FleetLog::Actor::DatabaseOwner, *database);
    FuelPage page(pageLog);
    setSelectedPlate(page, QStringLiteral("A1"));
    child<DatePicker>(page, "fromDate")->setDate(QDate(2012, 3, 10));
    child<DatePicker>(page, "toDate")->setDate(QDate(2012, 3, 31));
    click(page, "queryButton");
    // The range lists the records at 600 and 900 only.
    QCOMPARE(recordGrid(page)->rowCount(), 4); // header, two records, summary
    desktop->onModal = typeInto({QDate(2012, 3, 25), "1300", "7.5", "300", {}});
    click(page, "addButton");
    // After the add the page lists again in range mode: 100 stays out, and the new 1300, inside
    // the range, is in.
    QCOMPARE(gridColumn(recordGrid(page), 2), (QStringList{"600", "900", "1300", ""}));

    click(page, "listAllButton");
    // Clicks cancel and returns the dialog's result, using the comma operator.
    desktop->onModal = [](QDialog &dialog) { return click(dialog, "cancelButton"), dialog.result(); };
    recordGrid(page)->selectGridRow(2);
    click(page, "editButton");
    // Even a cancelled edit lists again, in All mode since that was the last listing.
    QCOMPARE(gridColumn(recordGrid(page), 2), (QStringList{"100", "600", "900", "1300", ""}));
}

void TstFuelPage::deleteAsksAndRelists()
{
    home->addFuel(threeRecords);
    FleetLog pageLog(FleetLog::Actor::DatabaseOwner, *database);
    FuelPage page(pageLog);
    setSelectedPlate(page, QStringLiteral("A1"));
    click(page, "listAllButton");
    // Grid row 2 is the second record, ID 2 at 600.
    recordGrid(page)->selectGridRow(2);
    // Answers are used one per question, and false declines the first confirmation.
    desktop->answers.enqueue(false);
    click(page, "deleteButton");
    QCOMPARE(home->count("oil"), 3);
    desktop->answers.enqueue(true);
    click(page, "deleteButton");
    // shown.last() is still the second confirmation, so a delete that went through adds no message
    // after it.
    QCOMPARE(desktop->shown.last().text, QStringLiteral("确定要删除选定行数据吗?"));
    QCOMPARE(desktop->shown.last().title, QStringLiteral("删除确认"));
    QCOMPARE(home->count("oil"), 2);
    QCOMPARE(gridColumn(recordGrid(page), 2), (QStringList{"100", "900", ""}));
    // Listed again, 100 then 900, so the second distance is 900 − 100 = 800 and the summary is 800
    // too.
    QCOMPARE(gridColumn(recordGrid(page), 3), (QStringList{"未知", "800", "800"}));

    recordGrid(page)->selectGridRow(3); // the summary row
    desktop->shown.clear();
    // With the summary row current no question is asked, and the page says nothing is selected.
    click(page, "deleteButton");
    QCOMPARE(desktop->texts(), QStringList{"尚未选择任何数据"});
}

void TstFuelPage::summaryRowOpensNothing()
{
    home->addFuel(threeRecords);
    FleetLog pageLog(FleetLog::Actor::DatabaseOwner, *database);
    FuelPage page(pageLog);
    setSelectedPlate(page, QStringLiteral("A1"));
    click(page, "listAllButton");
    bool opened = false;
    desktop->onModal = [&](QDialog &) {
        opened = true;
        return 0;
    };
    // Grid row 4 is the summary of three records.
    recordGrid(page)->selectGridRow(4);
    doubleClickCurrentRow(page);
    QVERIFY(!opened);
    setSelectedPlate(page, QStringLiteral("Z9"));
    click(page, "listAllButton");
    recordGrid(page)->selectGridRow(1); // the empty row of an empty list
    doubleClickCurrentRow(page);
    // Neither row opened a dialog; onModal would have set opened.
    QVERIFY(!opened);
}

namespace {

// Another vehicle's record between A1's, and two of A1's alike but for their IDs (1, 3, 4 are A1's).
const QList<FuelRow> interleavedRecords{{"A1", QDate(2012, 3, 1), "100", "40", "300"},
                                        {"B2", QDate(2012, 3, 2), "50", "10", "75"},
                                        {"A1", QDate(2012, 3, 10), "600", "40", "300"},
                                        {"A1", QDate(2012, 3, 10), "600", "40", "300"}};

// The ID of the record the next edit dialog opens with.
std::function<int(QDialog &)> noteOpenedId(qint64 &id)
{
    // Captures id by reference, so the caller's variable must outlive the handler. The cast holds
    // because the handler is only set where the record dialog is the modal that opens.
    return [&id](QDialog &dialog) {
        id = static_cast<FuelRecordDialog &>(dialog).record().id;
        // Returning 0 is a rejected result, so the page saves nothing.
        return 0;
    };
}

} // namespace

void TstFuelPage::editOpensTheRecordOfItsRow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<qint64>("id");
    QTest::newRow("first") << 1 << qint64(1);
    // Grid row 2 is ID 3. B2's record, ID 2, is not listed, so grid rows cannot be turned into IDs
    // by counting.
    QTest::newRow("after another vehicle's") << 2 << qint64(3);
    // IDs 3 and 4 share day, reading, litres and amount, so only the ID tells the two rows apart.
    QTest::newRow("alike but for its ID") << 3 << qint64(4);
}

void TstFuelPage::editOpensTheRecordOfItsRow()
{
    QFETCH(int, row);
    QFETCH(qint64, id);
    home->addFuel(interleavedRecords);
    FleetLog pageLog(FleetLog::Actor::DatabaseOwner, *database);
    FuelPage page(pageLog);
    setSelectedPlate(page, QStringLiteral("A1"));
    click(page, "listAllButton");
    qint64 opened = 0;
    desktop->onModal = noteOpenedId(opened);
    recordGrid(page)->selectGridRow(row);
    doubleClickCurrentRow(page);
    QCOMPARE(opened, id);
    opened = 0;
    // The edit button must open the same record as the double click.
    click(page, "editButton");
    QCOMPARE(opened, id);
}

// The listing changed under the cursor (a record before it deleted elsewhere): the record the cursor
// was on stays the current one on its new row, and is the one edited.
void TstFuelPage::currentRecordStaysCurrentWhenListedAgain()
{
    home->addFuel(interleavedRecords);
    FleetLog pageLog(FleetLog::Actor::DatabaseOwner, *database);
    FuelPage page(pageLog);
    setSelectedPlate(page, QStringLiteral("A1"));
    click(page, "listAllButton");
    recordGrid(page)->selectGridRow(3);
    // Removing through the FleetLog the page was built on makes the page list again without any
    // click.
    pageLog.removeRecord(3);
    QCOMPARE(recordGrid(page)->rowCount(), 4); // header, two records, summary
    // ID 4 moved from grid row 3 to row 2 and stays selected.
    QCOMPARE(recordGrid(page)->selectedRow(), 2);
    QCOMPARE(recordGrid(page)->cell(FuelCol::Id, 2), QStringLiteral("4"));
    qint64 opened = 0;
    desktop->onModal = noteOpenedId(opened);
    click(page, "editButton");
    QCOMPARE(opened, qint64(4));

    // The current record deleted: nothing is current, and delete says so.
    pageLog.removeRecord(4);
    // Row 0 is the header and never a record, so 0 here means no record row is selected.
    QCOMPARE(recordGrid(page)->selectedRow(), 0);
    desktop->shown.clear();
    click(page, "deleteButton");
    QCOMPARE(desktop->texts(), QStringList{"尚未选择任何数据"});
}

void TstFuelPage::changeKeepsWhatTheUserLeftAlone()
{
    home->addFuel(threeRecords);
    // A mark and a fuel type the dialog's lists do not hold, a station with blanks around it.
    home->exec(QStringLiteral("UPDATE oil SET isfull = '否 ', oiltype = 'E85', oilstation = ' 站 ' WHERE \"ID\" = 2"));
    FleetLog dialogLog(FleetLog::Actor::DatabaseOwner, *database);
    FuelRecordDialog dialog(dialogLog, *FuelLogStore(*database).record(2), FuelRecordDialog::Mode::Edit);
    // Only the amount is changed.
    child<QLineEdit>(dialog, "amountEdit")->setText(QStringLiteral("301"));
    click(dialog, "saveButton");
    QCOMPARE(desktop->texts(), QStringList{"修改完毕"});
    // The not-full mark keeps its trailing blank, E85 stays though no item matches, and the
    // station keeps its blanks. Fields the user left alone are written back exactly as they were
    // read.
    QCOMPARE(storedValue("isfull", 2).toString(), QStringLiteral("否 "));
    QCOMPARE(storedValue("oiltype", 2).toString(), QStringLiteral("E85"));
    QCOMPARE(storedValue("oilstation", 2).toString(), QStringLiteral(" 站 "));
    // 301 is stored at the fixed-point scale.
    QCOMPARE(storedValue("money", 2).toLongLong(), 301 * FixedDecimal::Scale);

    // What the user does change is written.
    FleetLog againLog(FleetLog::Actor::DatabaseOwner, *database);
    FuelRecordDialog again(againLog, *FuelLogStore(*database).record(2), FuelRecordDialog::Mode::Edit);
    // Picking "是" and then "否" ends on the value the box already showed, but counts as a change.
    // The mark is then written as the item text, without the stored trailing blank.
    child<QComboBox>(again, "fullTankBox")->setCurrentText(QStringLiteral("是"));
    child<QComboBox>(again, "fullTankBox")->setCurrentText(QStringLiteral("否"));
    click(again, "saveButton");
    QCOMPARE(storedValue("isfull", 2).toString(), QStringLiteral("否"));
    QCOMPARE(storedValue("oiltype", 2).toString(), QStringLiteral("E85"));
}

// A stored quantity the amount ÷ price rule would give otherwise (300.02 ÷ 8.05 = 37.2695…) shows as
// stored, and passing through the boxes works nothing out.
void TstFuelPage::editShowsWhatIsStored()
{
    home->addFuel({{"A1", QDate(2012, 3, 1), "100", "40", "300"}});
    // The second record stores 37.27 litres for 300.02 at 8.05. The rule would make 300.02 ÷ 8.05
    // = 37.2695… into 37.26.
    home->addFuel({{"A1", QDate(2012, 3, 10), "600", "37.27", "300.02", "是", "", "8.05"}});
    FleetLog dialogLog(FleetLog::Actor::DatabaseOwner, *database);
    FuelRecordDialog dialog(dialogLog, *FuelLogStore(*database).record(2), FuelRecordDialog::Mode::Edit);
    auto *litres = child<QLineEdit>(dialog, "litresEdit");
    auto *amount = child<QLineEdit>(dialog, "amountEdit");
    QCOMPARE(litres->text(), QStringLiteral("37.27"));
    QCOMPARE(amount->text(), QStringLiteral("300.02"));
    // Passing through the price and litres boxes without typing does not redo the amount, although
    // 8.05 × 37.27 = 300.0235.
    leave(child<QLineEdit>(dialog, "unitPriceEdit"));
    leave(litres);
    QCOMPARE(amount->text(), QStringLiteral("300.02"));
    click(dialog, "saveButton");
    // 372700 and 3000200 are 37.27 and 300.02 at the fixed-point scale, so the save wrote exactly
    // what was shown.
    QCOMPARE(storedValue("oil", 2).toLongLong(), 372700);
    QCOMPARE(storedValue("money", 2).toLongLong(), 3000200);

    // The rule runs once the user changes the amount.
    FleetLog againLog(FleetLog::Actor::DatabaseOwner, *database);
    FuelRecordDialog again(againLog, *FuelLogStore(*database).record(2), FuelRecordDialog::Mode::Edit);
    // 161 ÷ 8.05 = 20 exactly, so the litres become 20 as soon as the amount changes.
    child<QLineEdit>(again, "amountEdit")->setText(QStringLiteral("161"));
    QCOMPARE(child<QLineEdit>(again, "litresEdit")->text(), QStringLiteral("20"));
}

void TstFuelPage::keyboardNeverChangesTheDayUnasked()
{
    FleetLog dialogLog(FleetLog::Actor::DatabaseOwner, *database);
    FuelRecordDialog dialog(dialogLog, newRecordFor(QStringLiteral("A1")), FuelRecordDialog::Mode::Add);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto *odometer = child<QLineEdit>(dialog, "odometerEdit");
    // The dialog opens with focus on the reading box, not on the day.
    QCOMPARE(QApplication::focusWidget(), odometer);

    // From the day, one Tab reaches the reading, and what is typed there leaves the day alone.
    auto *day = child<DatePicker>(dialog, "fillDate");
    day->setFocus();
    // One Tab from the picker reaches the reading box directly.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), odometer);
    QTest::keyClicks(odometer, QStringLiteral("1300"));
    // The digits went into the reading box only; the day is still today.
    QCOMPARE(day->date(), QDate::currentDate());
    // endsWith leaves room for any text the box held before the keys.
    QVERIFY(odometer->text().endsWith(QStringLiteral("1300")));

    // Tab in the notes moves on instead of typing a tab.
    auto *notes = child<QPlainTextEdit>(dialog, "notesEdit");
    notes->setFocus();
    // A plain text edit would normally insert a tab character here.
    QTest::keyClick(notes, Qt::Key_Tab);
    QVERIFY(!notes->toPlainText().contains(u'\t'));
    QVERIFY(QApplication::focusWidget() != notes);
    dialog.hide();
}

void TstFuelPage::escapeAfterTypingAsksFirst_data()
{
    QTest::addColumn<bool>("typed");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("closed");
    // With nothing typed no question is asked, and the queued answer stays unused.
    QTest::newRow("nothing typed closes without asking") << false << false << true;
    QTest::newRow("typed, the user keeps it") << true << false << false;
    QTest::newRow("typed, the user lets it go") << true << true << true;
}

void TstFuelPage::escapeAfterTypingAsksFirst()
{
    QFETCH(bool, typed);
    QFETCH(bool, answer);
    QFETCH(bool, closed);
    FleetLog dialogLog(FleetLog::Actor::DatabaseOwner, *database);
    FuelRecordDialog dialog(dialogLog, newRecordFor(QStringLiteral("A1")), FuelRecordDialog::Mode::Add);
    dialog.show();
    if (typed)
        child<QLineEdit>(dialog, "odometerEdit")->setText(QStringLiteral("1300"));
    desktop->answers.enqueue(answer);
    // Escape on the dialog asks first when text was typed. True lets the typing go and closes the
    // dialog; false keeps it open.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QCOMPARE(desktop->texts(), typed ? QStringList{"放弃已输入的内容吗？"} : QStringList{});
    QCOMPARE(dialog.isVisible(), !closed);
    // The window's close button asks the same.
    if (!closed) {
        // The queued true lets close() through. close() returns true only when the close event was
        // accepted.
        desktop->answers.enqueue(true);
        QVERIFY(dialog.close());
    }
}

// A record marked as following an unrecorded refuelling estimates nothing, nor charges the span
// before it; unmarking it gives the plain full-to-full figures back.
void TstFuelPage::missedFillUpIsMarkedInTheDialog()
{
    home->addFuel(threeRecords);
    FleetLog pageLog(FleetLog::Actor::DatabaseOwner, *database);
    FuelPage page(pageLog);
    setSelectedPlate(page, QStringLiteral("A1"));
    click(page, "listAllButton");
    // The estimates before the add, kept to show that the first three rows are untouched by the
    // new record.
    const QStringList plain = gridColumn(recordGrid(page), 8);
    desktop->onModal = [](QDialog &dialog) {
        child<DatePicker>(dialog, "fillDate")->setDate(QDate(2012, 3, 25));
        child<QLineEdit>(dialog, "odometerEdit")->setText(QStringLiteral("1500"));
        child<QLineEdit>(dialog, "unitPriceEdit")->setText(QStringLiteral("7.5"));
        child<QLineEdit>(dialog, "amountEdit")->setText(QStringLiteral("300"));
        // The missed mark says a fill-up went unrecorded before this one.
        child<QCheckBox>(dialog, "missedBox")->setChecked(true);
        click(dialog, "saveButton");
        return dialog.result();
    };
    click(page, "addButton");
    QCOMPARE(storedValue("missed", 4).toInt(), 1);
    // The new record at 1500 gets no estimate, the earlier rows keep theirs and the summary cell
    // stays empty.
    QCOMPARE(gridColumn(recordGrid(page), 8), plain.mid(0, 3) + (QStringList{"不可计算", ""}));

    FleetLog againLog(FleetLog::Actor::DatabaseOwner, *database);
    FuelRecordDialog again(againLog, *FuelLogStore(*database).record(4), FuelRecordDialog::Mode::Edit);
    QVERIFY(child<QCheckBox>(again, "missedBox")->isChecked());
    child<QCheckBox>(again, "missedBox")->setChecked(false);
    click(again, "saveButton");
    QCOMPARE(storedValue("missed", 4).toInt(), 0);
    click(page, "listAllButton");
    // Without the mark, the span from 900 to 1500 counts: 40 litres over 600 km is 6.666…, shown
    // as 6.67.
    QCOMPARE(gridColumn(recordGrid(page), 8).value(3), QStringLiteral("6.67 升/百公里"));
}

void TstFuelPage::tanksAboveTheNormShowInRed_data()
{
    // clang-format off
    QTest::addColumn<QString>("norm");      // empty: none
    QTest::addColumn<QString>("tolerance"); // [fuel] norm_tolerance_percent; empty: the default 10
    QTest::addColumn<QString>("marked");    // per data row: x in red
    QTest::addColumn<QStringList>("lines");  // the norm's lines in the trend's legend
    // The first record has no estimate and is never marked.
    QTest::newRow("no norm") << "" << "" << "----" << QStringList{};
    // A norm of 8 with 10% gives a limit of 8.80. Only the 10.00 tank is above it; the two 8.00
    // tanks equal the norm and stay unmarked.
    QTest::newRow("a norm of 8") << "8" << "" << "---x" << QStringList{"定额 8.00", "超定额界限 8.80（定额+10%）"};
    // 30% lifts the limit to 10.40, above every estimate.
    QTest::newRow("a norm of 8 with room for 30 %") << "8" << "30" << "----"
                                                     << QStringList{"定额 8.00", "超定额界限 10.40（定额+30%）"};
    // A norm of 7 gives a limit of 7.70, and 8, 8 and 10 are all above it.
    QTest::newRow("a norm of 7") << "7" << "" << "-xxx" << QStringList{"定额 7.00", "超定额界限 7.70（定额+10%）"};
    // clang-format on
}

// Estimates of 8, 8 and 10 l/100 km against the vehicle's norm: the tanks above it in red and
// counted, the trend tab with the norm; without a norm the page shows what it always showed.
void TstFuelPage::tanksAboveTheNormShowInRed()
{
    QFETCH(QString, norm);
    QFETCH(QString, tolerance);
    QFETCH(QString, marked);
    QFETCH(QStringList, lines);
    // A fourth record at 1300 with 40 litres gives 40 over 400 km, 10.00. The third record's 24
    // over 300 km gives its 8.00.
    home->addFuel(threeRecords + QList<FuelRow>{{"A1", QDate(2012, 3, 25), "1300", "40", "300"}});
    if (!tolerance.isEmpty()) {
        // The tolerance is appended to the home's ini file before the page is built.
        QFile ini(home->path() + QStringLiteral("velmora.ini"));
        QVERIFY(ini.open(QIODevice::Append));
        ini.write("\n[fuel]\nnorm_tolerance_percent=" + tolerance.toLatin1() + "\n");
    }
    Vehicle a1;
    a1.plate = QStringLiteral("A1");
    // Empty norm text means no norm for the vehicle. VehicleStore::add writes the vehicle's row
    // with the norm.
    a1.norm = FixedDecimal::parse(norm);
    VehicleStore(*database).add(a1);
    FleetLog pageLog(FleetLog::Actor::DatabaseOwner, *database);
    FuelPage page(pageLog);
    setSelectedPlate(page, QStringLiteral("A1"));
    click(page, "listAllButton");

    const QAbstractItemModel *m = recordGrid(page)->model();
    QString shown;
    // Builds the marks from each data row's estimate cell: x where the foreground is red, -
    // otherwise.
    for (int row = 0; row < 4; ++row)
        shown +=
            m->index(row, FuelCol::Estimate).data(Qt::ForegroundRole).value<QColor>() == QColor(Qt::red) ? u'x' : u'-';
    QCOMPARE(shown, marked);
    QVERIFY(!m->index(4, FuelCol::Estimate).data(Qt::ForegroundRole).isValid()); // the summary row
    QCOMPARE(gridColumn(recordGrid(page), 8),
             (QStringList{"不可计算", "8.00 升/百公里", "8.00 升/百公里", "10.00 升/百公里", ""}));
    // 40 + 24 + 40 litres after the first fill over 1200 km is 8.666…, shown cut to 8.66.
    QCOMPARE(labelText(page, "litresPer100KmLabel"), QStringLiteral("8.66 升/百公里  "));
    // isVisibleTo checks visibility relative to the page, which is never shown. The count and its
    // caption appear only with a norm.
    QCOMPARE(child<QLabel>(page, "aboveNormLabel")->isVisibleTo(&page), !norm.isEmpty());
    QCOMPARE(child<QLabel>(page, "aboveNormCaption")->isVisibleTo(&page), !norm.isEmpty());
    // The count equals the number of marked tanks.
    if (!norm.isEmpty())
        QCOMPARE(labelText(page, "aboveNormLabel"), QStringLiteral("%1 次").arg(marked.count(u'x')));

    auto *tabs = child<QTabWidget>(page, "statisticsTabs");
    QCOMPARE(tabs->tabText(2), QStringLiteral("油耗趋势图"));
    auto *trend = child<ConsumptionTrendChart>(page, "trendChart");
    QCOMPARE(trend->pointCount(), 0); // worked out when its tab is looked at
    tabs->setCurrentIndex(2);
    // Three points, one for each record with an estimate.
    QCOMPARE(trend->pointCount(), 3);
    QCOMPARE(trend->markedCount(), int(marked.count(u'x')));
    QCOMPARE(trend->showsNorm(), !norm.isEmpty());
    QCOMPARE(trend->showsLimit(), !norm.isEmpty());
    QCOMPARE(trend->legendNames().mid(0, lines.size()), lines);
    QCOMPARE(trend->legendNames().size(), lines.size() + 2); // and the estimates, the tanks above
    // The text found near the start of the 24th is the point of the 25th: its litres, 400 km and
    // 10.00. The over-norm tail appears only when that tank is marked.
    QCOMPARE(trend->textNear(QDate(2012, 3, 24).startOfDay()),
             QStringLiteral("2012-03-25\n加油量：40.00 升\n行驶里程：400 公里\n油耗：10.00 升/百公里")
                 + (marked.endsWith(u'x') ? QStringLiteral("（超定额）") : QString()));
}

// The record dialog names the driver from the register; an edit that leaves the box alone keeps a
// number the register no longer holds.
void TstFuelPage::driverChosenInTheDialog()
{
    home->addFuel(threeRecords);
    // Two drivers registered through DriverStore; the identity card number is what a record
    // stores.
    for (const auto &[name, id] : {std::pair{"张三", "110"}, std::pair{"李四", "220"}}) {
        Driver d;
        d.name = QString::fromUtf8(name);
        d.identityCard = QString::fromUtf8(id);
        DriverStore(*database).add(d);
    }
    FleetLog pageLog(FleetLog::Actor::DatabaseOwner, *database);
    FuelPage page(pageLog);
    setSelectedPlate(page, QStringLiteral("A1"));
    click(page, "listAllButton");
    QStringList offered;
    desktop->onModal = [&offered](QDialog &dialog) {
        auto *drivers = child<QComboBox>(dialog, "driverBox");
        for (int i = 0; i < drivers->count(); ++i)
            offered << drivers->itemText(i);
        drivers->setCurrentText(QStringLiteral("李四"));
        child<DatePicker>(dialog, "fillDate")->setDate(QDate(2012, 3, 25));
        child<QLineEdit>(dialog, "odometerEdit")->setText(QStringLiteral("1500"));
        child<QLineEdit>(dialog, "unitPriceEdit")->setText(QStringLiteral("7.5"));
        child<QLineEdit>(dialog, "amountEdit")->setText(QStringLiteral("300"));
        click(dialog, "saveButton");
        return dialog.result();
    };
    click(page, "addButton");
    // The list starts with an empty choice, then the drivers in register order.
    QCOMPARE(offered, (QStringList{"", "张三", "李四"}));
    // Choosing the second driver stores his card number, 220, not his name.
    QCOMPARE(storedValue("sid", 4).toString(), QStringLiteral("220"));

    // A number that no registered driver holds.
    home->exec(QStringLiteral("UPDATE oil SET sid = '999' WHERE \"ID\" = 1"));
    for (const qint64 id : {1, 4}) {
        FleetLog editLog(FleetLog::Actor::DatabaseOwner, *database);
        FuelRecordDialog edit(editLog, *FuelLogStore(*database).record(id), FuelRecordDialog::Mode::Edit);
        // loadDrivers is called by hand before the box is read.
        edit.loadDrivers();
        // The unknown number shows as itself, and a registered one as the driver's name.
        QCOMPARE(child<QComboBox>(edit, "driverBox")->currentText(),
                 id == 1 ? QStringLiteral("999") : QStringLiteral("李四"));
        // Only the notes change, so each save is a real edit that leaves the driver box alone.
        child<QPlainTextEdit>(edit, "notesEdit")->setPlainText(QStringLiteral("改"));
        click(edit, "saveButton");
    }
    // Both numbers survive an edit that did not touch the driver box.
    QCOMPARE(storedValue("sid", 1).toString(), QStringLiteral("999"));
    QCOMPARE(storedValue("sid", 4).toString(), QStringLiteral("220"));

    FleetLog noneLog(FleetLog::Actor::DatabaseOwner, *database);
    FuelRecordDialog none(noneLog, *FuelLogStore(*database).record(4), FuelRecordDialog::Mode::Edit);
    none.loadDrivers();
    // The empty first choice.
    child<QComboBox>(none, "driverBox")->setCurrentIndex(0);
    click(none, "saveButton");
    // Choosing no driver stores NULL, not an empty string.
    QVERIFY(storedValue("sid", 4).isNull());
}

// A new record offers only drivers in service; a record naming a retired one still shows his name.
void TstFuelPage::retiredDriverOnlyOnTheRecordsNamingHim()
{
    home->addFuel(threeRecords);
    for (const auto &[name, id] : {std::pair{"张三", "110"}, std::pair{"王五", "330"}, std::pair{"李四", "220"}}) {
        Driver d;
        d.name = QString::fromUtf8(name);
        d.identityCard = QString::fromUtf8(id);
        DriverStore(*database).add(d);
    }
    // The third registered driver is marked retired, and record 1 names him.
    home->exec(QStringLiteral("UPDATE us SET retired = '2012-03-01 00:00:00' WHERE sid = '330'"));
    home->exec(QStringLiteral("UPDATE oil SET sid = '330' WHERE \"ID\" = 1"));
    // Builds a throwaway dialog for the record and returns the offered names and the current
    // choice after loadDrivers.
    const auto offered = [&](const FuelRecord &record, FuelRecordDialog::Mode mode) {
        FleetLog log(FleetLog::Actor::DatabaseOwner, *database);
        FuelRecordDialog dialog(log, record, mode);
        dialog.loadDrivers();
        auto *drivers = child<QComboBox>(dialog, "driverBox");
        QStringList names;
        for (int i = 0; i < drivers->count(); ++i)
            names << drivers->itemText(i);
        return std::pair{names, drivers->currentText()};
    };
    // A record with only a plate; in Add mode the retired driver is not offered.
    FuelRecord fresh;
    fresh.plate = QStringLiteral("A1");
    QCOMPARE(offered(fresh, FuelRecordDialog::Mode::Add).first, (QStringList{"", "张三", "李四"}));
    const auto [names, current] = offered(*FuelLogStore(*database).record(1), FuelRecordDialog::Mode::Edit);
    // In Edit mode the retired driver named on the record is back in his register place and
    // chosen.
    QCOMPARE(names, (QStringList{"", "张三", "王五", "李四"}));
    QCOMPARE(current, QStringLiteral("王五"));
}

// The database goes away while the dialog is open (the server stops answering; the file is moved
// off): saving says so in Chinese and keeps the dialog and its boxes; once the database is back,
// the same click saves.
void TstFuelPage::lostDatabaseKeepsWhatWasTyped()
{
    home->addFuel(threeRecords);
    FleetLog dialogLog(FleetLog::Actor::DatabaseOwner, *database);
    FuelRecordDialog dialog(dialogLog, newRecordFor(QStringLiteral("A1")), FuelRecordDialog::Mode::Add);
    child<DatePicker>(dialog, "fillDate")->setDate(QDate(2012, 3, 25));
    child<QLineEdit>(dialog, "odometerEdit")->setText(QStringLiteral("1300"));
    child<QLineEdit>(dialog, "unitPriceEdit")->setText(QStringLiteral("7.5"));
    child<QLineEdit>(dialog, "amountEdit")->setText(QStringLiteral("300"));
    child<QComboBox>(dialog, "stationBox")->setEditText(QStringLiteral("中石化"));
    // The home becomes unreachable after everything is typed and before the save.
    home->setReachable(false);
    click(dialog, "saveButton");
    QCOMPARE(desktop->texts().size(), 1);
    const QString said = desktop->texts().first();
    // The opening words of the message depend on whether the backend row uses a server or a file.
    QVERIFY2(
        said.startsWith(home->onServer() ? QStringLiteral("无法连接数据库服务器") : QStringLiteral("无法打开数据库")),
        qPrintable(said));
    // The dialog stays open with result 0, and each box keeps its text.
    QCOMPARE(dialog.result(), 0);
    QCOMPARE(child<QLineEdit>(dialog, "odometerEdit")->text(), QStringLiteral("1300"));
    QCOMPARE(child<QLineEdit>(dialog, "amountEdit")->text(), QStringLiteral("300"));
    QCOMPARE(child<QComboBox>(dialog, "stationBox")->currentText(), QStringLiteral("中石化"));

    home->setReachable(true);
    // The same dialog and the same click save once the home is reachable again, record and station
    // together.
    click(dialog, "saveButton");
    // mid(1) skips the earlier connection message.
    QCOMPARE(desktop->texts().mid(1), QStringList{"添加完毕"});
    QCOMPARE(home->count("oil"), 4);
}

void TstFuelPage::changingADeletedRecordSaysSo()
{
    home->addFuel(threeRecords);
    FleetLog pageLog(FleetLog::Actor::DatabaseOwner, *database);
    FuelPage page(pageLog);
    setSelectedPlate(page, QStringLiteral("A1"));
    click(page, "listAllButton");
    recordGrid(page)->selectGridRow(2);
    // Another workstation deletes the record while the dialog is open.
    desktop->onModal = [this](QDialog &dialog) {
        // Runs while the edit dialog is open, after it has read record 2.
        home->exec(QStringLiteral("DELETE FROM oil WHERE \"ID\" = 2"));
        child<QLineEdit>(dialog, "amountEdit")->setText(QStringLiteral("1"));
        click(dialog, "saveButton");
        return dialog.result();
    };
    click(page, "editButton");
    // The save reports the record gone instead of writing it afresh: two records remain and the
    // page lists them again.
    QCOMPARE(desktop->texts(), QStringList{RecordGoneMessage});
    QCOMPARE(home->count("oil"), 2);
    QCOMPARE(gridColumn(recordGrid(page), 2), (QStringList{"100", "900", ""}));

    // Gone before the dialog opens: said at once, listed again, no dialog.
    desktop->shown.clear();
    bool opened = false;
    desktop->onModal = [&](QDialog &) {
        opened = true;
        return 0;
    };
    // Record 3 goes before any dialog opens, while the selected grid row still shows it.
    home->exec(QStringLiteral("DELETE FROM oil WHERE \"ID\" = 3"));
    recordGrid(page)->selectGridRow(2);
    doubleClickCurrentRow(page);
    QVERIFY(!opened);
    QCOMPARE(desktop->texts(), QStringList{RecordGoneMessage});
    // Listed again: only the record at 100 remains.
    QCOMPARE(gridColumn(recordGrid(page), 2), (QStringList{"100", ""}));
}

void TstFuelPage::changingARecordChangedMeanwhileSaysSo()
{
    home->addFuel(threeRecords);
    FleetLog pageLog(FleetLog::Actor::DatabaseOwner, *database);
    FuelPage page(pageLog);
    setSelectedPlate(page, QStringLiteral("A1"));
    click(page, "listAllButton");
    recordGrid(page)->selectGridRow(2);
    // Another workstation changes the reading while the dialog is open; this one changes it too.
    desktop->onModal = [this](QDialog &dialog) {
        // 7000000 is 700 at the fixed-point scale, so the listing later reads 700.
        home->exec(QStringLiteral("UPDATE oil SET curkm = 7000000 WHERE \"ID\" = 2"));
        child<QLineEdit>(dialog, "odometerEdit")->setText(QStringLiteral("650"));
        click(dialog, "saveButton");
        return dialog.result();
    };
    click(page, "editButton");
    // The save is refused instead of overwriting the other reading with 650.
    QCOMPARE(desktop->texts(), QStringList{RecordChangedMessage});
    // Listed again, with the other workstation's value kept.
    QCOMPARE(gridColumn(recordGrid(page), 2), (QStringList{"100", "700", "900", ""}));

    // A field the other workstation left alone is saved beside its change.
    desktop->shown.clear();
    recordGrid(page)->selectGridRow(2);
    desktop->onModal = [this](QDialog &dialog) {
        // This time the other workstation changes only the notes.
        home->exec(QStringLiteral("UPDATE oil SET addoilmemo = '晚' WHERE \"ID\" = 2"));
        child<QLineEdit>(dialog, "odometerEdit")->setText(QStringLiteral("650"));
        click(dialog, "saveButton");
        return dialog.result();
    };
    click(page, "editButton");
    QCOMPARE(desktop->texts(), QStringList{"修改完毕"});
    // The reading this dialog changed is saved beside the other's note.
    QCOMPARE(gridColumn(recordGrid(page), 2), (QStringList{"100", "650", "900", ""}));
    QCOMPARE(storedValue("addoilmemo", 2).toString(), QStringLiteral("晚"));
}

void TstFuelPage::unreadableStoredNumbers_data()
{
    // clang-format off
    QTest::addColumn<QString>("value"); // SQL for the stored reading of the middle record
    QTest::addColumn<bool>("serverTakes"); // the server's bigint columns refuse the others
    // Each row stores a value that does not read as a fixed-point number. NULL is the only one a
    // server's integer columns accept.
    QTest::newRow("text") << "'abc'" << false;
    QTest::newRow("real") << "6000.5" << false;
    QTest::newRow("infinity") << "9e999" << false;
    QTest::newRow("beyond the fixed-point range") << "1e30" << false;
    QTest::newRow("null") << "NULL" << true;
    // clang-format on
}

void TstFuelPage::unreadableStoredNumbers()
{
    QFETCH(QString, value);
    QFETCH(bool, serverTakes);
    home->addFuel(threeRecords);
    const QString update =
        QStringLiteral("UPDATE oil SET curkm = %1, oil = %1, money = %1 WHERE \"ID\" = 2").arg(value);
    // On a server the update may be refused or converted, so those rows check only what was stored
    // and then stop.
    if (home->onServer() && !serverTakes) {
        // Refused, or (6000.5) rounded into a number the program would have written.
        try {
            home->exec(update);
            // The server rounds 6000.5 to 6001 in the raw column.
            QCOMPARE(storedValue("curkm", 2).toLongLong(), 6001);
        } catch (const AppError &) {
            // A refused update leaves 600 at the fixed-point scale.
            QCOMPARE(storedValue("curkm", 2).toLongLong(), 600 * FixedDecimal::Scale);
        }
        return;
    }
    home->exec(update);
    FleetLog pageLog(FleetLog::Actor::DatabaseOwner, *database);
    FuelPage page(pageLog);
    setSelectedPlate(page, QStringLiteral("A1"));
    click(page, "listAllButton");
    // Shown empty and, like a missing reading, no base for the next distance.
    QCOMPARE(gridColumn(recordGrid(page), FuelCol::Odometer), (QStringList{"100", "", "900", ""}));
    // Litres total 64 = 40 + 24, with the unreadable record counting nothing.
    QCOMPARE(gridColumn(recordGrid(page), FuelCol::Litres), (QStringList{"40", "", "24", "64"}));
    // The record after the unreadable one gets "未知" too, as if it had no predecessor.
    QCOMPARE(gridColumn(recordGrid(page), FuelCol::Distance), (QStringList{"未知", "-101", "未知", "-101"}));
    // 24.00 is all but the first listed fill, with the middle record adding nothing.
    QCOMPARE(labelText(page, "totalLitresLabel"), QStringLiteral("24.00 升 "));
    // The record dialog's checks look past it too.
    FleetLog dialogLog(FleetLog::Actor::DatabaseOwner, *database);
    FuelRecordDialog dialog(dialogLog, newRecordFor(QStringLiteral("A1")), FuelRecordDialog::Mode::Add);
    child<DatePicker>(dialog, "fillDate")->setDate(QDate(2012, 3, 25));
    // 950 is above 900, the latest readable reading, so the save goes through.
    child<QLineEdit>(dialog, "odometerEdit")->setText(QStringLiteral("950"));
    click(dialog, "saveButton");
    QCOMPARE(desktop->texts(), QStringList{"添加完毕"});
}

void TstFuelPage::missingColumnIsNamed()
{
    home->addFuel(threeRecords);
    home->exec(QStringLiteral("DROP INDEX oil_vehicle"));
    // Drops the amount column, so the listing fails on reading it.
    home->exec(QStringLiteral("ALTER TABLE oil DROP COLUMN money"));
    FleetLog pageLog(FleetLog::Actor::DatabaseOwner, *database);
    FuelPage page(pageLog);
    setSelectedPlate(page, QStringLiteral("A1"));
    click(page, "listAllButton");
    QCOMPARE(desktop->shown.size(), 1);
    QCOMPARE(desktop->shown[0].kind, QStringLiteral("error"));
    // The error names the table and the missing column.
    QVERIFY2(desktop->shown[0].text.startsWith(QStringLiteral("数据表“oil”缺少字段“money”")),
             qPrintable(desktop->shown[0].text));
    // The grid is left with a single empty row, not a partial listing.
    QCOMPARE(gridColumn(recordGrid(page), 0), QStringList{""});
    // The page stays usable.
    click(page, "deleteButton");
    // Delete still answers that nothing is selected instead of failing.
    QCOMPARE(desktop->shown.last().text, QStringLiteral("尚未选择任何数据"));
}

void TstFuelPage::datesAtTheEdges_data()
{
    // clang-format off
    QTest::addColumn<QString>("storedDate"); // of the one record there is
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("listedDate"); // empty: nothing listed
    QTest::addColumn<QDate>("newDay");       // a new record, reading above the stored one
    QTest::addColumn<QString>("answer");
    // Rows that depend on today are built when the data is set up.
    const QDate today = QDate::currentDate();
    // A day after today is refused before anything else; one stored by another tool still lists.
    QTest::newRow("the pickers' last day")
        << "9999-12-31 22:20:58" << QDate(9999, 12, 30) << QDate(9999, 12, 31) << "9999-12-31" << QDate(9999, 12, 31)
        << futureDayMessage(QDate(9999, 12, 31), today);
    // A new record today is refused because the stored latest day is later, and the message names
    // that stored day.
    QTest::newRow("a stored day after today blocks today, and says which")
        << "9999-12-30 22:20:58" << QDate(9999, 12, 1) << QDate(9999, 12, 30) << "9999-12-30" << today
        << "最近的加油日期为：9999-12-30  请检查里当前选定的加油日期是否正确";
    // Written by another tool: in no range, no block on new records, and named as what it is.
    QTest::newRow("another form of date")
        << "2012/03/01 10:00:00" << QDate(2012, 1, 1) << QDate(2012, 12, 31) << "" << QDate(2012, 3, 2) << "添加完毕";
    // A stored text that is no date at all is treated like the other form: listed only by All, and
    // no block on new records.
    QTest::newRow("not a date at all") << "yesterday" << QDate(1900, 1, 1) << QDate(9999, 12, 31) << "" << QDate(2012, 3, 2)
                                       << "添加完毕";
    // clang-format on
}

void TstFuelPage::datesAtTheEdges()
{
    QFETCH(QString, storedDate);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, listedDate);
    QFETCH(QDate, newDay);
    QFETCH(QString, answer);
    // Raw insert: curkm 1000000 and oil 400000 are 100 km and 40 litres at the fixed-point scale,
    // with no amount.
    home->exec(QStringLiteral(
                   "INSERT INTO oil (cp, addoildate, curkm, oil, isfull) VALUES ('A1', '%1', 1000000, 400000, '是')")
                   .arg(storedDate));
    FleetLog pageLog(FleetLog::Actor::DatabaseOwner, *database);
    FuelPage page(pageLog);
    setSelectedPlate(page, QStringLiteral("A1"));
    child<DatePicker>(page, "fromDate")->setDate(from);
    child<DatePicker>(page, "toDate")->setDate(to);
    click(page, "queryButton");
    // The range listing shows one row when the stored day parses, and an empty row when it does
    // not.
    QCOMPARE(gridColumn(recordGrid(page), FuelCol::Date), (QStringList{listedDate, ""}));
    click(page, "listAllButton");
    // The All listing shows a stored day that does not parse as "无效日期：" followed by the raw text.
    const QString shown = listedDate.isEmpty() ? QStringLiteral("无效日期：") + storedDate : listedDate;
    QCOMPARE(gridColumn(recordGrid(page), FuelCol::Date), (QStringList{shown, ""}));

    FleetLog dialogLog(FleetLog::Actor::DatabaseOwner, *database);
    FuelRecordDialog dialog(dialogLog, newRecordFor(QStringLiteral("A1")), FuelRecordDialog::Mode::Add);
    child<DatePicker>(dialog, "fillDate")->setDate(newDay);
    // 200 is above the stored 100, so only the date checks decide the answer.
    child<QLineEdit>(dialog, "odometerEdit")->setText(QStringLiteral("200"));
    click(dialog, "saveButton");
    QCOMPARE(desktop->texts(), QStringList{answer});
}

void TstFuelPage::hugeRemarkIsShownCut()
{
    home->addFuel(threeRecords);
    // Five million characters are written straight into record 2's notes.
    const QString remark = QString(5000000, u'备');
    home->exec(QStringLiteral("UPDATE oil SET addoilmemo = '%1' WHERE \"ID\" = 2").arg(remark));
    FleetLog pageLog(FleetLog::Actor::DatabaseOwner, *database);
    FuelPage page(pageLog);
    setSelectedPlate(page, QStringLiteral("A1"));
    click(page, "listAllButton");
    const QModelIndex cell = recordGrid(page)->model()->index(1, FuelCol::Notes);
    // Display and tooltip are both cut to at most ShownCellLength plus one character.
    QVERIFY(cell.data(Qt::DisplayRole).toString().size() <= ShownCellLength + 1);
    QVERIFY(cell.data(Qt::ToolTipRole).toString().size() <= ShownCellLength + 1);
    // What is shown starts with the beginning of the stored text.
    QVERIFY(cell.data(Qt::DisplayRole).toString().startsWith(remark.left(ShownCellLength)));
    // The data keeps the whole text, and so does what leaves the program.
    QCOMPARE(recordGrid(page)->cell(FuelCol::Notes, 2).size(), remark.size());
    // cell() reads the grid's data, where grid row 2 is record 2. page.listing() counts from 0, so
    // the same record is row 1 there.
    QCOMPARE(page.listing().text(FuelCol::Notes, 1), remark);
}

void TstFuelPage::reportsCarryTheHeading_data()
{
    // One row per report button.
    addReportButtonRows();
}

// Each report of the listing says what it lists, with the statistics as the page shows them, and
// who made it.
void TstFuelPage::reportsCarryTheHeading()
{
    QFETCH(QString, button);
    home->addFuel(threeRecords);
    FleetLog pageLog(FleetLog::Actor::DatabaseOwner, *database);
    // Logging in gives the report a maker to name.
    QVERIFY(pageLog.logIn(QLatin1String(TestHome::AdminName), QLatin1String(TestHome::AdminPassword)).ok());
    FuelPage page(pageLog);
    setSelectedPlate(page, QStringLiteral("A1"));
    child<DatePicker>(page, "fromDate")->setDate(QDate(2012, 3, 5));
    child<DatePicker>(page, "toDate")->setDate(QDate(2012, 3, 31));
    // The range lists the records of the 10th and the 20th, not the 1st.
    click(page, "queryButton");
    // Days chosen after the listing are not the listing's.
    child<DatePicker>(page, "fromDate")->setDate(QDate(2000, 1, 1));
    // reportOutput produces the report of the given button and returns its text for the checks
    // below.
    const QString text = reportOutput(page, button, *desktop, home->path());
    // The statistics are taken from the page's labels with spaces simplified, so report and page
    // must agree.
    for (const QString &fact :
         QStringList{QStringLiteral("加油记录"), QStringLiteral("车辆：A1"),
                     QStringLiteral("统计期间：2012-03-05 至 2012-03-31"),
                     QStringLiteral("总里程：") + labelText(page, "totalDistanceLabel").simplified(),
                     QStringLiteral("平均油价：") + labelText(page, "pricePerLitreLabel").simplified(),
                     QStringLiteral("制表人：admin"), QStringLiteral("2012-03-20")})
        QVERIFY2(text.contains(fact), qPrintable(fact + QStringLiteral(" not in:\n") + text));
    // The record of the 1st, outside the listing, appears in no report.
    QVERIFY(!text.contains(QStringLiteral("2012-03-01")));
}

// A refuelling that deserves a look gets its date tinted and the reason as its hint, once
// the scan behind the listing reports; the texts of the grid stay as they are.
void TstFuelPage::suspiciousRefuellingsAreMarked()
{
    // Two fills on the same day, 20 km apart, then a later one.
    home->addFuel({{"A1", QDate(2012, 3, 1), "100", "40", "300"},
                   {"A1", QDate(2012, 3, 1), "120", "40", "300"},
                   {"A1", QDate(2012, 3, 20), "900", "24", "180"}});
    // This FleetLog is built from the database alone.
    FleetLog pageLog(*database);
    FuelPage page(pageLog);
    setSelectedPlate(page, QStringLiteral("A1"));
    click(page, "listAllButton");
    const QAbstractItemModel *m = recordGrid(page)->model();
    const QString day = m->index(1, FuelCol::Date).data().toString();
    const QVariant plain = m->index(1, FuelCol::Date).data(Qt::BackgroundRole);
    // QTRY_VERIFY waits because the tint arrives after the listing. plain is the background before
    // it.
    QTRY_VERIFY(m->index(1, FuelCol::Date).data(Qt::BackgroundRole) != plain);
    // The hint names the 20 km and the earlier fill's day as the grid shows it.
    QCOMPARE(m->index(1, FuelCol::Date).data(Qt::ToolTipRole).toString(),
             QStringLiteral("同一天内再次加油（里程差 20 公里，上次加油 %1）").arg(day));
    // The displayed day stays as it was.
    QCOMPARE(m->index(1, FuelCol::Date).data().toString(), day);
    // The other rows' date cells keep the same background as their odometer cells, so they are not
    // tinted.
    for (int row : {0, 2})
        QCOMPARE(m->index(row, FuelCol::Date).data(Qt::BackgroundRole), m->index(row, FuelCol::Odometer).data(Qt::BackgroundRole));
    // The marked row's odometer cell keeps the earlier background; only its date cell changes.
    QCOMPARE(m->index(1, FuelCol::Odometer).data(Qt::BackgroundRole), plain);
}

QTEST_MAIN(TstFuelPage)
#include "tst_fuelpage.moc"
