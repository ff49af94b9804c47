// SPDX-License-Identifier: MIT
// The main window frame: its state after creation, the home page's boxes, hints and the exit.
#include "core/services/fleetlog.h"
#include "app/fleet/driverdialog.h"
#include "app/fleet/fleetpage.h"
#include "app/fuel/driverreportpage.h"
#include "app/fuel/fuelpage.h"
#include "app/fuel/vehiclelist.h"
#include "app/homepage.h"
#include "app/mainwindow.h"
#include "app/reports/fleetsummarypage.h"
#include "app/reminders/reminderpanel.h"
#include "app/startup.h"
#include "core/storage/backups.h"
#include "core/storage/database.h"
#include "support/children.h"
#include "support/scripteddesktop.h"
#include "support/testhome.h"
#include "ui/datepicker.h"
#include "ui/figuretable.h"
#include "ui/desktop.h"
#include "ui/picturebutton.h"
#include "ui/textgrid.h"

#include <QAbstractButton>
#include <QAbstractProxyModel>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

namespace {

// The controls a right unlocks, each as "where/name": the window's own (main), a page's (fuel,
// fleet, driverReport, fleetSummary) or the driver dialog's.
const QList<std::pair<Right, QStringList>> GuardedControls{
    {Right::EnterRecords, {"fuel/addButton"}},
    {Right::ChangeRecords, {"fuel/editButton", "fuel/deleteButton"}},
    {Right::ManageRegisters,
     {"fleet/registerVehicleButton", "fleet/driversButton", "fleet/deleteButton", "main/petrolStationsAction",
      "driverDialog/saveButton", "home/markDoneButton"}},
    {Right::ImportRecords, {"fuel/importButton"}},
    {Right::ReportsAndExports,
     {"fuel/reportButton", "fuel/printButton", "fuel/exportButton", "fuel/exportPdfButton", "fuel/exportCsvButton",
      "fleet/exportButton", "driverReport/exportButton", "driverReport/exportPdfButton", "driverReport/reportButton",
      "driverReport/printButton", "fleetSummary/exportButton", "fleetSummary/exportPdfButton",
      "fleetSummary/reportButton", "fleetSummary/printButton"}},
    {Right::Backups, {"main/backupAction", "main/restoreAction"}},
};

// What the rights test reads from a guarded control. It is read the same way whether the control
// is a QAction or a widget.
struct ControlState {
    bool enabled;
    QString toolTip, statusTip;
};

// Splits the entry at its first slash. The part before the slash picks the parent to search, and
// the rest names the child. "main", or any other place, leaves the window itself. For example,
// "fleet/deleteButton" searches form.fleetPage() for deleteButton, and "driverDialog/saveButton"
// searches the fleet page's driver dialog.
ControlState stateOf(MainWindow &form, const QString &where)
{
    const QString place = where.section(u'/', 0, 0);
    const QByteArray name = where.section(u'/', 1).toLatin1();
    QObject *parent = &form;
    if (place == QLatin1String("fuel"))
        parent = form.fuelPage();
    else if (place == QLatin1String("fleet"))
        parent = form.fleetPage();
    else if (place == QLatin1String("driverReport"))
        parent = form.driverReportPage();
    else if (place == QLatin1String("fleetSummary"))
        parent = form.fleetSummaryPage();
    else if (place == QLatin1String("driverDialog"))
        parent = &form.fleetPage()->driverDialog();
    else if (place == QLatin1String("home"))
        parent = form.homePage();
    // child<QObject> finds an action or a widget alike, and the cast tells them apart. Actions are
    // not widgets, so they are tried first. Anything else is looked up again as a QWidget.
    if (const auto *action = qobject_cast<QAction *>(child<QObject>(*parent, name.constData())))
        return {action->isEnabled(), action->toolTip(), action->statusTip()};
    const auto *widget = child<QWidget>(*parent, name.constData());
    return {widget->isEnabled(), widget->toolTip(), widget->statusTip()};
}

} // namespace

// Each slot builds its own Database, FleetLog and MainWindow on the TestHome from init. Tests
// queue answers, passwords and files on the ScriptedDesktop before the trigger that asks for them.
// What it showed is read back from shown and texts().
class TstMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void startsLoggedOut();
    void boxesArePlaced_data();
    void boxesArePlaced();
    void hiddenLoginPanelStaysPut();
    void noticesShowTheirFirstLine();
    void hintsGoToTheStatusBar();
    void gridHintFollowsTheMouse_data();
    void gridHintFollowsTheMouse();
    void driverDialogOpensOverTheMainWindow();
    void dailyBackupOnceADay();
    void failedDailyBackupIsToldOnce();
    void backupByHand();
    void restoreByHand();
    void promptsOpenAboveEveryWindow();
    void sharedDatabaseBackedUpAndRestored();
    void styleNamesWidgetsThatExist();
    void exitAsksFirst_data();
    void exitAsksFirst();
    void homeButtonLeavesTheToolbarWhole();
    void fuelEntryWithoutVehicles();
    void fuelEntryAndVehiclePick();
    void driverReportFromTheMenuAfterLogin();
    void closingEndsTheProgram();
    void remindersAfterLogin();
    void controlsFollowTheRights_data();
    void controlsFollowTheRights();
    // Last: it leaves Qt's Chinese texts installed.
    void standardWidgetsSpeakChinese();

private:
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<ScriptedDesktop> m_desktop;
};

// A fresh home and desktop per test, so every queue and record starts empty.
void TstMainWindow::init()
{
    m_home = std::make_unique<TestHome>();
    m_desktop = std::make_unique<ScriptedDesktop>();
}

void TstMainWindow::cleanup()
{
    // Torn down in the reverse order of init.
    m_desktop.reset();
    m_home.reset();
}

void TstMainWindow::startsLoggedOut()
{
    Database database;
    FleetLog formLog(database);
    MainWindow form(formLog);
    QCOMPARE(form.windowTitle(), QStringLiteral("ZadevodA4.0"));
    QCOMPARE(form.currentPage(), MainWindow::Page::Home);
    // Before a login the toolbar, the settings menu and the guarded actions are disabled.
    QVERIFY(!child<QToolBar>(form, "toolBar")->isEnabled());
    QVERIFY(!child<QMenu>(form, "settingsMenu")->isEnabled());
    QVERIFY(!child<QAction>(form, "userAdminAction")->isEnabled());
    QVERIFY(!child<QAction>(form, "backgroundAction")->isEnabled());
    QVERIFY(!child<QAction>(form, "driverReportAction")->isEnabled());
    // Nobody logged in may change nothing, the petrol stations either.
    QVERIFY(child<QMenu>(form, "otherSettingsMenu")->isEnabled()
            && !child<QAction>(form, "petrolStationsAction")->isEnabled());
    // The user centre and the vendor site can be used without logging in.
    QVERIFY(child<QMenu>(form, "userCentreMenu")->isEnabled() && child<QAction>(form, "vendorSiteAction")->isEnabled());
    QCOMPARE(child<QMenu>(form, "settingsMenu")->title(), QStringLiteral("系统设置"));
    QCOMPARE(child<QLabel>(form, "hintCaption")->text(), QStringLiteral("Hint:"));
    QCOMPARE(child<QLabel>(form, "statusCaption")->text(), QStringLiteral("Status:"));
    QVERIFY(child<QLabel>(form, "userPanel")->text().isEmpty());
    // The progress bar lives inside the progress panel label.
    QCOMPARE(child<QProgressBar>(form, "progressBar")->parentWidget(), child<QLabel>(form, "progressPanel"));
    QCOMPARE(child<QGroupBox>(form, "noticePanel")->title(), QStringLiteral("最新消息:"));
    QCOMPARE(child<QGroupBox>(form, "loginPanel")->title(), QStringLiteral("用户登陆"));
    QVERIFY(!child<QGroupBox>(form, "loginPanel")->isHidden());
    // No register page has been chosen yet.
    QCOMPARE(form.fleetPage()->shownRegister(), FleetPage::Register::None);
    QVERIFY(m_desktop->shown.isEmpty());
}

void TstMainWindow::boxesArePlaced_data()
{
    // clang-format off
    QTest::addColumn<QSize>("page");
    QTest::addColumn<QPoint>("login");
    // The message box's top-left lies 262 = 259 + 3 from the right and 149 = 146 + 3 from the
    // bottom. Its inclusive bottom-right pixel is therefore 4 in from the page's corner, the same
    // check hiddenLoginPanelStaysPut makes.
    QTest::addColumn<QPoint>("message");
    // Login panel 273 × 151, message box 259 × 146; halves go to the even number.
    QTest::newRow("odd page width") << QSize(991, 500) << QPoint(496 - 136, 250 - 76) << QPoint(991 - 262, 500 - 149);
    // 501 / 2 = 250.5 goes to the even 250, not 251.
    QTest::newRow("even page width") << QSize(1000, 501) << QPoint(500 - 136, 250 - 76) << QPoint(1000 - 262, 501 - 149);
    // 1001 / 2 = 500.5 goes to 500, and 587 / 2 = 293.5 goes to 294.
    QTest::newRow("half rounds up to even") << QSize(1001, 587) << QPoint(500 - 136, 294 - 76) << QPoint(1001 - 262, 587 - 149);
    // clang-format on
}

void TstMainWindow::boxesArePlaced()
{
    QFETCH(QSize, page);
    QFETCH(QPoint, login);
    QFETCH(QPoint, message);
    Database database;
    FleetLog formLog(database);
    MainWindow form(formLog);
    // The expected positions assume this panel size, so it is checked first.
    QCOMPARE(child<QGroupBox>(form, "loginPanel")->size(), QSize(273, 151));
    form.homePage()->resize(page);
    QResizeEvent resized(page, QSize());
    // The page is never shown, so resize alone does not make it place its boxes. The resize event
    // is sent by hand.
    QCoreApplication::sendEvent(form.homePage(), &resized);
    QCOMPARE(child<QGroupBox>(form, "loginPanel")->pos(), login);
    QCOMPARE(child<QGroupBox>(form, "noticePanel")->pos(), message);
}

void TstMainWindow::hiddenLoginPanelStaysPut()
{
    Database database;
    FleetLog formLog(database);
    MainWindow form(formLog);
    // Shown for real, so the later resize reaches the page through the window system.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    child<QGroupBox>(form, "loginPanel")->hide();
    const QPoint before = child<QGroupBox>(form, "loginPanel")->pos();
    form.resize(form.width() + 100, form.height() + 60);
    // QTRY because the page is laid out after the window's resize event arrives. The notice panel
    // stays 4 px inside the page's bottom-right corner.
    QTRY_COMPARE(child<QGroupBox>(form, "noticePanel")->geometry().bottomRight(),
                 QPoint(form.homePage()->width() - 4, form.homePage()->height() - 4));
    // The hidden login panel is left where it was.
    QCOMPARE(child<QGroupBox>(form, "loginPanel")->pos(), before);
}

void TstMainWindow::noticesShowTheirFirstLine()
{
    // A bare HomePage with no main window around it.
    HomePage page;
    page.resize(999, 540);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // Forty lines, enough to overflow the box so the scroll bar gets a range.
    for (int i = 0; i < 40; ++i)
        page.appendNotice(QStringLiteral("第%1行").arg(i + 1));
    const QPlainTextEdit *box = child<QPlainTextEdit>(page, "noticeBox");
    // The box can scroll, yet it stays at the top: appending does not scroll to the newest notice.
    QVERIFY(box->verticalScrollBar()->maximum() > 0);
    QCOMPARE(box->verticalScrollBar()->value(), 0);
}

void TstMainWindow::hintsGoToTheStatusBar()
{
    Database database;
    FleetLog formLog(database);
    MainWindow form(formLog);
    QStatusTipEvent tip(QStringLiteral("退出系统"));
    // A status tip sent to the window ends up in hintPanel, and an empty tip clears it.
    QCoreApplication::sendEvent(&form, &tip);
    QCOMPARE(child<QLabel>(form, "hintPanel")->text(), QStringLiteral("退出系统"));
    QStatusTipEvent none{QString()};
    QCoreApplication::sendEvent(&form, &none);
    QVERIFY(child<QLabel>(form, "hintPanel")->text().isEmpty());
}

// On every page the grid's hint shows whole while the mouse is over the grid, and goes when it leaves.
void TstMainWindow::gridHintFollowsTheMouse_data()
{
    // The action that opens the page, and the object name of that page's grid.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("grid");
    QTest::newRow("fuel log") << "fuelLogAction"
                              << "recordGrid";
    QTest::newRow("vehicles") << "vehiclesAction"
                              << "vehicleGrid";
    QTest::newRow("drivers") << "driversAction"
                             << "driverGrid";
}

void TstMainWindow::gridHintFollowsTheMouse()
{
    QFETCH(QString, action);
    QFETCH(QString, grid);
    // One car is inserted. Without any vehicle, the fuel log action stays on the home page and
    // asks for one (see fuelEntryWithoutVehicles).
    m_home->exec(QStringLiteral("INSERT INTO car (cp, cx) VALUES ('A1', 'car')"));
    Database database;
    FleetLog formLog(database);
    MainWindow form(formLog);
    form.resize(1024, 700);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    child<QAction>(form, action.toLatin1().constData())->trigger();
    TextGrid *shown = nullptr;
    // Several grids may share the object name, so the one kept is the visible grid on the current
    // page. If more than one is visible, the last found wins.
    for (TextGrid *g : form.findChildren<TextGrid *>(grid))
        if (g->isVisible())
            shown = g;
    QVERIFY(shown);
    const QLabel *hint = child<QLabel>(form, "hintPanel");
    // Hovering the viewport's centre sets the hint. QTRY waits for the hover events to arrive.
    QTest::mouseMove(shown->viewport(), shown->viewport()->rect().center());
    QTRY_COMPARE(hint->text(), QStringLiteral("双击选中行既可进行编辑或修改"));
    // Whole, not cut off by the panel.
    QTRY_VERIFY2(hint->fontMetrics().horizontalAdvance(hint->text()) <= hint->contentsRect().width(),
                 qPrintable(QString::number(hint->contentsRect().width())));
    QWidget *userPanel = child<QLabel>(form, "userPanel");
    // Moving onto another widget clears the hint.
    QTest::mouseMove(userPanel, userPanel->rect().center());
    QTRY_VERIFY2(hint->text().isEmpty(), qPrintable(hint->text()));
}

// The driver dialog, a window of its own, first opens in the middle of the main window.
void TstMainWindow::driverDialogOpensOverTheMainWindow()
{
    Database database;
    FleetLog formLog(database);
    MainWindow form(formLog);
    // Geometry is set before show, so the first open centres against this frame.
    form.setGeometry(300, 200, 900, 600);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    DriverDialog &dialog = form.fleetPage()->driverDialog();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The two frame centres may differ by at most 2 px in total, which leaves room for rounding.
    const QPoint offset = dialog.frameGeometry().center() - form.frameGeometry().center();
    QVERIFY2(offset.manhattanLength() <= 2, qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
    // Moved by the user, it stays where it was put.
    dialog.hide();
    // Once moved, the dialog is shown again at the same place, so centring happens only on the
    // first open.
    dialog.move(10, 10);
    dialog.show();
    QCOMPARE(dialog.pos(), QPoint(10, 10));
}

// The day's backup is taken once, beside the program, while the window goes on.
void TstMainWindow::dailyBackupOnceADay()
{
    // The daily backup folder under the test home. path() already ends in a separator.
    const QString folder = m_home->path() + QStringLiteral("备份/");
    {
        Database database;
        FleetLog formLog(database);
        MainWindow form(formLog);
        form.startDailyBackup();
        // QTRY because the backup runs while the window carries on.
        QTRY_COMPARE(QDir(folder).entryList(QDir::Files).size(), 1);
    }
    const QString name = QDir(folder).entryList(QDir::Files).constFirst();
    // Backups::takenAt reads today's date from the file's name.
    QCOMPARE(Backups::takenAt(name)->date(), QDate::currentDate());
    // An empty problem string means Backups found nothing wrong with the copy.
    QCOMPARE(Backups::problemWith(folder + name), QString());
    Database database;
    FleetLog againLog(database);
    MainWindow again(againLog);
    again.startDailyBackup();
    // Gives a second backup time to appear. There must still be only the one file.
    QTest::qWait(200);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{name});
    QVERIFY(m_desktop->shown.isEmpty());
}

void TstMainWindow::failedDailyBackupIsToldOnce()
{
    // The backup folder's name is taken by a file.
    QFile blocker(m_home->path() + QStringLiteral("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QFile ini(m_home->path() + QStringLiteral("velmora.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // Points the backup folder at the plain file, so creating the folder fails.
    ini.write("[backup]\nfolder=blocker\n");
    ini.close();
    Database database;
    FleetLog formLog(database);
    MainWindow form(formLog);
    form.startDailyBackup();
    // The failure is reported by the backup as it runs, so the test waits for it.
    QTRY_COMPARE(m_desktop->shown.size(), 1);
    QCOMPARE(m_desktop->shown[0].kind, QStringLiteral("error"));
    QVERIFY2(m_desktop->shown[0].text.startsWith(QStringLiteral("今天的自动备份没有完成：无法建立备份文件夹")),
             qPrintable(m_desktop->shown[0].text));
    form.startDailyBackup(); // once per run
    // Gives a second report time to appear.
    QTest::qWait(100);
    QCOMPARE(m_desktop->shown.size(), 1);
}

// "数据备份": a copy where the user chooses, never over an existing file.
void TstMainWindow::backupByHand()
{
    Database database;
    FleetLog formLog(database);
    MainWindow form(formLog);
    // Logs in as the admin account. Every login in these tests uses the password "admin".
    child<QComboBox>(form, "userNameBox")->setCurrentText(QStringLiteral("admin"));
    child<QLineEdit>(form, "passwordBox")->setText(QStringLiteral("admin"));
    child<PictureButton>(form, "loginButton")->clicked();
    const QString file = m_home->path() + QStringLiteral("手动备份.mdb");
    // The path the scripted save dialog returns.
    m_desktop->files.enqueue(file);
    child<QAction>(form, "backupAction")->trigger();
    // A single message naming where the copy went.
    QCOMPARE(m_desktop->texts(), QStringList{QStringLiteral("数据库已备份到 %1").arg(file)});
    QCOMPARE(Backups::problemWith(file), QString());
    m_desktop->shown.clear();
    // The same path again. The file now exists, so the backup is refused with one error.
    m_desktop->files.enqueue(file);
    child<QAction>(form, "backupAction")->trigger();
    QCOMPARE(m_desktop->shown.size(), 1);
    QCOMPARE(m_desktop->shown[0].kind, QStringLiteral("error"));
    QVERIFY(m_desktop->shown[0].text.contains(QStringLiteral("已经存在")));
}

// "数据恢复": an administrator, the password again, a checked file, a confirmation; then the
// window starts over at the login on the restored database.
void TstMainWindow::restoreByHand()
{
    // One fuel record is saved into the backup, then removed from the live table. A restore is
    // then visible as the row count going from 0 to 1.
    m_home->addFuel({{"A1", QDate(2012, 1, 1), "100", "40", "300"}});
    const QString backup = m_home->path() + QStringLiteral("copy.mdb");
    Backups::copyDatabase(m_home->databasePath(), backup);
    m_home->exec(QStringLiteral("DELETE FROM oil"));
    // A clerk who may back up: restoring still takes an administrator.
    m_home->exec(QStringLiteral("INSERT INTO admin (name, pass, whatdo, d6) SELECT 'clerk', pass, 1, 1 FROM admin"));
    Database database;
    FleetLog formLog(database);
    MainWindow form(formLog);
    // Fills in the login panel and presses the login button.
    auto logIn = [&](const char *name) {
        child<QComboBox>(form, "userNameBox")->setCurrentText(QLatin1String(name));
        child<QLineEdit>(form, "passwordBox")->setText(QStringLiteral("admin"));
        child<PictureButton>(form, "loginButton")->clicked();
    };
    logIn("clerk");
    child<QAction>(form, "restoreAction")->trigger();
    // The clerk is refused before any password or file is asked for.
    QCOMPARE(m_desktop->texts(), QStringList{"只有系统管理员才能恢复数据库"});

    // A second window on its own Database for the administrator's attempts.
    Database other;
    FleetLog adminFormLog(other);
    MainWindow adminForm(adminFormLog);
    child<QComboBox>(adminForm, "userNameBox")->setCurrentText(QStringLiteral("admin"));
    child<QLineEdit>(adminForm, "passwordBox")->setText(QStringLiteral("admin"));
    child<PictureButton>(adminForm, "loginButton")->clicked();
    m_desktop->shown.clear();
    // A wrong password is queued and no file is queued. The only message is the password error.
    m_desktop->passwords.enqueue(QStringLiteral("wrong"));
    child<QAction>(adminForm, "restoreAction")->trigger();
    QCOMPARE(m_desktop->texts(), QStringList{"系统管理员密码错误"});

    // Answered No: nothing changes.
    m_desktop->shown.clear();
    // Password and file are accepted and the confirmation question is asked. The oil table is
    // still empty afterwards.
    m_desktop->passwords.enqueue(QStringLiteral("admin"));
    m_desktop->files.enqueue(backup);
    child<QAction>(adminForm, "restoreAction")->trigger();
    QCOMPARE(m_desktop->shown.size(), 1);
    QCOMPARE(m_desktop->shown[0].kind, QStringLiteral("question"));
    QCOMPARE(m_home->count("oil"), 0);

    // A window of the login stays open up to the restore, then closes with it.
    adminForm.fleetPage()->driverDialog().show();
    m_desktop->shown.clear();
    m_desktop->passwords.enqueue(QStringLiteral("admin"));
    m_desktop->files.enqueue(backup);
    // Yes, to the confirmation question.
    m_desktop->answers.enqueue(true);
    child<QAction>(adminForm, "restoreAction")->trigger();
    // The backup's single fuel record is back.
    QCOMPARE(m_home->count("oil"), 1);
    // The driver dialog, opened during the login, closed with the restore.
    QVERIFY(!adminForm.fleetPage()->driverDialog().isVisible());
    QVERIFY2(m_desktop->texts().last().startsWith(QStringLiteral("数据库已恢复；")),
             qPrintable(m_desktop->texts().last()));
    // After the restore the window is back in its logged-out state: toolbar off, login panel
    // shown, home page.
    QVERIFY(!child<QToolBar>(adminForm, "toolBar")->isEnabled());
    QVERIFY(!child<QGroupBox>(adminForm, "loginPanel")->isHidden());
    QCOMPARE(adminForm.currentPage(), MainWindow::Page::Home);
    QCOMPARE(child<QComboBox>(adminForm, "userNameBox")->count(), 1); // the clerk came after the backup
}

// On a shared database the day's backup, 数据备份 and 数据恢复 go through a file of the same rows.
void TstMainWindow::sharedDatabaseBackedUpAndRestored()
{
    // Fails with the server's problem text when no PostgreSQL server can be reached.
    const QString problem = TestHome::serverProblem();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    m_home.reset(); // each home puts back the environment it found
    // A home whose database lives on the PostgreSQL server.
    m_home = std::make_unique<TestHome>(TestBackend::PostgreSql);
    m_home->addFuel({{"A1", QDate(2012, 1, 1), "100", "40", "300"}});
    const QString folder = m_home->path() + QStringLiteral("备份/");
    Database database;
    FleetLog formLog(database);
    MainWindow form(formLog);
    form.startDailyBackup();
    // The daily backup of the shared database also produces a file, and Backups finds nothing
    // wrong with it.
    QTRY_COMPARE(QDir(folder).entryList(QDir::Files).size(), 1);
    QCOMPARE(Backups::problemWith(folder + QDir(folder).entryList(QDir::Files).constFirst()), QString());

    child<QComboBox>(form, "userNameBox")->setCurrentText(QStringLiteral("admin"));
    child<QLineEdit>(form, "passwordBox")->setText(QStringLiteral("admin"));
    child<PictureButton>(form, "loginButton")->clicked();
    const QString file = m_home->path() + QStringLiteral("手动备份.mdb");
    m_desktop->files.enqueue(file);
    child<QAction>(form, "backupAction")->trigger();
    QCOMPARE(m_desktop->texts(), QStringList{QStringLiteral("数据库已备份到 %1").arg(file)});

    // The live log is emptied, so the restore below shows as one row coming back.
    m_home->exec(QStringLiteral("DELETE FROM oil"));
    // Before the password: what a restore does to the other workstations, and how many there are.
    m_desktop->shown.clear();
    // No answer is queued, so the warning is the only prompt and the restore goes no further.
    child<QAction>(form, "restoreAction")->trigger();
    QCOMPARE(m_desktop->shown.size(), 1);
    QVERIFY2(
        m_desktop->texts().first().startsWith(QStringLiteral("这是多台工作站共用的数据库，恢复将替换所有工作站的数据。"
                                                             "目前另有 ")),
        qPrintable(m_desktop->texts().first()));
    QVERIFY(m_desktop->passwords.isEmpty());
    m_desktop->shown.clear();
    // Queued in the order the restore asks: yes to the warning, the password, the file, then yes
    // to the confirmation.
    m_desktop->answers.enqueue(true);
    m_desktop->passwords.enqueue(QStringLiteral("admin"));
    m_desktop->files.enqueue(file);
    m_desktop->answers.enqueue(true);
    child<QAction>(form, "restoreAction")->trigger();
    QVERIFY2(m_desktop->texts().last().startsWith(QStringLiteral("数据库已恢复；")),
             qPrintable(m_desktop->texts().join(u'|')));
    QCOMPARE(m_home->count("oil"), 1);
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 2); // the emptied log was kept first
}

// A selector naming an object that was renamed away styles nothing, silently.
void TstMainWindow::styleNamesWidgetsThatExist()
{
    // The style sheet compiled into the program's resources.
    QFile style(QStringLiteral(":/style/emerald-light-slate.qss"));
    QVERIFY(style.open(QIODevice::ReadOnly));
    const QString sheet = QString::fromUtf8(style.readAll());
    Database database;
    FleetLog formLog(database);
    MainWindow form(formLog);
    QStringList named;
    // Collects the name after "Type#". For example, "QLabel#hintPanel" yields hintPanel. The \w
    // before # skips selectors with no type in front.
    for (const QRegularExpressionMatch &m : QRegularExpression(QStringLiteral("\\w#(\\w+)")).globalMatch(sheet))
        named << m.captured(1);
    QVERIFY(!named.isEmpty());
    // Each name must exist among the window's widget children; a failure prints the name.
    for (const QString &name : std::as_const(named))
        QVERIFY2(form.findChild<QWidget *>(name), qPrintable(name));
}

void TstMainWindow::exitAsksFirst_data()
{
    // clang-format off
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes ends") << true;
    QTest::newRow("no stays") << false;
    // clang-format on
}

void TstMainWindow::exitAsksFirst()
{
    QFETCH(bool, yes);
    Database database;
    FleetLog formLog(database);
    MainWindow form(formLog);
    form.show();
    // The answer is queued before the click that asks the question.
    m_desktop->answers.enqueue(yes);
    child<PictureButton>(form, "quitButton")->clicked();
    QCOMPARE(m_desktop->shown.size(), 1);
    QCOMPARE(m_desktop->shown[0].kind, QStringLiteral("question"));
    QCOMPARE(m_desktop->shown[0].text, QStringLiteral("确定要退出系统吗？"));
    QCOMPARE(m_desktop->shown[0].title, QStringLiteral("退出确认"));
    // The window stays visible only when the answer was No.
    QCOMPARE(form.isVisible(), !yes);
}

void TstMainWindow::homeButtonLeavesTheToolbarWhole()
{
    Database database;
    FleetLog formLog(database);
    MainWindow form(formLog);
    // Lists the toolbar's entries as their texts, with separators as "|". The last two expected
    // entries are actions with no text, not separators.
    auto captions = [&] {
        QStringList out;
        for (QAction *a : child<QToolBar>(form, "toolBar")->actions())
            out << (a->isSeparator() ? QStringLiteral("|") : a->text());
        return out;
    };
    const QStringList expected{"计算方法", "油耗管理", "车辆管理", "人员管理", "使用帮助",
                               "升级检测", "关于软件", "返回主页", "",         ""};
    QCOMPARE(captions(), expected);
    QVERIFY(!child<QToolBar>(form, "toolBar")->isEnabled());
    child<QToolBar>(form, "toolBar")->setEnabled(true);        // as after a login
    child<QToolBar>(form, "toolBar")->actions()[2]->trigger(); // 车辆管理
    QCOMPARE(form.currentPage(), MainWindow::Page::Management);
    // Entry 7 is 返回主页, which leads back to the home page.
    QAction *home = child<QToolBar>(form, "toolBar")->actions()[7];
    home->trigger(); // 返回主页
    QCOMPARE(form.currentPage(), MainWindow::Page::Home);
    // Flushes deferred deletions, so anything deleteLater'd by going home is really gone before
    // the toolbar is read again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(captions(), expected);
    QVERIFY(child<QToolBar>(form, "toolBar")->isEnabled());
    child<QToolBar>(form, "toolBar")->actions()[3]->trigger(); // 人员管理 works at once
    QCOMPARE(form.currentPage(), MainWindow::Page::Management);
    QCOMPARE(form.fleetPage()->shownRegister(), FleetPage::Register::Drivers);
}

void TstMainWindow::fuelEntryWithoutVehicles()
{
    Database database;
    FleetLog formLog(database);
    MainWindow form(formLog);
    QString dialogTitle;
    // Records the title of the dialog the window runs and returns 0, as if it were cancelled.
    m_desktop->onModal = [&](QDialog &d) {
        dialogTitle = d.windowTitle();
        return 0;
    };
    child<QAction>(form, "fuelLogAction")->trigger();
    // With no vehicle, the message comes first. The new vehicle dialog then opens, and the page
    // stays Home.
    QCOMPARE(m_desktop->texts(), QStringList{"请先点车辆管理添加一下车辆"});
    QCOMPARE(dialogTitle, QStringLiteral("新增车辆信息"));
    QCOMPARE(form.currentPage(), MainWindow::Page::Home);
}

void TstMainWindow::driverReportFromTheMenuAfterLogin()
{
    m_home->exec(QStringLiteral("INSERT INTO car (cp, cx) VALUES ('A1', 'car')"));
    Database database;
    FleetLog formLog(database);
    MainWindow form(formLog);
    child<QComboBox>(form, "userNameBox")->setCurrentText(QStringLiteral("admin"));
    child<QLineEdit>(form, "passwordBox")->setText(QStringLiteral("admin"));
    child<PictureButton>(form, "loginButton")->clicked();
    QVERIFY(child<QAction>(form, "driverReportAction")->isEnabled());
    child<QAction>(form, "driverReportAction")->trigger();
    QCOMPARE(form.currentPage(), MainWindow::Page::DriverReport);
    // The vehicle box has one entry more than the single car.
    QCOMPARE(child<QComboBox>(*form.driverReportPage(), "vehicleBox")->count(), 2);
}

void TstMainWindow::fuelEntryAndVehiclePick()
{
    // The plate " a1 " has spaces around it and is lower case, while the fuel records are for
    // "A1".
    m_home->exec(QStringLiteral("INSERT INTO car (cp, cx) VALUES (' a1 ', 'car'), ('B2', 'car')"));
    m_home->addFuel({{"A1", QDate::currentDate().addDays(-3), "100", "40", "300"},
                     {"A1", QDate::currentDate(), "600", "40", "300"}});
    Database database;
    FleetLog formLog(database);
    MainWindow form(formLog);
    // A stale plate is set first. Opening the fuel log clears it, so the plate label below is
    // empty.
    form.fuelPage()->setSelectedPlate(QStringLiteral("old"));
    child<QAction>(form, "fuelLogAction")->trigger();
    QCOMPARE(form.currentPage(), MainWindow::Page::FuelLog);
    QCOMPARE(form.fuelPage()->vehicleList()->topLevelItemCount(), 2);
    // The list shows the plate as stored, spaces included.
    QCOMPARE(form.fuelPage()->vehicleList()->topLevelItem(0)->text(0), QStringLiteral(" a1 "));
    QVERIFY(child<QLabel>(*form.fuelPage(), "plateLabel")->text().isEmpty());
    // The default range runs from 90 days ago to tomorrow.
    QCOMPARE(child<DatePicker>(*form.fuelPage(), "fromDate")->date(), QDate::currentDate().addDays(-90));
    QCOMPARE(child<DatePicker>(*form.fuelPage(), "toDate")->date(), QDate::currentDate().addDays(1));
    QCOMPARE(child<TextGrid>(*form.fuelPage(), "recordGrid")->rowCount(), 2);

    // Sets the current item and emits itemClicked, as a user's click would.
    form.fuelPage()->vehicleList()->setCurrentItem(form.fuelPage()->vehicleList()->topLevelItem(0));
    Q_EMIT form.fuelPage()->vehicleList()->itemClicked(form.fuelPage()->vehicleList()->topLevelItem(0), 0);
    // The label shows the plate trimmed.
    QCOMPARE(child<QLabel>(*form.fuelPage(), "plateLabel")->text(), QStringLiteral("a1"));
    QCOMPARE(form.fuelPage()->listingMode(), FuelPage::ListingMode::DateRange);
    QCOMPARE(child<TextGrid>(*form.fuelPage(), "recordGrid")->rowCount(), 4); // two records and the summary
    // The summary row's third column holds 600 − 100 = 500, the difference between the two
    // records' third fields.
    QCOMPARE(child<TextGrid>(*form.fuelPage(), "recordGrid")->cell(3, 2), QStringLiteral("500"));
}

// Each prompt of the real desktop stays above the program's windows that stay on top.
void TstMainWindow::promptsOpenAboveEveryWindow()
{
    // The real desktop, so each call blocks in a real modal dialog.
    RealDesktop real;
    // One flag for each of the three prompts. seen counts the prompts caught.
    bool onTop[3] = {};
    int seen = 0;
    QTimer watcher;
    // Every 10 ms, any active modal dialog has its stay-on-top flag recorded and is rejected, so
    // the blocking call returns.
    connect(&watcher, &QTimer::timeout, &watcher, [&] {
        if (auto *prompt = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            onTop[seen++] = prompt->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            prompt->reject();
        }
    });
    watcher.start(10);
    real.message(QStringLiteral("消息"), QString());
    real.question(QStringLiteral("问题"), QStringLiteral("标题"));
    real.askPassword(QStringLiteral("密码："), QStringLiteral("标题"));
    watcher.stop();
    QCOMPARE(seen, 3);
    QVERIFY(onTop[0] && onTop[1] && onTop[2]);
}

void TstMainWindow::closingEndsTheProgram()
{
    // The real desktop: a real help window and a real modal about box.
    RealDesktop real;
    // Puts the previously installed desktop back when the test returns, including the early return
    // from a failed check.
    struct Restore {
        Desktop *previous;
        ~Restore() { Desktop::install(previous); }
    } restore{Desktop::install(&real)};
    Database database;
    FleetLog formLog(database);
    MainWindow form(formLog);
    form.show();
    bool helpOpen = false, aboutOpen = false, driverOpen = false;
    // Runs once QApplication::exec below starts the event loop.
    QTimer::singleShot(0, &form, [&] {
        child<QAction>(form, "helpAction")->trigger();
        form.fleetPage()->driverDialog().show();
        child<QAction>(form, "aboutAction")->trigger(); // modal: returns once the box is closed
    });
    // Inside the about box's own loop, with all three open, the user closes the main window.
    QTimer closer;
    // Polls every 20 ms and acts only once a modal widget, the about box, is active. It records
    // what is open, then closes the main window.
    connect(&closer, &QTimer::timeout, &form, [&] {
        if (!QApplication::activeModalWidget())
            return;
        closer.stop();
        aboutOpen = true;
        for (QWidget *w : QApplication::topLevelWidgets())
            helpOpen |= w->objectName() == QLatin1String("help") && w->isVisible();
        driverOpen = form.fleetPage()->driverDialog().isVisible();
        form.close();
    });
    closer.start(20);
    QTimer giveUp;
    giveUp.setSingleShot(true);
    // Exits with status 1 if the program has not ended after a minute, so a hang fails the test
    // instead of blocking it.
    connect(&giveUp, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    giveUp.start(60000); // generous: the program should end at once
    const int status = QApplication::exec();
    giveUp.stop();
    QVERIFY(aboutOpen && helpOpen && driverOpen);
    // Status 0: closing the main window ended the loop by itself.
    QCOMPARE(status, 0);
    // No top-level window is left visible; a failure prints the name.
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
}

void TstMainWindow::standardWidgetsSpeakChinese()
{
    // Installs the translations application-wide, which is why this test runs last.
    QVERIFY(installChineseTexts(*qApp));
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QStringList buttons;
    for (QAbstractButton *b : box.buttons())
        buttons << b->text();
    // Sorted, so the order the style lays out the buttons does not matter.
    buttons.sort();
    QCOMPARE(buttons, (QStringList{"取消", "否(&N)", "是(&Y)", "确定"}));
    QCOMPARE(QLocale().monthName(1), QStringLiteral("一月"));
    QCOMPARE(QLocale().dayName(1, QLocale::ShortFormat), QStringLiteral("周一"));
    // The file dialog: its labels, and the file list's type and date columns, which Qt's own
    // translation leaves in English.
    QTemporaryDir folder;
    // One folder and one .xls file, so the folder lists two rows.
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("sub")));
    QFile xls(folder.filePath(QStringLiteral("a.xls")));
    QVERIFY(xls.open(QIODevice::WriteOnly));
    xls.close();
    QFileDialog files(nullptr, QString(), folder.path());
    // Puts the program's own type and date columns into the dialog.
    useChineseColumns(files);
    QStringList labels;
    for (QLabel *l : files.findChildren<QLabel *>())
        labels << l->text();
    QVERIFY2(labels.contains(QStringLiteral("查找范围：")), qPrintable(labels.join(u'|')));
    const QAbstractItemModel *list = files.proxyModel();
    auto *source = files.findChild<QFileSystemModel *>();
    QVERIFY(list && source);
    // QTRY because QFileSystemModel fills in its rows on its own thread.
    QTRY_COMPARE(source->rowCount(source->index(folder.path())), 2);
    QHash<QString, QStringList> rows;
    // The rows are read through the dialog's proxy model, so the folder's source index is mapped
    // into it.
    const QModelIndex parent = files.proxyModel()->mapFromSource(source->index(folder.path()));
    // Each row is keyed by name and keeps column 2, the type, and column 3, the date.
    for (int r = 0; r < list->rowCount(parent); ++r)
        rows[list->index(r, 0, parent).data().toString()] = {list->index(r, 2, parent).data().toString(),
                                                             list->index(r, 3, parent).data().toString()};
    QCOMPARE(rows.value(QStringLiteral("sub")).value(0), QStringLiteral("文件夹"));
    QCOMPARE(rows.value(QStringLiteral("a.xls")).value(0), QStringLiteral("xls 文件"));
    const QDateTime made = QFileInfo(xls).lastModified();
    QCOMPARE(rows.value(QStringLiteral("a.xls")).value(1), QLocale().toString(made, QLocale::ShortFormat));
    // The short date text starts with the year.
    QVERIFY(rows.value(QStringLiteral("a.xls")).value(1).startsWith(QString::number(made.date().year())));
}

// An ordinary user who lacks one right finds what it unlocks greyed, the hint naming the right,
// and everything else as usual; an administrator finds everything usable.
// 到期提醒 shows after a login, overdue in red and counted in the status bar; 标记完成 renews the
// selected day; a double click opens the driver; a logout hides both.
void TstMainWindow::remindersAfterLogin()
{
    const QDate today = QDate::currentDate();
    // Dates are stored as "YYYY-MM-DD 00:00:00".
    const auto stored = [](QDate day) -> QString { return day.toString(Qt::ISODate) + QStringLiteral(" 00:00:00"); };
    // A vehicle due two days ago, so overdue, and a driver due in ten days.
    m_home->exec(QStringLiteral("INSERT INTO car (cp, jqdue) VALUES ('A1', '%1')").arg(stored(today.addDays(-2))));
    m_home->exec(QStringLiteral("INSERT INTO us (name, sex, bj, tel, sid, jzdue) VALUES ('李四', '男', 'L3', '123', 'S3', '%1')")
                     .arg(stored(today.addDays(10))));
    Database database;
    FleetLog formLog(database);
    MainWindow form(formLog);
    auto *panel = form.reminderPanel();
    auto *count = child<QLabel>(form, "dueCountPanel");
    // Both the reminder panel and the count are hidden before a login.
    QVERIFY(panel->isHidden() && count->isHidden());
    child<QComboBox>(form, "userNameBox")->setCurrentText(QStringLiteral("admin"));
    child<QLineEdit>(form, "passwordBox")->setText(QStringLiteral("admin"));
    child<PictureButton>(form, "loginButton")->clicked();
    QVERIFY(!panel->isHidden() && !count->isHidden());
    // Two reminders, one of them overdue.
    QCOMPARE(count->text(), QStringLiteral("到期提醒：2 项（已过期 1 项）"));
    auto *grid = child<FigureTable>(*panel, "reminderGrid");
    QCOMPARE(grid->model()->rowCount(), 2);
    // Row 0 is the vehicle, overdue by the 2 days set above. Its column 1 is red, while the
    // driver's row has no colour.
    QCOMPARE(grid->model()->index(0, 4).data().toString(), QStringLiteral("已过期 2 天"));
    QCOMPARE(grid->model()->index(0, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    QVERIFY(!grid->model()->index(1, 1).data(Qt::ForegroundRole).value<QColor>().isValid());

    grid->selectRow(0);
    // The renewal dialog gets a next day one year on and is accepted.
    m_desktop->onModal = [&](QDialog &dialog) {
        child<DatePicker>(dialog, "nextDayPicker")->setDate(today.addYears(1));
        return int(QDialog::Accepted);
    };
    child<QAbstractButton>(*panel, "markDoneButton")->click();
    QVERIFY2(m_desktop->shown.isEmpty(), qPrintable(m_desktop->texts().join(u'\n')));
    // Marking the selected row done moved the vehicle's due date.
    QCOMPARE(formLog.vehicle(QStringLiteral("A1"))->compulsoryInsuranceDue, today.addYears(1));
    QCOMPARE(grid->model()->rowCount(), 1);
    // With nothing overdue, the count text drops the overdue part.
    QCOMPARE(count->text(), QStringLiteral("到期提醒：1 项"));

    // The remaining row is the driver's. Double-clicking it opens the driver dialog on his record.
    Q_EMIT grid->doubleClicked(grid->model()->index(0, 1));
    DriverDialog &driver = form.fleetPage()->driverDialog();
    QVERIFY(driver.isVisible());
    QCOMPARE(child<QLineEdit>(driver, "identityCardEdit")->text(), QStringLiteral("S3"));
    driver.close();

    // Changed in the register, the reminders follow.
    Driver renewed = *formLog.driver(QStringLiteral("S3"));
    renewed.licenceDue = today.addYears(5);
    const Result<bool> changed = formLog.changeDriver(renewed, std::nullopt);
    QVERIFY2(changed.ok(), qPrintable(changed.message()));
    QCOMPARE(grid->model()->rowCount(), 0);
    QVERIFY(count->isHidden());
}

void TstMainWindow::controlsFollowTheRights_data()
{
    QTest::addColumn<int>("lacking"); // a Right; -1: the administrator logs in
    QTest::addColumn<QString>("caption");
    QTest::newRow("administrator") << -1 << QString();
    QTest::newRow("no 录入加油记录") << int(Right::EnterRecords) << QStringLiteral("录入加油记录");
    QTest::newRow("no 修改和删除加油记录") << int(Right::ChangeRecords) << QStringLiteral("修改和删除加油记录");
    QTest::newRow("no 车辆与驾驶员管理") << int(Right::ManageRegisters) << QStringLiteral("车辆与驾驶员管理");
    QTest::newRow("no 导入加油记录") << int(Right::ImportRecords) << QStringLiteral("导入加油记录");
    QTest::newRow("no 报表与导出") << int(Right::ReportsAndExports) << QStringLiteral("报表与导出");
    QTest::newRow("no 数据备份") << int(Right::Backups) << QStringLiteral("数据备份");
}

void TstMainWindow::controlsFollowTheRights()
{
    QFETCH(int, lacking);
    QFETCH(QString, caption);
    QStringList flags;
    // One flag per right, in Rights::Meaningful order, with "0" for the lacking right. For the
    // administrator row (-1) every flag is "1". The six flags fill d1 to d6.
    for (Right right : Rights::Meaningful)
        flags << (int(right) == lacking ? QStringLiteral("0") : QStringLiteral("1"));
    m_home->exec(QStringLiteral("INSERT INTO admin (name, pass, whatdo, d1, d2, d3, d4, d5, d6) "
                                "SELECT 'clerk', pass, 1, %1 FROM admin")
                     .arg(flags.join(u',')));
    Database database;
    FleetLog formLog(database);
    MainWindow form(formLog);
    // The administrator row logs in as admin, every other row as the clerk. Both use the same
    // password.
    const QString user = lacking < 0 ? QStringLiteral("admin") : QStringLiteral("clerk");
    child<QComboBox>(form, "userNameBox")->setCurrentText(user);
    child<QLineEdit>(form, "passwordBox")->setText(QStringLiteral("admin"));
    child<PictureButton>(form, "loginButton")->clicked();
    QVERIFY(child<QToolBar>(form, "toolBar")->isEnabled());

    // The hint a greyed control must carry, naming the missing right.
    const QString hint = QStringLiteral("没有“%1”的权限，请联系管理员").arg(caption);
    for (const auto &[right, controls] : GuardedControls)
        for (const QString &where : controls) {
            const ControlState state = stateOf(form, where);
            // Controls of the missing right are disabled, and both of their tips name it.
            if (int(right) == lacking) {
                QVERIFY2(!state.enabled, qPrintable(where));
                QCOMPARE(state.toolTip, hint);
                QCOMPARE(state.statusTip, hint);
            } else {
                // Every other control is usable and has no missing-right hint.
                QVERIFY2(state.enabled, qPrintable(where));
                QVERIFY2(!state.toolTip.startsWith(QStringLiteral("没有“")), qPrintable(where));
            }
        }
    // A control's own hint comes back with the right.
    if (lacking != int(Right::EnterRecords))
        QCOMPARE(stateOf(form, QStringLiteral("fuel/addButton")).toolTip, QStringLiteral("新增一条记录"));
}

QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
