// SPDX-License-Identifier: MIT
// Users: the store on a real SQLite file and a real PostgreSQL server (every test runs on both), and
// the rules user administration checks typed names and passwords against.
#include "core/storage/database.h"
#include "core/base/passwords.h"
#include "core/services/userrules.h"
#include "core/base/columns.h"
#include "core/storage/userstore.h"
#include "support/testhome.h"

#include <QtTest>

namespace {

// Runs the user store against a real database for each backend row, then checks the rules that
// accept or refuse typed names and passwords. init gives each test a fresh test home and Database,
// and the store tests change rows behind the store's back with raw SQL through home->exec to mimic
// other workstations, older tables and odd stored values. The rule tests build User values in
// memory and compare refusals through told, which flattens a Result into "why column: message".
// Key is the key every password form in this file is made and checked with.
const QByteArray Key = "730415";

// The hashed form that isHashOf recognises; dereferenced because every password passed here can be
// stored.
QString storedForm(const QString &password)
{
    return *storedPasswordForm(password, Key);
}

// The form files written before the hash hold.
QString encipheredForm(const QString &password)
{
    return *encipheredPasswordForm(password, Key);
}

// A password stored as a hash: the typed password must check against it.
bool isHashOf(const QString &stored, const QString &password)
{
    return isHashedPasswordForm(stored) && passwordMatches(password, stored, Key);
}

// Level 0 makes an administrator and level 1 an ordinary user, as the store tests show; the
// password defaults to "pw" in the enciphered form.
User user(const QString &name, int level, const QString &password = QStringLiteral("pw"))
{
    User u;
    u.name = name;
    u.storedPassword = encipheredForm(password); // the store keeps either form as given
    u.level = level;
    return u;
}

// The flags of those columns (d1 is 1).
Rights flags(const QList<int> &columns)
{
    // Column N sets Right(N - 1), so {2, 7, 9} grants the second, seventh and ninth rights.
    Rights rights;
    for (int column : columns)
        rights.set(Right(column - 1));
    return rights;
}

// What a refusal tells the window: "<column>: <message>" ("-" for no column), after "gone " or
// "changed " when that is why; empty when the check passed.
template <class T>
QString told(const Result<T> &result)
{
    // A passed check tells nothing, matching an empty expected refusal.
    if (result)
        return {};
    const Refusal &refusal = result.refusal();
    const QString why = refusal.why == Refusal::Why::Gone               ? QStringLiteral("gone ")
                        : refusal.why == Refusal::Why::ChangedMeanwhile ? QStringLiteral("changed ")
                                                                        : QString();
    // The window compares the column's own constant.
    const char *column = refusal.field;
    namespace U = Column::User;
    // These compare pointers, so a field holding an equal text from anywhere but Column::User
    // shows as "?" and fails the expected text.
    const bool known = column == U::Name || column == U::Password || column == U::Level;
    // No column is told as "-", an unknown one as "?".
    const QString named = !column ? QStringLiteral("-") : known ? QString::fromLatin1(column) : QStringLiteral("?");
    return why + named + QStringLiteral(": ") + refusal.message;
}

QStringList names(const QList<User> &users)
{
    QStringList out;
    for (const User &u : users)
        out << u.name;
    return out;
}

} // namespace

class TstUserRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data();
    void initTestCase();
    void init();
    void cleanup();

    // The store.
    void listsAndLooksUp_data();
    void listsAndLooksUp();
    void storedValues_data();
    void storedValues();
    void oldTableWithoutLaterRights();
    void missingPartNamed_data();
    void missingPartNamed();
    void writesPasswordRightsAndDeletion();
    void rightsThroughTheStore_data();
    void rightsThroughTheStore();
    void rowDeletedMeanwhile_data();
    void rowDeletedMeanwhile();
    void upgradeOnlyOverTheOldForm_data();
    void upgradeOnlyOverTheOldForm();

    // The rules.
    void newUser_data();
    void newUser();
    void administratorPassword_data();
    void administratorPassword();
    void chosenUser_data();
    void chosenUser();
    void passwordChange_data();
    void passwordChange();
    void deletion_data();
    void deletion();
    void rightsChange_data();
    void rightsChange();

private:
    // Made fresh in init and dropped in cleanup, so no test sees another's rows.
    std::unique_ptr<TestHome> home;
    std::unique_ptr<Database> database;
};

void TstUserRules::initTestCase_data()
{
    // One row per backend, so every test function runs once on SQLite and once on the server.
    TestHome::addBackendRows();
}

void TstUserRules::initTestCase()
{
    const QString problem = TestHome::serverProblem();
    // Stops the run when serverProblem reports anything, showing its text.
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TstUserRules::init()
{
    home = std::make_unique<TestHome>();
    database = std::make_unique<Database>();
}

void TstUserRules::cleanup()
{
    // The database goes before the home, the reverse of init.
    database.reset();
    home.reset();
}

void TstUserRules::listsAndLooksUp_data()
{
    // clang-format off
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("found"); // empty: nobody
    QTest::newRow("as stored") << "clerk" << "clerk";
    // Names match without regard to letter case.
    QTest::newRow("other letter case") << "ADMIN" << "admin";
    // Lookup does not trim, so a trailing blank finds nobody.
    QTest::newRow("blanks are not trimmed here") << "clerk " << "";
    QTest::newRow("chinese") << QString::fromUtf8("张三") << QString::fromUtf8("张三");
    // Quote and wildcard texts are taken literally and match no user.
    QTest::newRow("quote trick") << "x\" or \"1\"=\"1" << "";
    QTest::newRow("wildcard") << "%" << "";
    QTest::newRow("empty") << "" << "";
    // clang-format on
}

void TstUserRules::listsAndLooksUp()
{
    QFETCH(QString, typed);
    QFETCH(QString, found);
    UserStore users(*database);
    const User clerk = users.add(user(QStringLiteral("clerk"), 1));
    const User boss = users.add(user(QString::fromUtf8("张三"), 0));
    // IDs rise in the order users are added.
    QVERIFY(clerk.id > 0 && boss.id > clerk.id);

    const QList<User> all = users.all();
    // The store starts with an "admin" user; all gives it first, then the users in the order
    // added.
    QCOMPARE(names(all), (QStringList{"admin", "clerk", QString::fromUtf8("张三")}));
    QCOMPARE(all[1], clerk);
    QVERIFY(all[0].isAdministrator() && !all[1].isAdministrator() && all[2].isAdministrator());
    QCOMPARE(users.firstAdministrator()->name, QStringLiteral("admin"));
    // admin and the level-0 user added here make two administrators.
    QCOMPARE(users.administratorCount(), 2);

    const std::optional<User> u = users.byName(typed);
    QCOMPARE(u ? u->name : QString(), found);
}

void TstUserRules::storedValues_data()
{
    // clang-format off
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value"); // as SQL
    QTest::addColumn<int>("read");       // a flag: 1 granted, 0 not
    QTest::addColumn<int>("serverRead"); // the server's bigint column: -1 when it refuses the value
    // A NULL level reads as 1, an ordinary user.
    QTest::newRow("level null") << "whatdo" << "NULL" << 1 << 1;
    // Text holding a number, even with blanks, is read as that number.
    QTest::newRow("level as text") << "whatdo" << "'0'" << 0 << 0;
    QTest::newRow("level with blanks") << "whatdo" << "' 0 '" << 0 << 0;
    QTest::newRow("level 2") << "whatdo" << "2" << 2 << 2;
    // A fractional level reads as 1 on both backends.
    QTest::newRow("level a fraction") << "whatdo" << "0.5" << 1 << 1;
    // SQLite keeps the text and the store reads level 1; the server's bigint column refuses the
    // value outright.
    QTest::newRow("level not a number") << "whatdo" << "'x'" << 1 << -1;
    QTest::newRow("flag 1") << "d3" << "1" << 1 << 1;
    // A flag is granted only when it reads as 1: ' 1 ' counts, 1.5 and 2 do not.
    QTest::newRow("flag as text") << "d3" << "' 1 '" << 1 << 1;
    QTest::newRow("flag a fraction") << "d3" << "1.5" << 0 << 0; // the server keeps 2
    QTest::newRow("flag 2") << "d3" << "2" << 0 << 0;
    QTest::newRow("flag not a number") << "d3" << "'x'" << 0 << -1;
    // d20 is read although saveRights never writes it.
    QTest::newRow("flag beyond the written ones") << "d20" << "1" << 1 << 1;
    // clang-format on
}

void TstUserRules::storedValues()
{
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(int, read);
    QFETCH(int, serverRead);
    UserStore users(*database);
    users.add(user(QStringLiteral("clerk"), 1));
    const QString update = QStringLiteral("UPDATE admin SET %1 = %2 WHERE name = 'clerk'").arg(column, value);
    // On the server a value its column refuses makes the UPDATE itself throw, so there is nothing
    // to read.
    if (home->onServer() && serverRead < 0) {
        QVERIFY_THROWS_EXCEPTION(AppError, home->exec(update));
        return;
    }
    home->exec(update);
    const User clerk = *users.byName(QStringLiteral("clerk"));
    // whatdo is compared as the level, a dN column as whether Right(N - 1) is granted.
    const int got =
        column == QLatin1String("whatdo") ? clerk.level : clerk.rights.has(Right(column.mid(1).toInt() - 1));
    QCOMPARE(got, home->onServer() ? serverRead : read);
    // all must read the row the same way byName does.
    QCOMPARE(users.all().last(), clerk);
}

void TstUserRules::oldTableWithoutLaterRights()
{
    UserStore users(*database);
    User clerk = users.add(user(QStringLiteral("clerk"), 1));
    // d15 is set before the later columns are dropped, so only d14 is left granted in the table.
    home->exec(QStringLiteral("UPDATE admin SET d14 = 1, d15 = 1 WHERE name = 'clerk'"));
    // Dropping d15 to d20 gives a table of the older layout.
    for (int i = 15; i <= 20; ++i)
        home->exec(QStringLiteral("ALTER TABLE admin DROP COLUMN d%1").arg(i));
    clerk = *users.byName(QStringLiteral("clerk"));
    QCOMPARE(clerk.rights, Rights{Right::D14});
    clerk.rights.set(Right::EnterRecords);
    // saveRights still succeeds with those columns gone.
    QVERIFY(users.saveRights(clerk));
    QCOMPARE(users.all().last().rights, (Rights{Right::EnterRecords, Right::D14}));
}

void TstUserRules::missingPartNamed_data()
{
    // clang-format off
    QTest::addColumn<QString>("drop");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("message");
    // Messages are checked by prefix, with the missing column's name filled in.
    const QString noColumn = QStringLiteral("数据表“admin”缺少字段“%1”");
    // Each call with each column it needs.
    const QList<QPair<const char *, QStringList>> calls{
        {"all", {"name", "pass", "whatdo"}},
        {"byName", {"name", "pass", "whatdo"}},
        {"firstAdministrator", {"name", "pass", "whatdo"}},
        {"administratorCount", {"whatdo"}},
        {"add", {"name", "pass", "whatdo"}},
        {"savePassword", {"pass"}},
        {"saveRights", {"d1"}},
    };
    // One row per call and column, then one with the whole table gone.
    for (const auto &[call, columns] : calls) {
        for (const QString &column : columns)
            QTest::addRow("%s without %s", call, qPrintable(column))
                << QStringLiteral("ALTER TABLE admin DROP COLUMN %1").arg(column) << QString::fromLatin1(call)
                << noColumn.arg(column);
        QTest::addRow("%s without the table", call)
            << QStringLiteral("DROP TABLE admin") << QString::fromLatin1(call)
            << QStringLiteral("数据库中没有数据表“admin”");
    }
    // clang-format on
}

void TstUserRules::missingPartNamed()
{
    QFETCH(QString, drop);
    QFETCH(QString, call);
    QFETCH(QString, message);
    UserStore users(*database);
    // The administrator is read while the table is whole, so savePassword and saveRights have a
    // user to write.
    User admin = *users.firstAdministrator();
    // SQLite will not drop a column an index covers, so the name index goes first.
    home->exec(QStringLiteral("DROP INDEX admin_name"));
    home->exec(drop);
    const QHash<QString, std::function<void()>> calls{
        {"all", [&] { users.all(); }},
        {"byName", [&] { users.byName(QStringLiteral("admin")); }},
        {"firstAdministrator", [&] { users.firstAdministrator(); }},
        {"administratorCount", [&] { users.administratorCount(); }},
        {"add", [&] { users.add(user(QStringLiteral("clerk"), 1)); }},
        {"savePassword", [&] { users.savePassword(admin); }},
        {"saveRights", [&] { users.saveRights(admin); }},
    };
    try {
        calls.value(call)();
        // Reaching this line means the call raised no error, which fails the row.
        QFAIL("no error");
    } catch (const AppError &e) {
        // Only the start of the message is fixed; more may follow.
        QVERIFY2(e.message().startsWith(message), qPrintable(e.message()));
    }
}

void TstUserRules::writesPasswordRightsAndDeletion()
{
    UserStore users(*database);
    User clerk = users.add(user(QStringLiteral("clerk"), 1, QStringLiteral("old")));
    User other = users.add(user(QStringLiteral("other"), 1));
    QCOMPARE(*users.byName(QStringLiteral("clerk")), clerk); // the flags took their defaults
    // d15 is set behind the store's back to show that saveRights leaves it alone.
    home->exec(QStringLiteral("UPDATE admin SET d15 = 1 WHERE name = 'clerk'"));

    clerk.storedPassword = storedForm(QStringLiteral("new"));
    QVERIFY(users.savePassword(clerk));
    // Granting every right still writes only d1 to d14.
    clerk.rights = Rights::all();
    QVERIFY(users.saveRights(clerk));
    const User read = *users.byName(QStringLiteral("clerk"));
    QCOMPARE(read.storedPassword, clerk.storedPassword);
    Rights expected; // d1 … d14 written, d15 as it was, the rest untouched
    for (int i = 0; i < 15; ++i)
        expected.set(Right(i));
    QCOMPARE(read.rights, expected);
    // The other user's row is untouched by clerk's writes.
    QCOMPARE(*users.byName(QStringLiteral("other")), other);

    QVERIFY(users.remove(clerk));
    QCOMPARE(names(users.all()), (QStringList{"admin", "other"}));
}

void TstUserRules::rightsThroughTheStore_data()
{
    // clang-format off
    QTest::addColumn<QList<int>>("saved"); // the flags granted, by column
    QTest::addColumn<QList<int>>("read");
    QTest::newRow("none") << QList<int>{} << QList<int>{};
    QTest::newRow("the first") << QList<int>{1} << QList<int>{1};
    QTest::newRow("the last written") << QList<int>{14} << QList<int>{14};
    QTest::newRow("apart") << QList<int>{2, 7, 9} << QList<int>{2, 7, 9};
    // Rights past d14 are not written, so granting d15 and d20 reads back as none.
    QTest::newRow("beyond the written ones") << QList<int>{15, 20} << QList<int>{};
    // clang-format on
}

// Each flag in its own column as 1, every other written one as 0 (d8 was granted before).
void TstUserRules::rightsThroughTheStore()
{
    QFETCH(QList<int>, saved);
    QFETCH(QList<int>, read);
    UserStore users(*database);
    User clerk = users.add(user(QStringLiteral("clerk"), 1));
    // d8 is granted beforehand and no saved set holds it, so every row also checks that saving
    // clears a right.
    home->exec(QStringLiteral("UPDATE admin SET d8 = 1 WHERE name = 'clerk'"));
    clerk.rights = flags(saved);
    QVERIFY(users.saveRights(clerk));
    QCOMPARE(users.byName(QStringLiteral("clerk"))->rights, flags(read));
    QString written;
    for (int column = 1; column <= 14; ++column)
        written += QStringLiteral(" AND d%1 = %2").arg(column).arg(read.contains(column) ? 1 : 0);
    // The delete hits clerk only if d1 to d14 hold exactly the 1s and 0s expected; one row left,
    // admin, shows it did.
    home->exec(QStringLiteral("DELETE FROM admin WHERE name = 'clerk'") + written);
    QCOMPARE(home->count("admin"), 1);
}

void TstUserRules::rowDeletedMeanwhile_data()
{
    // clang-format off
    QTest::addColumn<QString>("call");
    QTest::newRow("remove") << "remove";
    QTest::newRow("savePassword") << "savePassword";
    QTest::newRow("saveRights") << "saveRights";
    // clang-format on
}

void TstUserRules::rowDeletedMeanwhile()
{
    QFETCH(QString, call);
    UserStore users(*database);
    User clerk = users.add(user(QStringLiteral("clerk"), 1));
    // The row goes behind the store's back, as another workstation would delete it.
    home->exec(QStringLiteral("DELETE FROM admin WHERE name = 'clerk'"));
    clerk.rights = Rights::all();
    bool found = true;
    if (call == QLatin1String("remove"))
        found = users.remove(clerk);
    else if (call == QLatin1String("savePassword"))
        found = users.savePassword(clerk);
    else
        found = users.saveRights(clerk);
    // Each call reports the row as not found, and none creates one.
    QVERIFY(!found);
    QCOMPARE(names(users.all()), QStringList{"admin"});
    // admin's rights stay empty, so saveRights wrote into no other row.
    QCOMPARE(users.all().first().rights, Rights());
}

void TstUserRules::upgradeOnlyOverTheOldForm_data()
{
    // clang-format off
    QTest::addColumn<QString>("meanwhile"); // what another workstation does after the row was read
    QTest::addColumn<bool>("written");
    QTest::newRow("nothing") << "" << true;
    QTest::newRow("password changed") << "change" << false;
    QTest::newRow("user deleted") << "delete" << false;
    // clang-format on
}

void TstUserRules::upgradeOnlyOverTheOldForm()
{
    QFETCH(QString, meanwhile);
    QFETCH(bool, written);
    UserStore users(*database);
    const User clerk = users.add(user(QStringLiteral("clerk"), 1)); // the enciphered form
    const User other = users.add(user(QStringLiteral("other"), 1));
    // The hash another workstation writes in the "change" case.
    const QString changed = storedForm(QStringLiteral("changed"));
    if (meanwhile == QLatin1String("change")) {
        User elsewhere = clerk;
        elsewhere.storedPassword = changed;
        QVERIFY(users.savePassword(elsewhere));
    } else if (meanwhile == QLatin1String("delete")) {
        QVERIFY(users.remove(clerk));
    }
    const QString hash = storedForm(QStringLiteral("pw"));
    // upgradePassword writes the hash only while the row still holds the form clerk was read with,
    // and reports whether it wrote.
    QCOMPARE(users.upgradePassword(clerk, hash), written);
    const std::optional<User> now = users.byName(QStringLiteral("clerk"));
    // An upgrade does not bring a deleted user back.
    QCOMPARE(now.has_value(), meanwhile != QLatin1String("delete"));
    // A refused upgrade leaves the other workstation's password in place.
    if (now)
        QCOMPARE(now->storedPassword, written ? hash : changed);
    QCOMPARE(*users.byName(QStringLiteral("other")), other);
}

void TstUserRules::newUser_data()
{
    // clang-format off
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("refusal");
    const QString noName = QStringLiteral("name: 尚未输入用户名，请输入");
    const QString tooLong = QStringLiteral("-: 密码请不要超过１６位");
    QTest::newRow("fine") << "clerk" << "pw" << "";
    QTest::newRow("no name") << "" << "pw" << noName;
    QTest::newRow("name of blanks") << " \t " << "pw" << noName;
    // The name is checked before the password, so an empty pair is refused for the name.
    QTest::newRow("no name before no password") << "" << "" << noName;
    // A password of blanks counts as not typed.
    QTest::newRow("password of blanks") << "clerk" << "   " << "pass: 尚未输入密码，请输入";
    // The limit is 16 characters, inclusive.
    QTest::newRow("16 characters") << "clerk" << "1234567890123456" << "";
    QTest::newRow("17 characters") << "clerk" << "12345678901234567" << tooLong;
    // Blanks are not trimmed before counting: 15 digits with a blank on each side make 17.
    QTest::newRow("blanks count") << "clerk" << " 123456789012345 " << tooLong;
    // Characters are counted, not bytes, so 16 Chinese characters pass.
    QTest::newRow("16 chinese characters") << "clerk" << QString(16, QChar(0x5BC6)) << "";
    // A password that cannot be stored is refused, naming the pass column.
    QTest::newRow("code page 936 cannot hold it") << "clerk" << QString::fromUtf8("pw😀")
                                                  << "pass: 密码中含有系统无法保存的字符，请重新输入";
    // The name is trimmed, so this gives "clerk".
    QTest::newRow("blanks around the name") << " clerk\t" << "pw" << "";
    // clang-format on
}

void TstUserRules::newUser()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, refusal);
    // Level 0 is passed, so an accepted user must come back an administrator.
    const Result<User> user = checkNewUser(name, password, 0);
    QCOMPARE(told(user), refusal);
    if (user) {
        QCOMPARE(user->name, QStringLiteral("clerk"));
        QVERIFY(user->isAdministrator());
        // An accepted password comes back hashed, not enciphered.
        QVERIFY2(isHashOf(user->storedPassword, password), qPrintable(user->storedPassword));
    }
}

void TstUserRules::administratorPassword_data()
{
    // clang-format off
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // the first administrator's; "none": no administrator
    QTest::addColumn<QString>("refusal");
    const QString wrong = QStringLiteral("pass: 系统管理员密码错误");
    const QString none = QStringLiteral("pass: 尚未输入管理员密码");
    // The same refusals whichever form the administrator's password is stored in.
    for (const auto &[form, admin] : {std::pair{"enciphered", encipheredForm(QStringLiteral("admin"))},
                                      std::pair{"hashed", storedForm(QStringLiteral("admin"))}}) {
        // Each case runs with the administrator's password stored in both forms.
        QTest::addRow("%s: right", form) << "admin" << admin << "";
        // Blanks around the typed text, or around the stored one on the next row, are ignored.
        QTest::addRow("%s: blanks around the typed", form) << " admin\t" << admin << "";
        QTest::addRow("%s: blanks around the stored", form) << "admin" << QString(u' ' + admin + u' ') << "";
        // The stored form is compared as is, so lowering its letters breaks the match.
        QTest::addRow("%s: stored in lower case", form) << "admin" << admin.toLower() << wrong;
        // Passwords match with letter case.
        QTest::addRow("%s: other letter case", form) << "ADMIN" << admin << wrong;
        // An empty or blank entry gets its own refusal rather than the wrong-password one.
        QTest::addRow("%s: not typed", form) << "" << admin << none;
        QTest::addRow("%s: blanks", form) << "  " << admin << none;
        // A character that cannot be stored is simply a wrong password here.
        QTest::addRow("%s: unstorable", form) << QString::fromUtf8("😀") << admin << wrong;
    }
    // With no administrator at all, any typed password is wrong.
    QTest::newRow("no administrator") << "admin" << "none" << wrong;
    // clang-format on
}

void TstUserRules::administratorPassword()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, refusal);
    std::optional<User> first;
    if (stored != QLatin1String("none")) {
        first = user(QStringLiteral("admin"), 0);
        first->storedPassword = stored;
    }
    QCOMPARE(told(checkAdministratorPassword(typed, first, Key)), refusal);
}

void TstUserRules::chosenUser_data()
{
    // clang-format off
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exists");
    // listed: the name was picked from the list rather than typed.
    QTest::addColumn<bool>("listed");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("found") << "clerk" << true << true << "";
    QTest::newRow("found, typed") << "clerk" << true << false << "";
    QTest::newRow("none chosen") << " " << false << false << "-: 尚未选择用户名";
    // A typed name that is not found is refused as not existing.
    QTest::newRow("mistyped") << "ghost" << false << false << "-: 该用户名不存在，请重新选择";
    // A name picked from the list but no longer found is refused as gone.
    QTest::newRow("deleted meanwhile") << "clerk" << false << true
                                       << "gone -: 该用户已不存在（可能已被其他工作站删除），请重新选择";
    // clang-format on
}

void TstUserRules::chosenUser()
{
    QFETCH(QString, name);
    QFETCH(bool, exists);
    QFETCH(bool, listed);
    QFETCH(QString, refusal);
    const std::optional<User> found = exists ? std::optional<User>(user(name, 1)) : std::nullopt;
    const Result<User> chosen = checkChosenUser(name, found, listed);
    QCOMPARE(told(chosen), refusal);
    if (chosen)
        QCOMPARE(*chosen, *found);
    // checkNameFree refuses exactly when a user by that name exists.
    QCOMPARE(told(checkNameFree(found)), exists ? QStringLiteral("name: 该用户名已存在，请换名") : QString());
}

void TstUserRules::passwordChange_data()
{
    // clang-format off
    QTest::addColumn<bool>("enciphered"); // the form the old password is stored in
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("refusal");
    const QString wrongOld = QStringLiteral("pass: 该用户名旧密码错误，请重新输入");
    for (const bool enciphered : {true, false}) {
        const char *form = enciphered ? "enciphered" : "hashed";
        QTest::addRow("%s: fine", form) << enciphered << "old" << "new" << "";
        QTest::addRow("%s: blanks around the old", form) << enciphered << " old " << "new" << "";
        // A new password has no length limit here, unlike a new user's.
        QTest::addRow("%s: new one of any length", form) << enciphered << "old" << QString(40, u'x') << "";
        // An empty old password is refused without naming a column.
        QTest::addRow("%s: old not typed", form) << enciphered << "" << "new" << "-: 尚未输入旧密码，请重新输入";
        QTest::addRow("%s: old wrong", form) << enciphered << "new" << "new" << wrongOld;
        // A character that cannot be stored simply makes the old password wrong.
        QTest::addRow("%s: old unstorable", form) << enciphered << QString::fromUtf8("😀") << "new" << wrongOld;
        // The old password is checked first: a wrong one is reported even when no new one is
        // typed.
        QTest::addRow("%s: old checked first", form) << enciphered << "new" << "" << wrongOld;
        // A new password of blanks counts as not typed.
        QTest::addRow("%s: new not typed", form) << enciphered << "old" << " " << "-: 尚未输入新密码，请重新输入";
        QTest::addRow("%s: new unstorable", form) << enciphered << "old" << QString::fromUtf8("😀")
                                                  << "pass: 密码中含有系统无法保存的字符，请重新输入";
    }
    // clang-format on
}

void TstUserRules::passwordChange()
{
    QFETCH(bool, enciphered);
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, refusal);
    User clerk = user(QStringLiteral("clerk"), 1, QStringLiteral("old"));
    if (!enciphered)
        clerk.storedPassword = storedForm(QStringLiteral("old"));
    clerk.storedPassword += u' '; // as an older version may have stored it
    // A refusal of the old password ends the row before the new one is looked at.
    if (const Result<void> old = checkOldPassword(oldPassword, clerk, Key); !old) {
        QCOMPARE(told(old), refusal);
        return;
    }
    // Reached only when the old password passed; an accepted new one comes back hashed, whichever
    // form the old one had.
    const Result<QString> stored = checkReplacementPassword(newPassword);
    QCOMPARE(told(stored), refusal);
    if (stored)
        QVERIFY2(isHashOf(*stored, newPassword), qPrintable(*stored));
}

void TstUserRules::deletion_data()
{
    // clang-format off
    QTest::addColumn<int>("level"); // the stored user's; -1: gone
    QTest::addColumn<bool>("listedAsAdministrator");
    QTest::addColumn<int>("administrators");
    QTest::addColumn<QString>("refusal");
    // The last-administrator refusal names the whatdo column; the not-found refusals name none.
    const QString last = QStringLiteral("whatdo: 系统中只存在一名系统管理员，不能进行删除");
    const QString notFound = QStringLiteral("找不到该用户");
    QTest::newRow("ordinary user") << 1 << false << 1 << "";
    // A stored level of 2 is refused as not found, neither gone nor changed.
    QTest::newRow("ordinary user of level 2") << 2 << false << 1 << "-: " + notFound;
    QTest::newRow("ordinary user gone") << -1 << false << 1 << "gone -: " + notFound;
    QTest::newRow("one of two administrators") << 0 << true << 2 << "";
    QTest::newRow("the only administrator") << 0 << true << 1 << last;
    // The administrator count comes before whether the user still exists: with none counted, even
    // a gone user gets the last-administrator refusal.
    QTest::newRow("administrators all gone") << -1 << true << 0 << last;
    // With two administrators counted, a gone one is refused as gone.
    QTest::newRow("the last but one, gone") << -1 << true << 2 << "gone -: " + notFound;
    // A level that no longer matches how the user was listed is refused as changed.
    QTest::newRow("listed ordinary, now an administrator") << 0 << false << 2 << "changed -: " + notFound;
    QTest::newRow("listed administrator, now ordinary") << 1 << true << 2 << "changed -: " + notFound;
    // clang-format on
}

void TstUserRules::deletion()
{
    QFETCH(int, level);
    QFETCH(bool, listedAsAdministrator);
    QFETCH(int, administrators);
    QFETCH(QString, refusal);
    // A level of -1 means no stored user.
    const std::optional<User> stored = level < 0 ? std::nullopt : std::optional<User>(user(QStringLiteral("x"), level));
    QCOMPARE(told(checkDeletion(stored, listedAsAdministrator, administrators)), refusal);
}

void TstUserRules::rightsChange_data()
{
    // clang-format off
    QTest::addColumn<bool>("listedAsAdministrator");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("ordinary user") << false << "";
    // Administrators already hold every right, so changing theirs is refused.
    QTest::newRow("administrator") << true << "-: 该用户为系统管理员，拥有系统全部权限，请不要进行设制了";
    // clang-format on
}

void TstUserRules::rightsChange()
{
    QFETCH(bool, listedAsAdministrator);
    QFETCH(QString, refusal);
    QCOMPARE(told(checkRightsChange(listedAsAdministrator)), refusal);
}

QTEST_GUILESS_MAIN(TstUserRules)
#include "tst_userrules.moc"
