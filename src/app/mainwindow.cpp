#include "app/mainwindow.h"

#include "ui/desktop.h"
#include "app/appearance/backgrounddialog.h"
#include "app/fleet/driverdialog.h"
#include "app/aboutdialog.h"
#include "core/backgroundsetting.h"
#include "app/calculationpage.h"
#include "core/apppaths.h"
#include "core/textforms.h"
#include "app/fuel/petrolstationsdialog.h"
#include "app/fleet/fleetpage.h"
#include "app/fuel/fuelpage.h"
#include "app/icons.h"
#include "app/fuel/vehiclelist.h"
#include "app/notices/versioncheck.h"
#include "ui/guard.h"
#include "app/homepage.h"
#include "core/login.h"
#include "app/users/useradmindialog.h"
#include "core/database.h"
#include "ui/textgrid.h"
#include "ui/picturebutton.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTextBrowser>
#include <QTabWidget>
#include <QToolBar>
#include <cmath>

namespace {

// Round to the nearest whole number, halves to the even one.
int roundHalfEven(double v)
{
    return int(std::nearbyint(v));
}

} // namespace

MainWindow::MainWindow(Database &dataModule, QWidget *parent) : QMainWindow(parent), dm(dataModule)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("ZadevodA4.0"));
    settings = AppSettings::load();

    buildMenus();

    tb1 = addToolBar(QStringLiteral("tb1"));
    tb1->setObjectName(QStringLiteral("tb1"));
    tb1->setMovable(false);
    tb1->setFloatable(false);
    tb1->setFixedHeight(45);
    tb1->setIconSize(QSize(24, 24));
    tb1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tb1->setContextMenuPolicy(Qt::PreventContextMenu);
    tb1->toggleViewAction()->setVisible(false);

    pc1 = new QStackedWidget(this);
    pc1->setObjectName(QStringLiteral("pc1"));
    mts1 = new HomePage;
    TabSheet1 = new FuelPage(dm);
    tv1 = new VehicleList(dm);
    TabSheet1->treeHolder->layout()->addWidget(tv1);
    TabSheet2 = new FleetPage(dm);
    pc3 = TabSheet2->pc3;
    upgrade = new VersionCheck(this);
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    TabSheet4 = new QWidget;
    TabSheet4->setObjectName(QStringLiteral("TabSheet4"));
    wb1 = new PageBrowser(TabSheet4);
    wb1->setObjectName(QStringLiteral("wb1"));
    auto *calcLayout = new QHBoxLayout(TabSheet4);
    calcLayout->setContentsMargins(0, 0, 0, 0);
    calcLayout->addWidget(wb1);
    for (QWidget *page : std::initializer_list<QWidget *>{mts1, TabSheet1, TabSheet2, TabSheet3, TabSheet4})
        pc1->addWidget(page);
    setCentralWidget(pc1);

    buildStatusBar();

    mts1->installEventFilter(this);
    connect(mts1->Image3, &PictureButton::clicked, this, guarded([this] { Image3Click(); }));
    connect(mts1->Image2, &PictureButton::clicked, this, guarded([this] { Image2Click(); }));
    connect(N2, &QAction::triggered, this, guarded([this] { N2Click(); }));
    connect(N9, &QAction::triggered, this, guarded([this] { N9Click(); }));
    connect(N10, &QAction::triggered, this, guarded([this] { N10Click(); }));
    connect(N5, &QAction::triggered, this, guarded([this] { N5Click(); }));
    connect(N6, &QAction::triggered, this, guarded([this] { N6Click(); }));
    connect(N7, &QAction::triggered, this, guarded([this] { N7Click(); }));
    connect(tv1, &VehicleList::vehicleChosen, this,
            [this](const QString &plate) { runGuarded([&] { TabSheet1->selectVehicle(plate); }); });
    connect(TabSheet2, &FleetPage::showRequested, this, [this] { pc1->setCurrentWidget(TabSheet2); });

    // Designed for a 999 × 588 client area, centred; start-up shows it maximised.
    resize(999, 588 + menuBar()->sizeHint().height() + 45 + statusBar()->sizeHint().height());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    FormCreate();
}

MainWindow::~MainWindow()
{
    // Closing does not wait on the fetcher for long, and never pulls its slots from under it.
    if (SortThread && SortThread->isRunning()) {
        disconnect(SortThread, nullptr, this, nullptr);
        SortThread->requestInterruption();
        if (!SortThread->wait(2000)) {
            SortThread->setParent(nullptr);
            connect(SortThread, &QThread::finished, SortThread, &QObject::deleteLater);
        }
    }
}

void MainWindow::buildMenus()
{
    QMenuBar *MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    N8 = MainMenu1->addMenu(QStringLiteral("系统设置"));
    N8->setObjectName(QStringLiteral("N8"));
    N2 = N8->addAction(QStringLiteral("系统用户维护"));
    N9 = N8->addAction(QStringLiteral("更改背景图片"));
    N3 = MainMenu1->addMenu(QStringLiteral("其它设置"));
    N3->setObjectName(QStringLiteral("N3"));
    N10 = N3->addAction(QStringLiteral("常用加油站名称维护"));
    N1 = MainMenu1->addMenu(QStringLiteral("用户中心"));
    N1->setObjectName(QStringLiteral("N1"));
    N5 = N1->addAction(QStringLiteral("访问开发商网站"));
    N6 = N1->addAction(QStringLiteral("使用帮助"));
    N7 = N1->addAction(QStringLiteral("关于软件"));
}

void MainWindow::buildStatusBar()
{
    QStatusBar *stb1 = statusBar();
    stb1->setObjectName(QStringLiteral("stb1"));
    stb1->setSizeGripEnabled(true);
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    const int widths[6] = {50, 150, 50, 90, 400, 50};
    const QString texts[6] = {QStringLiteral("Hint:"), {}, QStringLiteral("Status:"), {},
                              QStringLiteral("Velmora 车辆油耗管理 · 技术支持：请联系贵单位系统管理员"), {}};
    for (int i = 0; i < 6; ++i) {
        stbPanels[i] = new QLabel(texts[i]);
        stbPanels[i]->setObjectName(QStringLiteral("stbPanel%1").arg(i));
        stbPanels[i]->setFrameShape(QFrame::Panel);
        stbPanels[i]->setFrameShadow(QFrame::Sunken);
        // The last panel takes the rest, so that a long user name still shows.
        if (i < 5)
            stbPanels[i]->setFixedWidth(widths[i]);
        else
            stbPanels[i]->setMinimumWidth(widths[i]);
        layout->addWidget(stbPanels[i], i == 5 ? 1 : 0);
    }
    stb1->addWidget(row, 1);
    pb1 = new QProgressBar;
    pb1->setObjectName(QStringLiteral("pb1"));
    pb1->setTextVisible(false);
    pb1->setValue(0);
}

void MainWindow::FormCreate()
{
    // 1. Hints go to the status bar as well (see event()).
    setAttribute(Qt::WA_AlwaysShowToolTips);
    // 2.
    myini();
    // 3. The progress bar fills status panel 3 exactly.
    pb1->setParent(stbPanels[3]);
    auto *pbLayout = new QHBoxLayout(stbPanels[3]);
    pbLayout->setContentsMargins(0, 0, 0, 0);
    pbLayout->addWidget(pb1);
    // 4.
    runGuarded([this] { applyBackground(); });
    // 5.
    pc1->setCurrentIndex(HomePageIndex);
    // 6.
    mts1->mymsg1->move(mts1->width() - mts1->mymsg1->width() - 3,
                       mts1->height() - mts1->mymsg1->height() - 35);
    // 7.
    mydv1 = 1.1;
    // 8.
    noticeSlots = std::make_shared<QStringList>(10, QString());
    (*noticeSlots)[0] = QStringLiteral("127.0.0.1");
    // 9. A fetcher that cannot be started leaves the notice box empty.
    try {
        startNoticeFetcher();
    } catch (...) {
    }
    // 10.
    runGuarded([this] { readuser(); });
    // 11. Locked until a login succeeds, whatever happened above.
    tb1->setEnabled(false);
    N8->setEnabled(false);
    N2->setEnabled(false);
    N9->setEnabled(false);

    if (!settings.problem.isEmpty())
        Desktop::instance().errorBox(settings.problem);
}

void MainWindow::myini()
{
    // 1. pc1 has no tabs to hide: it is a page stack.
    pc1->setCurrentIndex(FuelPageIndex);
    // 2. pc3 likewise.
    // 3.
    mainmenu();
    // 4.
    myinidate();
    // 5.
    startUpgradeCheck();
    // 6.
    setGridWidths();
    // 7.
    TabSheet1->vpc2->setCurrentIndex(0);
}

QString MainWindow::GetsysDateFormat()
{
    // The locale's short-date pattern, as far as a 12-character buffer would hold it.
    return QLocale::system().dateFormat(QLocale::ShortFormat).left(12);
}

void MainWindow::myinidate()
{
    // Every date in the program goes through DateFormat ("yyyy-MM-dd"); the date pickers show it
    // too. There is no per-user regional setting to write on this platform, so a system format
    // that differs changes nothing here.
    const QString system = GetsysDateFormat().toLower().trimmed();
    Q_UNUSED(system);
}

void MainWindow::FormResize()
{
    QGroupBox *msg = mts1->mymsg1;
    msg->move(mts1->width() - msg->width() - 3, mts1->height() - msg->height() - 3);
    QGroupBox *panel = mts1->login;
    if (!panel->isHidden())
        panel->move(roundHalfEven(mts1->width() / 2.0) - roundHalfEven(panel->width() / 2.0),
                    roundHalfEven(mts1->height() / 2.0) - roundHalfEven(panel->height() / 2.0));
}

void MainWindow::MyHint(const QString &hint)
{
    stbPanels[1]->setText(hint);
}

void MainWindow::Image3Click()
{
    if (!Desktop::instance().question(QStringLiteral("确定要退出系统吗？"), QStringLiteral("退出确认")))
        return;
    QApplication::closeAllWindows();
    QCoreApplication::quit();
}

void MainWindow::mainmenu()
{
    // Old buttons go later: this may run inside the click of one of them.
    for (QAction *a : tb1->actions()) {
        tb1->removeAction(a);
        a->deleteLater();
    }
    const struct { const char *caption; int picture; void (MainWindow::*handler)(); } buttons[] = {
        {"计算方法", 0, &MainWindow::fan},       {"油耗管理", 7, &MainWindow::goyou},   {"车辆管理", 20, &MainWindow::carmang},
        {"人员管理", 2, &MainWindow::myper},     {"使用帮助", 11, &MainWindow::showhelp}, {"升级检测", 1, &MainWindow::doupsoft},
        {"关于软件", 2, &MainWindow::myabout},   {"返回主页", 15, &MainWindow::mainmenu}};
    for (const auto &b : buttons) {
        QAction *a = tb1->addAction(toolbarPicture(b.picture), QString::fromUtf8(b.caption));
        const auto handler = b.handler;
        connect(a, &QAction::triggered, this, guarded([this, handler] { (this->*handler)(); }));
    }
    auto *gap = new QWidget;
    gap->setFixedWidth(5);
    tb1->addWidget(gap);
    auto *logo = new QLabel;
    logo->setPixmap(mts1->Image4->pixmap());
    logo->setFixedSize(mts1->Image4->pixmap().size());
    tb1->addWidget(logo);
    pc1->setCurrentIndex(HomePageIndex);
}

void MainWindow::fan()
{
    pc1->setCurrentIndex(CalculationPageIndex);
    const QString path = calculationPagePath();
    QCoreApplication::processEvents();
    writeCalculationPage(path);
    QCoreApplication::processEvents();
    const QUrl page = QUrl::fromLocalFile(path);
    if (wb1->source() == page)
        wb1->reload();
    else
        wb1->setSource(page);
}

void MainWindow::goyou()
{
    youlist();
}

void MainWindow::youlist()
{
    if (tv1->readcarnum() < 1) {
        Desktop::instance().message(QStringLiteral("请先点车辆管理添加一下车辆"));
        TabSheet2->showform5();
        return;
    }
    pc1->setCurrentIndex(FuelPageIndex);
    TabSheet1->enterPage();
    tv1->readcarlist();
}

void MainWindow::carmang()
{
    TabSheet2->carmang();
}

void MainWindow::myper()
{
    TabSheet2->myper();
}

void MainWindow::showhelp()
{
    Desktop::instance().showHelp(AppPaths::resourceFolder() + QLatin1String("help/index.html"));
}

void MainWindow::doupsoft()
{
    upgrade->start(settings.baseUrl, false);
}

void MainWindow::myabout()
{
    AboutDialog about(this);
    about.myset();
    Desktop::instance().runModal(about);
}

void MainWindow::N5Click()
{
    const QUrl site(settings.siteUrl);
    if (settings.siteUrl.isEmpty() || !site.isValid()
        || (site.scheme() != QLatin1String("http") && site.scheme() != QLatin1String("https"))) {
        Desktop::instance().message(QStringLiteral("尚未设置开发商网站地址"));
        return;
    }
    Desktop::instance().openUrl(site);
}

void MainWindow::N6Click()
{
    showhelp();
}

void MainWindow::N7Click()
{
    myabout();
}

void MainWindow::N9Click()
{
    BackgroundDialog dialog(this);
    dialog.myset();
    Desktop::instance().runModal(dialog);
}

void MainWindow::N10Click()
{
    PetrolStationsDialog dialog(dm, this);
    dialog.myini();
    Desktop::instance().runModal(dialog);
}

void MainWindow::SpeedButton10Click()
{
    TabSheet2->SpeedButton10Click();
}

void MainWindow::startUpgradeCheck()
{
    if (!settings.baseUrl.isEmpty())
        upgrade->start(settings.baseUrl, true);
}

void MainWindow::setGridWidths()
{
    TabSheet1->ng2->setColumnWidths({45, 75, 80, 95, 85, 65, 65, 75, 95, 85, 65, 45});
    TabSheet2->ncg1->setColumnWidths({45, 85, 80, 75, 85, 65, 65, 75, 95, 85, 65, 65});
}

void MainWindow::applyBackground()
{
    // Any failure keeps the built-in picture.
    try {
        const QString path = chosenBackground();
        if (path.isEmpty())
            return;
        QPixmap picture;
        if (picture.load(path) && !picture.isNull())
            mts1->Image1->setPixmap(picture);
    } catch (...) {
    }
}

void MainWindow::startNoticeFetcher()
{
    SortThread = new NoticeFetcher(noticeSlots, settings.baseUrl, this);
    connect(SortThread, &QThread::finished, this, [this] {
        runGuarded([this] { Myshow1(); });
        SortThread->deleteLater();
        SortThread = nullptr;
    });
    SortThread->start();
}

void MainWindow::Myshow1()
{
    const QStringList &slots = *noticeSlots;
    QPlainTextEdit *memo = mts1->Memo8;
    memo->appendPlainText(QStringLiteral("你的IP：") + slots[0]);
    memo->appendPlainText(slots[1]);
    if (readNumberOr(slots[2], 0) > mydv1)
        memo->appendPlainText(QStringLiteral("发现本软件最新版本V") + slots[2]
                              + QStringLiteral(" ,请点击工具栏上的升级检测按钮进行下载，请务必下载最新版本"));
    memo->appendPlainText(QString());
    const QString ad = trimText(slots[3]);
    const QUrl address(ad, QUrl::StrictMode);
    // Only a web page is opened; anything else the server might name is ignored.
    if (!ad.isEmpty() && address.isValid()
        && (address.scheme() == QLatin1String("http") || address.scheme() == QLatin1String("https")))
        Desktop::instance().openUrl(address);
}

void MainWindow::readuser()
{
    QComboBox *list = mts1->ufe1;
    list->clear();
    list->addItems(readUserNames(dm));
    if (list->count() > 0)
        list->setCurrentIndex(0);
}

void MainWindow::Image2Click()
{
    const LoginAttempt a = tryLogin(dm, mts1->ufe1->currentText(), mts1->ufe2->text(), settings.passwordKey);
    switch (a.outcome) {
    case LoginAttempt::NoName:
        Desktop::instance().message(a.message());
        mts1->ufe1->setFocus();
        return;
    case LoginAttempt::NoPassword:
    case LoginAttempt::UnusablePassword:
    case LoginAttempt::WrongPassword:
        Desktop::instance().message(a.message());
        mts1->ufe2->setFocus();
        return;
    case LoginAttempt::UnknownUser:
        Desktop::instance().message(a.message());
        return;
    case LoginAttempt::LoggedIn:
        break;
    }
    mts1->login->hide();
    stbPanels[5]->setText(a.statusText());
    loginRights = a.rights;
    tb1->setEnabled(true);
    N8->setEnabled(true);
    N2->setEnabled(true);
    N9->setEnabled(true);
    tb1->update();
}

void MainWindow::N2Click()
{
    UserAdminDialog dialog(dm, settings.passwordKey, this);
    dialog.readuser();
    Desktop::instance().runModal(dialog);
}

void MainWindow::createDriverDialog()
{
    Form4 = new DriverDialog(dm, this);
    TabSheet2->setDriverDialog(Form4);
}

bool MainWindow::event(QEvent *e)
{
    if (e->type() == QEvent::StatusTip) {
        MyHint(static_cast<QStatusTipEvent *>(e)->tip());
        return true;
    }
    return QMainWindow::event(e);
}

void MainWindow::closeEvent(QCloseEvent *e)
{
    QMainWindow::closeEvent(e);
    // The help window, the driver dialog, an about box: none outlives the program's window.
    QList<QPointer<QWidget>> others;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible())
            others << w;
    for (const QPointer<QWidget> &w : std::as_const(others))
        if (w)
            w->close();
    QCoreApplication::quit();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == mts1 && e->type() == QEvent::Resize)
        FormResize();
    return QMainWindow::eventFilter(watched, e);
}
