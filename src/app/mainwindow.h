// SPDX-License-Identifier: MIT
// The main window: a frame that wires the menus and the toolbar to the pages and dialogs, and
// shows the hint, the progress and the logged-in user in its status bar.
#pragma once

#include "core/base/appsettings.h"
#include "core/log/records.h"

#include <QMainWindow>

class FleetLog;
class DriverReportPage;
class FleetSummaryPage;
class FleetPage;
class FuelPage;
class HomePage;
class NoticeFetcher;
class PageBrowser;
class ReminderPanel;
struct Reminder;
class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QStackedWidget;
class QToolBar;
class VersionCheck;
struct Notices;
class DailyBackup;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(FleetLog &log, QWidget *parent = nullptr);
    ~MainWindow() override;

    enum class Page { Home, FuelLog, Management, CalculationMethod, DriverReport, FleetSummary };
    Page currentPage() const;

    HomePage *homePage() const { return m_homePage; }
    FuelPage *fuelPage() const { return m_fuelPage; }
    FleetPage *fleetPage() const { return m_fleetPage; }
    DriverReportPage *driverReportPage() const { return m_driverReportPage; }
    FleetSummaryPage *fleetSummaryPage() const { return m_fleetSummaryPage; }
    ReminderPanel *reminderPanel() const { return m_reminderPanel; }
    const AppSettings &settings() const;
    // Backs the database up into the backup folder when no backup of today is there, without
    // making the window wait; a failure is told once and stops nothing.
    void startDailyBackup();
    // What the logged-in user may do; nothing before a login.
    Rights loginRights() const { return m_loginRights; }

protected:
    bool event(QEvent *event) override;
    // Closing the main window ends the program: every other window goes with it.
    void closeEvent(QCloseEvent *event) override;

private Q_SLOTS:
    void logIn();
    void confirmQuit();
    void showHomePage();
    void showCalculationMethod();
    void showFuelLog();
    void showDriverReport();
    void showFleetSummary();
    void openVehicleLog(const QString &plate, QDate from, QDate to);
    void showVehicles();
    void showDrivers();
    void showHelp();
    void checkForUpdates();
    void showAbout();
    void openUserAdministration();
    void chooseBackground();
    void backUpByHand();
    void restoreByHand();
    void editPetrolStations();
    void openVendorSite();
    void showNotices(const Notices &notices);
    void openReminded(const Reminder &reminder);
    void showReminderCount(int total, int overdue);

private:
    void buildMenus();
    void buildToolBar();
    void buildPages();
    void buildStatusBar();
    void applyBackground();
    void listUserNames();
    void setLoggedIn(bool loggedIn);
    // Back to the login panel: every other window of the login that ended closes.
    void returnToLogin();
    void showPage(Page page);
    void showCheckRunning(bool running);

    FleetLog &m_log;
    const AppSettings &m_settings;
    Rights m_loginRights;
    bool m_loggedInAdministrator = false;

    QMenu *m_settingsMenu;
    QAction *m_userAdminAction;
    QAction *m_backgroundAction;
    QAction *m_backupAction;
    QAction *m_restoreAction;
    QMenu *m_otherSettingsMenu;
    QAction *m_petrolStationsAction;
    QAction *m_driverReportAction;
    QAction *m_fleetSummaryAction;
    QMenu *m_userCentreMenu;
    QAction *m_vendorSiteAction;
    QAction *m_helpAction;
    QAction *m_aboutAction;
    QToolBar *m_toolBar;

    QStackedWidget *m_pages;
    HomePage *m_homePage;
    FuelPage *m_fuelPage;
    FleetPage *m_fleetPage;
    PageBrowser *m_calculationBrowser;
    DriverReportPage *m_driverReportPage;
    FleetSummaryPage *m_fleetSummaryPage;
    ReminderPanel *m_reminderPanel;

    QLabel *m_hintPanel;
    QLabel *m_progressPanel;
    QLabel *m_userPanel;
    QLabel *m_dueCountPanel;
    QProgressBar *m_progressBar;
    DailyBackup *m_dailyBackup = nullptr;

    VersionCheck *m_versionCheck;
    NoticeFetcher *m_noticeFetcher = nullptr;
};
