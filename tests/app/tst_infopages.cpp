// SPDX-License-Identifier: MIT
// The calculation-method page, the help and the about box.
#include "core/services/fleetlog.h"
#include "app/aboutdialog.h"
#include "app/calculationpage.h"
#include "app/mainwindow.h"
#include "core/base/cp936.h"
#include "core/storage/database.h"
#include "support/children.h"
#include "support/scripteddesktop.h"
#include "support/testhome.h"

#include <QAction>
#include <QEnterEvent>
#include <QFile>
#include <QStackedWidget>
#include <QToolBar>
#include <QtTest>

// Each slot builds its own Database, FleetLog and MainWindow. init gives every test a fresh
// TestHome and ScriptedDesktop, so the messages, opened addresses and help requests checked here
// are recorded by the desktop, not shown on screen.
class TstInfoPages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void pageBytes();
    void calculationPageWrittenAfreshAndShown();
    void unwritablePageIsReported();
    void helpOpensTheProgramsHelp();
    void aboutBoxIsFreshEachTime();
    void vendorSiteOpensOrSaysWhy_data();
    void vendorSiteOpensOrSaysWhy();

private:
    std::unique_ptr<TestHome> home;
    std::unique_ptr<ScriptedDesktop> desktop;
    // The TMPDIR value found before init changed it; cleanup puts it back. The empty value is
    // stored as well.
    QByteArray m_tmp;
    // Built with the test object, so every test in a run points TMPDIR at this same folder. It is
    // removed when the test object goes.
    QTemporaryDir m_tmpDir;
};

void TstInfoPages::init()
{
    home = std::make_unique<TestHome>();
    desktop = std::make_unique<ScriptedDesktop>();
    // Saved before TMPDIR is redirected, so cleanup can restore exactly what was there.
    m_tmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", m_tmpDir.path().toUtf8());
}

void TstInfoPages::cleanup()
{
    qputenv("TMPDIR", m_tmp);
    // Torn down in the reverse order of init.
    desktop.reset();
    home.reset();
}

void TstInfoPages::pageBytes()
{
    // Checked as raw bytes, because the code page and the CR LF line ends are part of what is
    // tested.
    const QByteArray bytes = calculationPageBytes();
    QVERIFY(bytes.endsWith("\r\n"));
    const QList<QByteArray> lines = bytes.split('\n');
    QCOMPARE(lines.size(), 18); // 17 lines and what follows the last line break
    // Every one of the 17 lines ends in CR, so no line ends in a bare LF.
    for (int i = 0; i < 17; ++i)
        QVERIFY(lines[i].endsWith('\r'));
    QCOMPARE(lines[0].size(), 81); // 80 characters and the CR
    QCOMPARE(lines[0],
             QByteArray("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\r"));
    // Decoded through code page 936 and split on CR LF, so text[i] is line i of the page: text[2]
    // is the third line.
    const QStringList text = fromCodePage936(bytes).split(QStringLiteral("\r\n"));
    QCOMPARE(text[2], QStringLiteral("<font color=#9900FF>总耗油量 ＝ 所有记录的加油量 － 第一次的加油量 "));
    QVERIFY(text[9].endsWith(QStringLiteral("＝ 8.0  ")));
    QCOMPARE(text[16], QStringLiteral("</pre></body></html> "));
    QVERIFY(text[6].contains(QChar(0x00D7)) && text[6].contains(QChar(0x00F7)));
    QVERIFY(text[14].contains(QChar(0xFF0B)));
    // GBK: the full-width equals sign is A3 BD.
    QVERIFY(bytes.contains("\xA3\xBD"));
}

void TstInfoPages::calculationPageWrittenAfreshAndShown()
{
    Database database;
    FleetLog formLog(database);
    MainWindow form(formLog);
    const QString path = calculationPagePath();
    // The page's file name is fixed, whatever folder calculationPagePath picks.
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("RedUdiRavo.htm"));
    // A stale file is written first. The byte comparison below then proves that the action
    // overwrites it rather than reusing it.
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("stale");
    old.close();
    child<QAction>(form, "calculationMethodAction")->trigger();
    QCOMPARE(form.currentPage(), MainWindow::Page::CalculationMethod);
    QFile page(path);
    QVERIFY(page.open(QIODevice::ReadOnly));
    // The file must equal calculationPageBytes byte for byte.
    QCOMPARE(page.readAll(), calculationPageBytes());
    // The browser loads the page from the file on disk, not from memory.
    QCOMPARE(child<PageBrowser>(form, "calculationBrowser")->source(), QUrl::fromLocalFile(path));
    QVERIFY(
        child<PageBrowser>(form, "calculationBrowser")->toPlainText().contains(QStringLiteral("两次加满之间的油耗")));
    // The file is deleted and the action triggered again. This shows the page is written on each
    // trigger, not only once per window.
    QFile::remove(path);
    child<QAction>(form, "calculationMethodAction")->trigger(); // written again after it was deleted
    QVERIFY(QFile::exists(path));
    // Success shows no message at all.
    QVERIFY(desktop->shown.isEmpty());
}

void TstInfoPages::unwritablePageIsReported()
{
    Database database;
    FleetLog formLog(database);
    MainWindow form(formLog);
    // Any existing file is removed first, so mkpath can put a folder in its place and writing the
    // page must fail.
    QFile::remove(calculationPagePath());
    QVERIFY(QDir().mkpath(calculationPagePath())); // a folder where the file should go
    // The toolbar stays disabled until a login. It is enabled by hand, and its first action is
    // 计算方法, as the caption list in tst_mainwindow shows.
    child<QToolBar>(form, "toolBar")->setEnabled(true);
    child<QToolBar>(form, "toolBar")->actions()[0]->trigger();
    QCOMPARE(form.currentPage(), MainWindow::Page::CalculationMethod);
    // The page still switches, and exactly one error message explains the failed write.
    QCOMPARE(desktop->shown.size(), 1);
    QCOMPARE(desktop->shown[0].kind, QStringLiteral("error"));
}

void TstInfoPages::helpOpensTheProgramsHelp()
{
    Database database;
    FleetLog formLog(database);
    MainWindow form(formLog);
    // Triggered twice. Both requests are recorded, so each trigger asks the desktop again.
    child<QAction>(form, "helpAction")->trigger();
    child<QAction>(form, "helpAction")->trigger();
    // The help is delivered with the program, beside it in a build.
    QCOMPARE(desktop->helpShown,
             QStringList(2, QCoreApplication::applicationDirPath() + QStringLiteral("/help/index.html")));
    // The help file must really exist beside the built program.
    QVERIFY(QFile::exists(desktop->helpShown[0]));
    QVERIFY(desktop->shown.isEmpty());
}

void TstInfoPages::aboutBoxIsFreshEachTime()
{
    Database database;
    FleetLog formLog(database);
    MainWindow form(formLog);
    // Collects each dialog the window runs modally.
    QList<QDialog *> seen;
    desktop->onModal = [&](QDialog &d) {
        seen << &d;
        auto &about = static_cast<AboutDialog &>(d);
        // The checks run in an immediately invoked void lambda. On failure QCOMPARE and QVERIFY
        // return from their enclosing function, and onModal must return an int.
        [&] {
            auto *title = child<HotLabel>(about, "titleLabel");
            QCOMPARE(about.windowTitle(), QStringLiteral("关于本软件"));
            // The about box has a fixed size and a fixed title position.
            QCOMPARE(about.size(), QSize(417, 312));
            QVERIFY(about.windowFlags() & Qt::WindowStaysOnTopHint);
            QCOMPARE(title->text(), QStringLiteral("ZadevodA4.0"));
            QCOMPARE(title->pos(), QPoint(172, 48));
            QVERIFY(!title->highlighted());
            // An enter event at (1, 1) highlights the title, and a Leave event removes the
            // highlight.
            QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
            QCoreApplication::sendEvent(title, &enter);
            QVERIFY(title->highlighted());
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(title, &leave);
            QVERIFY(!title->highlighted());
        }();
        // Returning 0 ends the modal run, as if the box were closed.
        return 0;
    };
    child<QAction>(form, "aboutAction")->trigger();
    child<QAction>(form, "aboutAction")->trigger();
    // Two triggers give two modal runs.
    QCOMPARE(seen.size(), 2);
}

void TstInfoPages::vendorSiteOpensOrSaysWhy_data()
{
    // clang-format off
    QTest::addColumn<QString>("siteUrl");
    // Whether the desktop reports that opening the address worked.
    QTest::addColumn<bool>("openSucceeds");
    // The exact list of messages expected after the trigger.
    QTest::addColumn<QStringList>("messages");
    // How many times the desktop was asked to open an address.
    QTest::addColumn<int>("opened");
    QTest::newRow("opened") << "https://fleet.example/" << true << QStringList{} << 1;
    // An open is attempted but fails, so the message repeats the address for the user to open by
    // hand.
    QTest::newRow("no program opens it") << "https://fleet.example/" << false
                                         << QStringList{"没有能打开网址的程序。请在浏览器中打开：https://fleet.example/"} << 1;
    // An empty address and a non-web address get the same message, and no open is attempted.
    QTest::newRow("none set") << "" << true << QStringList{"尚未设置开发商网站地址"} << 0;
    QTest::newRow("not a web address") << "file:///etc/passwd" << true << QStringList{"尚未设置开发商网站地址"} << 0;
    // clang-format on
}

void TstInfoPages::vendorSiteOpensOrSaysWhy()
{
    QFETCH(QString, siteUrl);
    QFETCH(bool, openSucceeds);
    QFETCH(QStringList, messages);
    QFETCH(int, opened);
    // home->path() is joined with no separator, so it ends in one. The ini is written before the
    // window is built.
    QFile ini(home->path() + QStringLiteral("velmora.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[server]\nsite_url=" + siteUrl.toUtf8() + "\n");
    ini.close();
    // Set before the trigger, so the scripted open returns this result.
    desktop->openSucceeds = openSucceeds;
    Database database;
    FleetLog formLog(database);
    MainWindow form(formLog);
    child<QAction>(form, "vendorSiteAction")->trigger();
    // Compares the whole list, so any extra message fails the test.
    QCOMPARE(desktop->texts(), messages);
    QCOMPARE(desktop->opened.size(), opened);
}

QTEST_MAIN(TstInfoPages)
#include "tst_infopages.moc"
