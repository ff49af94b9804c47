// SPDX-License-Identifier: MIT
// The user administration dialog: adding, deleting, passwords, rights, and what each action shows,
// the same whether a password is stored enciphered (older files) or hashed.
#include "app/style.h"
#include "app/users/useradmindialog.h"
#include "core/base/appsettings.h"
#include "core/base/columns.h"
#include "core/storage/database.h"
#include "core/services/fleetlog.h"
#include "core/base/passwords.h"
#include "core/storage/userstore.h"
#include "support/children.h"
#include "support/scripteddesktop.h"
#include "support/testhome.h"
#include "ui/textgrid.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

namespace {

QString storedForm(const QString &password)
{
    // The stored form with the settings' key, dereferenced unchecked, so only passwords it can
    // hold are passed.
    return *storedPasswordForm(password, AppSettings::load().passwordKey);
}

// The form files written before the hash hold.
QString encipheredForm(const QString &password)
{
    return *encipheredPasswordForm(password, AppSettings::load().passwordKey);
}

void addUser(const QString &name, const QString &password, int level, bool enciphered = false)
{
    Database database;
    User user;
    user.name = name;
    // enciphered plants the old form, so tests can run against both stored forms.
    user.storedPassword = enciphered ? encipheredForm(password) : storedForm(password);
    user.level = level;
    UserStore(database).add(user);
}

// Turns the delivered administrator's password back into the enciphered form.
void encipherAdministrator()
{
    // Rewrites only the delivered admin's password, through savePassword.
    Database database;
    UserStore users(database);
    User admin = users.byName(QStringLiteral("admin")).value();
    admin.storedPassword = encipheredForm(QStringLiteral("admin"));
    // On failure QVERIFY returns from this helper only; the test goes on with the admin unchanged.
    QVERIFY(users.savePassword(admin));
}

void addFormColumn()
{
    // Called first in a data function, so the flag is the first thing streamed into each row.
    QTest::addColumn<bool>("enciphered"); // the form the administrator's password is stored in
}

User stored(const QString &name)
{
    Database database;
    // value() assumes the user exists.
    return UserStore(database).byName(name).value();
}

TextGrid *userGrid(const UserAdminDialog &d)
{
    return child<TextGrid>(d, "userGrid");
}

QStringList users(const UserAdminDialog &d)
{
    QStringList out;
    // rowCount() counts one row more than texts() holds, so r - 1 walks every text row. Each row
    // becomes its cells joined by '|', for example "2|clerk|普通用户".
    for (int r = 1; r < userGrid(d)->rowCount(); ++r)
        out << userGrid(d)->texts().row(r - 1).join(u'|');
    return out;
}

QLineEdit *edit(const UserAdminDialog &d, const char *name)
{
    return child<QLineEdit>(d, name);
}

void click(const UserAdminDialog &d, const char *button)
{
    child<QPushButton>(d, button)->click();
}

// Picks one of "操作选项：" as the user does.
void choose(const UserAdminDialog &d, UserAdminDialog::Action action)
{
    // The initial value keeps option set for any action the switch does not name.
    const char *option = "addUserOption";
    switch (action) {
    case UserAdminDialog::Action::AddUser:
        option = "addUserOption";
        break;
    case UserAdminDialog::Action::DeleteUser:
        option = "deleteUserOption";
        break;
    case UserAdminDialog::Action::ChangePassword:
        option = "changePasswordOption";
        break;
    case UserAdminDialog::Action::SetRights:
        option = "setRightsOption";
        break;
    }
    // click() goes through the button as a user would, so the dialog's own handler for the choice
    // runs.
    child<QRadioButton>(d, option)->click();
}

// Selects a row of the user list and clicks it.
void clickUser(const UserAdminDialog &d, int row)
{
    // Selecting alone does not bring up the rights page, so the grid's cellClicked is emitted too.
    // Rows count from 1, and row 1 is admin.
    userGrid(d)->selectGridRow(row);
    Q_EMIT userGrid(d)->cellClicked(1, row);
}

QCheckBox *rightBox(const UserAdminDialog &d, int flag) // flag counts from 1, as d1 … d14
{
    // Boxes are found by the object name rightBox1, rightBox2 and so on. qPrintable's buffer lives
    // until child() returns.
    return child<QCheckBox>(d, qPrintable(QStringLiteral("rightBox%1").arg(flag)));
}

bool canLogIn(const QString &name, const QString &password)
{
    // A default FleetLog, with no window, only reports whether the login went through.
    return FleetLog().logIn(name, password).ok();
}

} // namespace

class TstUserAdminDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data();
    void initTestCase();
    void init();
    void cleanup();
    void listsUsers();
    void addUser_data();
    void addUser();
    void administratorPasswordIsTheFirstOnes_data();
    void administratorPasswordIsTheFirstOnes();
    void deleteUsers_data();
    void deleteUsers();
    void deleteAnsweredNo();
    void deleteUserDeletedMeanwhile();
    void changePassword_data();
    void changePassword();
    void rightsOfOrdinaryUsersOnly();
    void storedLevelDecidesAdministrator_data();
    void storedLevelDecidesAdministrator();
    void userDeletedMeanwhile_data();
    void userDeletedMeanwhile();
    void eachActionShowsItsFields_data();
    void eachActionShowsItsFields();
    void enterPressesTheActionsButton_data();
    void enterPressesTheActionsButton();
    void deleteRefusedWithoutUsers();

private:
    std::unique_ptr<TestHome> home;
    std::unique_ptr<ScriptedDesktop> desktop;
    // The dialog is given *log, so cleanup() destroys the dialog before the log.
    std::unique_ptr<FleetLog> log;
    std::unique_ptr<UserAdminDialog> dialog;
};

void TstUserAdminDialog::initTestCase_data()
{
    // Global data: every test in this class runs once for each row added here.
    TestHome::addBackendRows();
}

void TstUserAdminDialog::initTestCase()
{
    const QString problem = TestHome::serverProblem();
    // A non-empty problem fails the whole case with its text before any test runs.
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TstUserAdminDialog::init()
{
    home = std::make_unique<TestHome>();
    desktop = std::make_unique<ScriptedDesktop>();
    log = std::make_unique<FleetLog>();
    // A new dialog on a new log for each test; eachActionShowsItsFields replaces it with one built
    // after styling.
    dialog = std::make_unique<UserAdminDialog>(*log);
}

void TstUserAdminDialog::cleanup()
{
    dialog.reset();
    log.reset();
    desktop.reset();
    home.reset();
}

void TstUserAdminDialog::listsUsers()
{
    ::addUser(QStringLiteral("clerk"), QStringLiteral("pw"), 1);
    dialog->listUsers();
    // The grid lists an ID, the name and the level caption. The selection starts on admin and the
    // action on AddUser.
    QCOMPARE(users(*dialog), (QStringList{"1|admin|系统管理员", "2|clerk|普通用户"}));
    QCOMPARE(dialog->selectedUser(), QStringLiteral("admin"));
    QCOMPARE(userGrid(*dialog)->columnWidth(0), 35);
    QCOMPARE(dialog->action(), UserAdminDialog::Action::AddUser);
}

void TstUserAdminDialog::addUser_data()
{
    // clang-format off
    addFormColumn();
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("adminPassword");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QStringList>("messages");
    const QStringList addedOrdinary{"新用户添加完毕", "新用户添加完毕，该用户尚未有任何权限，请为该用户授给相应的权限"};
    // Each case is made twice, with the admin's password stored enciphered or hashed. row() names
    // it "enciphered: …" or "hashed: …" and streams the flag first.
    for (const bool enciphered : {true, false}) {
        const char *form = enciphered ? "enciphered" : "hashed";
        // Returns the QTestData so the remaining columns stream onto the same row.
        const auto row = [&](const char *name) -> QTestData & {
            return QTest::addRow("%s: %s", form, name) << enciphered;
        };
        row("ordinary user") << "clerk" << "pw" << "admin" << "普通用户" << addedOrdinary;
        row("administrator") << "boss" << "pw" << "admin" << "系统管理员"
                             << QStringList{"新用户添加完毕", "新系统管理员添加完毕"};
        row("16 characters") << "clerk" << "1234567890123456" << "admin" << "普通用户" << addedOrdinary;
        row("17 characters") << "clerk" << "12345678901234567" << "admin" << "普通用户"
                             << QStringList{"密码请不要超过１６位"};
        // Two spaces around fifteen digits make 17 characters. Length is counted before trimming,
        // so this is refused as too long.
        row("spaces count") << "clerk" << " 123456789012345 " << "admin" << "普通用户"
                            << QStringList{"密码请不要超过１６位"};
        row("code page 936 cannot hold it") << "clerk" << QString::fromUtf8("pw😀") << "admin" << "普通用户"
                                            << QStringList{"密码中含有系统无法保存的字符，请重新输入"};
        row("no name") << "  " << "pw" << "admin" << "普通用户" << QStringList{"尚未输入用户名，请输入"};
        // A password of one blank counts as no password.
        row("no password") << "clerk" << " " << "admin" << "普通用户" << QStringList{"尚未输入密码，请输入"};
        row("no administrator password") << "clerk" << "pw" << "" << "普通用户" << QStringList{"尚未输入管理员密码"};
        // "pw" is not the admin's password, so the add is refused.
        row("wrong administrator password") << "clerk" << "pw" << "pw" << "普通用户"
                                            << QStringList{"系统管理员密码错误"};
        // "ADMIN" clashes with admin because names are compared without case.
        row("name taken, other case") << "ADMIN" << "pw" << "admin" << "普通用户"
                                      << QStringList{"该用户名已存在，请换名"};
        row("double quote in the name") << "a\"b" << "pw" << "admin" << "普通用户" << addedOrdinary;
    }
    // clang-format on
}

void TstUserAdminDialog::addUser()
{
    QFETCH(bool, enciphered);
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, adminPassword);
    QFETCH(QString, level);
    QFETCH(QStringList, messages);
    // Done before listUsers, so the dialog checks the admin's password against the old form.
    if (enciphered)
        encipherAdministrator();
    dialog->listUsers();
    edit(*dialog, "nameEdit")->setText(name);
    edit(*dialog, "passwordEdit")->setText(password);
    edit(*dialog, "adminPasswordEdit")->setText(adminPassword);
    child<QComboBox>(*dialog, "levelBox")->setCurrentText(level);
    click(*dialog, "saveUserButton");
    QCOMPARE(desktop->texts(), messages);
    // An add is recognised by its first message. An ordinary user also gets a second one about
    // rights, an administrator a second one of its own.
    const bool added = messages.first() == QStringLiteral("新用户添加完毕");
    // Two rows: the delivered admin and the new user; a refusal leaves only admin.
    QCOMPARE(home->count("admin"), added ? 2 : 1);
    if (added) {
        // The new user shows on the last grid row, under the trimmed name.
        QCOMPARE(users(*dialog).last(), QStringLiteral("2|%1|%2").arg(name.trimmed(), level));
        // A new user is stored hashed, whichever form the admin's password has.
        QVERIFY(isHashedPasswordForm(stored(name.trimmed()).storedPassword));
        // Logs in with the name as typed, quote and all.
        QVERIFY(canLogIn(name, password));
        for (const char *field : {"nameEdit", "passwordEdit", "adminPasswordEdit"})
            QVERIFY2(edit(*dialog, field)->text().isEmpty(), field);
        // An ordinary user starts with entering records and reports; an administrator's flags
        // stay unticked, as every right is theirs anyway.
        const User user = stored(name.trimmed());
        const bool administrator = level == QStringLiteral("系统管理员");
        QCOMPARE(user.rights, administrator ? Rights() : (Rights{Right::EnterRecords, Right::ReportsAndExports}));
        QCOMPARE(user.isAdministrator(), administrator);
    }
}

void TstUserAdminDialog::administratorPasswordIsTheFirstOnes_data()
{
    // clang-format off
    addFormColumn();
    QTest::newRow("enciphered") << true;
    QTest::newRow("hashed") << false;
    // clang-format on
}

void TstUserAdminDialog::administratorPasswordIsTheFirstOnes()
{
    QFETCH(bool, enciphered);
    if (enciphered)
        encipherAdministrator();
    ::addUser(QStringLiteral("boss"), QStringLiteral("bosspw"), 0, enciphered);
    dialog->listUsers();
    // boss's password is refused, while " admin " is accepted after trimming, so only the first
    // administrator's password confirms.
    for (const char *adminPassword : {"bosspw", " admin "}) {
        edit(*dialog, "nameEdit")->setText(QStringLiteral("clerk"));
        edit(*dialog, "passwordEdit")->setText(QStringLiteral("pw"));
        edit(*dialog, "adminPasswordEdit")->setText(QString::fromLatin1(adminPassword));
        click(*dialog, "saveUserButton");
    }
    QCOMPARE(desktop->texts(), (QStringList{"系统管理员密码错误", "新用户添加完毕",
                                            "新用户添加完毕，该用户尚未有任何权限，请为该用户授给相应的权限"}));
    // Deleting one of the two administrators is confirmed by the first one's password too.
    userGrid(*dialog)->selectGridRow(2);
    choose(*dialog, UserAdminDialog::Action::DeleteUser);
    edit(*dialog, "deletePasswordEdit")->setText(QStringLiteral("bosspw"));
    click(*dialog, "confirmDeleteButton");
    // The delete goes no further than the password; the count of 3 is admin, boss and clerk.
    QCOMPARE(desktop->texts().last(), QStringLiteral("系统管理员密码错误"));
    QCOMPARE(home->count("admin"), 3);
}

void TstUserAdminDialog::deleteUsers_data()
{
    // Runs once with the admin's password enciphered and once hashed.
    administratorPasswordIsTheFirstOnes_data();
}

void TstUserAdminDialog::deleteUsers()
{
    QFETCH(bool, enciphered);
    if (enciphered)
        encipherAdministrator();
    dialog->listUsers();
    // The only administrator stays.
    choose(*dialog, UserAdminDialog::Action::DeleteUser);
    // Choosing delete brings up the delete box.
    QVERIFY(!child<QGroupBox>(*dialog, "deleteBox")->isHidden());
    edit(*dialog, "deletePasswordEdit")->setText(QStringLiteral("admin"));
    // true answers yes to the confirmation. The question comes before the refusal to delete the
    // last administrator, as the order of texts shows.
    desktop->answers.enqueue(true);
    click(*dialog, "confirmDeleteButton");
    QCOMPARE(desktop->texts(),
             (QStringList{"确定要删除admin这一用户吗？", "系统中只存在一名系统管理员，不能进行删除"}));
    // The first box shown is the question, under its own title.
    QCOMPARE(desktop->shown[0].title, QStringLiteral("删除确认"));
    QCOMPARE(home->count("admin"), 1);
    // After the refusal the action is back to AddUser and the password is cleared.
    QCOMPARE(dialog->action(), UserAdminDialog::Action::AddUser);
    QVERIFY(edit(*dialog, "deletePasswordEdit")->text().isEmpty());

    // One of two administrators, and an ordinary user with a quote in the name.
    ::addUser(QStringLiteral("boss"), QStringLiteral("pw"), 0);
    ::addUser(QStringLiteral("a\"b"), QStringLiteral("pw"), 1);
    dialog->listUsers();
    // Row 2 twice: deleting boss moves a"b up to row 2, so the same row deletes both users.
    for (int row : {2, 2}) {
        // Cleared each round so last() is this round's message.
        desktop->shown.clear();
        userGrid(*dialog)->selectGridRow(row);
        choose(*dialog, UserAdminDialog::Action::DeleteUser);
        edit(*dialog, "deletePasswordEdit")->setText(QStringLiteral("admin"));
        desktop->answers.enqueue(true);
        click(*dialog, "confirmDeleteButton");
        QCOMPARE(desktop->texts().last(), QStringLiteral("删除完毕"));
        QVERIFY(child<QGroupBox>(*dialog, "deleteBox")->isHidden());
    }
    QCOMPARE(users(*dialog), QStringList{"1|admin|系统管理员"});

    // Refusals before the question.
    desktop->shown.clear();
    // Only admin is left, and it is the selection. Both clicks are refused before any question, so
    // no answer is queued: first with no password, then with a wrong one.
    choose(*dialog, UserAdminDialog::Action::DeleteUser);
    click(*dialog, "confirmDeleteButton");
    edit(*dialog, "deletePasswordEdit")->setText(QStringLiteral("wrong"));
    click(*dialog, "confirmDeleteButton");
    QCOMPARE(desktop->texts(), (QStringList{"尚未输入管理员密码", "系统管理员密码错误"}));
    // Cancel hides the box, clears the password and goes back to AddUser.
    click(*dialog, "cancelDeleteButton");
    QVERIFY(child<QGroupBox>(*dialog, "deleteBox")->isHidden());
    QVERIFY(edit(*dialog, "deletePasswordEdit")->text().isEmpty());
    QCOMPARE(dialog->action(), UserAdminDialog::Action::AddUser);
}

void TstUserAdminDialog::deleteAnsweredNo()
{
    ::addUser(QStringLiteral("clerk"), QStringLiteral("pw"), 1);
    dialog->listUsers();
    userGrid(*dialog)->selectGridRow(2);
    choose(*dialog, UserAdminDialog::Action::DeleteUser);
    edit(*dialog, "deletePasswordEdit")->setText(QStringLiteral("admin"));
    // false answers no: nothing is deleted, and the box and the typed password stay.
    desktop->answers.enqueue(false);
    click(*dialog, "confirmDeleteButton");
    QCOMPARE(home->count("admin"), 2);
    QVERIFY(!child<QGroupBox>(*dialog, "deleteBox")->isHidden());
    QCOMPARE(edit(*dialog, "deletePasswordEdit")->text(), QStringLiteral("admin"));
}

void TstUserAdminDialog::deleteUserDeletedMeanwhile()
{
    ::addUser(QStringLiteral("clerk"), QStringLiteral("pw"), 1);
    ::addUser(QStringLiteral("boss"), QStringLiteral("pw"), 0);
    ::addUser(QStringLiteral("chief"), QStringLiteral("pw"), 0);
    dialog->listUsers();
    // An administrator, then an ordinary user, each deleted elsewhere after it was chosen.
    for (int row : {3, 2}) {
        desktop->shown.clear();
        userGrid(*dialog)->selectGridRow(row);
        // Deletes by ID equal to the grid row, since IDs 1 to 4 are admin, clerk, boss and chief
        // in the order added. Row 3 is boss, then row 2 is clerk.
        home->exec(QStringLiteral("DELETE FROM admin WHERE \"ID\" = %1").arg(row));
        choose(*dialog, UserAdminDialog::Action::DeleteUser);
        edit(*dialog, "deletePasswordEdit")->setText(QStringLiteral("admin"));
        desktop->answers.enqueue(true);
        click(*dialog, "confirmDeleteButton");
        QCOMPARE(desktop->texts().last(), QStringLiteral("找不到该用户"));
    }
    // Two rows remain: admin and chief.
    QCOMPARE(home->count("admin"), 2);
}

void TstUserAdminDialog::changePassword_data()
{
    // clang-format off
    QTest::addColumn<bool>("enciphered"); // the form the old password is stored in
    QTest::newRow("enciphered") << true;
    QTest::newRow("hashed") << false;
    // clang-format on
}

void TstUserAdminDialog::changePassword()
{
    QFETCH(bool, enciphered);
    ::addUser(QStringLiteral("clerk"), QStringLiteral("old"), 1, enciphered);
    dialog->listUsers();
    userGrid(*dialog)->selectGridRow(2);
    choose(*dialog, UserAdminDialog::Action::ChangePassword);
    // Choosing the action fills the name from the selected row.
    QCOMPARE(edit(*dialog, "nameEdit")->text(), QStringLiteral("clerk"));
    edit(*dialog, "passwordEdit")->setText(QStringLiteral("bad"));
    // The new password has more than 16 characters; changing a password accepts it, while adding a
    // user would not.
    edit(*dialog, "newPasswordEdit")->setText(QStringLiteral("a new password longer than sixteen"));
    click(*dialog, "saveUserButton");
    QCOMPARE(desktop->texts(), QStringList{"该用户名旧密码错误，请重新输入"});
    // A wrong old password empties the old password box.
    QVERIFY(edit(*dialog, "passwordEdit")->text().isEmpty());
    // Blanks around the old password are trimmed before the check.
    edit(*dialog, "passwordEdit")->setText(QStringLiteral(" old "));
    click(*dialog, "saveUserButton");
    QCOMPARE(desktop->texts().last(), QStringLiteral("密码修改完毕"));
    // The changed password is stored hashed, even when the old one was enciphered.
    QVERIFY(isHashedPasswordForm(stored(QStringLiteral("clerk")).storedPassword));
    QVERIFY(canLogIn(QStringLiteral("clerk"), QStringLiteral("a new password longer than sixteen")));
    QVERIFY(!canLogIn(QStringLiteral("clerk"), QStringLiteral("old")));
    // The action stays ChangePassword after success.
    QCOMPARE(dialog->action(), UserAdminDialog::Action::ChangePassword);

    desktop->shown.clear();
    click(*dialog, "saveUserButton"); // the name was emptied
    // Four refusals in turn: no name, an unknown name, no old password, then no new password,
    // since the success above emptied it.
    edit(*dialog, "nameEdit")->setText(QStringLiteral("ghost"));
    click(*dialog, "saveUserButton");
    edit(*dialog, "nameEdit")->setText(QStringLiteral("clerk"));
    click(*dialog, "saveUserButton");
    edit(*dialog, "passwordEdit")->setText(QStringLiteral("a new password longer than sixteen"));
    click(*dialog, "saveUserButton");
    QCOMPARE(desktop->texts(), (QStringList{"尚未选择用户名", "该用户名不存在，请重新选择",
                                            "尚未输入旧密码，请重新输入", "尚未输入新密码，请重新输入"}));
}

void TstUserAdminDialog::rightsOfOrdinaryUsersOnly()
{
    ::addUser(QStringLiteral("clerk"), QStringLiteral("pw"), 1);
    // d15 is set outside the range of boxes the dialog writes.
    home->exec(QStringLiteral("UPDATE admin SET d2 = 1, d15 = 1 WHERE name = 'clerk'"));
    dialog->listUsers();

    // An administrator's rights are not edited.
    clickUser(*dialog, 1);
    QCOMPARE(edit(*dialog, "rightsLevelEdit")->text(), QStringLiteral("系统管理员"));
    QCOMPARE(child<QTabWidget>(*dialog, "pages")->currentIndex(), 1);
    click(*dialog, "saveRightsButton");
    QCOMPARE(desktop->texts(), QStringList{"该用户为系统管理员，拥有系统全部权限，请不要进行设制了"});

    clickUser(*dialog, 2);
    QCOMPARE(edit(*dialog, "rightsUserEdit")->text(), QStringLiteral("clerk"));
    // The user name on the rights page is read-only and disabled.
    QVERIFY(edit(*dialog, "rightsUserEdit")->isReadOnly() && !edit(*dialog, "rightsUserEdit")->isEnabled());
    // Each box says what it allows; those without a meaning yet say so.
    QStringList captions;
    // One box per written flag; the 14 captions expected below set that count.
    for (int flag = 1; flag <= Column::User::WrittenRights; ++flag)
        captions << rightBox(*dialog, flag)->text();
    QCOMPARE(captions, (QStringList{"录入加油记录", "修改和删除加油记录", "车辆与驾驶员管理", "导入加油记录",
                                    "报表与导出", "数据备份", "本项暂未使用", "本项暂未使用", "本项暂未使用",
                                    "本项暂未使用", "本项暂未使用", "本项暂未使用", "本项暂未使用", "本项暂未使用"}));
    QVERIFY(rightBox(*dialog, 2)->isChecked() && !rightBox(*dialog, 1)->isChecked());
    // Untick d2 and tick d14. Saving writes the boxes only, so the stored d15 stays set.
    rightBox(*dialog, 2)->setChecked(false);
    rightBox(*dialog, 14)->setChecked(true);
    click(*dialog, "saveRightsButton");
    QCOMPARE(desktop->texts().last(), QStringLiteral("用户权限设置完毕"));
    const User clerk = stored(QStringLiteral("clerk"));
    QCOMPARE(clerk.rights, (Rights{Right::D14, Right::D15})); // d15 never written here

    // No user selected: nothing written, still reported.
    UserAdminDialog fresh(*log);
    click(fresh, "saveRightsButton");
    QCOMPARE(desktop->texts().last(), QStringLiteral("用户权限设置完毕"));
}

// Level 0 is an administrator, any other an ordinary user, in the list and in what may be done.
void TstUserAdminDialog::storedLevelDecidesAdministrator_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("told");
    // clang-format off
    QTest::newRow("0") << 0 << "系统管理员" << "该用户为系统管理员，拥有系统全部权限，请不要进行设制了";
    QTest::newRow("1") << 1 << "普通用户" << "用户权限设置完毕";
    QTest::newRow("another") << 7 << "普通用户" << "用户权限设置完毕";
    // clang-format on
}

void TstUserAdminDialog::storedLevelDecidesAdministrator()
{
    QFETCH(int, level);
    QFETCH(QString, shown);
    QFETCH(QString, told);
    ::addUser(QStringLiteral("clerk"), QStringLiteral("pw"), level);
    dialog->listUsers();
    clickUser(*dialog, 2);
    // Column 2 of row 2 is the level caption.
    QCOMPARE(userGrid(*dialog)->cell(2, 2), shown);
    QCOMPARE(edit(*dialog, "rightsLevelEdit")->text(), shown);
    QCOMPARE(child<QComboBox>(*dialog, "levelBox")->currentText(), shown);
    // Box 3 is ManageRegisters. It is stored only when the level is not 0, as the last check
    // shows.
    rightBox(*dialog, 3)->setChecked(true);
    click(*dialog, "saveRightsButton");
    QCOMPARE(desktop->texts().last(), told);
    QCOMPARE(stored(QStringLiteral("clerk")).rights.has(Right::ManageRegisters), level != 0);
}

void TstUserAdminDialog::userDeletedMeanwhile_data()
{
    // clang-format off
    QTest::addColumn<UserAdminDialog::Action>("action");
    QTest::newRow("rights") << UserAdminDialog::Action::SetRights;
    QTest::newRow("password") << UserAdminDialog::Action::ChangePassword;
    // clang-format on
}

void TstUserAdminDialog::userDeletedMeanwhile()
{
    QFETCH(UserAdminDialog::Action, action);
    ::addUser(QStringLiteral("clerk"), QStringLiteral("old"), 1);
    dialog->listUsers();
    clickUser(*dialog, 2);
    choose(*dialog, action);
    // Both a right and both passwords are filled in, so either action has input to save.
    rightBox(*dialog, 1)->setChecked(true);
    edit(*dialog, "passwordEdit")->setText(QStringLiteral("old"));
    edit(*dialog, "newPasswordEdit")->setText(QStringLiteral("new"));
    // Another workstation deletes the user, then adds one of another name.
    home->exec(QStringLiteral("DELETE FROM admin WHERE name = 'clerk'"));
    ::addUser(QStringLiteral("other"), QStringLiteral("pw"), 1);
    // The save must fail for the missing clerk and not land on "other", which may now sit on the
    // same grid row.
    if (action == UserAdminDialog::Action::SetRights)
        click(*dialog, "saveRightsButton");
    else
        click(*dialog, "saveUserButton");
    QCOMPARE(desktop->texts(), QStringList{"该用户已不存在（可能已被其他工作站删除），请重新选择"});
    // The list is read again after the refusal.
    QCOMPARE(users(*dialog), (QStringList{"1|admin|系统管理员", "2|other|普通用户"}));
    // "other" keeps no rights and its own password.
    QCOMPARE(stored(QStringLiteral("other")).rights, Rights());
    QVERIFY(canLogIn(QStringLiteral("other"), QStringLiteral("pw")));
    QCOMPARE(home->count("admin"), 2);
}

void TstUserAdminDialog::eachActionShowsItsFields_data()
{
    // clang-format off
    QTest::addColumn<UserAdminDialog::Action>("action");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("passwordCaption");
    QTest::addColumn<bool>("newPasswordShown");
    QTest::addColumn<bool>("deleteBoxShown");
    QTest::addColumn<bool>("adminPasswordShown");
    QTest::addColumn<bool>("levelEnabled");
    QTest::addColumn<QString>("defaultButton");
    QTest::newRow("新增用户") << UserAdminDialog::Action::AddUser << 0 << "密  码:" << false << false << true << true << "saveUserButton";
    QTest::newRow("删除选定行用户") << UserAdminDialog::Action::DeleteUser << 0 << "密  码:" << false << true << true << true << "confirmDeleteButton";
    QTest::newRow("修改密码") << UserAdminDialog::Action::ChangePassword << 0 << "旧密码:" << true << false << false << false << "saveUserButton";
    // Coming from the delete action: the delete box stays, the rest is left as it was.
    QTest::newRow("用户权限设置") << UserAdminDialog::Action::SetRights << 1 << "密  码:" << false << true << true << true << "saveRightsButton";
    // clang-format on
}

void TstUserAdminDialog::eachActionShowsItsFields()
{
    QFETCH(UserAdminDialog::Action, action);
    QFETCH(int, page);
    QFETCH(QString, passwordCaption);
    QFETCH(bool, newPasswordShown);
    QFETCH(bool, deleteBoxShown);
    QFETCH(bool, adminPasswordShown);
    QFETCH(bool, levelEnabled);
    QFETCH(QString, defaultButton);
    // The program's own font and style, which the designed size is for.
    const QFont font = QApplication::font();
    // The application's font and style sheet are saved here, and the scope guard restores them so
    // later tests see them unchanged.
    const QString sheet = qApp->styleSheet();
    applyProgramFont(*qApp);
    applyBuiltInStyle(*qApp);
    const auto restore = qScopeGuard([&] {
        QApplication::setFont(font);
        qApp->setStyleSheet(sheet);
    });
    // Rebuilt after styling so the dialog is laid out with the program's font and style.
    dialog = std::make_unique<UserAdminDialog>(*log);
    dialog->listUsers();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QCOMPARE(dialog->size(), QSize(457, 399));
    // Delete is chosen first, so each row checks what switching away from delete shows.
    choose(*dialog, UserAdminDialog::Action::DeleteUser);
    choose(*dialog, action);
    QCOMPARE(dialog->size(), QSize(457, 399)); // boxes coming and going never resize it
    QCOMPARE(child<QTabWidget>(*dialog, "pages")->currentIndex(), page);
    QCOMPARE(child<QLabel>(*dialog, "passwordLabel")->text(), passwordCaption);
    QCOMPARE(!edit(*dialog, "newPasswordEdit")->isHidden(), newPasswordShown);
    QCOMPARE(!child<QLabel>(*dialog, "newPasswordLabel")->isHidden(), newPasswordShown);
    if (newPasswordShown)
        QCOMPARE(child<QLabel>(*dialog, "newPasswordLabel")->text(), QStringLiteral("新密码:"));
    QCOMPARE(!child<QGroupBox>(*dialog, "deleteBox")->isHidden(), deleteBoxShown);
    QCOMPARE(!edit(*dialog, "adminPasswordEdit")->isHidden(), adminPasswordShown);
    QCOMPARE(!child<QLabel>(*dialog, "adminPasswordLabel")->isHidden(), adminPasswordShown);
    QCOMPARE(child<QComboBox>(*dialog, "levelBox")->isEnabled(), levelEnabled);
    // Exactly one button, the action's, is the default.
    for (QPushButton *button : dialog->findChildren<QPushButton *>())
        QCOMPARE(button->isDefault(), button->objectName() == defaultButton);
}

// Enter in the box the action asks for presses that action's button, whatever was clicked before.
void TstUserAdminDialog::enterPressesTheActionsButton_data()
{
    // clang-format off
    QTest::addColumn<UserAdminDialog::Action>("action");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("message");
    // Each row gives the message that button gives on what the test has filled in: no name, the
    // wrong delete password, no old password, or an administrator on the rights page.
    QTest::newRow("新增用户") << UserAdminDialog::Action::AddUser << "adminPasswordEdit" << "尚未输入用户名，请输入";
    QTest::newRow("删除选定行用户") << UserAdminDialog::Action::DeleteUser << "deletePasswordEdit" << "系统管理员密码错误";
    QTest::newRow("修改密码") << UserAdminDialog::Action::ChangePassword << "newPasswordEdit" << "尚未输入旧密码，请重新输入";
    QTest::newRow("用户权限设置") << UserAdminDialog::Action::SetRights << "rightBox1" << "该用户为系统管理员，拥有系统全部权限，请不要进行设制了";
    // clang-format on
}

void TstUserAdminDialog::enterPressesTheActionsButton()
{
    QFETCH(UserAdminDialog::Action, action);
    QFETCH(QString, box);
    QFETCH(QString, message);
    dialog->listUsers();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    // Delete is chosen and then cancelled with a mouse click, so the later Return must not go to
    // the cancel button.
    choose(*dialog, UserAdminDialog::Action::DeleteUser);
    QTest::mouseClick(child<QPushButton>(*dialog, "cancelDeleteButton"), Qt::LeftButton);
    choose(*dialog, action);
    // The rights page is reached by clicking a user. Row 1 is admin, so saving is refused.
    if (action == UserAdminDialog::Action::SetRights)
        Q_EMIT userGrid(*dialog)->cellClicked(1, 1);
    // "wrong" makes the delete action fail on the administrator password.
    edit(*dialog, "deletePasswordEdit")->setText(QStringLiteral("wrong"));
    QWidget *target = dialog->findChild<QWidget *>(box);
    QVERIFY(target);
    target->setFocus();
    // Cleared so only the message from Return is counted.
    desktop->shown.clear();
    QTest::keyClick(target, Qt::Key_Return);
    QCOMPARE(desktop->texts(), QStringList{message});
}

void TstUserAdminDialog::deleteRefusedWithoutUsers()
{
    home->exec(QStringLiteral("DELETE FROM admin"));
    dialog->listUsers();
    // With the table emptied, the grid's model has no rows at all.
    QCOMPARE(userGrid(*dialog)->model()->rowCount(), 0);
    choose(*dialog, UserAdminDialog::Action::DeleteUser);
    // With no user to select, choosing delete is refused and the delete box stays hidden.
    QCOMPARE(desktop->texts(), QStringList{"尚未选定任何用户"});
    QVERIFY(child<QGroupBox>(*dialog, "deleteBox")->isHidden());
}

QTEST_MAIN(TstUserAdminDialog)
#include "tst_useradmindialog.moc"
