// SPDX-License-Identifier: MIT
// Logging in on the home page: the user list, every refusal, the unlock and the rights flags; the
// enciphered form of older files giving way to the hash at a login; an unusable password key.
#include "core/services/fleetlog.h"
#include "app/homepage.h"
#include "app/mainwindow.h"
#include "app/startup.h"
#include "core/base/appsettings.h"
#include "core/storage/database.h"
#include "core/base/passwords.h"
#include "core/storage/userstore.h"
#include "support/children.h"
#include "support/scripteddesktop.h"
#include "support/testhome.h"
#include "ui/picturebutton.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QToolBar>
#include <QtTest>

namespace {

// A user with the stored password form exactly as given.
void addUser(const QString &name, const QString &storedPassword, int level)
{
    // Opens its own Database and writes through UserStore, so the row exists before the test
    // builds its window on a second Database.
    Database database;
    User user;
    user.name = name;
    user.storedPassword = storedPassword;
    user.level = level;
    // The level goes in as the int given: attempts() expects 0 to show as an administrator and 1
    // or 2 as an ordinary user.
    UserStore(database).add(user);
}

QString storedForm(const QString &password)
{
    // The result is dereferenced without a check, so only passwords the stored form can hold are
    // passed here. The key is read from the settings on each call.
    return *storedPasswordForm(password, AppSettings::load().passwordKey);
}

// The form files written before the hash hold.
QString encipheredForm(const QString &password)
{
    return *encipheredPasswordForm(password, AppSettings::load().passwordKey);
}

QString storedPassword(const QString &name)
{
    Database database;
    // value() assumes the named user exists.
    return UserStore(database).byName(name).value().storedPassword;
}

// The message of a refused login; empty when it logs in.
QString attempt(const QString &name, const QString &password, const QByteArray &key = {})
{
    // Settings come from the test home. A non-empty key replaces the password key for this one
    // login, which the "another key" row of refusalsUpgradeNothing uses.
    AppSettings settings = AppSettings::load();
    if (!key.isEmpty())
        settings.passwordKey = key;
    // Logs in through FleetLog with no window, so no message box is collected; only the refusal
    // text comes back.
    FleetLog log(Database(), settings);
    // An empty message means the login succeeded, the same convention as the data tables' message
    // column.
    return log.logIn(name, password).message();
}

void writeIni(const TestHome &home, const QByteArray &text)
{
    // path() is joined to the file name with no separator, as the refusal text in unusableKeyStops
    // also does with "%1velmora.ini".
    QFile ini(home.path() + QStringLiteral("velmora.ini"));
    // On failure QVERIFY records it and returns from this helper only, so the calling test carries
    // on.
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(text);
}

} // namespace

class TstLogin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void userListAndLock();
    void enterInThePasswordBoxLogsIn();
    void attempts_data();
    void attempts();
    void emptyUserTable();
    void rightsFlags();
    void missingRightsColumnsCountZero();
    void missingLevelColumnNamed();
    void oldFormUpgradedAtLogin_data();
    void oldFormUpgradedAtLogin();
    void refusalsUpgradeNothing_data();
    void refusalsUpgradeNothing();
    void unusableKeyStops_data();
    void unusableKeyStops();

private:
    void login(MainWindow &form, const QString &name, const QString &password);
    // Made anew in init(), so each test starts from the delivered table. userListAndLock counts 2
    // names after adding one: the delivered admin plus the new user.
    std::unique_ptr<TestHome> home;
    // Collects the message boxes shown, through shown and texts(), and answers questions from its
    // answers queue.
    std::unique_ptr<ScriptedDesktop> desktop;
};

void TstLogin::init()
{
    home = std::make_unique<TestHome>();
    desktop = std::make_unique<ScriptedDesktop>();
}

void TstLogin::cleanup()
{
    // Torn down in the reverse order of init().
    desktop.reset();
    home.reset();
}

void TstLogin::login(MainWindow &form, const QString &name, const QString &password)
{
    // setCurrentText lets the combo box take names that are not in its list, such as " ADMIN " or
    // the quote trick in attempts_data.
    child<QComboBox>(form, "userNameBox")->setCurrentText(name);
    child<QLineEdit>(form, "passwordBox")->setText(password);
    child<PictureButton>(form, "loginButton")->clicked();
}

void TstLogin::userListAndLock()
{
    // A name with blanks around it: the list must show it untrimmed, next to the delivered admin.
    addUser(QStringLiteral(" clerk "), storedForm("pw"), 1);
    Database database;
    FleetLog formLog(database);
    MainWindow form(formLog);
    QCOMPARE(child<QComboBox>(form, "userNameBox")->count(), 2);
    QCOMPARE(child<QComboBox>(form, "userNameBox")->itemText(1), QStringLiteral(" clerk ")); // as stored
    // With nothing chosen, the first item, admin, is preselected.
    QCOMPARE(child<QComboBox>(form, "userNameBox")->currentText(), QStringLiteral("admin"));
    QCOMPARE(child<QLineEdit>(form, "passwordBox")->echoMode(), QLineEdit::Password);

    // A wrong password first: everything stays locked and the user panel stays empty. Its message
    // is the one text checked at the end.
    login(form, QStringLiteral("admin"), QStringLiteral("nope"));
    QVERIFY(!child<QToolBar>(form, "toolBar")->isEnabled() && !child<QMenu>(form, "settingsMenu")->isEnabled()
            && !child<QAction>(form, "userAdminAction")->isEnabled());
    QVERIFY(!child<QGroupBox>(form, "loginPanel")->isHidden());
    QVERIFY(child<QLabel>(form, "userPanel")->text().isEmpty());

    // The right password unlocks the toolbar, the settings menu and both actions, and hides the
    // login panel.
    login(form, QStringLiteral("admin"), QStringLiteral("admin"));
    QVERIFY(child<QToolBar>(form, "toolBar")->isEnabled() && child<QMenu>(form, "settingsMenu")->isEnabled()
            && child<QAction>(form, "userAdminAction")->isEnabled()
            && child<QAction>(form, "backgroundAction")->isEnabled());
    QVERIFY(child<QGroupBox>(form, "loginPanel")->isHidden());
    // The status is the stored name, a space, then the level caption.
    QCOMPARE(child<QLabel>(form, "userPanel")->text(), QStringLiteral("admin 系统管理员"));
    // Only one message in total, because a successful login shows none.
    QCOMPARE(desktop->texts(), QStringList{"密码错误，请重新输入"});
}

void TstLogin::enterInThePasswordBoxLogsIn()
{
    Database database;
    FleetLog formLog(database);
    MainWindow form(formLog);
    child<QLineEdit>(form, "passwordBox")->setText(QStringLiteral("admin"));
    // Return in the password box logs in as the button does, with the name left at the preselected
    // admin.
    QTest::keyClick(child<QLineEdit>(form, "passwordBox"), Qt::Key_Return);
    QVERIFY(child<QGroupBox>(form, "loginPanel")->isHidden());
    QCOMPARE(child<QLabel>(form, "userPanel")->text(), QStringLiteral("admin 系统管理员"));
}

void TstLogin::attempts_data()
{
    // clang-format off
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");   // empty: logged in
    QTest::addColumn<QString>("status");
    // Names are checked before passwords. Names are trimmed and matched without case (" ADMIN ").
    // Passwords are trimmed ("  admin  ") but keep their case ("Admin" is refused). Stored forms
    // are trimmed (spacey) but not lower-cased (lower).
    QTest::newRow("empty name") << "" << "admin" << "尚未输入用户名，请输入" << "";
    QTest::newRow("name of spaces") << "   " << "admin" << "尚未输入用户名，请输入" << "";
    QTest::newRow("password of spaces") << "admin" << " \t " << "尚未输入登陆密码，请输入" << "";
    QTest::newRow("unknown user") << "nobody" << "x" << "系统中不存在此用户，请重新输入" << "";
    QTest::newRow("wrong password") << "admin" << "Admin" << "密码错误，请重新输入" << "";
    // The emoji has no place in code page 936, so this password is refused with its own message
    // instead of being compared.
    QTest::newRow("password code page 936 cannot hold") << "admin" << QString::fromUtf8("pw😀")
                                                          << "密码中含有系统无法保存的字符，请重新输入" << "";
    QTest::newRow("spaces around the password") << "admin" << "  admin  " << "" << "admin 系统管理员";
    // The status shows the stored name "admin", not the typed " ADMIN ".
    QTest::newRow("name typed in capitals") << " ADMIN " << "admin" << "" << "admin 系统管理员";
    QTest::newRow("spaces around the stored form") << "spacey" << "pw" << "" << "spacey 普通用户";
    // The row holds the stored form lower-cased, and the right password no longer matches it.
    QTest::newRow("stored form in lower case") << "lower" << "pw" << "密码错误，请重新输入" << "";
    // A NULL level counts as ordinary. attempts() sets the NULL through SQL, because addUser takes
    // an int.
    QTest::newRow("empty level is ordinary") << "nolevel" << "pw" << "" << "nolevel 普通用户";
    QTest::newRow("level 2 is ordinary") << "two" << "pw" << "" << "two 普通用户";
    QTest::newRow("double quote in the name") << "a\"b" << "pw" << "" << "a\"b 普通用户";
    // A name shaped like a quoted SQL condition is taken as a plain name and matches no row.
    QTest::newRow("quote trick finds nobody") << "x\" or \"1\"=\"1" << "pw" << "系统中不存在此用户，请重新输入" << "";
    // Level 0 makes 张三 an administrator. The Chinese password fits code page 936, so it logs in.
    QTest::newRow("chinese password") << QString::fromUtf8("张三") << QString::fromUtf8("密码") << ""
                                      << QString::fromUtf8("张三 系统管理员");
    // clang-format on
}

void TstLogin::attempts()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, message);
    QFETCH(QString, status);
    // Every row adds all six users. The fresh home from init() keeps them from piling up across
    // rows.
    addUser(QStringLiteral("spacey"), QString(u"  " + storedForm("pw") + u" "), 1);
    addUser(QStringLiteral("lower"), storedForm("pw").toLower(), 1);
    addUser(QStringLiteral("nolevel"), storedForm("pw"), 1);
    // The level column is whatdo; setting it to NULL here gives the "empty level" row.
    home->exec(QStringLiteral("UPDATE admin SET whatdo = NULL WHERE name = 'nolevel'"));
    addUser(QStringLiteral("two"), storedForm("pw"), 2);
    addUser(QStringLiteral("a\"b"), storedForm("pw"), 1);
    addUser(QString::fromUtf8("张三"), storedForm(QString::fromUtf8("密码")), 0);
    Database database;
    FleetLog formLog(database);
    MainWindow form(formLog);
    login(form, name, password);
    // An empty expected message means no box at all was shown.
    QCOMPARE(desktop->texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    // The toolbar is enabled exactly when the login succeeded.
    QCOMPARE(child<QToolBar>(form, "toolBar")->isEnabled(), message.isEmpty());
    QCOMPARE(child<QLabel>(form, "userPanel")->text(), status);
}

void TstLogin::emptyUserTable()
{
    // With no rows even the delivered admin is gone: the list is empty and admin/admin is an
    // unknown user.
    home->exec(QStringLiteral("DELETE FROM admin"));
    Database database;
    FleetLog formLog(database);
    MainWindow form(formLog);
    QCOMPARE(child<QComboBox>(form, "userNameBox")->count(), 0);
    login(form, QStringLiteral("admin"), QStringLiteral("admin"));
    QCOMPARE(desktop->texts(), QStringList{"系统中不存在此用户，请重新输入"});
    QVERIFY(!child<QToolBar>(form, "toolBar")->isEnabled());
}

void TstLogin::rightsFlags()
{
    addUser(QStringLiteral("clerk"), storedForm("pw"), 1);
    // d3 and d20 are set to 1, while d5 holds 'x'. The expected rights leave d5 out, so a value
    // that is not 1 does not grant the right.
    home->exec(QStringLiteral("UPDATE admin SET d3 = 1, d20 = 1, d5 = 'x' WHERE name = 'clerk'"));
    Database database;
    {
        // Scoped so the first window and its log are gone before the administrator logs in on the
        // same database.
        FleetLog formLog(database);
        MainWindow form(formLog);
        login(form, QStringLiteral("clerk"), QStringLiteral("pw"));
        // The ordinary user's rights are the flags set: d3 gives ManageRegisters and d20 gives
        // D20.
        QCOMPARE(form.loginRights(), (Rights{Right::ManageRegisters, Right::D20}));
        QCOMPARE(child<QLabel>(form, "userPanel")->text(), QStringLiteral("clerk 普通用户"));
    }
    FleetLog formLog(database);
    MainWindow form(formLog);
    login(form, QStringLiteral("admin"), QStringLiteral("admin"));
    // The administrator gets Rights::all(), whatever its flag columns hold.
    QCOMPARE(form.loginRights(), Rights::all());
}

void TstLogin::missingRightsColumnsCountZero()
{
    addUser(QStringLiteral("clerk"), storedForm("pw"), 1);
    home->exec(QStringLiteral("UPDATE admin SET d14 = 1, d15 = 1 WHERE name = 'clerk'"));
    // Drops d15 to d20, six columns, one of them the d15 just set. The login still works and only
    // D14 remains, so missing flag columns read as unset.
    for (int i = 15; i <= 20; ++i)
        home->exec(QStringLiteral("ALTER TABLE admin DROP COLUMN d%1").arg(i));
    Database database;
    FleetLog formLog(database);
    MainWindow form(formLog);
    login(form, QStringLiteral("clerk"), QStringLiteral("pw"));
    QVERIFY(child<QToolBar>(form, "toolBar")->isEnabled());
    QCOMPARE(form.loginRights(), Rights{Right::D14});
}

void TstLogin::missingLevelColumnNamed()
{
    // Without the level column the login is refused with an error box that names the table and the
    // column.
    home->exec(QStringLiteral("ALTER TABLE admin DROP COLUMN whatdo"));
    Database database;
    FleetLog formLog(database);
    MainWindow form(formLog);
    child<QComboBox>(form, "userNameBox")->setCurrentText(QStringLiteral("admin"));
    child<QLineEdit>(form, "passwordBox")->setText(QStringLiteral("admin"));
    child<PictureButton>(form, "loginButton")->clicked();
    QVERIFY(!child<QToolBar>(form, "toolBar")->isEnabled());
    // Only the start of the last error text is compared; the QVERIFY2 message prints all of it.
    QVERIFY(!desktop->shown.isEmpty());
    QCOMPARE(desktop->shown.last().kind, QStringLiteral("error"));
    QVERIFY2(desktop->shown.last().text.startsWith(QStringLiteral("数据表“admin”缺少字段“whatdo”")),
             qPrintable(desktop->shown.last().text));
}

void TstLogin::oldFormUpgradedAtLogin_data()
{
    // clang-format off
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("stored"); // the old form as the row holds it
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("status");
    // Rows: user name, level, the password the stored form was made from, that stored form, what
    // is typed, and the status expected after login.
    QTest::newRow("ordinary user") << "clerk" << 1 << "pw" << encipheredForm("pw") << "pw" << "clerk 普通用户";
    QTest::newRow("administrator") << "boss" << 0 << "pw" << encipheredForm("pw") << "pw" << "boss 系统管理员";
    QTest::newRow("chinese password") << QString::fromUtf8("张三") << 1 << QString::fromUtf8("密码")
                                      << encipheredForm(QString::fromUtf8("密码")) << QString::fromUtf8("密码")
                                      << QString::fromUtf8("张三 普通用户");
    // Sixteen characters, the longest password the user dialog lets an added user have, still
    // deciphers and upgrades.
    QTest::newRow("16 characters") << "clerk" << 1 << "1234567890123456" << encipheredForm("1234567890123456")
                                   << "1234567890123456" << "clerk 普通用户";
    // Blanks around the old stored form are ignored when it is compared.
    QTest::newRow("blanks around the stored form") << "clerk" << 1 << "pw" << QString(u"  " + encipheredForm("pw") + u' ')
                                                   << "pw" << "clerk 普通用户";
    // The typed password is trimmed before it is compared with the old form.
    QTest::newRow("typed with blanks around") << "clerk" << 1 << "pw" << encipheredForm("pw") << "\t pw "
                                              << "clerk 普通用户";
    // clang-format on
}

void TstLogin::oldFormUpgradedAtLogin()
{
    QFETCH(QString, name);
    QFETCH(int, level);
    QFETCH(QString, password);
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(QString, status);
    // Plants the old form directly, so the login is what must turn it into a hash.
    addUser(name, stored, level);
    Database database;
    FleetLog formLog(database);
    MainWindow form(formLog);
    // Typed through the window; an upgrade shows no message.
    login(form, name, typed);
    QCOMPARE(desktop->texts(), QStringList{});
    QCOMPARE(child<QLabel>(form, "userPanel")->text(), status);

    // The row now holds a hashed form in place of the enciphered one.
    const QString upgraded = storedPassword(name);
    QVERIFY2(isHashedPasswordForm(upgraded), qPrintable(upgraded));
    QVERIFY(passwordMatches(password, upgraded, "000000")); // no longer needs the key

    // The hash logs in, and is kept as it is; a wrong password still is one.
    QCOMPARE(attempt(name, typed), QString());
    QCOMPARE(attempt(name, QStringLiteral("wrong")), QStringLiteral("密码错误，请重新输入"));
    QCOMPARE(storedPassword(name), upgraded);
}

void TstLogin::refusalsUpgradeNothing_data()
{
    // clang-format off
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("key"); // the login's; empty: velmora.ini's
    QTest::addColumn<QString>("message");
    const QString wrong = QStringLiteral("密码错误，请重新输入");
    // Each refusal must leave both enciphered forms as they were, not upgraded and not rewritten.
    QTest::newRow("wrong password") << "clerk" << "wrong" << QByteArray() << wrong;
    // Letter case counts for the old form too.
    QTest::newRow("other letter case") << "clerk" << "PW" << QByteArray() << wrong;
    QTest::newRow("blank") << "clerk" << "  " << QByteArray() << "尚未输入登陆密码，请输入";
    QTest::newRow("code page 936 cannot hold it") << "clerk" << QString::fromUtf8("pw😀") << QByteArray()
                                                  << "密码中含有系统无法保存的字符，请重新输入";
    // other's stored form is made from "other", so "pw" is wrong for it.
    QTest::newRow("another user's password") << "other" << "pw" << QByteArray() << wrong;
    // With a key given in place of the settings' key, the clerk's right password is refused.
    QTest::newRow("another key") << "clerk" << "pw" << QByteArray("111111") << wrong;
    // clang-format on
}

void TstLogin::refusalsUpgradeNothing()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QByteArray, key);
    QFETCH(QString, message);
    addUser(QStringLiteral("clerk"), encipheredForm("pw"), 1);
    addUser(QStringLiteral("other"), encipheredForm("other"), 1);
    // attempt() swaps in the key only when the row gives one.
    QCOMPARE(attempt(name, password, key), message);
    // Compared with a fresh encipheredForm of the same password, so the stored text must be
    // unchanged.
    QCOMPARE(storedPassword(QStringLiteral("clerk")), encipheredForm("pw"));
    QCOMPARE(storedPassword(QStringLiteral("other")), encipheredForm("other"));
}

void TstLogin::unusableKeyStops_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("ini"); // empty: no velmora.ini
    QTest::addColumn<bool>("stops");
    // A key that is six ASCII digits, blanks trimmed, is accepted, and so are an empty key and no
    // ini at all. Five or seven digits, letters and full-width digits stop the program.
    QTest::newRow("no velmora.ini") << QByteArray() << false;
    QTest::newRow("six digits") << QByteArray("[security]\npassword_key=123456\n") << false;
    QTest::newRow("six digits among blanks") << QByteArray("[security]\npassword_key= 730415 \n") << false;
    QTest::newRow("no key given") << QByteArray("[security]\npassword_key=\n") << false;
    QTest::newRow("five digits") << QByteArray("[security]\npassword_key=12345\n") << true;
    QTest::newRow("seven digits") << QByteArray("[security]\npassword_key=1234567\n") << true;
    QTest::newRow("letters") << QByteArray("[security]\npassword_key=abcdef\n") << true;
    QTest::newRow("full-width digits") << QByteArray("[security]\npassword_key=７３０４１５\n") << true;
    // clang-format on
}

void TstLogin::unusableKeyStops()
{
    QFETCH(QByteArray, ini);
    QFETCH(bool, stops);
    // An empty row writes no ini, so the settings have no password_key entry to check.
    if (!ini.isEmpty())
        writeIni(*home, ini);
    // Empty when the key can be used; otherwise the whole message, with the ini's path filled in.
    const QString refusal = passwordKeyRefusal(AppSettings::load());
    QCOMPARE(refusal.isEmpty(), !stops);
    if (stops) {
        QCOMPARE(refusal,
                 QStringLiteral("配置文件 %1velmora.ini 中的密码密钥（[security] password_key）不是六位数字。"
                                "程序不能改用内置密钥，否则已保存的密码无法核对，因此停止运行。"
                                "请把它改为制作数据库时所用的六位数字密钥（或删去这一项以使用默认密钥）后重新启动。")
                     .arg(home->path()));
    }

    // The window: the refusal in the error box, before anything else.
    QCOMPARE(acceptPasswordKey(AppSettings::load()), !stops);
    QCOMPARE(desktop->shown.size(), stops ? 1 : 0);
    if (stops) {
        QCOMPARE(desktop->shown[0].kind, QStringLiteral("error"));
        QCOMPARE(desktop->shown[0].text, refusal);
    }

    // The command line.
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELMORA_HOME"), home->path());
    cli.setProcessEnvironment(env);
    cli.start(QStringLiteral(VELMORA_PATH),
              {QStringLiteral("list"), QStringLiteral("NOPLATE"), QStringLiteral("--all")});
    // Waits up to 60 seconds; a program that hangs fails the test here.
    QVERIFY(cli.waitForFinished(60000));
    const QString err = QString::fromUtf8(cli.readAllStandardError());
    QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
    QCOMPARE(cli.exitCode(), stops ? 2 : 0);
    QCOMPARE(err, stops ? QStringLiteral("velmora: ") + refusal + u'\n' : QString());
    QCOMPARE(cli.readAllStandardOutput().isEmpty(), stops);
}

QTEST_MAIN(TstLogin)
#include "tst_login.moc"
