// Logging in on the home page: the user list, every refusal, the unlock and the rights flags.
#include "Unit1.h"
#include "homepage.h"
#include "database.h"
#include "passwords.h"
#include "scripteddesktop.h"
#include "settings.h"
#include "testhome.h"
#include "userstore.h"
#include "widgets.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QtTest>

namespace {

// A user with the stored password form exactly as given.
void addUser(const QString &name, const QString &pass, int level)
{
    // The stored form is written as given, so tests can plant padded or lower-cased forms the
    // login must cope with.
    Database dm;
    User user;
    user.name = name;
    user.storedPassword = pass;
    user.level = level;
    UserStore(dm).add(user);
}

QString storedForm(const QString &password)
{
    // The optional is dereferenced unchecked, so this helper is only given passwords whose stored
    // form exists.
    return *storedPasswordForm(password, AppSettings::load().passwordKey);
}

} // namespace

class TstLogin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void userListAndLock();
    void attempts_data();
    void attempts();
    void emptyUserTable();
    void rightsFlags();
    void missingRightsColumnsCountZero();
    void missingLevelColumnNamed();

private:
    void login(TForm1 &form, const QString &name, const QString &password);
    std::unique_ptr<TestHome> home;
    std::unique_ptr<ScriptedDesktop> desktop;
};

void TstLogin::init()
{
    // QtTest runs init before every test function and every data row, so each starts with a fresh
    // home and a fresh scripted desktop.
    home = std::make_unique<TestHome>();
    desktop = std::make_unique<ScriptedDesktop>();
}

void TstLogin::cleanup()
{
    desktop.reset();
    home.reset();
}

void TstLogin::login(TForm1 &form, const QString &name, const QString &password)
{
    // The user and password are filled in as a user would type them, then the click handler is
    // called directly.
    form.mts1->ufe1->setCurrentText(name);
    form.mts1->ufe2->setText(password);
    form.Image2Click();
}

void TstLogin::userListAndLock()
{
    addUser(QStringLiteral(" clerk "), storedForm("pw"), 1);
    Database dm;
    TForm1 form(dm);
    // Two users are listed, admin and the one just added, whose name keeps its spaces.
    QCOMPARE(form.mts1->ufe1->count(), 2);
    QCOMPARE(form.mts1->ufe1->itemText(1), QStringLiteral(" clerk ")); // as stored
    QCOMPARE(form.mts1->ufe1->currentText(), QStringLiteral("admin"));
    QCOMPARE(form.mts1->ufe2->echoMode(), QLineEdit::Password);

    login(form, QStringLiteral("admin"), QStringLiteral("nope"));
    // After a wrong password the toolbar and menus stay off, the login panel stays up and the
    // status panel stays empty.
    QVERIFY(!form.tb1->isEnabled() && !form.N8->isEnabled() && !form.N2->isEnabled());
    QVERIFY(!form.mts1->login->isHidden());
    QVERIFY(form.stbPanels[5]->text().isEmpty());

    login(form, QStringLiteral("admin"), QStringLiteral("admin"));
    QVERIFY(form.tb1->isEnabled() && form.N8->isEnabled() && form.N2->isEnabled() && form.N9->isEnabled());
    QVERIFY(form.mts1->login->isHidden());
    QCOMPARE(form.stbPanels[5]->text(), QStringLiteral("admin 系统管理员"));
    // Only the failed attempt left a message; the successful login shows none.
    QCOMPARE(desktop->texts(), QStringList{"密码错误，请重新输入"});
}

void TstLogin::attempts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    // An empty message means the login succeeds and the status panel shows the name and the level.
    QTest::addColumn<QString>("message");   // empty: logged in
    QTest::addColumn<QString>("status");
    QTest::newRow("empty name") << "" << "admin" << "尚未输入用户名，请输入" << "";
    QTest::newRow("name of spaces") << "   " << "admin" << "尚未输入用户名，请输入" << "";
    QTest::newRow("password of spaces") << "admin" << " \t " << "尚未输入登陆密码，请输入" << "";
    QTest::newRow("unknown user") << "nobody" << "x" << "系统中不存在此用户，请重新输入" << "";
    QTest::newRow("wrong password") << "admin" << "Admin" << "密码错误，请重新输入" << "";
    QTest::newRow("password code page 936 cannot hold") << "admin" << QString::fromUtf8("pw😀")
                                                          << "密码中含有系统无法保存的字符，请重新输入" << "";
    // Spaces around the typed password are dropped, and the typed name is trimmed and matched
    // regardless of case, the status then showing the stored name.
    QTest::newRow("spaces around the password") << "admin" << "  admin  " << "" << "admin 系统管理员";
    QTest::newRow("name typed in capitals") << " ADMIN " << "admin" << "" << "admin 系统管理员";
    // A padded stored form still matches while a lower-cased one does not, so the stored form is
    // trimmed but its case is kept.
    QTest::newRow("spaces around the stored form") << "spacey" << "pw" << "" << "spacey 普通用户";
    QTest::newRow("stored form in lower case") << "lower" << "pw" << "密码错误，请重新输入" << "";
    QTest::newRow("empty level is ordinary") << "nolevel" << "pw" << "" << "nolevel 普通用户";
    QTest::newRow("level 2 is ordinary") << "two" << "pw" << "" << "two 普通用户";
    // A name with a double quote logs in, and a quoted trick name finds nobody, so quotes in names
    // are taken literally.
    QTest::newRow("double quote in the name") << "a\"b" << "pw" << "" << "a\"b 普通用户";
    QTest::newRow("quote trick finds nobody") << "x\" or \"1\"=\"1" << "pw" << "系统中不存在此用户，请重新输入" << "";
    QTest::newRow("chinese password") << QString::fromUtf8("张三") << QString::fromUtf8("密码") << ""
                                      << QString::fromUtf8("张三 系统管理员");
}

void TstLogin::attempts()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, message);
    QFETCH(QString, status);
    // Every row seeds the same users: a padded stored form, a lower-cased one, a NULL level, level
    // 2, a quote in the name, and a user of level 0.
    addUser(QStringLiteral("spacey"), QString(u"  " + storedForm("pw") + u" "), 1);
    addUser(QStringLiteral("lower"), storedForm("pw").toLower(), 1);
    addUser(QStringLiteral("nolevel"), storedForm("pw"), 1);
    // whatdo holds the level; NULL here must count as an ordinary user.
    home->exec(QStringLiteral("UPDATE admin SET whatdo = NULL WHERE name = 'nolevel'"));
    addUser(QStringLiteral("two"), storedForm("pw"), 2);
    addUser(QStringLiteral("a\"b"), storedForm("pw"), 1);
    addUser(QString::fromUtf8("张三"), storedForm(QString::fromUtf8("密码")), 0);
    Database dm;
    TForm1 form(dm);
    login(form, name, password);
    // Each attempt shows exactly its one message, or none when it logs in.
    QCOMPARE(desktop->texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    QCOMPARE(form.tb1->isEnabled(), message.isEmpty());
    QCOMPARE(form.stbPanels[5]->text(), status);
}

void TstLogin::emptyUserTable()
{
    // With no users at all the list is empty and even admin is refused as unknown.
    home->exec(QStringLiteral("DELETE FROM admin"));
    Database dm;
    TForm1 form(dm);
    QCOMPARE(form.mts1->ufe1->count(), 0);
    login(form, QStringLiteral("admin"), QStringLiteral("admin"));
    QCOMPARE(desktop->texts(), QStringList{"系统中不存在此用户，请重新输入"});
    QVERIFY(!form.tb1->isEnabled());
}

void TstLogin::rightsFlags()
{
    addUser(QStringLiteral("clerk"), storedForm("pw"), 1);
    // d3 and d20 set to 1 land at indexes 2 and 19, so column dN maps to loginRights[N - 1]; the
    // non-numeric 'x' in d5 counts as 0.
    home->exec(QStringLiteral("UPDATE admin SET d3 = 1, d20 = 1, d5 = 'x' WHERE name = 'clerk'"));
    Database dm;
    {
        // The first form is destroyed before the second is built on the same Database.
        TForm1 form(dm);
        login(form, QStringLiteral("clerk"), QStringLiteral("pw"));
        std::array<int, 20> expected{};
        expected[2] = 1;
        expected[19] = 1;
        QCOMPARE(form.loginRights, expected);
        QCOMPARE(form.stbPanels[5]->text(), QStringLiteral("clerk 普通用户"));
    }
    TForm1 form(dm);
    login(form, QStringLiteral("admin"), QStringLiteral("admin"));
    std::array<int, 20> all;
    // The admin user is expected to get all twenty flags set.
    all.fill(1);
    QCOMPARE(form.loginRights, all);
}

void TstLogin::missingRightsColumnsCountZero()
{
    addUser(QStringLiteral("clerk"), storedForm("pw"), 1);
    home->exec(QStringLiteral("UPDATE admin SET d14 = 1, d15 = 1 WHERE name = 'clerk'"));
    // After d14 and d15 are set, d15 to d20 are dropped: the login still succeeds and only d14's
    // flag is set, the missing columns counting as 0.
    for (int i = 15; i <= 20; ++i)
        home->exec(QStringLiteral("ALTER TABLE admin DROP COLUMN d%1").arg(i));
    Database dm;
    TForm1 form(dm);
    login(form, QStringLiteral("clerk"), QStringLiteral("pw"));
    QVERIFY(form.tb1->isEnabled());
    std::array<int, 20> expected{};
    expected[13] = 1;
    QCOMPARE(form.loginRights, expected);
}

void TstLogin::missingLevelColumnNamed()
{
    // Without the level column the login fails with an error naming the table and the missing
    // column.
    home->exec(QStringLiteral("ALTER TABLE admin DROP COLUMN whatdo"));
    Database dm;
    TForm1 form(dm);
    form.mts1->ufe1->setCurrentText(QStringLiteral("admin"));
    form.mts1->ufe2->setText(QStringLiteral("admin"));
    // The button's clicked signal is called directly, so this login goes through whatever the form
    // connected to it rather than through Image2Click.
    form.mts1->Image2->clicked();
    QVERIFY(!form.tb1->isEnabled());
    QVERIFY(!desktop->shown.isEmpty());
    QCOMPARE(desktop->shown.last().kind, QStringLiteral("error"));
    QVERIFY2(desktop->shown.last().text.startsWith(QStringLiteral("数据表“admin”缺少字段“whatdo”")),
             qPrintable(desktop->shown.last().text));
}

// QTEST_MAIN supplies main, and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp.
QTEST_MAIN(TstLogin)
#include "tst_login.moc"
