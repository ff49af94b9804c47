// The main window frame: its state after creation, the home page's boxes, hints and the exit.
#include "ui/datepicker.h"
#include "ui/picturebutton.h"
#include "app/mainwindow.h"
#include "app/fleet/driverdialog.h"
#include "app/fleet/fleetpage.h"
#include "app/fuel/fuelpage.h"
#include "app/homepage.h"
#include "ui/textgrid.h"
#include "app/fuel/vehiclelist.h"

#include "core/database.h"
#include "support/scripteddesktop.h"
#include "support/testhome.h"


#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QStackedWidget>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

class TstMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void startsLoggedOut();
    void boxesArePlaced_data();
    void boxesArePlaced();
    void hiddenLoginPanelStaysPut();
    void hintsGoToTheStatusBar();
    void exitAsksFirst_data();
    void exitAsksFirst();
    void toolbarRebuildsFromItsOwnClick();
    void fuelEntryWithoutVehicles();
    void fuelEntryAndVehiclePick();
    void closingEndsTheProgram();

private:
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<ScriptedDesktop> m_desktop;
};

void TstMainWindow::init()
{
    m_home = std::make_unique<TestHome>();
    m_desktop = std::make_unique<ScriptedDesktop>();
}

void TstMainWindow::cleanup()
{
    m_desktop.reset();
    m_home.reset();
}

void TstMainWindow::startsLoggedOut()
{
    Database dm;
    MainWindow form(dm);
    QCOMPARE(form.windowTitle(), QStringLiteral("ZadevodA4.0"));
    QCOMPARE(form.pc1->count(), 5);
    QCOMPARE(form.pc1->currentIndex(), 0);
    QVERIFY(!form.tb1->isEnabled());
    QVERIFY(!form.N8->isEnabled());
    QVERIFY(!form.N2->isEnabled());
    QVERIFY(!form.N9->isEnabled());
    QVERIFY(form.N3->isEnabled() && form.N10->isEnabled());
    QVERIFY(form.N1->isEnabled() && form.N5->isEnabled());
    QCOMPARE(form.N8->title(), QStringLiteral("系统设置"));
    QCOMPARE(form.stbPanels[0]->text(), QStringLiteral("Hint:"));
    QCOMPARE(form.stbPanels[2]->text(), QStringLiteral("Status:"));
    QVERIFY(form.stbPanels[5]->text().isEmpty());
    QCOMPARE(form.pb1->parentWidget(), form.stbPanels[3]);
    QCOMPARE(form.mts1->mymsg1->title(), QStringLiteral("最新消息:"));
    QCOMPARE(form.mts1->login->title(), QStringLiteral("用户登陆"));
    QVERIFY(!form.mts1->login->isHidden());
    QCOMPARE(form.mydv1, 1.1);
    QCOMPARE(form.noticeSlots->size(), 10);
    QCOMPARE(form.TabSheet2->whatdo, 0);
    QVERIFY(m_desktop->shown.isEmpty());
}

void TstMainWindow::boxesArePlaced_data()
{
    QTest::addColumn<QSize>("page");
    QTest::addColumn<QPoint>("login");
    QTest::addColumn<QPoint>("message");
    // Login panel 273 × 151, message box 259 × 146; halves go to the even number.
    QTest::newRow("odd page width") << QSize(991, 500) << QPoint(496 - 136, 250 - 76) << QPoint(991 - 262, 500 - 149);
    QTest::newRow("even page width") << QSize(1000, 501) << QPoint(500 - 136, 250 - 76) << QPoint(1000 - 262, 501 - 149);
    QTest::newRow("half rounds up to even") << QSize(1001, 587) << QPoint(500 - 136, 294 - 76) << QPoint(1001 - 262, 587 - 149);
}

void TstMainWindow::boxesArePlaced()
{
    QFETCH(QSize, page);
    QFETCH(QPoint, login);
    QFETCH(QPoint, message);
    Database dm;
    MainWindow form(dm);
    QCOMPARE(form.mts1->login->size(), QSize(273, 151));
    form.mts1->resize(page);
    form.FormResize();
    QCOMPARE(form.mts1->login->pos(), login);
    QCOMPARE(form.mts1->mymsg1->pos(), message);
}

void TstMainWindow::hiddenLoginPanelStaysPut()
{
    Database dm;
    MainWindow form(dm);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.mts1->login->hide();
    const QPoint before = form.mts1->login->pos();
    form.resize(form.width() + 100, form.height() + 60);
    QTRY_COMPARE(form.mts1->mymsg1->geometry().bottomRight(),
                 QPoint(form.mts1->width() - 4, form.mts1->height() - 4));
    QCOMPARE(form.mts1->login->pos(), before);
}

void TstMainWindow::hintsGoToTheStatusBar()
{
    Database dm;
    MainWindow form(dm);
    QStatusTipEvent tip(QStringLiteral("退出系统"));
    QCoreApplication::sendEvent(&form, &tip);
    QCOMPARE(form.stbPanels[1]->text(), QStringLiteral("退出系统"));
    QStatusTipEvent none{QString()};
    QCoreApplication::sendEvent(&form, &none);
    QVERIFY(form.stbPanels[1]->text().isEmpty());
}

void TstMainWindow::exitAsksFirst_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes ends") << true;
    QTest::newRow("no stays") << false;
}

void TstMainWindow::exitAsksFirst()
{
    QFETCH(bool, yes);
    Database dm;
    MainWindow form(dm);
    form.show();
    m_desktop->answers.enqueue(yes);
    form.mts1->Image3->clicked();
    QCOMPARE(m_desktop->shown.size(), 1);
    QCOMPARE(m_desktop->shown[0].kind, QStringLiteral("question"));
    QCOMPARE(m_desktop->shown[0].text, QStringLiteral("确定要退出系统吗？"));
    QCOMPARE(m_desktop->shown[0].title, QStringLiteral("退出确认"));
    QCOMPARE(form.isVisible(), !yes);
}

void TstMainWindow::toolbarRebuildsFromItsOwnClick()
{
    Database dm;
    MainWindow form(dm);
    auto captions = [&] {
        QStringList out;
        for (QAction *a : form.tb1->actions())
            out << (a->isSeparator() ? QStringLiteral("|") : a->text());
        return out;
    };
    const QStringList expected{"计算方法", "油耗管理", "车辆管理", "人员管理", "使用帮助", "升级检测", "关于软件", "返回主页", "", ""};
    QCOMPARE(captions(), expected);
    QVERIFY(!form.tb1->isEnabled());
    form.tb1->setEnabled(true); // as after a login
    form.tb1->actions()[2]->trigger(); // 车辆管理
    QCOMPARE(form.pc1->currentIndex(), 2);
    QAction *home = form.tb1->actions()[7];
    home->trigger(); // 返回主页, rebuilding the bar from inside its own click
    QCOMPARE(form.pc1->currentIndex(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(captions(), expected);
    QVERIFY(form.tb1->isEnabled());
    form.tb1->actions()[3]->trigger(); // 人员管理 works at once
    QCOMPARE(form.pc1->currentIndex(), 2);
    QCOMPARE(form.TabSheet2->whatdo, 1);
}

void TstMainWindow::fuelEntryWithoutVehicles()
{
    Database dm;
    MainWindow form(dm);
    QString dialogTitle;
    m_desktop->onModal = [&](QDialog &d) { dialogTitle = d.windowTitle(); return 0; };
    form.goyou();
    QCOMPARE(m_desktop->texts(), QStringList{"请先点车辆管理添加一下车辆"});
    QCOMPARE(dialogTitle, QStringLiteral("新增车辆信息"));
    QCOMPARE(form.pc1->currentIndex(), 0);
}

void TstMainWindow::fuelEntryAndVehiclePick()
{
    m_home->exec(QStringLiteral("INSERT INTO car (cp, cx) VALUES (' a1 ', 'car'), ('B2', 'car')"));
    m_home->addFuel({{"A1", QDate::currentDate().addDays(-3), "100", "40", "300"},
                     {"A1", QDate::currentDate(), "600", "40", "300"}});
    Database dm;
    MainWindow form(dm);
    form.TabSheet1->cfe1->setText(QStringLiteral("old"));
    form.goyou();
    QCOMPARE(form.pc1->currentIndex(), 1);
    QCOMPARE(form.tv1->topLevelItemCount(), 2);
    QCOMPARE(form.tv1->topLevelItem(0)->text(0), QStringLiteral(" a1 "));
    QVERIFY(form.TabSheet1->cfe1->text().isEmpty());
    QCOMPARE(form.TabSheet1->td1->date(), QDate::currentDate().addDays(-90));
    QCOMPARE(form.TabSheet1->td2->date(), QDate::currentDate().addDays(1));
    QCOMPARE(form.TabSheet1->ng2->rowCount(), 2);

    form.tv1->setCurrentItem(form.tv1->topLevelItem(0));
    form.tv1->tv1Click();
    QCOMPARE(form.TabSheet1->cfe1->text(), QStringLiteral("a1"));
    QCOMPARE(form.TabSheet1->doclick, 1);
    QCOMPARE(form.TabSheet1->ng2->rowCount(), 4); // two records and the summary
    QCOMPARE(form.TabSheet1->ng2->cell(3, 2), QStringLiteral("500"));
}

void TstMainWindow::closingEndsTheProgram()
{
    // The real desktop: a real help window and a real modal about box.
    RealDesktop real;
    struct Restore {
        Desktop *previous;
        ~Restore() { Desktop::install(previous); }
    } restore{Desktop::install(&real)};
    Database dm;
    MainWindow form(dm);
    form.createDriverDialog();
    form.show();
    bool helpOpen = false, aboutOpen = false, driverOpen = false;
    QTimer::singleShot(0, &form, [&] {
        form.showhelp();
        form.Form4->show();
        form.myabout(); // modal: returns once the box is closed
    });
    // Inside the about box's own loop, with all three open, the user closes the main window.
    QTimer closer;
    connect(&closer, &QTimer::timeout, &form, [&] {
        if (!QApplication::activeModalWidget())
            return;
        closer.stop();
        aboutOpen = true;
        for (QWidget *w : QApplication::topLevelWidgets())
            helpOpen |= w->objectName() == QLatin1String("help") && w->isVisible();
        driverOpen = form.Form4->isVisible();
        form.close();
    });
    closer.start(20);
    QTimer giveUp;
    giveUp.setSingleShot(true);
    connect(&giveUp, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    giveUp.start(60000); // generous: the program should end at once
    const int status = QApplication::exec();
    giveUp.stop();
    QVERIFY(aboutOpen && helpOpen && driverOpen);
    QCOMPARE(status, 0);
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
}

QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
