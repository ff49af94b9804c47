// SPDX-License-Identifier: MIT
// Importing fuel logs through the fuel page on a real database: choosing the format, which plate
// each of the file's vehicles goes to, the preview, the import on its thread with its cancel, the
// summary; and the CSV export reading back to the listing's records.
#include "core/services/fleetlog.h"
#include "app/fuel/fuelimportdialog.h"
#include "app/fuel/fuelpage.h"
#include "app/fuel/vehiclelist.h"
#include "core/storage/database.h"
#include "core/interchange/export/fuelcsvwriter.h"
#include "core/interchange/import/fuelfilereader.h"
#include "core/interchange/import/fuelimport.h"
#include "core/storage/fuellogstore.h"
#include "core/storage/vehiclestore.h"
#include "support/children.h"
#include "support/scripteddesktop.h"
#include "support/testhome.h"
#include "ui/textgrid.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {

// A format by its command-line name.
ImportFormat format(const char *name)
{
    // The name has to be one that formatFromName knows, since its result is dereferenced without a
    // check; the tests pass "velmora", "lubelogger" and the names in the data column.
    return *formatFromName(QString::fromLatin1(name));
}

// Clicks the button found by object name, as a user would; each test reads what the click brought
// about on its next line, including whatever modal dialogs the scripted desktop answered during
// it.
void click(const QObject &window, const char *button)
{
    child<QPushButton>(window, button)->click();
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    // A file that can't be opened reads as an empty array, so a comparison against expected bytes
    // fails rather than the helper stopping the test.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A failed check here returns only from this helper; the calling test then carries on.
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

FuelRecord fill(const char *plate, QDate day, const char *km, const char *litres, const char *money)
{
    // Every record shares the time 08:30, the unit price 7.5, the fuel type and a full tank, so
    // callers pass only plate, day and the three amounts and change the rest afterwards. The
    // amounts callers give agree with the price: 40 l × 7.5 = 300, 35 l × 7.5 = 262.5.
    FuelRecord r;
    r.plate = QString::fromUtf8(plate);
    r.date = day;
    r.time = QTime(8, 30);
    r.odometer = FixedDecimal::parse(QString::fromLatin1(km));
    r.litres = FixedDecimal::parse(QString::fromLatin1(litres));
    r.amount = FixedDecimal::parse(QString::fromLatin1(money));
    r.unitPrice = FixedDecimal::parse(QStringLiteral("7.5"));
    r.fuelType = QStringLiteral("93＃汽油");
    r.setFull(true);
    return r;
}

// A file of this program's own format naming two vehicles: "a1" (registered as A1) and "B2" (not).
QByteArray twoVehicleFile()
{
    // The last fill is a partial tank at a station whose name holds a comma, so the CSV field must
    // be quoted and the import must keep both; the first test checks them on C3's second record.
    FuelRecord partial = fill("B2", QDate(2024, 2, 10), "20400", "20", "150");
    partial.setFull(false);
    partial.station = QStringLiteral("中石化, 东站");
    // "a1" is written in lower case while the store holds "A1", and the four fills alternate
    // between the two vehicles by date.
    return fuelCsv({fill("a1", QDate(2024, 2, 1), "1000", "40", "300"),
                    fill("B2", QDate(2024, 2, 2), "20000", "30", "225"),
                    fill("a1", QDate(2024, 2, 9), "1500", "35", "262.5"), partial});
}

// Each row of the vehicle table: the file's name, the plate box's text, the note.
QStringList vehicleRows(const QDialog &dialog)
{
    // Column 1 holds a combo box as the cell widget, not an item, so its text is read through the
    // widget; every row is expected to carry one there.
    const auto *table = child<QTableWidget>(dialog, "vehicleTable");
    QStringList out;
    for (int row = 0; row < table->rowCount(); ++row)
        out << table->item(row, 0)->text() + u'|' + qobject_cast<QComboBox *>(table->cellWidget(row, 1))->currentText()
                   + u'|' + table->item(row, 2)->text();
    return out;
}

void choosePlate(const QDialog &dialog, int row, const QString &plate)
{
    const auto *table = child<QTableWidget>(dialog, "vehicleTable");
    // Setting the edit text stands in for typing a plate; the dialog recounts and previews again
    // from it, as countsBefore and countsAfter show in the first test.
    qobject_cast<QComboBox *>(table->cellWidget(row, 1))->setEditText(plate);
}

QStringList notes(const QDialog &dialog)
{
    const auto *list = child<QListWidget>(dialog, "noteList");
    // Notes in list order; a refusal note starts with the file's line, as "第 7 行：" in
    // refusedRowsCanBeLeftOut.
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// The preview's data rows, plate and day only.
QStringList previewRows(const QDialog &dialog)
{
    const auto *grid = child<TextGrid>(dialog, "previewGrid");
    QStringList out;
    // Row 0 is the grid's header, and cell takes the column first; rows with an empty first column
    // are left out, so only rows that have a plate come back.
    for (int row = 1; row < grid->rowCount(); ++row)
        if (!grid->cell(0, row).isEmpty())
            out << grid->cell(0, row) + u' ' + grid->cell(1, row);
    return out;
}

// A record as one line, in the form a read-back fill is put in below.
QString recordText(const FuelRecord &r)
{
    // Decimals absent from a record print as "-", so a missing value and a zero stay distinct in
    // the comparison.
    auto number = [](const StoredDecimal &d) { return d ? d->toText() : QStringLiteral("-"); };
    return QStringList{r.plate,
                       r.date.toString(Qt::ISODate),
                       r.time.toString(QStringLiteral("HH:mm:ss")),
                       number(r.odometer),
                       number(r.unitPrice),
                       number(r.litres),
                       number(r.amount),
                       r.isFull() ? QStringLiteral("full") : QStringLiteral("partial"),
                       r.missed ? QStringLiteral("missed") : QString(),
                       r.fuelType,
                       r.station,
                       r.notes}
        .join(u'|');
}

// Builds a FuelRecord from the read-back fill so both sides of the CSV comparison go through
// recordText; the file's vehicle name becomes the plate.
QString fillText(const ImportedFill &f)
{
    FuelRecord r;
    r.plate = f.vehicle;
    r.date = f.date;
    r.time = f.time;
    r.odometer = f.odometerKm;
    r.unitPrice = f.unitPrice;
    r.litres = f.litres;
    r.amount = f.amount;
    r.setFull(f.full);
    r.missed = f.missed;
    r.fuelType = f.fuelType;
    r.station = f.station;
    r.notes = f.notes;
    return recordText(r);
}

QStringList storedPlates()
{
    // Opens a database of its own and lists plates in the order VehicleStore::all gives them; the
    // tests compare against {"A1"} or {"A1", "C3"}.
    Database database;
    QStringList out;
    for (const Vehicle &v : VehicleStore(database).all())
        out << v.plate;
    return out;
}

} // namespace

class TstFuelImportDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data();
    void initTestCase();
    void init();
    void cleanup();
    void importsTwoVehiclesAndAgainNothing();
    void unrecognisedFormatIsChosen();
    void previewsEachVariant_data();
    void previewsEachVariant();
    void readsInTheUnitsChosen();
    void newVehicleTakesTheFilesDescription();
    void refusedRowsCanBeLeftOut();
    void interruptedImportChangesNothing_data();
    void interruptedImportChangesNothing();
    void csvExportReadsBackToTheListing();

private:
    // Made anew in init for every test and every backend row; cleanup drops them again, the
    // database first.
    std::unique_ptr<TestHome> home;
    std::unique_ptr<ScriptedDesktop> desktop;
    std::unique_ptr<Database> database;
};

void TstFuelImportDialog::initTestCase_data()
{
    // Global data rows, so each test function runs once for every backend row that addBackendRows
    // adds.
    TestHome::addBackendRows();
}

void TstFuelImportDialog::initTestCase()
{
    // A problem reported by the test home fails the case here, before any test runs against that
    // server.
    const QString problem = TestHome::serverProblem();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TstFuelImportDialog::init()
{
    home = std::make_unique<TestHome>();
    desktop = std::make_unique<ScriptedDesktop>();
    database = std::make_unique<Database>();
    // Each test starts from one registered vehicle, A1, with one fill of its own; that fill is why
    // the oil table counts 1 when nothing was imported and 5 after four rows were.
    Vehicle registered;
    registered.plate = QStringLiteral("A1");
    VehicleStore(*database).add(registered);
    home->addFuel({{"A1", QDate(2024, 1, 5), "500", "40", "300"}});
}

void TstFuelImportDialog::cleanup()
{
    database.reset();
    desktop.reset();
    home.reset();
}

void TstFuelImportDialog::importsTwoVehiclesAndAgainNothing()
{
    const QString file = home->path() + QStringLiteral("两车.csv");
    const QString saved = home->path() + QStringLiteral("说明.txt");
    writeFile(file, twoVehicleFile());
    FleetLog pageLog(FleetLog::Actor::DatabaseOwner, *database);
    FuelPage page(pageLog);
    page.selectVehicle(QStringLiteral("A1"));
    QCOMPARE(page.listing().log().records.size(), 0); // outside the page's 90 days
    // Listing all brings in the fill outside the 90 days; after the import the page must list
    // again in this mode, which the three records checked below rely on.
    click(page, "listAllButton");

    QStringList shownRows, shownNotes, shownPreview;
    QString shownFormat, countsBefore, countsAfter, importText, summary;
    bool hintHidden = false;
    // Answers each modal dialog the page opens: the import dialog and, after an import went
    // through, the summary dialog, told apart by object name.
    desktop->onModal = [&](QDialog &dialog) {
        if (dialog.objectName() == QLatin1String("importSummaryDialog")) {
            summary = child<QPlainTextEdit>(dialog, "summaryText")->toPlainText();
            // The save path is queued before the save click so the file dialog that click opens
            // takes it.
            desktop->files << saved;
            click(dialog, "saveSummaryButton");
            click(dialog, "closeButton");
            return dialog.result();
        }
        // Read before anything is touched, so this is the format the dialog recognised from the
        // file itself.
        shownFormat = child<QComboBox>(dialog, "formatBox")->currentText();
        hintHidden = child<QLabel>(dialog, "formatHint")->isHidden();
        // The registered plate whatever its letter case; nothing for the other of two vehicles.
        shownRows = vehicleRows(dialog);
        countsBefore = child<QLabel>(dialog, "countsLabel")->text();
        // The plate is typed with spaces around it: the box keeps them, but the preview and the
        // new vehicle come out as C3. With B2 given a plate the counts move from 2 importable and
        // 2 unimportable to all 4 importable.
        choosePlate(dialog, 1, QStringLiteral(" C3 "));
        shownRows += vehicleRows(dialog);
        shownNotes = notes(dialog);
        countsAfter = child<QLabel>(dialog, "countsLabel")->text();
        importText = child<QPushButton>(dialog, "importRecordsButton")->text();
        shownPreview = previewRows(dialog);
        click(dialog, "importRecordsButton");
        return dialog.result();
    };
    desktop->files << file;
    click(page, "importButton");

    QCOMPARE(shownFormat, formatTitle(format("velmora")));
    QVERIFY(hintHidden);
    // The first pair is read before the plate is typed, the second after; B2's note changes from
    // not importing to making a new vehicle.
    QCOMPARE(shownRows, (QStringList{"a1|A1|", "B2||未选定车牌号，不导入", "a1|A1|", "B2| C3 |将新建车辆"}));
    QCOMPARE(countsBefore, QStringLiteral("可以导入 2 条，已在记录中 0 条，不是加油记录 0 条，无法导入 2 条"));
    QCOMPARE(countsAfter, QStringLiteral("可以导入 4 条，已在记录中 0 条，不是加油记录 0 条，无法导入 0 条"));
    QVERIFY(shownNotes.isEmpty());
    QCOMPARE(shownPreview, (QStringList{"A1 2024-02-01", "A1 2024-02-09", "C3 2024-02-02", "C3 2024-02-10"}));
    QCOMPARE(importText, QStringLiteral("导入"));
    // The only message is the one from saving the summary; any other is printed when this fails.
    QVERIFY2(desktop->shown.size() == 1, qPrintable(desktop->texts().join(u'\n')));
    QCOMPARE(desktop->texts(), QStringList{"保存完毕"});

    const QString expectedSummary =
        QStringLiteral("已导入：4 条\n已在记录中（跳过）：0 条\n不是加油记录（跳过）：0 条\n无法导入：0 条\n");
    QCOMPARE(summary, expectedSummary);
    // The saved summary is exactly the shown text as UTF-8 bytes.
    QCOMPARE(fileBytes(saved), expectedSummary.toUtf8());
    QCOMPARE(storedPlates(), (QStringList{"A1", "C3"}));
    FuelLogStore store(*database);
    // A1's three records are the fill from init plus the two a1 rows of the file.
    QCOMPARE(store.records(QStringLiteral("A1")).size(), 3);
    const QList<FuelRecord> c3 = store.records(QStringLiteral("C3"));
    QCOMPARE(c3.size(), 2);
    // The second C3 record is the partial fill, which kept its comma-holding station and its
    // partial tank.
    QCOMPARE(c3[1].station, QStringLiteral("中石化, 东站"));
    QVERIFY(!c3[1].isFull());
    // The page lists again, in the mode it was in, and the new vehicle is in its list.
    QCOMPARE(page.listing().log().records.size(), 3);
    QCOMPARE(page.vehicleList()->topLevelItemCount(), 2);
    QCOMPARE(page.selectedPlate(), QStringLiteral("A1"));

    // The same file again: every row is there already, so there is nothing to import.
    QString countsAgain;
    bool importable = true;
    desktop->onModal = [&](QDialog &dialog) {
        // B2 is pointed at C3 again so its rows count as already stored rather than as
        // unimportable.
        choosePlate(dialog, 1, QStringLiteral("C3"));
        countsAgain = child<QLabel>(dialog, "countsLabel")->text();
        importable = child<QPushButton>(dialog, "importRecordsButton")->isEnabled();
        return int(QDialog::Rejected);
    };
    desktop->files << file;
    click(page, "importButton");
    QCOMPARE(countsAgain, QStringLiteral("可以导入 0 条，已在记录中 4 条，不是加油记录 0 条，无法导入 0 条"));
    QVERIFY(!importable);
    // The one fill from init plus the four imported; the rejected second dialog added none.
    QCOMPARE(home->count("oil"), 5);
}

void TstFuelImportDialog::unrecognisedFormatIsChosen()
{
    // LubeLogger's columns under names its own importer takes, but not the ones that show the format.
    const QString file = home->path() + QStringLiteral("export.csv");
    // Two rows with Date, Odometer, Litres and Cost columns and no vehicle column.
    writeFile(file, "Date,Odometer,Litres,Cost\n2024-01-20,11000,28,59.64\n2024-01-27,11350,12.5,27.5\n");
    FleetLog pageLog(FleetLog::Actor::DatabaseOwner, *database);
    FuelPage page(pageLog);
    // The page's plate, which the file's single vehicle row takes once a format reads it.
    page.setSelectedPlate(QStringLiteral("A1"));

    // What the dialog shows: format, hint, vehicle rows, preview, notes, whether it would import.
    QStringList states;
    // Fields are joined with '/', so an empty field shows as two slashes running together in the
    // expected strings.
    const auto state = [](const QDialog &dialog) {
        return QStringList{child<QComboBox>(dialog, "formatBox")->currentText(),
                           child<QLabel>(dialog, "formatHint")->isHidden() ? QString() : QStringLiteral("hint"),
                           vehicleRows(dialog).join(u';'),
                           previewRows(dialog).join(u';'),
                           QString::number(notes(dialog).size()),
                           child<QPushButton>(dialog, "importRecordsButton")->isEnabled() ? QStringLiteral("import")
                                                                                          : QString()}
            .join(u'/');
    };
    desktop->onModal = [&](QDialog &dialog) {
        auto *formatBox = child<QComboBox>(dialog, "formatBox");
        states << state(dialog);
        // The box's index is taken from importFormats(), so the box must list the formats in that
        // order.
        formatBox->setCurrentIndex(int(importFormats().indexOf(format("lubelogger"))));
        states << state(dialog);
        formatBox->setCurrentIndex(int(importFormats().indexOf(format("velmora"))));
        states << state(dialog);
        return int(QDialog::Rejected);
    };
    desktop->files << file;
    click(page, "importButton");
    QVERIFY2(desktop->shown.isEmpty(), qPrintable(desktop->texts().join(u'\n')));
    // Nothing recognised: no rows until the user chooses. A file of one vehicle goes to the page's
    // vehicle. Another format reads the file anew, and this file is not of that one.
    const QString lubeLogger = formatTitle(format("lubelogger")), velmora = formatTitle(format("velmora"));
    // Without a format only the hint shows, with no notes; under LubeLogger there is one row, two
    // preview rows, one note, and import is enabled; velmora keeps one note but no rows.
    QCOMPARE(
        states,
        (QStringList{QStringLiteral("/hint///0/"),
                     lubeLogger + QStringLiteral("/hint/（文件中未写车辆）|A1|/A1 2024-01-20;A1 2024-01-27/1/import"),
                     velmora + QStringLiteral("/hint///1/")}));
    // Every dialog was rejected, so only init's fill remains.
    QCOMPARE(home->count("oil"), 1);
}

void TstFuelImportDialog::previewsEachVariant_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("format");
    // The counts shown after row 0 of the vehicle table is pointed at a new plate.
    QTest::addColumn<QString>("counts");
    // clang-format off
    QTest::newRow("Fuelly with times") << "fuelly-web-time.csv" << "fuelly"
        << "可以导入 3 条，已在记录中 0 条，不是加油记录 0 条，无法导入 1 条";
    QTest::newRow("Fuelly from a spreadsheet") << "fuelly-web-spreadsheet.csv" << "fuelly"
        << "可以导入 2 条，已在记录中 0 条，不是加油记录 0 条，无法导入 0 条";
    QTest::newRow("Drivvo, vehicle section first") << "drivvo-en.csv" << "drivvo"
        << "可以导入 2 条，已在记录中 0 条，不是加油记录 2 条，无法导入 0 条";
    QTest::newRow("older Drivvo in English") << "drivvo-en-old.csv" << "drivvo"
        << "可以导入 2 条，已在记录中 0 条，不是加油记录 1 条，无法导入 0 条";
    QTest::newRow("Fuelio, second tank of gas") << "fuelio-mi-cng.csv" << "fuelio"
        << "可以导入 1 条，已在记录中 0 条，不是加油记录 1 条，无法导入 0 条";
    // clang-format on
}

// Each variant's file is recognised and previewed as it would be imported, into a new vehicle.
void TstFuelImportDialog::previewsEachVariant()
{
    QFETCH(QString, file);
    QFETCH(QString, format);
    QFETCH(QString, counts);
    FleetLog pageLog(FleetLog::Actor::DatabaseOwner, *database);
    FuelPage page(pageLog);
    QString shownFormat, shownCounts;
    desktop->onModal = [&](QDialog &dialog) {
        shownFormat = child<QComboBox>(dialog, "formatBox")->currentText();
        // Z9 is not registered, so every importable row would go to a new vehicle; the counts are
        // read once the dialog has taken it.
        choosePlate(dialog, 0, QStringLiteral("Z9"));
        shownCounts = child<QLabel>(dialog, "countsLabel")->text();
        return int(QDialog::Rejected);
    };
    // IMPORT_FIXTURES is a string macro naming the fixtures' directory, joined to the file name.
    desktop->files << QStringLiteral(IMPORT_FIXTURES "/") + file;
    click(page, "importButton");
    QCOMPARE(shownFormat, formatTitle(*formatFromName(format)));
    QCOMPARE(shownCounts, counts);
    // Rejected, so the preview stored nothing.
    QCOMPARE(home->count("oil"), 1);
}

// A file without units is read in the units chosen, which the notes repeat, and imported so.
void TstFuelImportDialog::readsInTheUnitsChosen()
{
    const QString file = QStringLiteral(IMPORT_FIXTURES "/lubelogger-en.csv");
    FleetLog pageLog(FleetLog::Actor::DatabaseOwner, *database);
    FuelPage page(pageLog);
    page.setSelectedPlate(QStringLiteral("A1"));
    QStringList shown;
    desktop->onModal = [&](QDialog &dialog) {
        if (dialog.objectName() == QLatin1String("importSummaryDialog")) {
            click(dialog, "closeButton");
            return dialog.result();
        }
        auto *units = child<QComboBox>(dialog, "unitsBox");
        // One line per step: the units box's text or "hidden", the preview's cell in column 2 of
        // row 1, and the notes that mention 单位.
        const auto state = [&] {
            return QStringList{units->isHidden() ? QStringLiteral("hidden") : units->currentText(),
                               child<TextGrid>(dialog, "previewGrid")->cell(2, 1),
                               notes(dialog).filter(QStringLiteral("单位")).join(u';')}
                .join(u'|');
        };
        shown << state();
        // Changing units reads the file again: 11000 miles become 11000 × 1.609344 = 17702.784 km,
        // in the preview and in the stored record. The index must match the order of
        // importUnits().
        units->setCurrentIndex(int(importUnits().indexOf(ImportUnits::MilesUsGallons)));
        shown << state();
        click(dialog, "importRecordsButton");
        return dialog.result();
    };
    desktop->files << file;
    click(page, "importButton");
    QCOMPARE(shown, (QStringList{"公里、升|11000|文件中没有单位，按公里、升读取",
                                 "英里、美制加仑|17702.784|文件中没有单位，按英里、美制加仑读取"}));
    const QList<FuelRecord> records = FuelLogStore(*database).records(QStringLiteral("A1"));
    // Init's record plus three from the file, stored in the units chosen last.
    QCOMPARE(records.size(), 4);
    QCOMPARE(records[1].odometer, FixedDecimal::parse(QStringLiteral("17702.784")));
    QCOMPARE(records[1].litres, FixedDecimal::parse(QStringLiteral("105.9915")));
}

// With no vehicle chosen on the page, a file's own plate is offered, and the vehicle made for it
// takes the file's description; a file with units has no units to choose.
void TstFuelImportDialog::newVehicleTakesTheFilesDescription()
{
    const QString file = QStringLiteral(IMPORT_FIXTURES "/fuelio-km.csv");
    FleetLog pageLog(FleetLog::Actor::DatabaseOwner, *database);
    FuelPage page(pageLog);
    QStringList rows;
    bool unitsHidden = false;
    desktop->onModal = [&](QDialog &dialog) {
        if (dialog.objectName() == QLatin1String("importSummaryDialog")) {
            click(dialog, "closeButton");
            return dialog.result();
        }
        // The page has no vehicle selected, so the row's plate box holds the plate the file gives.
        rows = vehicleRows(dialog);
        unitsHidden = child<QComboBox>(dialog, "unitsBox")->isHidden();
        click(dialog, "importRecordsButton");
        return dialog.result();
    };
    desktop->files << file;
    click(page, "importButton");
    QCOMPARE(rows, QStringList{"（文件中未写车辆）|AB-123|将新建车辆：Skoda Octavia"});
    QVERIFY(unitsHidden);
    const std::optional<Vehicle> made = VehicleStore(*database).find(QStringLiteral("AB-123"));
    QVERIFY(made);
    QCOMPARE(made->makeAndModel, QStringLiteral("Skoda Octavia"));
    QCOMPARE(made->chassisNumber, QStringLiteral("TMBJJ7NE1F0123456"));
    // The year from the file, after 年份：, and the file's own note on a second line.
    QCOMPARE(made->remarks, QStringLiteral("年份：2015\ndaily car"));
    // All three fills of the file went to the vehicle made for them.
    QCOMPARE(FuelLogStore(*database).records(QStringLiteral("AB-123")).size(), 3);
}

void TstFuelImportDialog::refusedRowsCanBeLeftOut()
{
    // 京A12345 and 沪C24680; the odometer of line 7 is no number.
    const QString file = QStringLiteral(IMPORT_FIXTURES "/velmora.csv");
    FleetLog pageLog(FleetLog::Actor::DatabaseOwner, *database);
    FuelPage page(pageLog);
    QString importText;
    QStringList shownNotes;
    desktop->onModal = [&](QDialog &dialog) {
        // Row 0 goes to the registered A1 and row 1 to a new plate, so only the refused line
        // stands in the way.
        choosePlate(dialog, 0, QStringLiteral("A1"));
        choosePlate(dialog, 1, QStringLiteral("沪C24680"));
        importText = child<QPushButton>(dialog, "importRecordsButton")->text();
        shownNotes = notes(dialog);
        // Cancelling leaves the oil table at init's one fill, no new vehicle and no message.
        click(dialog, "cancelButton");
        return dialog.result();
    };
    desktop->files << file;
    click(page, "importButton");
    // With a refused row still there, the button offers to import only the rows that can be.
    QCOMPARE(importText, QStringLiteral("导入可导入的记录"));
    QCOMPARE(shownNotes.size(), 1);
    QVERIFY2(shownNotes[0].startsWith(QStringLiteral("第 7 行：")), qPrintable(shownNotes[0]));
    QCOMPARE(home->count("oil"), 1);
    QCOMPARE(storedPlates(), QStringList{"A1"});
    QVERIFY(desktop->shown.isEmpty());
}

void TstFuelImportDialog::interruptedImportChangesNothing_data()
{
    // Whether to cancel from the progress box, and the expected message as kind:text, split at the
    // first colon below.
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("shown");
    QTest::newRow("cancelled in the progress box") << true << "message:已取消导入，加油记录没有任何改变";
    QTest::newRow("refused by the database") << false << "error:磁盘已满";
}

void TstFuelImportDialog::interruptedImportChangesNothing()
{
    QFETCH(bool, cancel);
    QFETCH(QString, shown);
    // In the database row every insert into oil fails with this message.
    if (!cancel)
        home->refuseInserts(QStringLiteral("oil"), QStringLiteral("磁盘已满"));
    const QString file = home->path() + QStringLiteral("两车.csv");
    writeFile(file, twoVehicleFile());
    FleetLog pageLog(FleetLog::Actor::DatabaseOwner, *database);
    FuelPage page(pageLog);
    bool stillOpen = false, progressSeen = false, offeredAgain = false, boxKeptItsSize = false;
    desktop->onModal = [&](QDialog &dialog) {
        if (dialog.objectName() == QLatin1String("importSummaryDialog"))
            return int(QDialog::Rejected); // only when the import went through after all
        auto &importing = static_cast<FuelImportDialog &>(dialog);
        // The dialog is the context object, so the handler goes when it does; it runs on each
        // progress signal, and in the cancel row clicks the progress box's own button.
        connect(&importing, &FuelImportDialog::importProgressed, &importing, [&] {
            progressSeen = true;
            // The box is as large as its longest text from the start: 取消 stays where it was.
            auto *box = child<QProgressDialog>(importing, "importProgress");
            // A fixed size: minimum, maximum and current size agree, and the box is no narrower
            // than its size hint.
            boxKeptItsSize = box->minimumSize() == box->maximumSize() && box->size() == box->minimumSize()
                             && box->sizeHint().width() <= box->width();
            if (cancel)
                child<QProgressDialog>(importing, "importProgress")->findChild<QPushButton *>()->click();
        });
        choosePlate(dialog, 1, QStringLiteral("C3"));
        click(dialog, "importRecordsButton");
        // After a failed or cancelled import the dialog is not accepted, and its import button is
        // enabled again.
        stillOpen = dialog.result() != QDialog::Accepted;
        offeredAgain = child<QPushButton>(dialog, "importRecordsButton")->isEnabled();
        return dialog.result();
    };
    desktop->files << file;
    click(page, "importButton");

    QVERIFY(stillOpen);
    QVERIFY(offeredAgain); // nothing was added, so the same is offered again
    // Progress, and so the size check, is seen only in the cancel row; the refused import never
    // signals progress.
    QCOMPARE(progressSeen, cancel);
    QCOMPARE(boxKeptItsSize, cancel);
    QCOMPARE(desktop->shown.size(), 1);
    QCOMPARE(desktop->shown[0].kind, shown.section(u':', 0, 0));
    QVERIFY2(desktop->shown[0].text.contains(shown.section(u':', 1)), qPrintable(desktop->shown[0].text));
    // Neither the fills nor the C3 vehicle were kept: only init's fill and A1 remain.
    QCOMPARE(home->count("oil"), 1);
    QCOMPARE(storedPlates(), QStringList{"A1"});
}

void TstFuelImportDialog::csvExportReadsBackToTheListing()
{
    const QDate today = QDate::currentDate();
    FuelLogStore store(*database);
    // This fill carries the CSV's awkward cases: three decimal places, a partial and missed tank,
    // a station with a comma and quotes, notes over two lines.
    FuelRecord odd = fill("A1", today.addDays(-10), "9000", "20.125", "150.94");
    odd.setFull(false);
    odd.missed = true;
    odd.station = QStringLiteral("中石油, \"北站\"");
    odd.notes = QStringLiteral("两行\n备注");
    // Outside the listing, so only two records are expected and the export holds only what is
    // listed.
    store.add(fill("A1", today.addDays(-200), "8000", "40", "300")); // outside the listed days
    store.add(odd);
    store.add(fill("A1", today.addDays(-2), "9400", "30", "225"));
    FleetLog pageLog(FleetLog::Actor::DatabaseOwner, *database);
    FuelPage page(pageLog);
    page.selectVehicle(QStringLiteral("A1"));

    // Cancelled: nothing written, nothing said.
    click(page, "exportCsvButton");
    QVERIFY(desktop->shown.isEmpty());

    const QString file = home->path() + QStringLiteral("油耗.csv");
    desktop->files << file;
    click(page, "exportCsvButton");
    QCOMPARE(desktop->texts(), QStringList{"保存完毕"});
    // The written file is read back with the program's own format; an empty refused list means
    // every row parsed.
    const ImportResult read = readFuelFile(fileBytes(file), format("velmora"));
    QVERIFY(read.refused.isEmpty());
    QStringList expected, got;
    // Both sides as recordText lines in listing order, so the export must keep that order.
    for (const FuelRecord &r : page.listing().log().records)
        expected << recordText(r);
    for (const ImportedFill &f : read.fills)
        got << fillText(f);
    QCOMPARE(expected.size(), 2);
    QCOMPARE(got, expected);
}

QTEST_MAIN(TstFuelImportDialog)
#include "tst_fuelimportdialog.moc"
