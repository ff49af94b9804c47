// SPDX-License-Identifier: MIT
// The vehicle and driver registers: dialogs, photo rows, grids, refresh.
#include "core/services/fleetlog.h"
#include "app/fleet/driverdialog.h"
#include "app/fleet/fleetpage.h"
#include "app/fuel/fuelpage.h"
#include "app/fleet/vehicledialog.h"
#include "app/fuel/vehiclelist.h"
#include "core/storage/database.h"
#include "core/storage/vehiclestore.h"
#include "support/children.h"
#include "support/scripteddesktop.h"
#include "support/testhome.h"
#include "ui/optionaldatepicker.h"
#include "ui/datepicker.h"
#include "ui/photobox.h"
#include "ui/picturebutton.h"
#include "ui/textgrid.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

namespace {

// A small picture file of the given format at `path`.
QByteArray writePicture(const QString &path, const char *format)
{
    // A 40 by 30 picture of one solid colour, saved in the given format; the bytes returned are
    // those on disk, so tests can compare a stored blob with the file's own contents.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(0x2E, 0x8B, 0x57));
    image.save(path, format);
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// rows counts every matching row, while pic and ext hold only the first, so a duplicate photo row
// shows up as rows above 1.
struct PhotoRow {
    int rows = 0;
    QVariant pic, ext; // of the first row
};

// The photo rows of one owner, read straight from the file.
PhotoRow photoRow(const char *table, const char *key, const QString &value)
{
    // Opens its own connection, so the check reads what was written to the database, not what a
    // dialog still holds in memory.
    Database database;
    Connection c(database);
    // Table and column names are spliced into the SQL text; the owner's key is bound through the
    // placeholder.
    QSqlQuery q = c.exec(QStringLiteral("SELECT pic, ext FROM %1 WHERE %2 = ? ORDER BY \"ID\"")
                             .arg(QLatin1String(table), QLatin1String(key)),
                         {value});
    PhotoRow r;
    // The post-increment tests the old count, so only the first row, in ID order, fills pic and
    // ext.
    while (Connection::next(q)) {
        if (r.rows++ == 0) {
            r.pic = q.value(0);
            r.ext = q.value(1);
        }
    }
    return r;
}

QLineEdit *lineEdit(const QWidget &window, const char *name)
{
    return child<QLineEdit>(window, name);
}

// Clicks a button of the window, as a user would: through its guard.
void press(const QWidget &window, const char *button)
{
    child<QAbstractButton>(window, button)->click();
}

PhotoBox *photoBox(const QWidget &dialog)
{
    return child<PhotoBox>(dialog, "photo");
}

QPlainTextEdit *memo(const QWidget &dialog, const char *name)
{
    return child<QPlainTextEdit>(dialog, name);
}

DatePicker *datePicker(const QWidget &dialog, const char *name)
{
    return child<DatePicker>(dialog, name);
}

void fillVehicle(const QWidget &d, const QString &plate, const QString &type)
{
    lineEdit(d, "plateEdit")->setText(plate);
    lineEdit(d, "typeEdit")->setText(type);
}

void fillDriver(const QWidget &d, const QString &name, const QString &licence, const QString &telephone,
                const QString &identityCard)
{
    lineEdit(d, "nameEdit")->setText(name);
    lineEdit(d, "licenceNumberEdit")->setText(licence);
    lineEdit(d, "telephoneEdit")->setText(telephone);
    lineEdit(d, "identityCardEdit")->setText(identityCard);
}

TextGrid *vehicleGrid(const FleetPage &page)
{
    return child<TextGrid>(page, "vehicleGrid");
}

TextGrid *driverGrid(const FleetPage &page)
{
    return child<TextGrid>(page, "driverGrid");
}

// Page 0 of the stack is the vehicle register and page 1 the driver register, as the tests below
// expect.
int shownPage(const FleetPage &page)
{
    return child<QStackedWidget>(page, "registers")->currentIndex();
}

// A click on a row of the grid, as the grid reports it.
void clickRow(TextGrid *grid, int row)
{
    // The signal takes the column first, then the row; column 0 is the tick-box column.
    Q_EMIT grid->cellClicked(0, row);
}

// A double click on a row of the grid: the row becomes the current one, then the grid reports it.
void doubleClickRow(TextGrid *grid, int row)
{
    grid->selectGridRow(row);
    Q_EMIT grid->cellDoubleClicked(1, row);
}

// A row as the screen counts it: the header is row 0.
QStringList gridRow(const TextGrid *grid, int row)
{
    // texts() counts from the first data row, so screen row 1 is its row 0.
    return grid->texts().row(row - 1);
}

} // namespace

// Every test builds its own home, desktop and Database in init. The rows added by
// initTestCase_data are Qt Test global data, so each test runs once per row. Dialogs that open
// modally are driven by desktop->onModal, which receives the dialog and returns its exec result;
// file pickers and yes/no questions read from the desktop's files and answers queues.
class TstFleetPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data();
    void initTestCase();
    void init();
    void cleanup();
    void refusesIncompleteOrDuplicateVehicle();
    void refusalPutsCursorInFieldAtFault_data();
    void refusalPutsCursorInFieldAtFault();
    void normIsEmptyOrLitresAboveZero_data();
    void normIsEmptyOrLitresAboveZero();
    void dueDaysAndEnergyGoInAndBack();
    void storesChosenPhotoWithVehicle();
    void editKeepsOrReplacesPhoto();
    void addButtonSwitchesToAddMode();
    void refusesFileThatIsNotAPicture();
    void vehicleGridNumbersAndMarksRows();
    void doubleClickOpensVehicleForEditing();
    void storedExtensionSteersNothing_data();
    void storedExtensionSteersNothing();
    void refusesDriverWithoutRequiredField_data();
    void refusesDriverWithoutRequiredField();
    void addsDriverWithPhoto();
    void driverDialogPersists();
    void refreshRereadsShownRegister();
    void currentRowFollowsItsRecord_data();
    void currentRowFollowsItsRecord();
    void duplicateIdentityCardTold();
    void photoFailureSavesNothing();
    void missingColumnNamedOnRefresh();
    void unreadableDatesShowEmpty_data();
    void unreadableDatesShowEmpty();
    void longValuesShowTheirBeginning();
    void vehicleListKeepsRegistrationOrder();
    void vehicleListFollowsTheHighlight();
    void viewsFollowTheRegisters();
    void deleteButtonRetiresOrDeletes_data();
    void deleteButtonRetiresOrDeletes();

private:
    std::unique_ptr<TestHome> home;
    std::unique_ptr<ScriptedDesktop> desktop;
    std::unique_ptr<Database> database;
};

void TstFleetPage::initTestCase_data()
{
    TestHome::addBackendRows();
}

void TstFleetPage::initTestCase()
{
    // A non-empty problem fails the whole run up front and prints its text.
    const QString problem = TestHome::serverProblem();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TstFleetPage::init()
{
    home = std::make_unique<TestHome>();
    desktop = std::make_unique<ScriptedDesktop>();
    database = std::make_unique<Database>();
}

void TstFleetPage::cleanup()
{
    // Torn down in the reverse order of creation.
    database.reset();
    desktop.reset();
    home.reset();
}

// Four saves on one dialog: no plate, then no type, then a full vehicle, then the same vehicle
// again. Only the third is stored, trimmed of the spaces and blank lines around plate, type and
// remarks.
void TstFleetPage::refusesIncompleteOrDuplicateVehicle()
{
    FleetLog dLog(FleetLog::Actor::DatabaseOwner, *database);
    VehicleDialog d(dLog);
    fillVehicle(d, QStringLiteral("   "), QStringLiteral("货车"));
    press(d, "saveButton");
    fillVehicle(d, QStringLiteral(" 京A123 "), QStringLiteral(" "));
    press(d, "saveButton");
    fillVehicle(d, QStringLiteral(" 京A123 "), QStringLiteral(" 货车 "));
    memo(d, "remarksEdit")->setPlainText(QStringLiteral("\n 备注 \n"));
    press(d, "saveButton");
    press(d, "saveButton");
    QCOMPARE(desktop->texts(),
             (QStringList{"尚未输入车牌号码", "尚未输入车辆类型", "添加完毕", "该车牌号码所属车辆已存在，请换名"}));
    // The success message is an information box with its own title.
    QCOMPARE(desktop->shown[2].title, QStringLiteral("信息提示"));
    QCOMPARE(home->count("car"), 1);
    QCOMPARE(home->count("carpic"), 0); // no photo, no row
    const Vehicle stored = VehicleStore(*database).all().value(0);
    QCOMPARE(stored.plate, QStringLiteral("京A123"));
    QCOMPARE(stored.type, QStringLiteral("货车"));
    QCOMPARE(stored.remarks, QStringLiteral("备注"));
    // The purchase date was never set, so today's date is what gets stored.
    QCOMPARE(stored.purchaseDate.date(), QDate::currentDate());
    QCOMPARE(d.vehicle().plate, QStringLiteral("京A123")); // the input stays
}

// The vehicle dialog puts the cursor in the box a refusal names (the norm it cannot read, a required
// field left blank); a taken plate leaves it where it was, as every refusal in the driver window does.
void TstFleetPage::refusalPutsCursorInFieldAtFault_data()
{
    // clang-format off
    QTest::addColumn<bool>("drivers");
    QTest::addColumn<QStringList>("typed"); // box=text, filled before saving
    QTest::addColumn<QString>("cursor");    // the box the cursor is in after the refusal
    QTest::newRow("no plate") << false << QStringList{"typeEdit=货车"} << "plateEdit";
    QTest::newRow("no type") << false << QStringList{"plateEdit=A1"} << "typeEdit";
    QTest::newRow("norm of no litres") << false << QStringList{"plateEdit=A1", "typeEdit=货车", "normEdit=0"}
                                       << "normEdit";
    // A lower-case a0 is refused as taken, because A0 is already registered.
    QTest::newRow("plate taken") << false << QStringList{"plateEdit=a0", "typeEdit=货车"} << "remarksEdit";
    // The driver window leaves the cursor where it was even when a required field is blank.
    QTest::newRow("driver without name") << true << QStringList{"telephoneEdit=123"} << "descriptionEdit";
    QTest::newRow("identity card taken")
        << true << QStringList{"nameEdit=李四", "licenceNumberEdit=L1", "telephoneEdit=123", "identityCardEdit=S0"}
        << "descriptionEdit";
    // clang-format on
}

void TstFleetPage::refusalPutsCursorInFieldAtFault()
{
    QFETCH(bool, drivers);
    QFETCH(QStringList, typed);
    QFETCH(QString, cursor);
    // These rows give the "taken" cases something to collide with.
    home->exec(QStringLiteral("INSERT INTO car (cp, cx) VALUES ('A0', 'car')"));
    home->exec(QStringLiteral("INSERT INTO us (name, sid) VALUES ('王五', 'S0')"));
    FleetLog dLog(FleetLog::Actor::DatabaseOwner, *database);
    // Held as a QWidget so both dialogs go through the same steps.
    std::unique_ptr<QWidget> dialog;
    if (drivers)
        dialog = std::make_unique<DriverDialog>(dLog);
    else
        dialog = std::make_unique<VehicleDialog>(dLog);
    for (const QString &box : std::as_const(typed))
        lineEdit(*dialog, qPrintable(box.section(u'=', 0, 0)))->setText(box.section(u'=', 1));
    // The cursor is put in the memo beforehand, so a refusal that does not move it leaves it
    // there.
    memo(*dialog, drivers ? "descriptionEdit" : "remarksEdit")->setFocus();
    press(*dialog, "saveButton");
    QCOMPARE(desktop->shown.size(), 1);
    QCOMPARE(desktop->shown[0].kind, QStringLiteral("message"));
    // Checked before reading its name, so a dialog with no focus fails here rather than crashing.
    QVERIFY(dialog->focusWidget());
    QCOMPARE(dialog->focusWidget()->objectName(), cursor);
}

void TstFleetPage::normIsEmptyOrLitresAboveZero_data()
{
    // clang-format off
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("said");   // empty: saved
    QTest::addColumn<QString>("stored"); // the litres read back; empty: none
    // A blank norm is allowed and stores no value.
    QTest::newRow("no norm") << "normEdit" << " " << "" << "";
    QTest::newRow("litres with decimals") << "normEdit" << " 8.25 " << "" << "8.25";
    QTest::newRow("zero") << "normEdit" << "0" << "百公里油耗定额应大于 0；没有定额时请留空" << "";
    // Trailing text makes the value unreadable; the message names the typed text.
    QTest::newRow("not a number") << "normEdit" << "8升" << "百公里油耗定额“8升”不是有效的数字（最多四位小数），请重新输入" << "";
    QTest::newRow("tank not known") << "tankEdit" << "" << "" << "";
    QTest::newRow("tank") << "tankEdit" << "60" << "" << "60";
    QTest::newRow("tank of zero") << "tankEdit" << "0" << "油箱容积应大于 0；不知道油箱容积时请留空" << "";
    QTest::newRow("tank not a number") << "tankEdit" << "六十" << "油箱容积“六十”不是有效的数字（最多四位小数），请重新输入" << "";
    // clang-format on
}

// The norm and the tank: litres above zero, or nothing.
void TstFleetPage::normIsEmptyOrLitresAboveZero()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, said);
    QFETCH(QString, stored);
    FleetLog dLog(FleetLog::Actor::DatabaseOwner, *database);
    VehicleDialog d(dLog);
    fillVehicle(d, QStringLiteral("京A123"), QStringLiteral("货车"));
    lineEdit(d, qPrintable(box))->setText(typed);
    press(d, "saveButton");
    QCOMPARE(desktop->texts(), QStringList{said.isEmpty() ? QStringLiteral("添加完毕") : said});
    // A refused save stores no car row.
    QCOMPARE(home->count("car"), said.isEmpty() ? 1 : 0);
    if (!said.isEmpty()) {
        // On a refusal the cursor is in the box that was at fault, and the rest of the test is
        // skipped.
        QCOMPARE(d.focusWidget()->objectName(), box);
        return;
    }
    const Vehicle saved = *VehicleStore(*database).find(QStringLiteral("京A123"));
    // Picks the stored field that matches the box the row filled.
    const StoredDecimal &litres = box == QLatin1String("tankEdit") ? saved.tank : saved.norm;
    // An absent value compares as an empty string; a typed " 8.25 " comes back as "8.25", trimmed.
    QCOMPARE(litres ? litres->toText() : QString(), stored);
    FleetLog againLog(FleetLog::Actor::DatabaseOwner, *database);
    // Reopening the saved vehicle in edit mode shows the stored litres in the same text form.
    VehicleDialog again(againLog, saved, VehicleDialog::Mode::Edit);
    QCOMPARE(lineEdit(again, qPrintable(box))->text(), stored);
}

// The due days (ticked or not), the service reading and what the vehicle runs on are stored as
// shown and shown again as stored; unticking a day clears it.
void TstFleetPage::dueDaysAndEnergyGoInAndBack()
{
    FleetLog dLog(FleetLog::Actor::DatabaseOwner, *database);
    VehicleDialog d(dLog);
    fillVehicle(d, QStringLiteral("京A123"), QStringLiteral("货车"));
    // Only two of the four due days are set; the other two must be stored as invalid dates.
    child<OptionalDatePicker>(d, "inspectionDue")->setDate(QDate(2027, 3, 1));
    child<OptionalDatePicker>(d, "compulsoryInsuranceDue")->setDate(QDate(2027, 1, 9));
    lineEdit(d, "serviceDueKmEdit")->setText(QStringLiteral("150000"));
    auto *energy = child<QComboBox>(d, "energyBox");
    // The energy is chosen by its text, so the test does not rest on the box's item order.
    energy->setCurrentIndex(energy->findText(QStringLiteral("电")));
    child<QComboBox>(d, "usualFuelBox")->setCurrentText(QStringLiteral("慢充"));
    press(d, "saveButton");
    QCOMPARE(desktop->texts(), QStringList{QStringLiteral("添加完毕")});
    Vehicle saved = *VehicleStore(*database).find(QStringLiteral("京A123"));
    QCOMPARE(saved.inspectionDue, QDate(2027, 3, 1));
    QCOMPARE(saved.compulsoryInsuranceDue, QDate(2027, 1, 9));
    QVERIFY(!saved.commercialInsuranceDue.isValid() && !saved.serviceDue.isValid());
    QCOMPARE(saved.serviceDueKm, FixedDecimal::parse(QStringLiteral("150000")));
    QCOMPARE(saved.energy, Energy::Electricity);
    QCOMPARE(saved.usualFuel, QStringLiteral("慢充"));

    FleetLog againLog(FleetLog::Actor::DatabaseOwner, *database);
    VehicleDialog again(againLog, saved, VehicleDialog::Mode::Edit);
    // The edit dialog gives back exactly the vehicle it was loaded with.
    QCOMPARE(again.vehicle(), saved);
    // An empty date unticks the day, and saving clears it in the database.
    child<OptionalDatePicker>(again, "inspectionDue")->setDate({});
    press(again, "saveButton");
    QVERIFY(!VehicleStore(*database).find(QStringLiteral("京A123"))->inspectionDue.isValid());
}

void TstFleetPage::storesChosenPhotoWithVehicle()
{
    // The upper-case name checks that the extension is stored in lower case, as ".jpg".
    const QString jpeg = home->path() + QStringLiteral("PHOTO.JPG");
    const QByteArray jpegBytes = writePicture(jpeg, "JPG");
    const QString bmp = home->path() + QStringLiteral("side.bmp");
    writePicture(bmp, "BMP");

    FleetLog dLog(FleetLog::Actor::DatabaseOwner, *database);
    VehicleDialog d(dLog);
    fillVehicle(d, QStringLiteral("A1"), QStringLiteral("car"));
    // The queued path is what the scripted picker returns on the next press.
    desktop->files.enqueue(jpeg);
    press(d, "photoButton");
    QCOMPARE(lineEdit(d, "photoExtensionEdit")->text(), QStringLiteral(".jpg"));
    QVERIFY(photoBox(d)->hasPicture());
    press(d, "saveButton");
    PhotoRow r = photoRow("carpic", "cp", QStringLiteral("A1"));
    QCOMPARE(r.ext.toString(), QStringLiteral(".jpg"));
    QCOMPARE(r.pic.toByteArray(), jpegBytes); // the file's own bytes

    // The same dialog is reused for the next vehicle through its new button.
    press(d, "newButton");
    fillVehicle(d, QStringLiteral("B2"), QStringLiteral("car"));
    desktop->files.enqueue(bmp);
    press(d, "photoButton");
    press(d, "saveButton");
    r = photoRow("carpic", "cp", QStringLiteral("B2"));
    QCOMPARE(r.ext.toString(), QStringLiteral(".bmp"));
    // A BMP file begins with the two bytes "BM".
    QVERIFY(r.pic.toByteArray().startsWith("BM"));
    QCOMPARE(QImage::fromData(r.pic.toByteArray(), "BMP").size(), QSize(40, 30));

    // A cancelled picture dialog leaves the box empty: no photo for the next vehicle.
    press(d, "newButton");
    fillVehicle(d, QStringLiteral("C3"), QStringLiteral("car"));
    desktop->files.enqueue(bmp);
    press(d, "photoButton");
    // The queue is empty by now, so this press acts as a cancelled picker: the picture goes, but
    // the extension box keeps ".bmp" and no photo row is written.
    press(d, "photoButton"); // cancelled
    QVERIFY(!photoBox(d)->hasPicture());
    QCOMPARE(lineEdit(d, "photoExtensionEdit")->text(), QStringLiteral(".bmp"));
    press(d, "saveButton");
    QCOMPARE(photoRow("carpic", "cp", QStringLiteral("C3")).rows, 0);
}

void TstFleetPage::editKeepsOrReplacesPhoto()
{
    const QString jpeg = home->path() + QStringLiteral("a.jpeg");
    const QByteArray jpegBytes = writePicture(jpeg, "JPG");
    {
        FleetLog dLog(FleetLog::Actor::DatabaseOwner, *database);
        VehicleDialog d(dLog);
        fillVehicle(d, QStringLiteral("A1"), QStringLiteral("car"));
        desktop->files.enqueue(jpeg);
        press(d, "photoButton");
        press(d, "saveButton");
        fillVehicle(d, QStringLiteral("B2"), QStringLiteral("car"));
        // Clearing the box and the extension leaves B2 with no photo row.
        photoBox(d)->clearPicture();
        lineEdit(d, "photoExtensionEdit")->clear();
        press(d, "saveButton");
    }
    FleetLog pageLog(FleetLog::Actor::DatabaseOwner, *database);
    FleetPage page(pageLog);
    page.showVehicles();
    // Edit A1 without a new photo: the stored photo stays.
    desktop->onModal = [](QDialog &dialog) {
        lineEdit(dialog, "typeEdit")->setText(QStringLiteral("bus"));
        press(dialog, "saveButton");
        return 0;
    };
    // Row 1 is A1, the first vehicle saved.
    doubleClickRow(vehicleGrid(page), 1);
    PhotoRow r = photoRow("carpic", "cp", QStringLiteral("A1"));
    QCOMPARE(r.rows, 1);
    QCOMPARE(r.pic.toByteArray(), jpegBytes);
    QCOMPARE(desktop->texts().last(), QStringLiteral("修改完毕"));

    // Edit B2 (no photo row) with a photo: a row is appended.
    const QString bmp = home->path() + QStringLiteral("b.bmp");
    writePicture(bmp, "BMP");
    desktop->onModal = [&](QDialog &dialog) {
        desktop->files.enqueue(bmp);
        press(dialog, "photoButton");
        press(dialog, "saveButton");
        return 0;
    };
    doubleClickRow(vehicleGrid(page), 2);
    r = photoRow("carpic", "cp", QStringLiteral("B2"));
    QCOMPARE(r.rows, 1);
    QCOMPARE(r.ext.toString(), QStringLiteral(".bmp"));
    // A1's stored photo and B2's new one: two rows in all, with no duplicate for A1.
    QCOMPARE(home->count("carpic"), 2);
}

void TstFleetPage::addButtonSwitchesToAddMode()
{
    home->exec(QStringLiteral("INSERT INTO car (cp, cx) VALUES ('A1', 'car')"));
    Vehicle stored;
    // The id is set by hand, not read from the database, to show that switching to add mode resets
    // it.
    stored.id = 7;
    stored.plate = QStringLiteral("A1");
    stored.type = QStringLiteral("car");
    FleetLog dLog(FleetLog::Actor::DatabaseOwner, *database);
    VehicleDialog d(dLog, stored, VehicleDialog::Mode::Edit);
    QVERIFY(lineEdit(d, "plateEdit")->isReadOnly()); // the key cannot be changed while editing
    QCOMPARE(d.windowTitle(), QStringLiteral("车辆信息维护"));
    QCOMPARE(d.vehicle().id, qint64(7));
    press(d, "newButton");
    QCOMPARE(d.mode(), VehicleDialog::Mode::Add);
    // In add mode the id goes back to 0, so saving makes a new row instead of overwriting record
    // 7.
    QCOMPARE(d.vehicle().id, qint64(0));
    QCOMPARE(d.windowTitle(), QStringLiteral("新增车辆信息"));
    QVERIFY(!lineEdit(d, "plateEdit")->isReadOnly() && lineEdit(d, "plateEdit")->text().isEmpty());
    fillVehicle(d, QStringLiteral("Z9"), QStringLiteral("van"));
    press(d, "saveButton");
    // A1 inserted directly plus the new Z9.
    QCOMPARE(home->count("car"), 2);
}

void TstFleetPage::refusesFileThatIsNotAPicture()
{
    const QString fake = home->path() + QStringLiteral("fake.jpg");
    // Text in a file with a picture's extension.
    QFile f(fake);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a picture at all");
    f.close();
    FleetLog dLog(FleetLog::Actor::DatabaseOwner, *database);
    VehicleDialog d(dLog);
    desktop->files.enqueue(fake);
    press(d, "photoButton"); // through the guard, as a user would
    QCOMPARE(desktop->shown.size(), 1);
    QCOMPARE(desktop->shown[0].kind, QStringLiteral("error"));
    QVERIFY(!photoBox(d)->hasPicture());
    // The picture is refused, but the extension box still takes ".jpg" from the file name.
    QCOMPARE(lineEdit(d, "photoExtensionEdit")->text(), QStringLiteral(".jpg"));
}

void TstFleetPage::vehicleGridNumbersAndMarksRows()
{
    FleetLog pageLog(FleetLog::Actor::DatabaseOwner, *database);
    FleetPage page(pageLog);
    page.showVehicles();
    QCOMPARE(page.shownRegister(), FleetPage::Register::Vehicles);
    QCOMPARE(shownPage(page), 0);
    // An empty register still shows a header and one numbered row with a tick box; a double click
    // on that row opens no dialog.
    QCOMPARE(vehicleGrid(page)->rowCount(), 2);
    QCOMPARE(vehicleGrid(page)->cell(0, 1), QStringLiteral("1"));
    QVERIFY(vehicleGrid(page)->hasCheckBox(0, 1));
    bool opened = false;
    desktop->onModal = [&](QDialog &) {
        opened = true;
        return 0;
    };
    doubleClickRow(vehicleGrid(page), 1);
    QVERIFY(!opened);

    home->exec(
        QStringLiteral("INSERT INTO car (cp, cx, bda, per) VALUES ('A1', '轿车', '2011-05-04 22:20:58', '张三'), "
                       "('B2', '货车', NULL, NULL), ('C3', '客车', NULL, NULL)"));
    press(page, "refreshButton");
    // Header plus three vehicles.
    QCOMPARE(vehicleGrid(page)->rowCount(), 4);
    QCOMPARE(gridRow(vehicleGrid(page), 1),
             (QStringList{"1", "A1", "轿车", "2011-05-04", "", "", "", "", "张三", "", "", ""}));
    QCOMPARE(vehicleGrid(page)->cell(0, 3), QStringLiteral("3"));
    QCOMPARE(vehicleGrid(page)->columnWidth(8), 95);
    // Ticking row 2 leaves only row 2 ticked among the three.
    clickRow(vehicleGrid(page), 2);
    for (int r = 1; r <= 3; ++r)
        QCOMPARE(vehicleGrid(page)->isChecked(0, r), r == 2);
    // The model's row 0 is screen row 1; its fourth column is painted with this background colour.
    QCOMPARE(vehicleGrid(page)->model()->index(0, 3).data(Qt::BackgroundRole).value<QColor>(),
             QColor(0xFF, 0xFB, 0xF0));
}

void TstFleetPage::doubleClickOpensVehicleForEditing()
{
    const QString jpeg = home->path() + QStringLiteral("p.jpg");
    writePicture(jpeg, "JPG");
    {
        FleetLog dLog(FleetLog::Actor::DatabaseOwner, *database);
        VehicleDialog d(dLog);
        fillVehicle(d, QStringLiteral("A1"), QStringLiteral("car"));
        lineEdit(d, "organisationEdit")->setText(QStringLiteral("车队"));
        datePicker(d, "purchaseDate")->setDate(QDate(2010, 1, 2));
        desktop->files.enqueue(jpeg);
        press(d, "photoButton");
        press(d, "saveButton");
    }
    // Removed first, so its presence afterwards shows that opening the vehicle wrote the stored
    // photo there.
    QFile::remove(home->path() + QStringLiteral("tmp.jpg"));
    FleetLog pageLog(FleetLog::Actor::DatabaseOwner, *database);
    FleetPage page(pageLog);
    page.showVehicles();
    // Filled in by onModal while the modal dialog is open, since the dialog is gone once the
    // double click returns.
    QString title, plate, organisation;
    QDate bought;
    bool photo = false, plateReadOnly = false;
    desktop->onModal = [&](QDialog &dialog) {
        title = dialog.windowTitle();
        plate = lineEdit(dialog, "plateEdit")->text();
        organisation = lineEdit(dialog, "organisationEdit")->text();
        bought = datePicker(dialog, "purchaseDate")->date();
        photo = photoBox(dialog)->hasPicture();
        plateReadOnly = lineEdit(dialog, "plateEdit")->isReadOnly();
        return 0;
    };
    doubleClickRow(vehicleGrid(page), 1);
    QCOMPARE(title, QStringLiteral("车辆信息维护"));
    QCOMPARE(plate, QStringLiteral("A1"));
    QCOMPARE(organisation, QStringLiteral("车队"));
    QCOMPARE(bought, QDate(2010, 1, 2));
    QVERIFY(photo);
    QVERIFY(plateReadOnly);
    QVERIFY(QFile::exists(home->path() + QStringLiteral("tmp.jpg")));
}

void TstFleetPage::storedExtensionSteersNothing_data()
{
    // clang-format off
    QTest::addColumn<QString>("ext");
    // None of these extensions may make valid JPEG bytes show, or make any file appear in the home
    // folder.
    QTest::newRow("path") << "/../../escape";
    QTest::newRow("other format") << ".png";
    QTest::newRow("empty") << "";
    // clang-format on
}

void TstFleetPage::storedExtensionSteersNothing()
{
    QFETCH(QString, ext);
    const QString jpeg = home->path() + QStringLiteral("p.jpg");
    const QByteArray bytes = writePicture(jpeg, "JPG");
    PhotoBox box;
    showStoredPhoto(box, Photo{bytes, ext});
    QVERIFY(!box.hasPicture());
    // No tmp file is left behind in the home folder after a refused extension.
    QCOMPARE(QDir(home->path()).entryList({QStringLiteral("tmp*")}), QStringList{});
    // Empty bytes, no photo and a corrupt blob all leave the box empty.
    showStoredPhoto(box, Photo{{}, QStringLiteral(".jpg")});
    QVERIFY(!box.hasPicture());
    showStoredPhoto(box, std::nullopt);
    QVERIFY(!box.hasPicture());
    showStoredPhoto(box, Photo{"not a picture at all", QStringLiteral(".jpg")}); // a corrupt blob
    QVERIFY(!box.hasPicture());
    // The extension is trimmed before use, so " .jpg " shows the picture.
    showStoredPhoto(box, Photo{bytes, QStringLiteral(" .jpg ")});
    QVERIFY(box.hasPicture());
}

void TstFleetPage::refusesDriverWithoutRequiredField_data()
{
    // clang-format off
    QTest::addColumn<QStringList>("fields"); // name licence tel sid
    // Fields are checked in the order name, licence, telephone, identity card, and only the first
    // blank one is reported; a field of spaces counts as blank.
    QTest::addColumn<QString>("message");
    QTest::newRow("all empty") << QStringList{"", "", "", ""} << "姓名不能为空";
    QTest::newRow("name only") << QStringList{"李四", "", "", ""} << "驾驶证编号不能为空";
    QTest::newRow("no phone") << QStringList{"李四", "L1", " ", "S1"} << "联系电话不能为空";
    QTest::newRow("no identity card") << QStringList{"李四", "L1", "123", "  "} << "身份证号码不能为空";
    // clang-format on
}

void TstFleetPage::refusesDriverWithoutRequiredField()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, message);
    FleetLog dLog(FleetLog::Actor::DatabaseOwner, *database);
    DriverDialog d(dLog);
    // A new driver dialog starts with 男 in the sex box.
    QCOMPARE(child<QComboBox>(d, "sexBox")->currentText(), QStringLiteral("男"));
    fillDriver(d, fields[0], fields[1], fields[2], fields[3]);
    press(d, "saveButton");
    QCOMPARE(desktop->texts(), QStringList{message});
    QCOMPARE(home->count("us"), 0);
}

void TstFleetPage::addsDriverWithPhoto()
{
    const QString jpeg = home->path() + QStringLiteral("face.jpeg");
    const QByteArray bytes = writePicture(jpeg, "JPG");
    FleetLog dLog(FleetLog::Actor::DatabaseOwner, *database);
    DriverDialog d(dLog);
    // A new driver dialog starts both dates on 2009-08-06.
    QCOMPARE(datePicker(d, "birthDate")->date(), QDate(2009, 8, 6));
    QCOMPARE(datePicker(d, "licenceIssuedDate")->date(), QDate(2009, 8, 6));
    // The identity card " 110 " is trimmed before it is used as the photo row's key.
    fillDriver(d, QStringLiteral(" 李四 "), QStringLiteral("L1"), QStringLiteral("123"), QStringLiteral(" 110 "));
    desktop->files.enqueue(jpeg);
    press(d, "photoButton");
    press(d, "saveButton");
    QCOMPARE(desktop->texts(), QStringList{"添加完毕"});
    QCOMPARE(home->count("us"), 1);
    const PhotoRow r = photoRow("spic", "sid", QStringLiteral("110"));
    QCOMPARE(r.rows, 1);
    // The extension is kept as ".jpeg", not turned into ".jpg".
    QCOMPARE(r.ext.toString(), QStringLiteral(".jpeg"));
    QCOMPARE(r.pic.toByteArray(), bytes);
}

void TstFleetPage::driverDialogPersists()
{
    home->exec(QStringLiteral("INSERT INTO us (name, sex, fda, bj, tel, sid, dem) VALUES "
                              "('王五', '女', '1980-02-03 00:00:00', 'L9', '555', 'S9', '老司机')"));
    FleetLog pageLog(FleetLog::Actor::DatabaseOwner, *database);
    FleetPage page(pageLog);
    page.showDrivers();
    // The driver dialog is opened by the page without going through onModal, and it stays visible
    // afterwards.
    doubleClickRow(driverGrid(page), 1);
    DriverDialog &d = page.driverDialog();
    QVERIFY(d.isVisible());
    QCOMPARE(d.windowTitle(), QStringLiteral("驾驶人员维护"));
    QCOMPARE(lineEdit(d, "nameEdit")->text(), QStringLiteral("王五"));
    QCOMPARE(child<QComboBox>(d, "sexBox")->currentText(), QStringLiteral("女"));
    QCOMPARE(datePicker(d, "birthDate")->date(), QDate(1980, 2, 3));
    // The identity card is the driver's key, so it cannot be edited in edit mode.
    QVERIFY(!lineEdit(d, "identityCardEdit")->isEnabled());
    lineEdit(d, "telephoneEdit")->setText(QStringLiteral("666"));
    press(d, "saveButton");
    QCOMPARE(desktop->texts(), QStringList{"修改完毕"});
    // Closing only hides the dialog; the page keeps the same object for the steps below.
    d.close();
    QVERIFY(!d.isVisible());

    // "新增人员" empties the texts and the photo; the memo, the sex and the dates stay.
    press(d, "newButton");
    QCOMPARE(d.mode(), DriverDialog::Mode::Add);
    QCOMPARE(d.windowTitle(), QStringLiteral("新增驾驶人员"));
    QVERIFY(lineEdit(d, "nameEdit")->text().isEmpty());
    QVERIFY(lineEdit(d, "identityCardEdit")->text().isEmpty() && lineEdit(d, "identityCardEdit")->isEnabled());
    QCOMPARE(memo(d, "descriptionEdit")->toPlainText(), QStringLiteral("老司机"));
    QCOMPARE(child<QComboBox>(d, "sexBox")->currentText(), QStringLiteral("女"));
    QCOMPARE(datePicker(d, "birthDate")->date(), QDate(1980, 2, 3));

    // "驾驶人员管理" after an edit: the same window, add mode, an empty editable number and memo;
    // the sex and the dates still those last shown.
    doubleClickRow(driverGrid(page), 1);
    press(page, "driversButton");
    // The page hands back the same dialog object it used for the edit.
    QCOMPARE(&page.driverDialog(), &d);
    QCOMPARE(d.mode(), DriverDialog::Mode::Add);
    QVERIFY(lineEdit(d, "identityCardEdit")->isEnabled() && lineEdit(d, "identityCardEdit")->text().isEmpty());
    QVERIFY(memo(d, "descriptionEdit")->toPlainText().isEmpty());
    QCOMPARE(child<QComboBox>(d, "sexBox")->currentText(), QStringLiteral("女"));
    QCOMPARE(datePicker(d, "birthDate")->date(), QDate(1980, 2, 3));
}

void TstFleetPage::refreshRereadsShownRegister()
{
    FleetLog pageLog(FleetLog::Actor::DatabaseOwner, *database);
    FleetPage page(pageLog);
    // A refresh with no register shown does nothing and leaves the shown register at None.
    press(page, "refreshButton"); // nothing shown yet: nothing happens
    QCOMPARE(page.shownRegister(), FleetPage::Register::None);
    page.showDrivers();
    QCOMPARE(page.shownRegister(), FleetPage::Register::Drivers);
    QCOMPARE(shownPage(page), 1);
    // An empty register shows the header and one empty row.
    QCOMPARE(driverGrid(page)->rowCount(), 2);
    home->exec(QStringLiteral("INSERT INTO us (name, sex, fda, jl, bj, cx, yx, lda, tel, \"add\", sid) VALUES "
                              "('王五', '女', '1980-02-03 00:00:00', '5', 'L9', 'B', '2020', '2001-07-08 00:00:00', "
                              "'555', '北京', 'S9')"));
    press(page, "refreshButton");
    QCOMPARE(gridRow(driverGrid(page), 1),
             (QStringList{"1", "王五", "女", "1980-02-03", "5", "L9", "B", "2020", "2001-07-08", "555", "S9", "北京"}));
    QCOMPARE(driverGrid(page)->columnWidth(11), 120);
    // Column 4 of the first data row is aligned left rather than right.
    QCOMPARE(driverGrid(page)->model()->index(0, 4).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
             Qt::AlignLeft | Qt::AlignVCenter);
    // A refresh while the vehicles are shown stays on page 0.
    page.showVehicles();
    press(page, "refreshButton");
    QCOMPARE(shownPage(page), 0);
}

// A refresh after a row before the current one went: the current row is still that record's, and a
// double click opens it.
void TstFleetPage::currentRowFollowsItsRecord_data()
{
    QTest::addColumn<FleetPage::Register>("shown");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("removal");
    QTest::addColumn<int>("keyColumn");
    QTest::addColumn<QString>("key");
    // The key column is 1 (plate) for vehicles and 10 (identity card) for drivers.
    QTest::newRow("vehicles") << FleetPage::Register::Vehicles
                              << "INSERT INTO car (cp, cx) VALUES ('A1', 'car'), ('B2', 'car'), ('C3', 'car')"
                              << "DELETE FROM car WHERE cp = 'A1'" << 1 << "B2";
    // Drivers of the same name: only the identity-card number tells them apart.
    QTest::newRow("drivers") << FleetPage::Register::Drivers
                             << "INSERT INTO us (name, sid) VALUES ('张三', 'S1'), ('张三', 'S2'), ('张三', 'S3')"
                             << "DELETE FROM us WHERE sid = 'S1'" << 10 << "S2";
}

void TstFleetPage::currentRowFollowsItsRecord()
{
    QFETCH(FleetPage::Register, shown);
    QFETCH(QString, rows);
    QFETCH(QString, removal);
    QFETCH(int, keyColumn);
    QFETCH(QString, key);
    home->exec(rows);
    FleetLog pageLog(FleetLog::Actor::DatabaseOwner, *database);
    FleetPage page(pageLog);
    const bool vehicles = shown == FleetPage::Register::Vehicles;
    vehicles ? page.showVehicles() : page.showDrivers();
    TextGrid *grid = vehicles ? vehicleGrid(page) : driverGrid(page);
    // Row 2 is B2 or S2; deleting row 1's record moves it up to row 1.
    grid->selectGridRow(2);
    home->exec(removal);
    press(page, "refreshButton");
    // Header plus the two records left.
    QCOMPARE(grid->rowCount(), 3);
    QCOMPARE(grid->selectedRow(), 1);
    QCOMPARE(grid->cell(keyColumn, 1), key);

    QString opened;
    desktop->onModal = [&](QDialog &dialog) {
        opened = lineEdit(dialog, "plateEdit")->text();
        return 0;
    };
    // Row 1 is already current, so the signal is emitted straight away, without selecting again.
    Q_EMIT grid->cellDoubleClicked(1, 1);
    if (!vehicles)
        opened = lineEdit(page.driverDialog(), "identityCardEdit")->text();
    QCOMPARE(opened, key);
}

void TstFleetPage::duplicateIdentityCardTold()
{
    home->exec(QStringLiteral("INSERT INTO us (name, sid) VALUES ('王五', 'S9')"));
    FleetLog dLog(FleetLog::Actor::DatabaseOwner, *database);
    DriverDialog d(dLog);
    // " s9 " differs from the stored 'S9' only in case and spaces, and is still refused as taken.
    fillDriver(d, QStringLiteral(" 李四 "), QStringLiteral("L1"), QStringLiteral("123"), QStringLiteral(" s9 "));
    memo(d, "descriptionEdit")->setPlainText(QStringLiteral("简介"));
    press(d, "saveButton");
    QCOMPARE(desktop->texts(), QStringList{"该身份证号码所属驾驶员已存在，请检查"});
    QCOMPARE(home->count("us"), 1);
    // Nothing typed is lost.
    QCOMPARE(lineEdit(d, "nameEdit")->text(), QStringLiteral(" 李四 "));
    QCOMPARE(lineEdit(d, "identityCardEdit")->text(), QStringLiteral(" s9 "));
    QCOMPARE(memo(d, "descriptionEdit")->toPlainText(), QStringLiteral("简介"));
    QCOMPARE(d.mode(), DriverDialog::Mode::Add);
}

void TstFleetPage::photoFailureSavesNothing()
{
    // Whatever stops the photo row (here a trigger; a full disk, a memory limit) stops the vehicle too.
    home->refuseInserts(QStringLiteral("carpic"), QStringLiteral("disk full"));
    const QString jpeg = home->path() + QStringLiteral("p.jpg");
    writePicture(jpeg, "JPG");
    FleetLog dLog(FleetLog::Actor::DatabaseOwner, *database);
    VehicleDialog d(dLog);
    fillVehicle(d, QStringLiteral("A1"), QStringLiteral("car"));
    desktop->files.enqueue(jpeg);
    press(d, "photoButton");
    press(d, "saveButton");
    QCOMPARE(desktop->shown.size(), 1);
    QCOMPARE(desktop->shown[0].kind, QStringLiteral("error"));
    QVERIFY(desktop->shown[0].text.contains(QStringLiteral("disk full")));
    // The vehicle row is not kept when its photo row fails.
    QCOMPARE(home->count("car"), 0);
    QCOMPARE(lineEdit(d, "plateEdit")->text(), QStringLiteral("A1"));
    QVERIFY(photoBox(d)->hasPicture()); // ready to try again
}

void TstFleetPage::missingColumnNamedOnRefresh()
{
    home->exec(QStringLiteral("INSERT INTO car (cp, cx) VALUES ('A1', 'car')"));
    FleetLog pageLog(FleetLog::Actor::DatabaseOwner, *database);
    FleetPage page(pageLog);
    page.showVehicles();
    QCOMPARE(vehicleGrid(page)->cell(1, 1), QStringLiteral("A1"));
    home->exec(QStringLiteral("ALTER TABLE car DROP COLUMN cx"));
    press(page, "refreshButton");
    QCOMPARE(desktop->shown.size(), 1);
    QCOMPARE(desktop->shown[0].kind, QStringLiteral("error"));
    // The message begins by naming the table and the missing column.
    QVERIFY2(desktop->shown[0].text.startsWith(QStringLiteral("数据表“car”缺少字段“cx”")),
             qPrintable(desktop->shown[0].text));
    // The grid is emptied rather than left showing the rows read before.
    QCOMPARE(vehicleGrid(page)->cell(1, 1), QString()); // no stale rows left standing
}

void TstFleetPage::unreadableDatesShowEmpty_data()
{
    // clang-format off
    QTest::addColumn<QString>("stored"); // an SQL literal
    // Each literal is written straight into a date column, as text, number or bytes.
    QTest::newRow("words") << "'garbage'";
    QTest::newRow("no such day") << "'2011-02-30 00:00:00'";
    QTest::newRow("no such hour") << "'2011-05-04 25:00:00'";
    QTest::newRow("other layout") << "'2011-5-4'";
    QTest::newRow("day count") << "40000.5";
    QTest::newRow("bytes") << "x'ff00'";
    QTest::newRow("empty") << "''";
    // clang-format on
}

void TstFleetPage::unreadableDatesShowEmpty()
{
    QFETCH(QString, stored);
    // The same literal goes into the vehicle's purchase date and the driver's two dates.
    home->exec(QStringLiteral("INSERT INTO car (cp, cx, bda) VALUES ('A1', 'car', %1)").arg(stored));
    home->exec(QStringLiteral("INSERT INTO us (name, fda, lda, sid) VALUES ('王五', %1, %1, 'S9')").arg(stored));
    FleetLog pageLog(FleetLog::Actor::DatabaseOwner, *database);
    FleetPage page(pageLog);
    page.showVehicles();
    QCOMPARE(vehicleGrid(page)->cell(1, 1), QStringLiteral("A1"));
    // Column 3 is the purchase date for vehicles; for drivers, columns 3 and 8 are the two dates.
    QCOMPARE(vehicleGrid(page)->cell(3, 1), QString());
    page.showDrivers();
    QCOMPARE(driverGrid(page)->cell(1, 1), QStringLiteral("王五"));
    QCOMPARE(driverGrid(page)->cell(3, 1), QString());
    QCOMPARE(driverGrid(page)->cell(8, 1), QString());

    QDate shown;
    desktop->onModal = [&](QDialog &dialog) {
        shown = datePicker(dialog, "purchaseDate")->date();
        return 0;
    };
    page.showVehicles();
    doubleClickRow(vehicleGrid(page), 1);
    // An unreadable purchase date opens in the dialog as today's date.
    QCOMPARE(shown, QDate::currentDate());
}

void TstFleetPage::longValuesShowTheirBeginning()
{
    Vehicle vehicle;
    vehicle.plate = QStringLiteral("京A12345");
    // Far longer than the box's width.
    vehicle.chassisNumber = QStringLiteral("LSVAB4188K2039471") + QString(60, u'9');
    FleetLog vehicleDialogLog(FleetLog::Actor::DatabaseOwner, *database);
    VehicleDialog vehicleDialog(vehicleDialogLog, vehicle, VehicleDialog::Mode::Edit);
    QCOMPARE(lineEdit(vehicleDialog, "chassisNumberEdit")->text(), vehicle.chassisNumber);
    // Cursor position 0 keeps the start of the text in view.
    QCOMPARE(lineEdit(vehicleDialog, "chassisNumberEdit")->cursorPosition(), 0);
    Driver driver;
    driver.name = QStringLiteral("王五");
    driver.address = QStringLiteral("北京市") + QString(80, u'路');
    FleetLog driverDialogLog(FleetLog::Actor::DatabaseOwner, *database);
    DriverDialog driverDialog(driverDialogLog);
    // The driver dialog is loaded after it is built, through load, rather than through its
    // constructor.
    driverDialog.load(driver, DriverDialog::Mode::Edit);
    QCOMPARE(lineEdit(driverDialog, "addressEdit")->cursorPosition(), 0);
}

void TstFleetPage::vehicleListKeepsRegistrationOrder()
{
    // Inserted out of alphabetical order and with a lower-case plate, to show the list keeps
    // registration order rather than sorting.
    home->exec(QStringLiteral("INSERT INTO car (cp, cx) VALUES ('C3', 'car'), ('A1', 'car'), ('b2', 'car')"));
    FleetLog treeLog(FleetLog::Actor::DatabaseOwner, *database);
    VehicleList tree(treeLog);
    // The count is checked before reload is called.
    QCOMPARE(tree.vehicleCount(), 3);
    tree.reload();
    QStringList plates;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        plates << tree.topLevelItem(i)->text(0);
    QCOMPARE(plates, (QStringList{"C3", "A1", "b2"}));
    QSignalSpy chosen(&tree, &VehicleList::vehicleChosen);
    // The item is made current before the click signal, as a real click would do.
    tree.setCurrentItem(tree.topLevelItem(1));
    Q_EMIT tree.itemClicked(tree.topLevelItem(1), 0);
    QCOMPARE(chosen.value(0).value(0).toString(), QStringLiteral("A1"));
}

// Whatever moves the highlight chooses the vehicle, once; a click on the highlighted plate lists it
// again (the range may have changed meanwhile).
void TstFleetPage::vehicleListFollowsTheHighlight()
{
    // The padded plate is chosen as "b2", trimmed.
    home->exec(QStringLiteral("INSERT INTO car (cp, cx) VALUES ('C3', 'car'), ('A1', 'car'), (' b2 ', 'car')"));
    FleetLog treeLog(FleetLog::Actor::DatabaseOwner, *database);
    VehicleList tree(treeLog);
    tree.reload();
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    QSignalSpy chosen(&tree, &VehicleList::vehicleChosen);
    auto clickOn = [&](int row) {
        // Clicks the middle of the item's rectangle, so the click goes through the view as a
        // user's would.
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(tree.topLevelItem(row)).center());
    };
    auto plates = [&] {
        QStringList out;
        for (const QList<QVariant> &call : std::as_const(chosen))
            out << call.value(0).toString();
        return out;
    };
    clickOn(0);
    QCOMPARE(plates(), QStringList{"C3"});
    // Each Down key moves the highlight and chooses the new plate once.
    QTest::keyClick(&tree, Qt::Key_Down);
    QTest::keyClick(&tree, Qt::Key_Down);
    QCOMPARE(plates(), (QStringList{"C3", "A1", "b2"}));
    // A click on the already highlighted plate chooses it again.
    clickOn(2);
    QCOMPARE(plates(), (QStringList{"C3", "A1", "b2", "b2"}));
    clickOn(1);
    QCOMPARE(plates(), (QStringList{"C3", "A1", "b2", "b2", "A1"}));
}

void TstFleetPage::viewsFollowTheRegisters()
{
    // One door, every view: what a dialog saves shows on the register's page and in the fuel
    // page's vehicle list without 刷新数据, and the highlighted plate stays where it was.
    FleetLog log(FleetLog::Actor::DatabaseOwner, *database);
    FleetPage page(log);
    FuelPage fuel(log);
    home->exec(QStringLiteral("INSERT INTO car (cp, cx) VALUES ('A1', '轿车')"));
    page.showVehicles();
    fuel.vehicleList()->reload();
    fuel.vehicleList()->setCurrentItem(fuel.vehicleList()->topLevelItem(0));
    QCOMPARE(fuel.selectedPlate(), QStringLiteral("A1"));

    Vehicle vehicle;
    vehicle.plate = QStringLiteral("B2");
    vehicle.type = QStringLiteral("货车");
    // The vehicle is added through the log itself, not through a dialog, and the views below
    // follow without a refresh.
    QVERIFY(log.addVehicle(vehicle, std::nullopt).ok());
    // Header plus A1 and B2; the fuel page's list grows to 2 while its highlight stays on A1.
    QCOMPARE(vehicleGrid(page)->rowCount(), 3);
    QCOMPARE(vehicleGrid(page)->cell(1, 2), QStringLiteral("B2"));
    QCOMPARE(fuel.vehicleList()->topLevelItemCount(), 2);
    QCOMPARE(fuel.vehicleList()->currentItem()->text(0), QStringLiteral("A1"));
    QCOMPARE(fuel.selectedPlate(), QStringLiteral("A1"));

    page.showDrivers();
    Driver driver;
    driver.name = QStringLiteral("张三");
    driver.sex = QStringLiteral("男");
    driver.licenceNumber = QStringLiteral("L1");
    driver.telephone = QStringLiteral("123");
    driver.identityCard = QStringLiteral("110");
    QVERIFY(log.addDriver(driver, std::nullopt).ok());
    // Header plus the one driver.
    QCOMPARE(driverGrid(page)->rowCount(), 2);
    QCOMPARE(driverGrid(page)->cell(1, 1), QStringLiteral("张三"));
    // The vehicles' grid is not shown: it is read when it is.
    vehicle.plate = QStringLiteral("C3");
    QVERIFY(log.addVehicle(vehicle, std::nullopt).ok());
    // Still header plus two: the hidden vehicle grid is not re-read while the drivers are shown.
    QCOMPARE(vehicleGrid(page)->rowCount(), 3);
}

void TstFleetPage::deleteButtonRetiresOrDeletes_data()
{
    QTest::addColumn<bool>("drivers");
    QTest::addColumn<bool>("hasRecords");
    // answers are queued for the yes/no questions in order; questions is how many are expected.
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QString>("outcome"); // kept, retired or deleted
    for (const bool drivers : {false, true}) {
        const char *which = drivers ? "driver" : "vehicle";
        // A first no keeps the record, and only one question is asked.
        QTest::addRow("%s: not confirmed", which) << drivers << false << QList<bool>{false} << 1 << QStringLiteral("kept");
        // With records the record is retired after the first yes, and no second question is asked,
        // so the second answer is never used.
        QTest::addRow("%s with records: retired, never offered for deleting", which)
            << drivers << true << QList<bool>{true, true} << 1 << QStringLiteral("retired");
        // Without records a second question offers deleting; a no leaves the record retired.
        QTest::addRow("%s without records: kept retired", which)
            << drivers << false << QList<bool>{true, false} << 2 << QStringLiteral("retired");
        QTest::addRow("%s without records: deleted", which)
            << drivers << false << QList<bool>{true, true} << 2 << QStringLiteral("deleted");
    }
}

// The ticked row, asked first: retired and gone from the lists, shown grey with 显示已停用 and brought
// back by 恢复启用; or, with no records and a second yes, deleted with its photo.
void TstFleetPage::deleteButtonRetiresOrDeletes()
{
    QFETCH(bool, drivers);
    QFETCH(bool, hasRecords);
    QFETCH(QList<bool>, answers);
    QFETCH(int, questions);
    QFETCH(QString, outcome);
    home->exec(QStringLiteral("INSERT INTO car (cp, cx) VALUES ('A1', '轿车'), ('B2', '货车')"));
    home->exec(QStringLiteral("INSERT INTO us (name, sid) VALUES ('张三', 'S1'), ('李四', 'S2')"));
    // Photo rows for A1 and S1 show whether deleting takes the photo with it.
    home->exec(QStringLiteral("INSERT INTO carpic (cp, ext) VALUES ('A1', '.jpg')"));
    home->exec(QStringLiteral("INSERT INTO spic (sid, ext) VALUES ('S1', '.jpg')"));
    if (hasRecords) {
        // For the driver case the fuel record is on B2, so vehicle A1 has no records; the UPDATE
        // then ties every fuel row to driver S1.
        home->addFuel({{drivers ? QStringLiteral("B2") : QStringLiteral("A1"), QDate(2026, 5, 10),
                        QStringLiteral("1000"), QStringLiteral("40"), QStringLiteral("300")}});
        home->exec(QStringLiteral("UPDATE oil SET sid = 'S1'"));
    }
    FleetLog log(FleetLog::Actor::DatabaseOwner, *database);
    FleetPage page(log);
    FuelPage fuel(log);
    drivers ? page.showDrivers() : page.showVehicles();
    TextGrid *grid = drivers ? driverGrid(page) : vehicleGrid(page);
    const int keyColumn = drivers ? 10 : 1;
    const QString key = drivers ? QStringLiteral("S1") : QStringLiteral("A1");
    // An invalid date means the record is in use; a retired record holds its retirement date.
    const auto retiredOn = [&] { return drivers ? log.driver(key)->retired : log.vehicle(key)->retired; };
    // A grey row is one whose column 1 has a foreground colour set.
    const auto greyed = [&](int row) { return grid->model()->index(row - 1, 1).data(Qt::ForegroundRole).isValid(); };

    // Ticks row 1, which holds A1 or S1.
    clickRow(grid, 1);
    for (const bool answer : std::as_const(answers))
        desktop->answers.enqueue(answer);
    press(page, "deleteButton");
    int asked = 0;
    // Only question boxes are counted; information boxes are left out.
    for (const auto &shown : std::as_const(desktop->shown))
        asked += shown.kind == QLatin1String("question");
    QCOMPARE(asked, questions);
    QVERIFY2(desktop->shown.first().text.contains(QStringLiteral("停用")), qPrintable(desktop->shown.first().text));

    if (outcome == QLatin1String("kept")) {
        QVERIFY(!retiredOn().isValid());
        QCOMPARE(grid->cell(keyColumn, 1), key);
        return;
    }
    // Gone from the grid (and from the fuel page's vehicles), the other row left.
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->cell(keyColumn, 1), drivers ? QStringLiteral("S2") : QStringLiteral("B2"));
    fuel.vehicleList()->reload();
    // Retiring a driver leaves both vehicles in the fuel list; retiring A1 leaves one.
    QCOMPARE(fuel.vehicleList()->topLevelItemCount(), drivers ? 2 : 1);
    const PhotoRow photo = drivers ? photoRow("spic", "sid", key) : photoRow("carpic", "cp", key);
    if (outcome == QLatin1String("deleted")) {
        QCOMPARE(home->count(drivers ? "us" : "car"), 1);
        QCOMPARE(photo.rows, 0);
        return;
    }
    // Retired today; the photo and any fuel records are kept.
    QCOMPARE(retiredOn(), QDate::currentDate());
    QCOMPARE(photo.rows, 1);
    QCOMPARE(home->count("oil"), hasRecords ? 1 : 0);

    child<QCheckBox>(page, "showRetiredBox")->setChecked(true);
    // With retired records shown, the grid has three rows again, and the retired record is in row
    // 1, grey, while row 2 is not.
    QCOMPARE(grid->rowCount(), 3);
    QCOMPARE(grid->cell(keyColumn, 1), key);
    QVERIFY(greyed(1));
    QVERIFY(!greyed(2));
    clickRow(grid, 1);
    // Restoring clears the retirement date and the grey.
    press(page, "restoreButton");
    QVERIFY(!retiredOn().isValid());
    QVERIFY(!greyed(1));
    child<QCheckBox>(page, "showRetiredBox")->setChecked(false);
    // Still three rows with the box unticked, because the restored record is in use again.
    QCOMPARE(grid->rowCount(), 3);
}

QTEST_MAIN(TstFleetPage)
#include "tst_fleetpage.moc"
