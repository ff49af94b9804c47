// MainWindow: the main window frame — its pages, status bar, menus, toolbar and the home page's boxes.
#pragma once

#include "app/notices/noticefetcher.h"
#include "core/appsettings.h"

#include <QMainWindow>
#include <QStringList>
#include <array>

class FleetPage;
class FuelPage;
class DriverDialog;
class VehicleList;
class VersionCheck;
class HomePage;
class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QStackedWidget;
class PageBrowser;
class QToolBar;
class Database;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(Database &dm, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Pages of pc1.
    enum Page { HomePageIndex = 0, FuelPageIndex = 1, ManagementPageIndex = 2, CalculationPageIndex = 4 };

    // Creation steps, in their order.
    void FormCreate();
    void myini();
    void myinidate();
    static QString GetsysDateFormat();
    // Places "最新消息:" and the login panel on the home page.
    void FormResize();
    void MyHint(const QString &hint);
    void Image3Click();
    void Image2Click();

    // Toolbar and menus.
    void mainmenu();
    void fan();
    void goyou();
    void youlist();
    void carmang();
    void myper();
    void showhelp();
    void doupsoft();
    void myabout();
    void N2Click();
    void N5Click();
    void N6Click();
    void N7Click();
    void N9Click();
    void N10Click();
    void SpeedButton10Click();
    // The notice fetcher has ended: its results go into "最新消息:".
    void Myshow1();

    // Steps whose content other parts of the program bring.
    void startUpgradeCheck();
    void setGridWidths();
    void applyBackground();
    void startNoticeFetcher();
    void readuser();
    void createDriverDialog();

    // Fields shared across the window.
    double mydv1 = 0;
    NoticeSlots noticeSlots;
    NoticeFetcher *SortThread = nullptr;
    std::array<int, 20> loginRights{}; // d1 … d20 of the logged-in user

    // Controls.
    QMenu *N8;       // 系统设置
    QAction *N2;     // 系统用户维护
    QAction *N9;     // 更改背景图片
    QMenu *N3;       // 其它设置
    QAction *N10;    // 常用加油站名称维护
    QMenu *N1;       // 用户中心
    QAction *N5;     // 访问开发商网站
    QAction *N6;     // 使用帮助
    QAction *N7;     // 关于软件
    QToolBar *tb1;
    QStackedWidget *pc1;
    HomePage *mts1;
    FuelPage *TabSheet1;
    VehicleList *tv1;
    FleetPage *TabSheet2;
    QStackedWidget *pc3;
    QWidget *TabSheet3;
    QWidget *TabSheet4;
    PageBrowser *wb1;
    QLabel *stbPanels[6];
    QProgressBar *pb1;

    DriverDialog *Form4 = nullptr;
    VersionCheck *upgrade;

    Database &dm;
    AppSettings settings;

protected:
    bool event(QEvent *event) override;
    // Closing the main window ends the program: every other window goes with it.
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void buildStatusBar();
};
