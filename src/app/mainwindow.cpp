// SPDX-License-Identifier: MIT
#include "app/mainwindow.h"

#include "app/aboutdialog.h"
#include "app/appearance/backgrounddialog.h"
#include "app/backups/dailybackup.h"
#include "app/calculationpage.h"
#include "app/fleet/fleetpage.h"
#include "app/fuel/driverreportpage.h"
#include "app/fuel/fuelpage.h"
#include "app/fuel/petrolstationsdialog.h"
#include "app/fuel/vehiclelist.h"
#include "app/homepage.h"
#include "app/icons.h"
#include "app/notices/makerserver.h"
#include "app/notices/noticefetcher.h"
#include "app/notices/versioncheck.h"
#include "app/pictures.h"
#include "app/reminders/reminderpanel.h"
#include "app/reports/fleetsummarypage.h"
#include "app/users/useradmindialog.h"
#include "core/base/apppaths.h"
#include "core/base/backgroundsetting.h"
#include "core/services/fleetlog.h"
#include "core/base/textforms.h"
#include "core/services/userrules.h"
#include "core/base/columns.h"
#include "core/base/version.h"
#include "ui/desktop.h"
#include "ui/guard.h"
#include "ui/rightsgate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>

// The four builders run first because the calls below depend on what they make: showCheckRunning()
// needs the progress bar, applyBackground() and listUserNames() need the home page, and
// setLoggedIn() needs the toolbar and menus.
MainWindow::MainWindow(FleetLog &log, QWidget *parent) : QMainWindow(parent), m_log(log), m_settings(log.settings())
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QLatin1String(ProgramTitle));
    // Hints go to the status bar as well (see event()).
    setAttribute(Qt::WA_AlwaysShowToolTips);
    m_versionCheck = new VersionCheck(this);

    buildMenus();
    buildToolBar();
    buildPages();
    buildStatusBar();

    // Designed for a 999 × 588 client area, centred; start-up shows it maximised.
    resize(999, 588 + menuBar()->sizeHint().height() + 45 + statusBar()->sizeHint().height());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // Connected before either start() call, so no finish of a check is missed and the turning bar
    // always stops.
    connect(m_versionCheck, &VersionCheck::finished, this, [this] { showCheckRunning(false); });
    // With no server address there is no start-up check; this start passes true where
    // checkForUpdates() passes false.
    if (!m_settings.baseUrl.isEmpty()) {
        m_versionCheck->start(m_settings.baseUrl, true);
        // The bar turns only if a request is still under way once start() has returned.
        showCheckRunning(m_versionCheck->isRunning());
    }
    runGuarded([this] { applyBackground(); });
    // Home is index 0 of the page stack.
    showPage(Page::Home);

    // The fetcher is parented to the window, so it goes when the window does.
    m_noticeFetcher = new NoticeFetcher(m_settings.baseUrl, this);
    connect(m_noticeFetcher, &NoticeFetcher::finished, this, guardedSlot(this, &MainWindow::showNotices));
    m_noticeFetcher->start();

    // The login panel's list of names is filled from the log before the window is locked below.
    runGuarded([this] { listUserNames(); });
    // Locked until a login succeeds, whatever happened above.
    setLoggedIn(false);

    // A settings problem is shown only after the window is built and locked.
    if (!m_settings.problem.isEmpty())
        Desktop::instance().errorBox(m_settings.problem);
}

// The notice fetcher goes with the window: its requests are aborted, nothing is waited for.
MainWindow::~MainWindow() = default;

void MainWindow::buildMenus()
{
    QMenuBar *bar = menuBar();
    // Adds one menu entry, names it, connects its triggered signal to a member slot through
    // guardedSlot, and returns the action so the caller can keep it in a member.
    auto action = [this](QMenu *menu, const char *caption, const char *name, void (MainWindow::*slot)()) {
        QAction *a = menu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, guardedSlot(this, slot));
        return a;
    };
    m_settingsMenu = bar->addMenu(QStringLiteral("系统设置"));
    m_settingsMenu->setObjectName(QStringLiteral("settingsMenu"));
    m_userAdminAction = action(m_settingsMenu, "系统用户维护", "userAdminAction", &MainWindow::openUserAdministration);
    m_backgroundAction = action(m_settingsMenu, "更改背景图片", "backgroundAction", &MainWindow::chooseBackground);
    m_backupAction = action(m_settingsMenu, "数据备份", "backupAction", &MainWindow::backUpByHand);
    m_restoreAction = action(m_settingsMenu, "数据恢复", "restoreAction", &MainWindow::restoreByHand);
    m_otherSettingsMenu = bar->addMenu(QStringLiteral("其它设置"));
    m_otherSettingsMenu->setObjectName(QStringLiteral("otherSettingsMenu"));
    m_petrolStationsAction =
        action(m_otherSettingsMenu, "常用加油站名称维护", "petrolStationsAction", &MainWindow::editPetrolStations);
    m_driverReportAction =
        action(m_otherSettingsMenu, "驾驶员油耗统计", "driverReportAction", &MainWindow::showDriverReport);
    m_fleetSummaryAction =
        action(m_otherSettingsMenu, "车队油耗汇总", "fleetSummaryAction", &MainWindow::showFleetSummary);
    m_userCentreMenu = bar->addMenu(QStringLiteral("用户中心"));
    m_userCentreMenu->setObjectName(QStringLiteral("userCentreMenu"));
    m_vendorSiteAction = action(m_userCentreMenu, "访问开发商网站", "vendorSiteAction", &MainWindow::openVendorSite);
    m_helpAction = action(m_userCentreMenu, "使用帮助", "helpAction", &MainWindow::showHelp);
    m_aboutAction = action(m_userCentreMenu, "关于软件", "aboutAction", &MainWindow::showAbout);

    // What the logged-in user may not do stays in the menu, greyed, with the reason as its hint.
    m_settingsMenu->setToolTipsVisible(true);
    m_otherSettingsMenu->setToolTipsVisible(true);
    // The gate is parented to the window. These three actions are left out of setLoggedIn(), so
    // their enabled state is the gate's alone. Restore also requires an administrator, which
    // restoreByHand() checks itself.
    auto *rights = new RightsGate(m_log, this);
    rights->guard(m_backupAction, Right::Backups);
    rights->guard(m_restoreAction, Right::Backups);
    rights->guard(m_petrolStationsAction, Right::ManageRegisters);
}

void MainWindow::buildToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("toolBar"));
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    // These 45 pixels are the 45 added to the window's height in the constructor: 588 + menu bar +
    // 45 + status bar.
    m_toolBar->setFixedHeight(45);
    m_toolBar->setIconSize(QSize(24, 24));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // With no context menu and a hidden toggle action, the user has no way to hide the toolbar.
    m_toolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    m_toolBar->toggleViewAction()->setVisible(false);
    const struct {
        const char *caption;
        int picture;
        const char *name;
        void (MainWindow::*slot)();
    } buttons[] = {
        {"计算方法", 0, "calculationMethodAction", &MainWindow::showCalculationMethod},
        {"油耗管理", 7, "fuelLogAction", &MainWindow::showFuelLog},
        {"车辆管理", 20, "vehiclesAction", &MainWindow::showVehicles},
        {"人员管理", 2, "driversAction", &MainWindow::showDrivers},
        {"使用帮助", 11, "helpToolAction", &MainWindow::showHelp},
        {"升级检测", 1, "updateCheckAction", &MainWindow::checkForUpdates},
        {"关于软件", 2, "aboutToolAction", &MainWindow::showAbout},
        {"返回主页", 15, "homeAction", &MainWindow::showHomePage},
    };
    // Each row becomes one action, left to right in the table's order. The picture numbers are
    // indices into toolbarPicture().
    for (const auto &b : buttons) {
        QAction *a = m_toolBar->addAction(toolbarPicture(b.picture), QString::fromUtf8(b.caption));
        a->setObjectName(QLatin1String(b.name));
        connect(a, &QAction::triggered, this, guardedSlot(this, b.slot));
    }
    // A 5-pixel gap, then the logo after the last button. The label is fixed to its pixmap's size,
    // so the toolbar neither stretches nor clips it.
    auto *gap = new QWidget;
    gap->setFixedWidth(5);
    m_toolBar->addWidget(gap);
    auto *logo = new QLabel;
    logo->setPixmap(logoPicture());
    logo->setFixedSize(logo->pixmap().size());
    m_toolBar->addWidget(logo);
}

void MainWindow::buildPages()
{
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("pages"));
    // The pages are made without parents; adding them to the stack below makes the stack their
    // parent.
    m_homePage = new HomePage;
    m_fuelPage = new FuelPage(m_log);
    m_fleetPage = new FleetPage(m_log);
    m_driverReportPage = new DriverReportPage(m_log);
    m_fleetSummaryPage = new FleetSummaryPage(m_log);
    auto *calculationPage = new QWidget;
    calculationPage->setObjectName(QStringLiteral("calculationPage"));
    m_calculationBrowser = new PageBrowser(calculationPage);
    m_calculationBrowser->setObjectName(QStringLiteral("calculationBrowser"));
    // The page's fixed-width text keeps its faces whichever other Chinese fonts the machine gains:
    // left to the system, the fallback would follow the newest installed.
    m_calculationBrowser->document()->setDefaultStyleSheet(
        QStringLiteral("pre { font-family: 'DejaVu Sans Mono', 'Noto Sans Mono CJK JP'; }"));
    // A zero-margin layout lets the browser fill the whole calculation page.
    auto *calculationLayout = new QHBoxLayout(calculationPage);
    calculationLayout->setContentsMargins(0, 0, 0, 0);
    calculationLayout->addWidget(m_calculationBrowser);
    // In the order of Page.
    for (QWidget *page :
         std::initializer_list<QWidget *>{m_homePage, m_fuelPage, m_fleetPage, calculationPage, m_driverReportPage,
                                          m_fleetSummaryPage})
        m_pages->addWidget(page);
    setCentralWidget(m_pages);

    connect(m_homePage, &HomePage::loginRequested, this, guardedSlot(this, &MainWindow::logIn));
    connect(m_homePage, &HomePage::quitRequested, this, guardedSlot(this, &MainWindow::confirmQuit));
    // showVehicles(), showDrivers() and openReminded() never switch the stack themselves. The
    // Management page becomes current only when the fleet page emits this signal.
    connect(m_fleetPage, &FleetPage::showRequested, this, [this] { showPage(Page::Management); });
    connect(m_fleetSummaryPage, &FleetSummaryPage::vehicleOpened, this,
            guardedSlot(this, &MainWindow::openVehicleLog));

    // The panel starts hidden and is handed to the home page. It is shown only by logIn() and
    // hidden again by returnToLogin().
    m_reminderPanel = new ReminderPanel(m_log);
    m_reminderPanel->hide();
    m_homePage->setReminderPanel(m_reminderPanel);
    connect(m_reminderPanel, &ReminderPanel::opened, this, guardedSlot(this, &MainWindow::openReminded));
    // This connection is made without guardedSlot, unlike the others.
    connect(m_reminderPanel, &ReminderPanel::counted, this, &MainWindow::showReminderCount);
}

void MainWindow::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setSizeGripEnabled(true);
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    const struct {
        const char *name;
        int width;
        const char *text;
    } panels[] = {{"hintCaption", 50, "Hint:"},
                  {"hintPanel", 150, ""},
                  {"statusCaption", 50, "Status:"},
                  {"progressPanel", 90, ""},
                  {"supportPanel", 400, "Velmora 车辆油耗管理 · 技术支持：请联系贵单位系统管理员"},
                  {"userPanel", 50, ""}};
    // The table's index picks each kept panel: 1 is the hint, 3 the progress and 5 the user.
    QLabel *made[6];
    for (int i = 0; i < 6; ++i) {
        QLabel *panel = made[i] = new QLabel(QString::fromUtf8(panels[i].text));
        panel->setObjectName(QLatin1String(panels[i].name));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        // The hint grows to show a long hint whole; the last panel takes the rest, so that a long
        // user name still shows.
        if (i == 1) {
            panel->setMinimumWidth(panels[i].width);
            panel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
        } else if (i < 5) {
            panel->setFixedWidth(panels[i].width);
        } else {
            panel->setMinimumWidth(panels[i].width);
        }
        // Only the user panel, index 5, gets stretch 1, so it takes whatever width is left.
        layout->addWidget(panel, i == 5 ? 1 : 0);
    }
    // Shown while something comes due, after a login.
    m_dueCountPanel = new QLabel;
    m_dueCountPanel->setObjectName(QStringLiteral("dueCountPanel"));
    m_dueCountPanel->setFrameShape(QFrame::Panel);
    m_dueCountPanel->setFrameShadow(QFrame::Sunken);
    m_dueCountPanel->hide();
    // Inserted at layout index 5, between the support panel and the user panel. The user panel
    // thus stays last and keeps the stretch.
    layout->insertWidget(5, m_dueCountPanel);
    bar->addWidget(row, 1);
    m_hintPanel = made[1];
    m_progressPanel = made[3];
    m_userPanel = made[5];

    // The progress bar fills its panel exactly.
    m_progressBar = new QProgressBar(m_progressPanel);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setTextVisible(false);
    m_progressBar->setValue(0);
    // A zero-margin layout makes the progress bar cover its sunken panel.
    auto *progressLayout = new QHBoxLayout(m_progressPanel);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    progressLayout->addWidget(m_progressBar);
}

// The stack's index is cast straight to Page, so the widget order in buildPages() must match the
// enum. For example, index 3 is the calculation page and CalculationMethod. A page inserted
// anywhere but the end means changing the enum too.
MainWindow::Page MainWindow::currentPage() const
{
    return Page(m_pages->currentIndex());
}

void MainWindow::showPage(Page page)
{
    m_pages->setCurrentIndex(int(page));
}

// The user centre menu is never disabled, so the vendor site, help and about stay reachable from
// the menu before a login, even while the toolbar is locked.
void MainWindow::setLoggedIn(bool loggedIn)
{
    m_toolBar->setEnabled(loggedIn);
    m_settingsMenu->setEnabled(loggedIn);
    m_userAdminAction->setEnabled(loggedIn);
    m_backgroundAction->setEnabled(loggedIn);
    // The backup actions and the petrol stations follow the rights (buildMenus()).
    // Whoever may open the fuel log (the toolbar) may see its figures by driver.
    m_driverReportAction->setEnabled(loggedIn);
    m_fleetSummaryAction->setEnabled(loggedIn);
}

void MainWindow::logIn()
{
    // A failed login leaves the window locked and the rights unchanged.
    const Result<User> user = m_log.logIn(m_homePage->typedUserName(), m_homePage->typedPassword());
    if (!user) {
        Desktop::instance().message(user.message());
        // The refusal names the field at fault, and focus moves to it. Any other field leaves the
        // focus where it was.
        if (user.refusal().field == Column::User::Name)
            m_homePage->focusUserName();
        else if (user.refusal().field == Column::User::Password)
            m_homePage->focusPassword();
        return;
    }
    m_homePage->hideLoginPanel();
    m_userPanel->setText(statusText(*user));
    // The rights and the administrator flag are stored before setLoggedIn(), so everything
    // unlocked afterwards sees this user.
    m_loginRights = user->granted();
    m_loggedInAdministrator = user->isAdministrator();
    setLoggedIn(true);
    m_toolBar->update();
    // The panel is shown before refresh(), because showReminderCount() reveals the count only
    // while the panel is not hidden.
    m_reminderPanel->show();
    m_reminderPanel->refresh();
}

void MainWindow::showReminderCount(int total, int overdue)
{
    // For example, total 3 and overdue 1 give the text with both counts in red. Total 0 hides the
    // panel, and so does a hidden reminder panel after a logout.
    m_dueCountPanel->setVisible(total > 0 && !m_reminderPanel->isHidden());
    m_dueCountPanel->setText(overdue > 0 ? QStringLiteral("到期提醒：%1 项（已过期 %2 项）").arg(total).arg(overdue)
                                         : QStringLiteral("到期提醒：%1 项").arg(total));
    m_dueCountPanel->setStyleSheet(overdue > 0 ? QStringLiteral("color: red") : QString());
}

void MainWindow::openReminded(const Reminder &reminder)
{
    // The key is looked up again because the vehicle or driver may have been deleted since the
    // reminder was listed. In that case a message is shown instead.
    if (reminder.owner == Reminder::Owner::Vehicle) {
        if (const std::optional<Vehicle> vehicle = m_log.vehicle(reminder.key))
            m_fleetPage->open(*vehicle);
        else
            Desktop::instance().message(QStringLiteral("该车辆已不存在（可能已被其他工作站删除）"));
    } else if (const std::optional<Driver> driver = m_log.driver(reminder.key)) {
        m_fleetPage->open(*driver);
    } else {
        Desktop::instance().message(QStringLiteral("该驾驶员已不存在（可能已被其他工作站删除）"));
    }
}

void MainWindow::confirmQuit()
{
    if (!Desktop::instance().question(QStringLiteral("确定要退出系统吗？"), QStringLiteral("退出确认")))
        return;
    // Other windows are closed before the event loop is told to end.
    QApplication::closeAllWindows();
    QCoreApplication::quit();
}

void MainWindow::showHomePage()
{
    showPage(Page::Home);
}

void MainWindow::showCalculationMethod()
{
    // The page is switched first, and processEvents() lets the switch paint before the file is
    // written.
    showPage(Page::CalculationMethod);
    const QString path = calculationPagePath();
    QCoreApplication::processEvents();
    writeCalculationPage(path);
    QCoreApplication::processEvents();
    const QUrl page = QUrl::fromLocalFile(path);
    // The file is rewritten on every visit. When the browser already shows that address, reload()
    // makes it read the new contents.
    if (m_calculationBrowser->source() == page)
        m_calculationBrowser->reload();
    else
        m_calculationBrowser->setSource(page);
}

void MainWindow::showFuelLog()
{
    // With no vehicle, the fuel log is not shown and vehicle registration opens instead.
    // openVehicleLog() relies on the page staying as it was in this case.
    if (m_fuelPage->vehicleList()->vehicleCount() < 1) {
        Desktop::instance().message(QStringLiteral("请先点车辆管理添加一下车辆"));
        m_fleetPage->registerVehicle();
        return;
    }
    showPage(Page::FuelLog);
    m_fuelPage->enterPage();
    m_fuelPage->vehicleList()->reload();
}

void MainWindow::showDriverReport()
{
    showPage(Page::DriverReport);
    m_driverReportPage->enterPage();
}

void MainWindow::openVehicleLog(const QString &plate, QDate from, QDate to)
{
    // The plate is shown only if showFuelLog() actually switched to the fuel log.
    showFuelLog();
    if (currentPage() == Page::FuelLog)
        m_fuelPage->showVehicle(plate, from, to);
}

void MainWindow::showFleetSummary()
{
    showPage(Page::FleetSummary);
    m_fleetSummaryPage->enterPage();
}

void MainWindow::showVehicles()
{
    m_fleetPage->showVehicles();
}

void MainWindow::showDrivers()
{
    m_fleetPage->showDrivers();
}

void MainWindow::showHelp()
{
    Desktop::instance().showHelp(AppPaths::resourceFolder() + QLatin1String("help/index.html"));
}

void MainWindow::checkForUpdates()
{
    // Unlike the start-up check, this one passes false.
    m_versionCheck->start(m_settings.baseUrl, false);
    showCheckRunning(m_versionCheck->isRunning());
}

// The status bar's progress bar turns while a version check waits on the server.
void MainWindow::showCheckRunning(bool running)
{
    // A range of 0 to 0 makes QProgressBar show a busy indicator. A range of 0 to 100 with value 0
    // shows it empty.
    m_progressBar->setRange(0, running ? 0 : 100);
    m_progressBar->setValue(0);
}

const AppSettings &MainWindow::settings() const
{
    return m_settings;
}

void MainWindow::startDailyBackup()
{
    // This runs at most once per window, because a second call finds m_dailyBackup set. A
    // keep-days setting of 0 skips the backup altogether.
    if (m_dailyBackup || m_settings.backupKeepDays == 0)
        return;
    m_dailyBackup = new DailyBackup(m_log, this);
    connect(m_dailyBackup, &DailyBackup::progressed, this, [this](int done, int total) {
        if (m_versionCheck->isRunning())
            return; // the turning bar of the version check has the place
        // The max() stops total 0 giving a range of 0 to 0, which would turn the bar into a busy
        // indicator. Instead, 0 of 0 becomes 0 of 1.
        m_progressBar->setRange(0, std::max(total, 1));
        m_progressBar->setValue(done);
    });
    connect(m_dailyBackup, &DailyBackup::finished, this, [this](const QString &problem) {
        // When the backup ends, the bar goes back to turning if a version check is still waiting;
        // otherwise it is emptied.
        showCheckRunning(m_versionCheck->isRunning());
        if (!problem.isEmpty())
            Desktop::instance().errorBox(
                QStringLiteral("今天的自动备份没有完成：%1\n程序照常运行。请检查备份文件夹 %2 的位置、空间和权限"
                               "（velmora.ini 中的 [backup] folder）。")
                    .arg(problem, QDir::toNativeSeparators(m_settings.backupFolder)));
    });
    m_dailyBackup->start();
}

void MainWindow::showAbout()
{
    AboutDialog about(this);
    about.keepOnTop();
    Desktop::instance().runModal(about);
}

void MainWindow::openVendorSite()
{
    const QUrl site(m_settings.siteUrl);
    // An address that is not a web address, including an unset one, gets the "not set" message and
    // opens nothing.
    if (!isWebAddress(site)) {
        Desktop::instance().message(QStringLiteral("尚未设置开发商网站地址"));
        return;
    }
    if (!Desktop::instance().openUrl(site))
        Desktop::instance().message(unopenedAddressMessage(site));
}

void MainWindow::chooseBackground()
{
    BackgroundDialog dialog(this);
    dialog.keepOnTop();
    Desktop::instance().runModal(dialog);
}

void MainWindow::editPetrolStations()
{
    // The log checks the right itself before the dialog opens, whatever the menu's greyed state
    // says.
    m_log.requireRight(Right::ManageRegisters);
    PetrolStationsDialog dialog(m_log, this);
    dialog.loadStations();
    Desktop::instance().runModal(dialog);
}

void MainWindow::backUpByHand()
{
    m_log.requireRight(Right::Backups);
    // The suggested name is the backup file name for this moment, placed in the configured backup
    // folder.
    const QString suggested =
        QDir(m_settings.backupFolder).filePath(Backups::fileNameFor(QDateTime::currentDateTime()));
    const QString file = Desktop::instance().saveFile(QStringLiteral("数据备份"), suggested,
                                                      QStringLiteral("数据库备份 (*.mdb)"), QStringLiteral("mdb"));
    // An empty name means the save dialog was cancelled.
    if (file.isEmpty())
        return;
    // The wait cursor is restored whether or not the backup completed. Only a completed backup is
    // reported.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool done = runGuarded([&] { m_log.backUp(file); });
    QApplication::restoreOverrideCursor();
    if (done)
        Desktop::instance().message(QStringLiteral("数据库已备份到 %1").arg(QDir::toNativeSeparators(file)));
}

// The order is: right, administrator, warning about a shared database, password, file, last
// confirmation. Cancelling at any step leaves the database untouched.
void MainWindow::restoreByHand()
{
    m_log.requireRight(Right::Backups);
    Desktop &desktop = Desktop::instance();
    if (!m_loggedInAdministrator) {
        desktop.message(QStringLiteral("只有系统管理员才能恢复数据库"));
        return;
    }
    // Every workstation of a shared database loses what it sees: said before anything is asked.
    if (m_log.onServer()) {
        const int others = m_log.otherSessions();
        if (!desktop.question(QStringLiteral("这是多台工作站共用的数据库，恢复将替换所有工作站的数据。"
                                             "目前另有 %1 个连接正在使用它。确定要继续吗？")
                                  .arg(others),
                              QStringLiteral("数据恢复")))
            return;
    }
    // Replacing the whole log is asked for twice: the password again, then the file.
    const QString typed = desktop.askPassword(QStringLiteral("请再次输入系统管理员密码："), QStringLiteral("数据恢复"));
    // An empty answer, including a cancelled dialog, ends the restore without a message.
    if (typed.isEmpty())
        return;
    if (const Result<void> confirmed = m_log.confirmAdministrator(typed); !confirmed) {
        desktop.message(confirmed.message());
        return;
    }
    const QString file = desktop.openFile(QStringLiteral("数据恢复"), m_settings.backupFolder,
                                          QStringLiteral("数据库备份 (*.mdb);;所有文件 (*)"));
    if (file.isEmpty())
        return;
    if (!desktop.question(QStringLiteral("确定要用 %1 替换当前的数据库吗？替换前，当前的数据库会先备份到 %2。")
                              .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(m_settings.backupFolder)),
                          QStringLiteral("恢复确认")))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Backups::Restored restored;
    // restored keeps its default value unless the lambda completed.
    const bool done = runGuarded([&] { restored = m_log.restore(file, QDateTime::currentDateTime()); });
    QApplication::restoreOverrideCursor();
    if (!done)
        return;
    // Every completed restore ends the login. kept set means the old database was backed up;
    // damaged set means it was unreadable and was moved aside, with why giving the reason; neither
    // set gets the plain message.
    returnToLogin();
    if (!restored.kept.isEmpty())
        desktop.message(QStringLiteral("数据库已恢复；恢复前的数据库已备份到 %1。请重新登录。")
                            .arg(QDir::toNativeSeparators(restored.kept)));
    else if (!restored.damaged.isEmpty())
        desktop.message(QStringLiteral("数据库已恢复；原来的数据库无法读取（%1），已原样移到 %2。请重新登录。")
                            .arg(restored.why, QDir::toNativeSeparators(restored.damaged)));
    else
        desktop.message(QStringLiteral("数据库已恢复。请重新登录。"));
}

void MainWindow::returnToLogin()
{
    // What the windows show and who is logged in belong to the login that ended: a window left
    // open would go on writing with nobody logged in.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window != this && window->isVisible())
            window->close();
    // The rights and the administrator flag are cleared before the log's logout, so nothing left
    // in the window still holds the ended login's rights.
    m_loginRights = {};
    m_loggedInAdministrator = false;
    m_log.logOut();
    m_userPanel->clear();
    m_reminderPanel->hide();
    m_dueCountPanel->hide();
    setLoggedIn(false);
    showPage(Page::Home);
    m_homePage->showLoginPanel();
    // The name list is read again, since a restore may have replaced the users.
    runGuarded([this] { listUserNames(); });
}

void MainWindow::openUserAdministration()
{
    UserAdminDialog dialog(m_log, this);
    dialog.listUsers();
    Desktop::instance().runModal(dialog);
}

void MainWindow::applyBackground()
{
    QString path;
    try {
        // An empty path, whether nothing was chosen or the read failed, keeps the built-in
        // picture.
        path = chosenBackground();
    } catch (const std::exception &) {
        // Out of memory reading the picture: the built-in one stays, and the start goes on.
    }
    if (path.isEmpty())
        return;
    QPixmap picture;
    // A picture that cannot be read keeps the built-in one, without a word at start-up.
    if (picture.load(path) && !picture.isNull())
        m_homePage->setBackground(picture);
}

void MainWindow::showNotices(const Notices &notices)
{
    m_homePage->appendNotice(QStringLiteral("你的IP：") + notices.ipAddress);
    m_homePage->appendNotice(notices.news);
    // An unreadable latest version reads as 0.
    if (readNumberOr(notices.latestVersion, 0) > NoticeProtocolVersion)
        m_homePage->appendNotice(QStringLiteral("发现本软件最新版本V") + notices.latestVersion
                                 + QStringLiteral(" ,请点击工具栏上的升级检测按钮进行下载，请务必下载最新版本"));
    // An empty notice line separates this batch from whatever follows.
    m_homePage->appendNotice(QString());
    // Only a web page is opened; anything else the server might name is ignored.
    const QString advert = trimText(notices.advertUrl);
    // StrictMode parsing keeps a malformed address from being quietly repaired into something that
    // opens.
    const QUrl address(advert, QUrl::StrictMode);
    // An advertisement that cannot be shown is not worth a message at start-up.
    if (!advert.isEmpty() && isWebAddress(address))
        Desktop::instance().openUrl(address);
}

void MainWindow::listUserNames()
{
    m_homePage->setUserNames(m_log.userNames());
}

bool MainWindow::event(QEvent *e)
{
    // Status tips go to the hint panel, and returning true keeps QMainWindow from also showing
    // them as a temporary status bar message.
    if (e->type() == QEvent::StatusTip) {
        m_hintPanel->setText(static_cast<QStatusTipEvent *>(e)->tip());
        return true;
    }
    return QMainWindow::event(e);
}

void MainWindow::closeEvent(QCloseEvent *e)
{
    // The other windows are gathered as QPointers, because closing one can delete another. A
    // deleted window's pointer becomes null and is skipped.
    QMainWindow::closeEvent(e);
    // The help window, the driver dialog, an about box: none outlives the program's window.
    QList<QPointer<QWidget>> others;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible())
            others << w;
    for (const QPointer<QWidget> &w : std::as_const(others))
        if (w)
            w->close();
    // quit() ends the event loop even if some window refused to close.
    QCoreApplication::quit();
}
