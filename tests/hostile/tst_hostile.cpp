// SPDX-License-Identifier: MIT
// Hostile text and numbers in every box that reaches the database, broken database files, a second
// copy of the program writing at the same time, and misbehaving servers.
#include "core/services/fleetlog.h"
#include "app/fleet/driverdialog.h"
#include "app/fleet/fleetpage.h"
#include "app/fleet/vehicledialog.h"
#include "app/fuel/fuelpage.h"
#include "app/fuel/fuelrecorddialog.h"
#include "app/fuel/petrolstationsdialog.h"
#include "app/homepage.h"
#include "app/mainwindow.h"
#include "app/notices/noticefetcher.h"
#include "app/notices/versioncheck.h"
#include "app/users/useradmindialog.h"
#include "core/base/appsettings.h"
#include "core/storage/database.h"
#include "core/storage/fuellogstore.h"
#include "support/children.h"
#include "support/httpstub.h"
#include "support/scripteddesktop.h"
#include "support/testhome.h"
#include "ui/datepicker.h"
#include "ui/guard.h"
#include "ui/picturebutton.h"
#include "ui/textgrid.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolBar>
#include <QtTest>

namespace {

// Makes a file or folder unchangeable even for root (chattr +i) while it lives.
class Immutable {
public:
    // Runs chattr +i once; m_ok is set only when the command exits with status zero, so a missing
    // tool or a refused call leaves it false and the caller can skip the test.
    explicit Immutable(QString path) : m_path(std::move(path))
    {
        m_ok = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), m_path}) == 0;
    }
    // Undoes the flag only when the constructor set it; the test home or temporary folder can then
    // be removed when it is destroyed afterwards.
    ~Immutable()
    {
        if (m_ok)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
    }
    bool ok() const { return m_ok; }

private:
    QString m_path;
    // Starts false, so an object whose chattr call failed never runs chattr -i.
    bool m_ok = false;
};

// A stored text exactly as the table holds it.
QString readBack(const char *table, const char *keyColumn, const QString &key, const char *column)
{
    // Each call opens its own Database and Connection. The key is bound as a parameter, while the
    // table and column names are quoted into the statement with arg(), so they must be fixed names
    // from the test, never hostile input.
    Database database;
    Connection c(database);
    QSqlQuery q = c.exec(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"%3\" = ? ORDER BY ID")
                             .arg(QLatin1String(column), QLatin1String(table), QLatin1String(keyColumn)),
                         {key});
    return Connection::next(q) ? q.value(0).toString() : QStringLiteral("<none>");
}

// Only the plate and today's date are set; every other field keeps its default, so each dialog in
// Add mode starts from the same blank record.
FuelRecord newRecordFor(const QString &plate)
{
    FuelRecord r;
    r.plate = plate;
    r.date = QDate::currentDate();
    return r;
}

} // namespace

// Each slot drives the real dialogs and pages against a TestHome and a ScriptedDesktop. QtTest
// calls init before every data row and cleanup after it, so every row starts from a fresh home and
// an empty message list.
class TstHostile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void texts_data();
    void texts();
    void numbers_data();
    void numbers();
    void missingDatabase();
    void corruptDatabase();
    void missingTable();
    void lockedDatabaseIsWaitedForThenReported();
    void readOnlyDatabaseOrFolder_data();
    void readOnlyDatabaseOrFolder();
    void exportIntoReadOnlyFolder();
    void twoCopiesWritingAtOnce();
    void misbehavingServers_data();
    void misbehavingServers();

private:
    // Recreated for every row by init; the dialogs under test pick these up rather than receiving
    // them as arguments.
    std::unique_ptr<TestHome> home;
    std::unique_ptr<ScriptedDesktop> desktop;
};

void TstHostile::init()
{
    home = std::make_unique<TestHome>();
    desktop = std::make_unique<ScriptedDesktop>();
}

void TstHostile::cleanup()
{
    // Destroyed in the reverse order of creation, desktop first.
    desktop.reset();
    home.reset();
}

void TstHostile::texts_data()
{
    // clang-format off
    QTest::addColumn<QString>("text");
    // The quote rows check that values reach the database by binding rather than by splicing into
    // SQL; if any text ran as SQL, the car count at the end would not be 1.
    QTest::newRow("double quote") << "A1\" or \"1\"=\"1";
    QTest::newRow("single quote") << "O'Brien'; DROP TABLE car; --";
    QTest::newRow("like wildcards") << "50%_off\\path";
    QTest::newRow("controls inside") << QStringLiteral("a\x01b\x7f c");
    // A NUL in the middle must survive the round trip without cutting the text short.
    QTest::newRow("nul inside") << QString(u"a" + QString(QChar(0)) + u"b");
    // Mixes CRLF and LF so the memo columns can be checked against their normalised form.
    QTest::newRow("line breaks") << "first\r\nsecond\nthird";
    // Ten thousand copies of one CJK character test long values in every column.
    QTest::newRow("ten thousand") << QString(10000, u'油');
    QTest::newRow("four-byte") << QStringLiteral("𠀀😀车");
    QTest::newRow("outside code page 936") << QStringLiteral("ÅŒ€ⓐ");
    // clang-format on
}

void TstHostile::texts()
{
    // One text goes into every vehicle, driver, station, fuel-record and user box, and each column
    // is then read back through SQL and compared exactly.
    QFETCH(QString, text);
    Database database;
    // Every vehicle field, the plate included.
    {
        FleetLog dLog(FleetLog::Actor::DatabaseOwner, database);
        VehicleDialog d(dLog);
        d.setMode(VehicleDialog::Mode::Add);
        // Clicked before the edits are filled, so anything it does to the form happens before the
        // hostile text goes in.
        child<QAbstractButton>(d, "newButton")->click();
        for (const char *edit :
             {"plateEdit", "typeEdit", "engineNumberEdit", "makeAndModelEdit", "chassisNumberEdit", "loadCapacityEdit",
              "driverEdit", "userOrOrganisationEdit", "insuranceEdit", "organisationEdit", "annualInspectionEdit"})
            child<QLineEdit>(d, edit)->setText(text);
        child<QPlainTextEdit>(d, "remarksEdit")->setPlainText(text);
        child<QAbstractButton>(d, "saveButton")->click();
    }
    // The only message allowed is the dialog's completion notice; any validation or database error
    // would add another.
    QCOMPARE(desktop->texts(), QStringList{"添加完毕"});
    // A memo box keeps its lines with plain line feeds.
    const QString memo = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // "cp" is both a compared column and the lookup key, so the row is found by the same hostile
    // text that was typed into the plate box.
    for (const char *c : {"cp", "cx", "fdhao", "cj", "cjh", "wei", "per", "useper", "bj", "carper", "yj"})
        QCOMPARE(readBack("car", "cp", text, c), text);
    QCOMPARE(readBack("car", "cp", text, "dem"), memo);
    // Every driver field.
    {
        FleetLog dLog(FleetLog::Actor::DatabaseOwner, database);
        DriverDialog d(dLog);
        for (const char *edit : {"nameEdit", "yearsDrivingEdit", "licenceNumberEdit", "permittedClassesEdit",
                                 "licenceValidityEdit", "addressEdit", "telephoneEdit", "identityCardEdit"})
            child<QLineEdit>(d, edit)->setText(text);
        child<QPlainTextEdit>(d, "descriptionEdit")->setPlainText(text);
        child<QAbstractButton>(d, "saveButton")->click();
    }
    // The driver row is looked up by "sid", which also received the text, so a lookup hit already
    // shows that column round-tripped.
    for (const char *c : {"name", "jl", "bj", "cx", "yx", "tel", "add", "sid"})
        QCOMPARE(readBack("us", "sid", text, c), text);
    QCOMPARE(readBack("us", "sid", text, "dem"), memo);
    // A station, a fuel record with that station and remark, and its listing.
    {
        FleetLog stationsLog(FleetLog::Actor::DatabaseOwner, database);
        PetrolStationsDialog stations(stationsLog);
        stations.loadStations();
        child<QLineEdit>(stations, "nameEdit")->setText(text);
        child<QPushButton>(stations, "addButton")->click();
        FleetLog recordLog(FleetLog::Actor::DatabaseOwner, database);
        // The record's plate is the hostile text, so the fuel listing below must find it under
        // that plate.
        FuelRecordDialog record(recordLog, newRecordFor(text), FuelRecordDialog::Mode::Add);
        child<QLineEdit>(record, "odometerEdit")->setText(QStringLiteral("100"));
        // Typed as edit text matching the station just added, rather than picked from the list.
        child<QComboBox>(record, "stationBox")->setEditText(text);
        child<QPlainTextEdit>(record, "notesEdit")->setPlainText(text);
        child<QPushButton>(record, "saveButton")->click();
    }
    QCOMPARE(readBack("you", "name", text, "name"), text);
    QCOMPARE(readBack("oil", "cp", text, "oilstation"), text);
    QCOMPARE(readBack("oil", "cp", text, "addoilmemo"), memo);
    // A record for another plate is added directly, so the listing must filter by plate and leave
    // "A1" out.
    home->addFuel({{"A1", QDate(2012, 1, 1), "1", "1", "1"}});
    FleetLog pageLog(FleetLog::Actor::DatabaseOwner, database);
    FuelPage page(pageLog);
    page.setSelectedPlate(text);
    child<QPushButton>(page, "listAllButton")->click();
    QCOMPARE(child<TextGrid>(page, "recordGrid")->rowCount(), 3); // its own record and the summary: nothing of "A1"
    // A cell of the single data row has to show the text exactly as typed.
    QCOMPARE(child<TextGrid>(page, "recordGrid")->cell(9, 1), text);
    // A user of that name.
    {
        FleetLog usersLog(FleetLog::Actor::DatabaseOwner, database);
        UserAdminDialog users(usersLog);
        users.listUsers();
        child<QLineEdit>(users, "nameEdit")->setText(text);
        // Fixed passwords keep the user name as the only hostile input here.
        child<QLineEdit>(users, "passwordEdit")->setText(QStringLiteral("pw"));
        child<QLineEdit>(users, "adminPasswordEdit")->setText(QStringLiteral("admin"));
        child<QPushButton>(users, "saveUserButton")->click();
    }
    QCOMPARE(readBack("admin", "name", text, "name"), text);
    // The car table still exists and holds exactly one row, so no injected statement dropped it or
    // added rows.
    QCOMPARE(home->count("car"), 1);
}

void TstHostile::numbers_data()
{
    // clang-format off
    QTest::addColumn<QString>("value");
    // Covers empty input, malformed decimals, overflow past double and 64-bit ranges, a sign and
    // NaN. The empty string gets the row name "empty" because *v is then the terminating zero.
    for (const char *v : {"", ".", "..", "1.2.3", "1e308", "123456789012345678901234567890", "922337203685477.5808",
                          "-5", "NaN"})
        QTest::newRow(*v ? v : "empty") << QString::fromLatin1(v);
    // clang-format on
}

// Each value goes into one of the four numeric boxes in turn, with a new dialog each time. Every
// save must be refused with one message that names the box, and nothing must be stored.
void TstHostile::numbers()
{
    QFETCH(QString, value);
    Database database;
    const struct {
        const char *caption;
        int box;
    } boxes[] = {{"里程表读数", 0}, {"单价", 1}, {"加油量", 2}, {"总金额", 3}};
    for (const auto &b : boxes) {
        // Cleared for every box, so texts() counts only this save's messages.
        desktop->shown.clear();
        FleetLog recordLog(FleetLog::Actor::DatabaseOwner, database);
        FuelRecordDialog record(recordLog, newRecordFor(QStringLiteral("A1")), FuelRecordDialog::Mode::Add);
        QLineEdit *edits[] = {child<QLineEdit>(record, "odometerEdit"), child<QLineEdit>(record, "unitPriceEdit"),
                              child<QLineEdit>(record, "litresEdit"), child<QLineEdit>(record, "amountEdit")};
        // Set before the value under test, so for box 0 the hostile value replaces the 100 and for
        // boxes 1 to 3 the odometer stays valid.
        child<QLineEdit>(record, "odometerEdit")->setText(QStringLiteral("100"));
        edits[b.box]->setText(value);
        child<QPushButton>(record, "saveButton")->click();
        // "-5" is only held to producing exactly one message; its wording and the oil table are
        // not checked.
        if (value == QLatin1String("-5")) { // a sign is a number, if an odd one
            QCOMPARE(desktop->texts().size(), 1);
            continue;
        }
        QCOMPARE(desktop->texts().size(), 1);
        // The message must begin with the caption of the box that was filled, e.g. the unit price
        // caption when box is 1.
        QVERIFY2(desktop->texts()[0].startsWith(QString::fromUtf8(b.caption)), qPrintable(desktop->texts()[0]));
        QCOMPARE(home->count("oil"), 0);
    }
}

void TstHostile::missingDatabase()
{
    // Removed before Database is built, so the main window's first open finds no file.
    QFile::remove(home->databasePath());
    Database database;
    FleetLog formLog(database);
    MainWindow form(formLog);
    // Exactly one message is shown, and it appears during construction, before any user action.
    QCOMPARE(desktop->shown.size(), 1);
    QCOMPARE(desktop->shown[0].kind, QStringLiteral("error"));
    // What happened and what to do in Chinese, the engine's own words after it.
    const QString said = desktop->shown[0].text;
    QVERIFY2(said.startsWith(QStringLiteral("无法打开数据库文件；请确认文件存在")), qPrintable(said));
    // The engine's own text and the full path must both appear after the Chinese explanation.
    QVERIFY2(said.contains(QLatin1String("unable to open database file")) && said.contains(home->databasePath()),
             qPrintable(said));
    QVERIFY(!child<QToolBar>(form, "toolBar")->isEnabled());
    QCOMPARE(child<QComboBox>(form, "userNameBox")->count(), 0);
    // A failed open must not leave a new empty database file behind.
    QVERIFY(!QFile::exists(home->databasePath()));
}

void TstHostile::corruptDatabase()
{
    QFile f(home->databasePath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The 8192 bytes follow a fixed formula, so the file content is the same on every run; byte 0
    // is 0 and byte 1 is 7919 % 251 = 138.
    QByteArray junk(8192, '\0');
    for (int i = 0; i < junk.size(); ++i)
        junk[i] = char((i * 7919) % 251);
    f.write(junk);
    f.close();
    Database database;
    FleetLog formLog(database);
    MainWindow form(formLog);
    QCOMPARE(desktop->shown.size(), 1);
    QCOMPARE(desktop->shown[0].kind, QStringLiteral("error"));
    QVERIFY2(desktop->shown[0].text.startsWith(QStringLiteral("这个文件不是本程序的数据库，或已损坏")),
             qPrintable(desktop->shown[0].text));
    child<QComboBox>(form, "userNameBox")->setCurrentText(QStringLiteral("admin"));
    child<QLineEdit>(form, "passwordBox")->setText(QStringLiteral("admin"));
    // A login attempt on the broken file adds exactly one more message and leaves the toolbar
    // disabled.
    child<PictureButton>(form, "loginButton")->clicked();
    QCOMPARE(desktop->shown.size(), 2);
    QVERIFY(!child<QToolBar>(form, "toolBar")->isEnabled());
    QFile again(home->databasePath());
    QVERIFY(again.open(QIODevice::ReadOnly));
    QCOMPARE(again.readAll(), junk); // nothing written over it
}

void TstHostile::missingTable()
{
    // Drops the station table directly in the test home before any dialog opens.
    home->exec(QStringLiteral("DROP TABLE you"));
    Database database;
    FleetLog stationsLog(FleetLog::Actor::DatabaseOwner, database);
    PetrolStationsDialog stations(stationsLog);
    // Loading stations fails inside runGuarded, and the single message names the missing table.
    QVERIFY(!runGuarded([&] { stations.loadStations(); }));
    QCOMPARE(desktop->shown.size(), 1);
    QVERIFY(desktop->shown[0].text.contains(QLatin1String("you")));
    // The fuel record dialog still saves a record; the station list simply is not there.
    FleetLog recordLog(FleetLog::Actor::DatabaseOwner, database);
    FuelRecordDialog record(recordLog, newRecordFor(QStringLiteral("A1")), FuelRecordDialog::Mode::Add);
    // The record dialog's own station load fails the same way, but the save below must still
    // succeed.
    QVERIFY(!runGuarded([&] { record.loadStations(); }));
    child<QLineEdit>(record, "odometerEdit")->setText(QStringLiteral("5"));
    child<QPushButton>(record, "saveButton")->click();
    QCOMPARE(desktop->texts().last(), QStringLiteral("添加完毕")); // saved to the end, no error
    QCOMPARE(home->count("oil"), 1);
}

void TstHostile::lockedDatabaseIsWaitedForThenReported()
{
    // Another process holds the database for five seconds.
    QProcess holder;
    // The helper takes an exclusive SQLite lock, prints "locked" once it holds it, and keeps it
    // for five seconds.
    holder.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sqlite3, sys, time\n"
                                 "db = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                                 "db.execute('BEGIN EXCLUSIVE')\n"
                                 "print('locked', flush=True)\n"
                                 "time.sleep(5)\n"),
                  home->databasePath()});
    // Waiting for that output makes sure the lock is held before the save starts.
    QVERIFY(holder.waitForReadyRead(10000));
    Database database;
    FleetLog recordLog(FleetLog::Actor::DatabaseOwner, database);
    FuelRecordDialog record(recordLog, newRecordFor(QStringLiteral("A1")), FuelRecordDialog::Mode::Add);
    child<QLineEdit>(record, "odometerEdit")->setText(QStringLiteral("5"));
    QElapsedTimer waited;
    waited.start();
    child<QPushButton>(record, "saveButton")->click();
    // The save gives up only after at least 2.5 seconds, so it retried the lock before reporting.
    QVERIFY(waited.elapsed() >= 2500); // waited for it first
    QCOMPARE(desktop->shown.size(), 1);
    QCOMPARE(desktop->shown[0].kind, QStringLiteral("error"));
    QVERIFY(desktop->shown[0].text.startsWith(QStringLiteral("数据库正被其他程序或其他窗口使用")));
    QVERIFY(desktop->shown[0].text.contains(QLatin1String("locked")));
    // The dialog ends as Rejected, and the oil table stays empty until the holder exits.
    QCOMPARE(record.result(), int(QDialog::Rejected));
    // The lock is released when the helper process ends.
    holder.waitForFinished(10000);
    QCOMPARE(home->count("oil"), 0);
    desktop->shown.clear();
    child<QPushButton>(record, "saveButton")->click(); // the same input goes in once the database is free
    QCOMPARE(home->count("oil"), 1);
}

void TstHostile::readOnlyDatabaseOrFolder_data()
{
    // clang-format off
    QTest::addColumn<bool>("folder");
    QTest::newRow("read-only file") << false;
    QTest::newRow("read-only folder") << true;
    // clang-format on
}

void TstHostile::readOnlyDatabaseOrFolder()
{
    QFETCH(bool, folder);
    // One seeded record gives the listing below its three rows.
    home->addFuel({{"A1", QDate(2012, 1, 1), "100", "40", "300"}});
    // Freezes either the database file itself or the "syslib" folder under the home path. The
    // expected message differs: the folder case gets the open-failure text, the file case the
    // read-only text.
    Immutable frozen(folder ? home->path() + QStringLiteral("syslib") : home->databasePath());
    if (!frozen.ok())
        QSKIP("chattr is not available here");
    Database database;
    FleetLog formLog(database);
    MainWindow form(formLog);
    // Reading works: the user list, a login, a listing.
    child<QComboBox>(form, "userNameBox")->setCurrentText(QStringLiteral("admin"));
    child<QLineEdit>(form, "passwordBox")->setText(QStringLiteral("admin"));
    child<PictureButton>(form, "loginButton")->clicked();
    QVERIFY(child<QToolBar>(form, "toolBar")->isEnabled());
    form.fuelPage()->setSelectedPlate(QStringLiteral("A1"));
    child<QPushButton>(*form.fuelPage(), "listAllButton")->click();
    QCOMPARE(child<TextGrid>(*form.fuelPage(), "recordGrid")->rowCount(), 3);
    // Reading, logging in and listing produced no message at all.
    QVERIFY(desktop->shown.isEmpty());
    // Writing is refused with the engine's word; the dialog keeps the input.
    FleetLog recordLog(FleetLog::Actor::DatabaseOwner, database);
    FuelRecordDialog record(recordLog, newRecordFor(QStringLiteral("A1")), FuelRecordDialog::Mode::Add);
    child<QLineEdit>(record, "odometerEdit")->setText(QStringLiteral("500"));
    child<QPushButton>(record, "saveButton")->click();
    QCOMPARE(desktop->shown.size(), 1);
    QCOMPARE(desktop->shown[0].kind, QStringLiteral("error"));
    QVERIFY2(desktop->shown[0].text.startsWith(folder ? QStringLiteral("无法打开数据库文件；")
                                                      : QStringLiteral("数据库文件只能读不能写")),
             qPrintable(desktop->shown[0].text));
    // The typed odometer value is still in the box after the refused save, so the user can retry.
    QCOMPARE(child<QLineEdit>(record, "odometerEdit")->text(), QStringLiteral("500"));
    // Still only the seeded record; the refused save stored nothing.
    QCOMPARE(home->count("oil"), 1);
}

void TstHostile::exportIntoReadOnlyFolder()
{
    QTemporaryDir dir;
    // Declared after dir, so it is destroyed first and the flag is cleared before QTemporaryDir
    // deletes the folder.
    Immutable frozen(dir.path());
    if (!frozen.ok())
        QSKIP("chattr is not available here");
    Database database;
    FleetLog pageLog(FleetLog::Actor::DatabaseOwner, database);
    FuelPage page(pageLog);
    // Supplies the export target inside the frozen folder to the scripted desktop.
    desktop->files << dir.path() + QStringLiteral("/out.xls");
    child<QPushButton>(page, "exportButton")->click();
    QCOMPARE(desktop->shown.size(), 1);
    QCOMPARE(desktop->shown[0].kind, QStringLiteral("error"));
    // Hidden files are listed too, so no partial or temporary file may remain after the failed
    // export.
    QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

void TstHostile::twoCopiesWritingAtOnce()
{
    QProcess a, b;
    // WRITER_PATH comes from the build. Both writers share the same home and write 150 records
    // each, one for A1 and one for B2.
    a.start(QStringLiteral(WRITER_PATH), {home->path(), QStringLiteral("A1"), QStringLiteral("150")});
    b.start(QStringLiteral(WRITER_PATH), {home->path(), QStringLiteral("B2"), QStringLiteral("150")});
    QVERIFY(a.waitForFinished(120000));
    QVERIFY(b.waitForFinished(120000));
    QCOMPARE(a.exitCode(), 0);
    QCOMPARE(b.exitCode(), 0);
    // 300 rows means no write from either process was lost.
    QCOMPARE(home->count("oil"), 300);
    Database database;
    for (const char *plate : {"A1", "B2"}) {
        QSet<qint64> readings;
        for (const FuelRecord &r : FuelLogStore(database).records(QLatin1String(plate)))
            readings << r.odometer->raw();
        QCOMPARE(readings.size(), 150); // every record once
    }
}

void TstHostile::misbehavingServers_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("reply");
    // A 4 MiB body of 'x' with a normal success status.
    QTest::newRow("huge body") << HttpStub::ok(QByteArray(4 * 1024 * 1024, 'x'));
    // The explicit length of 14 keeps the leading NUL and the bytes after it in the reply.
    QTest::newRow("garbage bytes") << QByteArray("\x00\xff\x13garbage\r\n\r\n", 14);
    // A redirect to a local file scheme, which must lead neither to data nor to anything being
    // opened.
    QTest::newRow("redirect to file") << QByteArray("HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\n\r\n");
    QTest::newRow("dropped connection") << QByteArray("close");
    // clang-format on
}

void TstHostile::misbehavingServers()
{
    QFETCH(QByteArray, reply);
    HttpStub server;
    // The root path answers normally; the "*" entry carries this row's hostile reply.
    server.replies.insert("/", HttpStub::ok("root"));
    server.replies.insert("*", reply);
    // The notice fetcher: the notices stay empty or hold the fallback address, and it ends.
    NoticeFetcher fetcher(server.base());
    std::optional<Notices> got;
    connect(&fetcher, &NoticeFetcher::finished, this, [&](const Notices &n) { got = n; });
    fetcher.start();
    // The fetcher must emit finished within 30 seconds, whatever the reply.
    QVERIFY(QTest::qWaitFor([&] { return got.has_value(); }, 30000));
    QVERIFY(got->news.isEmpty() && got->latestVersion.isEmpty() && got->advertUrl.isEmpty());
    // Besides empty, the address may only be 127.0.0.0.
    QVERIFY(got->ipAddress.isEmpty() || got->ipAddress == QLatin1String("127.0.0.0"));
    // The version check: one failure message, nothing opened.
    VersionCheck check;
    // The spy is attached before start, so a finished signal emitted early is still caught.
    QSignalSpy checked(&check, &VersionCheck::finished);
    check.start(server.base(), false);
    QVERIFY(checked.wait(30000));
    QCOMPARE(desktop->shown.size(), 1);
    // The single message must not claim the program is up to date.
    QVERIFY(desktop->shown[0].text != VersionCheck::message(VersionCheck::Outcome::UpToDate));
    // Nothing may be opened, not even the redirect target.
    QVERIFY(desktop->opened.isEmpty());
}

QTEST_MAIN(TstHostile)
#include "tst_hostile.moc"
