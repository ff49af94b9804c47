// SPDX-License-Identifier: MIT
// velmora-screenshots DIR: pictures of every page and dialog of the real program on a demo
// database, at the designed size and maximised. Run under a real X server (make screenshots).
#include "app/aboutdialog.h"
#include "app/appearance/backgrounddialog.h"
#include "app/fleet/driverdialog.h"
#include "app/fleet/fleetpage.h"
#include "app/fleet/vehicledialog.h"
#include "app/fuel/fuelimportdialog.h"
#include "app/fuel/fuelpage.h"
#include "app/fuel/fuelrecorddialog.h"
#include "app/fuel/petrolstationsdialog.h"
#include "app/fuel/vehiclelist.h"
#include "app/homepage.h"
#include "app/mainwindow.h"
#include "app/reminders/reminderpanel.h"
#include "app/reminders/renewdialog.h"
#include "app/reports/fleetsummarypage.h"
#include "app/startup.h"
#include "app/style.h"
#include "app/users/useradmindialog.h"
#include "core/services/fleetlog.h"
#include "core/base/appsettings.h"
#include "core/storage/database.h"
#include "core/interchange/export/fuelcsvwriter.h"
#include "core/interchange/import/fuelimport.h"
#include "core/storage/fuellogstore.h"
#include "core/storage/mkdb.h"
#include "core/base/passwords.h"
#include "core/log/reportheading.h"
#include "core/storage/vehiclestore.h"
#include "support/children.h"
#include "ui/datepicker.h"
#include "ui/desktop.h"
#include "ui/picturebutton.h"
#include "ui/printreport.h"
#include "ui/textgrid.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QToolBar>

#include <cstdio>

namespace {

// Nothing modal: the pictures are taken of windows shown side by side.
class QuietDesktop : public Desktop {
public:
    // Message boxes are swallowed, so no modal window stops the run between pictures.
    void message(const QString &, const QString &) override {}
    // Every question is answered no, so a step that waits for confirmation does not go ahead.
    bool question(const QString &, const QString &) override { return false; }
    // Errors still reach stderr, so a failing step shows in the run's output even though no box
    // appears.
    void errorBox(const QString &text) override { std::fprintf(stderr, "error: %s\n", qPrintable(text)); }
    // Instead of a file dialog, this returns whatever main put in fileToOpen. The import picture
    // sets the path before choosing a file and clears it afterwards.
    QString openFile(const QString &, const QString &, const QString &) override { return fileToOpen; }
    QString saveFile(const QString &, const QString &, const QString &, const QString &) override { return {}; }
    QString askPassword(const QString &, const QString &) override { return {}; }
    // Modal dialogs are never run and report 0. Dialogs that are pictured are shown without a
    // modal loop through shoot instead.
    int runModal(QDialog &) override { return 0; }
    bool openUrl(const QUrl &) override { return true; }
    void showHelp(const QString &) override {}

    // Path handed back by openFile. It is empty except while the import dialog is being pictured.
    QString fileToOpen;
};

// Absolute directory that receives the PNG files. It is set once from the command line before the
// first save.
QString outDir;

// Lets pending paints, layouts and queued signals run before a grab: five rounds of event
// processing with 40 ms pauses, about 200 ms in all.
void settle()
{
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QThread::msleep(40);
    }
}

// Grabs the widget as rendered into DIR/name.png. On success it prints the path, so the run lists
// every picture written; on failure it reports to stderr and carries on.
void save(QWidget &w, const char *name)
{
    settle();
    const QString file = outDir + u'/' + QLatin1String(name) + QLatin1String(".png");
    if (!w.grab().save(file))
        std::fprintf(stderr, "cannot save %s\n", qPrintable(file));
    else
        std::printf("%s\n", qPrintable(file));
}

// The fuel page's marks come from a scan behind the listing: the picture waits for them.
void waitForMarks(const MainWindow &form)
{
    // Polls until markingFlags() is false, processing events so the scan can finish. There is no
    // timeout, so a scan that never finishes holds the run here.
    while (form.fuelPage()->markingFlags()) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
}

// Works for any widget with show and close. The dialog is shown without blocking, grabbed after
// settling, then closed so it does not appear in later pictures.
template <typename Dialog>
void shoot(Dialog &d, const char *name)
{
    d.show();
    save(d, name);
    d.close();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Velmora"));
    // Exactly one argument, the output directory, is required; anything else exits with code 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmora-screenshots DIR\n");
        return 2;
    }
    // A relative DIR is made absolute, and mkpath creates missing parents and leaves an existing
    // directory as it is.
    outDir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(outDir);
    // The temporary directory is deleted when main returns, taking the demo database and the CSV
    // written later with it.
    QTemporaryDir home;
    qputenv("VELMORA_HOME", home.path().toUtf8());
    // The database gets a user admin whose stored password is made from admin. The login step
    // below types these same credentials.
    makeDatabase(home.path() + QStringLiteral("/syslib/syslib.mdb"), QStringLiteral("admin"),
                 *storedPasswordForm(QStringLiteral("admin"), AppSettings::load().passwordKey), true);
    installChineseTexts(app);
    applyProgramFont(app);
    applyBuiltInStyle(app);
    // quiet lives on main's stack, so it is uninstalled before main returns.
    QuietDesktop quiet;
    Desktop::install(&quiet);

    FleetLog log(FleetLog::Actor::LoggedInUser);
    MainWindow form(log);
    // The window is sized so the area between the bars is 999 by 588, whatever the style's bar
    // heights. For example, bars of 22, 30 and 20 pixels give 999 by 660.
    const QSize designed(999, 588 + form.menuBar()->height() + child<QToolBar>(form, "toolBar")->height()
                                  + form.statusBar()->height());
    form.resize(designed);
    form.show();
    save(form, "01-home-login");
    // Without a window manager "maximised" is the whole screen, set by hand.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // After each maximised picture the window is resized back to the designed size, so the
    // following pictures keep that size.
    form.setGeometry(screen);
    save(form, "01-home-login-maximised");
    form.resize(designed);

    child<QComboBox>(form, "userNameBox")->setCurrentText(QStringLiteral("admin"));
    child<QLineEdit>(form, "passwordBox")->setText(QStringLiteral("admin"));
    // Calling the signal emits it directly, which logs in as if the button were pressed.
    child<PictureButton>(form, "loginButton")->clicked();
    child<QAction>(form, "fuelLogAction")->trigger();
    form.fuelPage()->vehicleList()->setCurrentItem(form.fuelPage()->vehicleList()->topLevelItem(0));
    // setCurrentItem alone does not emit itemClicked, so the click is emitted by hand to load the
    // first vehicle's records.
    Q_EMIT form.fuelPage()->vehicleList()->itemClicked(form.fuelPage()->vehicleList()->topLevelItem(0), 0);
    save(form, "02-fuel-listing");
    // Listing all records starts the scan for marks, which must finish before the statistics
    // picture.
    child<QPushButton>(*form.fuelPage(), "listAllButton")->click();
    waitForMarks(form);
    // Tabs 0, 1 and 2 are pictured as statistics, chart and trend.
    child<QTabWidget>(*form.fuelPage(), "statisticsTabs")->setCurrentIndex(0);
    save(form, "03-fuel-statistics");
    child<QTabWidget>(*form.fuelPage(), "statisticsTabs")->setCurrentIndex(1);
    save(form, "04-fuel-chart");
    form.setGeometry(screen);
    save(form, "04-fuel-chart-maximised");
    form.resize(designed);

    // The demonstration fleet has no norms; with them the tanks above show in red, on the trend
    // and in the driver report.
    // A tank of 55 litres makes the largest fill-ups of the first vehicle deserve a look.
    const std::pair<const char *, const char *> norms[] = {{"京A12345", "8"}, {"京B67890", "28"}, {"沪C24680", "20"}};
    // Each vehicle is read from the log, given its norm, and the first plate also gets a 55 litre
    // tank, then written back. The dereference assumes every plate is in the demo fleet.
    for (const auto &[plate, norm] : norms) {
        Vehicle v = *log.vehicle(QString::fromUtf8(plate));
        v.norm = FixedDecimal::parse(QString::fromUtf8(norm));
        if (v.plate == QStringLiteral("京A12345"))
            v.tank = FixedDecimal::parse(QStringLiteral("55"));
        log.changeVehicle(v, std::nullopt);
    }
    // Listing again so the page and its marks reflect the new norms.
    child<QPushButton>(*form.fuelPage(), "listAllButton")->click();
    waitForMarks(form);
    child<QTabWidget>(*form.fuelPage(), "statisticsTabs")->setCurrentIndex(0);
    save(form, "03-fuel-statistics-norm");
    {
        // The refuelling above the tank, marked beside its date.
        const std::vector<SuspiciousFill> flags = log.vehicleFlags(QStringLiteral("京A12345"));
        // The current selection is remembered so it can be put back after the picture.
        auto *grid = child<TextGrid>(*form.fuelPage(), "recordGrid");
        const int selected = grid->selectedRow();
        for (const SuspiciousFill &flag : flags)
            if (flag.rule == Suspicion::AboveTank && grid->selectId(flag.recordId))
                grid->selectGridRow(grid->selectedRow() - 1); // the mark not under the selection
        save(form, "22-fuel-grid-marks");
        // A row of -1 means nothing was selected before, so the selection is cleared instead.
        if (selected >= 0)
            grid->selectGridRow(selected);
        else
            grid->clearSelection();
        grid->scrollToTop();
    }
    child<QTabWidget>(*form.fuelPage(), "statisticsTabs")->setCurrentIndex(2);
    save(form, "04-fuel-trend");
    {
        // The listing on paper, as 打印 previews it.
        const ReportHeading heading = form.fuelPage()->reportHeading();
        // A high-resolution printer drives the same preview that printing the listing opens, sized
        // to 1000 by 760 for the picture.
        QPrinter printer(QPrinter::HighResolution);
        const auto preview = reportPreview(printer, heading, form.fuelPage()->listing(), &form);
        preview->resize(1000, 760);
        shoot(*preview, "21-print-preview");
    }
    child<QTabWidget>(*form.fuelPage(), "statisticsTabs")->setCurrentIndex(0);
    child<QAction>(form, "vehiclesAction")->trigger();
    save(form, "05-vehicles");
    {
        // A vehicle sold: retired, it shows, greyed, only with 显示已停用 ticked.
        const qint64 sold = log.vehicles().constLast().id;
        if (const Result<int> retired = log.retireVehicles({sold}, QDate::currentDate()); !retired)
            qFatal("not retired: %s", qPrintable(retired.message()));
        auto *showRetired = child<QCheckBox>(*form.fleetPage(), "showRetiredBox");
        showRetired->setChecked(true);
        save(form, "23-retired-vehicle");
        // The box is unticked and the vehicle restored, so later pictures show the whole fleet
        // again.
        showRetired->setChecked(false);
        log.restoreVehicles({sold});
    }
    child<QAction>(form, "driversAction")->trigger();
    save(form, "06-drivers");
    child<QAction>(form, "calculationMethodAction")->trigger();
    save(form, "07-calculation-method");
    child<QAction>(form, "driverReportAction")->trigger();
    save(form, "08-driver-report");
    child<QAction>(form, "fleetSummaryAction")->trigger();
    {
        auto *periods = child<QComboBox>(*form.fleetSummaryPage(), "periodBox");
        // findText gives -1 if the entry is missing, which leaves the box with no current period.
        const int year = periods->findText(QStringLiteral("本年"));
        periods->setCurrentIndex(year);
        // setCurrentIndex does not emit activated, so it is emitted by hand to make the page
        // recompute for the chosen period.
        Q_EMIT periods->activated(year);
    }
    save(form, "21-fleet-summary");
    child<QTabWidget>(*form.fleetSummaryPage(), "fleetTabs")->setCurrentIndex(1);
    save(form, "22-suspicious-fills");
    child<QTabWidget>(*form.fleetSummaryPage(), "fleetTabs")->setCurrentIndex(0);

    {
        // The vehicle is built in memory, not read from the log. Its due dates are relative to
        // today, so the dialog always shows insurance 12 days ahead and inspection 7 months ahead.
        Vehicle shown;
        shown.plate = QStringLiteral("京A12345");
        shown.type = QStringLiteral("轿车");
        shown.makeAndModel = QStringLiteral("大众 帕萨特");
        shown.norm = FixedDecimal::parse(QStringLiteral("8.5"));
        shown.tank = FixedDecimal::parse(QStringLiteral("55"));
        shown.compulsoryInsuranceDue = QDate::currentDate().addDays(12);
        shown.inspectionDue = QDate::currentDate().addMonths(7);
        shown.serviceDueKm = FixedDecimal::parse(QStringLiteral("45000"));
        VehicleDialog vehicle(log, shown, VehicleDialog::Mode::Edit, &form);
        shoot(vehicle, "10-vehicle-dialog");
    }
    {
        auto *drivers = child<TextGrid>(*form.fleetPage(), "driverGrid");
        drivers->selectGridRow(1);
        // A double-click on the second row opens the fleet page's own driver dialog, which is
        // reached and closed through driverDialog().
        Q_EMIT drivers->cellDoubleClicked(1, 1);
        save(form.fleetPage()->driverDialog(), "11-driver-dialog");
        form.fleetPage()->driverDialog().close();
    }
    {
        // Record 3 is copied and given the first vehicle's plate. Its station and driver lists are
        // filled before the dialog is shown.
        FuelRecord stored = *log.record(3);
        stored.plate = QStringLiteral("京A12345");
        FuelRecordDialog record(log, stored, FuelRecordDialog::Mode::Edit, &form);
        record.loadStations();
        record.loadDrivers();
        shoot(record, "12-fuel-record-dialog");
    }
    {
        UserAdminDialog users(log, &form);
        users.listUsers();
        users.show();
        save(users, "13-user-administration");
        // The same dialog is pictured twice: first as listed, then with the delete option chosen.
        child<QRadioButton>(users, "deleteUserOption")->setChecked(true);
        shoot(users, "13-user-administration-delete");
    }
    {
        // A new ordinary user's rights, on the page that names what each box allows.
        log.addUser(*log.newUser(QStringLiteral("王芳"), QStringLiteral("wangfang"), 1));
        UserAdminDialog users(log, &form);
        users.listUsers();
        auto *grid = child<TextGrid>(users, "userGrid");
        grid->selectGridRow(2);
        Q_EMIT grid->cellClicked(1, 2);
        child<QRadioButton>(users, "setRightsOption")->click();
        shoot(users, "13-user-administration-rights");
    }
    {
        PetrolStationsDialog stations(log, &form);
        stations.loadStations();
        shoot(stations, "14-petrol-stations");
    }
    {
        BackgroundDialog background(&form);
        shoot(background, "15-background-picture");
    }
    {
        AboutDialog about(&form);
        shoot(about, "16-about");
    }
    // Qt's own dialogs, to see that they speak Chinese too.
    {
        // Qt's own message box, shown without a modal loop through shoot, like the program's
        // dialogs.
        QMessageBox question(QMessageBox::Question, QStringLiteral("删除确认"),
                             QStringLiteral("确定要删除京A12345这一车辆的所有信息吗？"),
                             QMessageBox::Yes | QMessageBox::No, &form);
        shoot(question, "17-message-box");
    }
    {
        QFileDialog file(&form, QStringLiteral("数据导出"), home.path(), QStringLiteral("*.xls (*.xls)"));
        useChineseColumns(file);
        file.setAcceptMode(QFileDialog::AcceptSave);
        shoot(file, "18-file-dialog");
    }
    {
        FuelRecord stored = *log.record(3);
        FuelRecordDialog record(log, stored, FuelRecordDialog::Mode::Edit, &form);
        record.show();
        settle();
        // findChild takes the first date picker in the dialog. F4 opens its calendar popup, whose
        // top-level window is grabbed and closed before the dialog.
        auto *picker = record.findChild<DatePicker *>();
        QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
        QApplication::sendEvent(picker, &f4);
        save(*picker->calendarWidget()->window(), "19-calendar");
        picker->calendarWidget()->window()->close();
        record.close();
    }
    {
        // A file of a vehicle not registered yet, and two rows of a registered one that are older
        // than its log: a preview with rows to add, a new vehicle and refusals.
        QList<FuelRecord> rows;
        // Ten rows, 14 days apart, starting 140 days ago, so the last is 14 days ago. Odometer
        // readings run 61200, 61730 and so on up to 65970.
        const QDate first = QDate::currentDate().addDays(-140);
        for (int i = 0; i < 10; ++i) {
            FuelRecord r;
            r.plate = QStringLiteral("粤B77889");
            r.date = first.addDays(i * 14);
            r.time = QTime(8, 15);
            r.odometer = FixedDecimal::parse(QString::number(61200 + i * 530));
            r.fuelType = QStringLiteral("柴油");
            r.unitPrice = FixedDecimal::parse(QStringLiteral("7.36"));
            // Litres cycle 38, 42, 46 and the amount is litres times 7.36 to two places, e.g. 42
            // times 7.36 gives 309.12.
            r.litres = FixedDecimal::parse(QString::number(38 + i % 3 * 4));
            r.amount = FixedDecimal::parse(QString::number((38 + i % 3 * 4) * 7.36, 'f', 2));
            // Rows 2 and 6 are partial fill-ups, since only they have i % 4 equal to 2.
            r.setFull(i % 4 != 2);
            r.station = i % 2 ? QStringLiteral("中石化南山站") : QStringLiteral("中石油科技园站");
            rows << r;
        }
        // Copies of the first two rows are moved to the first vehicle, with fixed past dates nine
        // days apart and readings of 20100 and 20520.
        for (int i = 0; i < 2; ++i) {
            FuelRecord r = rows[i];
            r.plate = QStringLiteral("京A12345");
            r.date = QDate(2024, 5, 10 + i * 9);
            r.odometer = FixedDecimal::parse(QString::number(20100 + i * 420));
            r.fuelType = QStringLiteral("93＃汽油");
            rows << r;
        }
        // If the file cannot be opened, nothing is written and the import finds an empty file.
        const QString file = home.path() + QStringLiteral("/车队加油记录.csv");
        QFile out(file);
        if (out.open(QIODevice::WriteOnly))
            out.write(fuelCsv(rows));
        out.close();
        // chooseFile reads this path through QuietDesktop without a dialog.
        quiet.fileToOpen = file;
        FuelImportDialog import(log, QStringLiteral("京A12345"), &form);
        if (import.chooseFile()) {
            auto *vehicles = child<QTableWidget>(import, "vehicleTable");
            for (int row = 0; row < vehicles->rowCount(); ++row)
                if (vehicles->item(row, 0)->text() == QStringLiteral("粤B77889"))
                    qobject_cast<QComboBox *>(vehicles->cellWidget(row, 1))->setEditText(QStringLiteral("粤B77889"));
            shoot(import, "20-fuel-import-dialog");
        }
        // Cleared so that no later openFile call gets this path.
        quiet.fileToOpen.clear();
    }
    {
        // Days coming due and one past, set after the other pictures so that theirs stay as they
        // were: the home page's reminders, the status bar's count and 标记完成.
        const QDate today = QDate::currentDate();
        Vehicle vehicle = *log.vehicle(QStringLiteral("京A12345"));
        FixedDecimal reading;
        // The highest odometer reading among the vehicle's records; a record without a reading
        // counts as zero.
        for (const FuelRecord &r : log.records(vehicle.plate))
            reading = std::max(reading, r.odometer.value_or(FixedDecimal()));
        vehicle.compulsoryInsuranceDue = today.addDays(12);
        // Three days past puts the inspection overdue, the one past reminder.
        vehicle.inspectionDue = today.addDays(-3);
        // fromRaw works in raw units, so 320 times Scale is 320 km. A highest reading of 20520
        // puts the service due at 20840.
        vehicle.serviceDueKm = FixedDecimal::fromRaw(reading.raw() + 320 * FixedDecimal::Scale);
        log.changeVehicle(vehicle, std::nullopt);
        Driver driver = log.drivers().first();
        driver.licenceDue = today.addDays(25);
        log.changeDriver(driver, std::nullopt);
        child<QAction>(form, "homeAction")->trigger();
        // Refreshed by hand so the panel reads the due dates just written.
        form.reminderPanel()->refresh();
        save(form, "24-reminders");
        // The first reminder the log returns is the one offered for renewal, with the changes the
        // log proposes for its owner.
        const Reminder past = log.reminders().front();
        RenewDialog renew(past, log.dueChanges(past.owner, past.ownerId), &form);
        shoot(renew, "24-renew-dialog");
    }
    // Uninstalled before quiet goes out of scope, so the program keeps no pointer to it.
    Desktop::install(nullptr);
    return 0;
}
