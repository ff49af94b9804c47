// SPDX-License-Identifier: MIT
// The vehicle and driver stores on a real SQLite file and a real PostgreSQL server (every test runs
// on both): records in and out, one photo row per owner, a record and its photo saved together,
// missing columns named.
#include "core/storage/database.h"
#include "core/storage/driverstore.h"
#include "core/storage/vehiclestore.h"
#include "support/testhome.h"

#include <QtTest>

#include <functional>

namespace {

// The two registers seen alike: an owner is known by a key (plate or identity-card number) and
// has one text field the tests change.
struct Register {
    // Table names and the photo table's owner-key column, formatted straight into the raw SQL the
    // tests write.
    const char *table, *photoTable, *ownerColumn;
    // The four calls wrap the stores so one test body drives either register; the key goes into
    // the plate or identity-card field and the text into type or name.
    std::function<void(Database &, const QString &key, const QString &text, const std::optional<Photo> &)> add;
    std::function<bool(Database &, const QString &key, const QString &text, const std::optional<Photo> &)> change;
    // Gives the tested text field of the record found by key, or nullopt when none is found.
    std::function<std::optional<QString>(Database &, const QString &key)> text;
    std::function<std::optional<Photo>(Database &, const QString &key)> photo;
};

// "vehicles" selects the car tables; any other kind gives the driver register.
Register registerOf(const QString &kind)
{
    if (kind == QLatin1String("vehicles"))
        return {"car",
                "carpic",
                "cp",
                [](Database &db, const QString &key, const QString &text, const std::optional<Photo> &photo) {
                    Vehicle v;
                    v.plate = key;
                    v.type = text;
                    // The new id that add returns is dropped; these tests find records by key
                    // only.
                    VehicleStore(db).add(v, photo);
                },
                [](Database &db, const QString &key, const QString &text, const std::optional<Photo> &photo) {
                    Vehicle v;
                    v.plate = key;
                    v.type = text;
                    // Passes on whether change found a record to change.
                    return VehicleStore(db).change(v, photo);
                },
                [](Database &db, const QString &key) -> std::optional<QString> {
                    if (const auto v = VehicleStore(db).find(key))
                        return v->type;
                    return std::nullopt;
                },
                [](Database &db, const QString &key) { return VehicleStore(db).photo(key); }};
    return {"us",
            "spic",
            "sid",
            [](Database &db, const QString &key, const QString &text, const std::optional<Photo> &photo) {
                Driver d;
                d.identityCard = key;
                d.name = text;
                DriverStore(db).add(d, photo);
            },
            [](Database &db, const QString &key, const QString &text, const std::optional<Photo> &photo) {
                Driver d;
                d.identityCard = key;
                d.name = text;
                return DriverStore(db).change(d, photo);
            },
            [](Database &db, const QString &key) -> std::optional<QString> {
                if (const auto d = DriverStore(db).find(key))
                    return d->name;
                return std::nullopt;
            },
            [](Database &db, const QString &key) { return DriverStore(db).photo(key); }};
}

// Every photo row of one owner, first to last.
QList<Photo> photoRows(const Database &db, const Register &r, const QString &owner)
{
    // Table and column names cannot be bound, so they are formatted in; only the owner value is
    // bound.
    Connection c(db);
    // "ID" is quoted so the mixed-case column name resolves on PostgreSQL, where unquoted names
    // fold to lower case.
    QSqlQuery q = c.exec(QStringLiteral("SELECT pic, ext FROM %1 WHERE %2 = ? ORDER BY \"ID\"")
                             .arg(QLatin1String(r.photoTable), QLatin1String(r.ownerColumn)),
                         {owner});
    QList<Photo> rows;
    // Ordering by "ID" makes the list show both how many rows an owner has and which came first.
    while (Connection::next(q))
        rows.append({q.value(0).toByteArray(), q.value(1).toString()});
    return rows;
}

// The message of the AppError `call` raises; empty when it raises none.
QString errorOf(const std::function<void()> &call)
{
    // Only AppError is caught; any other exception still escapes and fails the test.
    try {
        call();
    } catch (const AppError &e) {
        return e.message();
    }
    return {};
}

const Photo Jpeg{QByteArray("\xFF\xD8 jpeg bytes"), QStringLiteral(".jpg")};

// Bytes written in a statement, as each engine spells them.
QString bytesLiteral(const TestHome &home, const char *hex)
{
    // SQLite writes blobs as x'..', PostgreSQL decodes a hex text into bytea; hex must be pairs of
    // hex digits.
    return (home.onServer() ? QStringLiteral("decode('%1', 'hex')") : QStringLiteral("x'%1'")).arg(QLatin1String(hex));
}

// A trigger on the view `table` running `body` (a statement) instead of the row's `event`
// ("INSERT", "UPDATE"); on the server through a function of the same name.
void addViewTrigger(const TestHome &home, const QString &name, const QString &event, const QString &table,
                    const QString &body)
{
    // SQLite takes the body inline; PostgreSQL triggers can only call a function, so the body is
    // wrapped in a plpgsql function returning NEW, which tells an INSTEAD OF row trigger the row
    // was handled.
    if (!home.onServer()) {
        home.exec(QStringLiteral("CREATE TRIGGER %1 INSTEAD OF %2 ON %3 BEGIN %4; END").arg(name, event, table, body));
        return;
    }
    home.exec(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN %2; RETURN NEW; END$$")
                  .arg(name, body));
    home.exec(QStringLiteral("CREATE TRIGGER %1 INSTEAD OF %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1()")
                  .arg(name, event, table));
}

} // namespace

class TstRegisterStores : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data();
    void initTestCase();
    void init();
    void cleanup();
    void vehiclesStoredFoundAndChanged();
    void driversStoredFoundAndChanged();
    void photoPerOwner_data();
    void photoPerOwner();
    void savedWithPhotoOrNotAtAll_data();
    void savedWithPhotoOrNotAtAll();
    void otherOwnersPhotosNotRead_data();
    void otherOwnersPhotosNotRead();
    void missingColumnNamed_data();
    void missingColumnNamed();

private:
    // A fresh home and database per test, made in init; cleanup releases db before home, the
    // reverse order of making them.
    std::unique_ptr<TestHome> home;
    std::unique_ptr<Database> db;
};

void TstRegisterStores::initTestCase_data()
{
    // Each test function runs once per backend row added here.
    TestHome::addBackendRows();
}

void TstRegisterStores::initTestCase()
{
    // A reachable server is required: a non-empty problem fails the whole run before any test.
    const QString problem = TestHome::serverProblem();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TstRegisterStores::init()
{
    home = std::make_unique<TestHome>();
    db = std::make_unique<Database>();
}

void TstRegisterStores::cleanup()
{
    db.reset();
    home.reset();
}

void TstRegisterStores::vehiclesStoredFoundAndChanged()
{
    VehicleStore store(*db);
    QCOMPARE(store.all(), QList<Vehicle>{});
    QCOMPARE(store.count(), 0);

    const Vehicle a{0,
                    QStringLiteral("京A123"),
                    QStringLiteral("货车"),
                    QDateTime(QDate(2011, 5, 4), QTime(22, 20, 58)),
                    QStringLiteral("E1"),
                    QStringLiteral("解放"),
                    QStringLiteral("C1"),
                    QStringLiteral("5吨"),
                    QStringLiteral("张三"),
                    QStringLiteral("车队"),
                    QStringLiteral("全险"),
                    QStringLiteral("一分公司"),
                    QStringLiteral("已检"),
                    QStringLiteral("第一行\n第二行"),
                    FixedDecimal::parse(QStringLiteral("8.25"))};
    Vehicle b;
    b.plate = QStringLiteral("B2");
    b.type = QStringLiteral("客车");
    // An explicitly empty remark must come back equal, so the comparison below would catch it
    // turning into something else.
    b.remarks = QStringLiteral(""); // empty stays empty, no field stays null
    Vehicle storedA = a;
    // add returns the new row's id; ids grow with each add.
    storedA.id = store.add(a);
    Vehicle storedB = b;
    storedB.id = store.add(b);
    QVERIFY(storedA.id > 0 && storedB.id > storedA.id);
    // all returns records in the order they were added.
    QCOMPARE(store.all(), (QList<Vehicle>{storedA, storedB}));
    QCOMPARE(store.count(), 2);

    // Plates compare without letter case, as the database does.
    QCOMPARE(store.find(QStringLiteral("b2")), std::optional<Vehicle>(storedB));
    // Lookup is by the whole plate: "B" does not find "B2".
    QVERIFY(!store.find(QStringLiteral("B")));
    QVERIFY(!store.photo(QStringLiteral("B2")));

    Vehicle changed = storedB;
    changed.type = QStringLiteral("轿车");
    changed.purchaseDate = QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5));
    changed.norm = FixedDecimal::parse(QStringLiteral("12.5"));
    QVERIFY(store.change(changed));
    QCOMPARE(store.find(QStringLiteral("B2")), std::optional<Vehicle>(changed));
    Vehicle stranger = changed;
    stranger.plate = QStringLiteral("Z9");
    // Changing an unknown plate reports false and writes nothing, not even the photo given with
    // it.
    QVERIFY(!store.change(stranger, Jpeg));
    QCOMPARE(store.count(), 2);
    QCOMPARE(home->count("carpic"), 0);

    // A date that cannot be read comes back as no date.
    home->exec(QStringLiteral("UPDATE car SET bda = 'garbage' WHERE cp = 'B2'"));
    QVERIFY(!store.find(QStringLiteral("B2"))->purchaseDate.isValid());
}

void TstRegisterStores::driversStoredFoundAndChanged()
{
    DriverStore store(*db);
    QCOMPARE(store.all(), QList<Driver>{});
    const Driver a{0,
                   QStringLiteral("王五"),
                   QStringLiteral("女"),
                   QDateTime(QDate(1980, 2, 3), QTime(0, 0)),
                   QStringLiteral("5"),
                   QStringLiteral("L9"),
                   QStringLiteral("B"),
                   QStringLiteral("2020"),
                   QDateTime(QDate(2001, 7, 8), QTime(0, 0)),
                   QStringLiteral("555"),
                   QStringLiteral("北京"),
                   QStringLiteral("S9"),
                   QStringLiteral("老司机")};
    Driver stored = a;
    stored.id = store.add(a);
    QVERIFY(stored.id > 0);
    QCOMPARE(store.all(), QList<Driver>{stored});
    // Identity cards are also found without regard to letter case.
    QCOMPARE(store.find(QStringLiteral("s9")), std::optional<Driver>(stored));

    // Found by any letter case, the number itself stays as stored.
    Driver changed = stored;
    changed.identityCard = QStringLiteral("s9");
    changed.telephone = QStringLiteral("666");
    // A cleared date is stored as no date and read back as one.
    changed.licenceIssued = {};
    QVERIFY(store.change(changed));
    Driver expected = changed;
    // The lookup used "s9", but the stored number keeps its original case.
    expected.identityCard = QStringLiteral("S9");
    QCOMPARE(store.all(), QList<Driver>{expected});
    changed.identityCard = QStringLiteral("S10");
    // An unknown number changes nothing and adds no row.
    QVERIFY(!store.change(changed));
    QCOMPARE(home->count("us"), 1);
}

void TstRegisterStores::photoPerOwner_data()
{
    // clang-format off
    QTest::addColumn<QString>("kind");
    QTest::newRow("vehicles") << "vehicles";
    QTest::newRow("drivers") << "drivers";
    // clang-format on
}

void TstRegisterStores::photoPerOwner()
{
    QFETCH(QString, kind);
    const Register r = registerOf(kind);
    // A row left behind by an owner no longer registered, and another owner's.
    home->exec(QStringLiteral("INSERT INTO %1 (%2, pic, ext) VALUES ('K1', %3, '.bmp'), ('K2', %4, '.bmp')")
                   .arg(QLatin1String(r.photoTable), QLatin1String(r.ownerColumn), bytesLiteral(*home, "0102"),
                        bytesLiteral(*home, "0304")));
    const Photo other{QByteArray("\x03\x04"), QStringLiteral(".bmp")};

    // Adding K1 with a photo updates its orphan row rather than adding a second one.
    r.add(*db, QStringLiteral("K1"), QStringLiteral("a"), Jpeg);
    QCOMPARE(photoRows(*db, r, QStringLiteral("K1")), QList<Photo>{Jpeg}); // the left row reused
    // Photos are found by owner without regard to letter case.
    QCOMPARE(r.photo(*db, QStringLiteral("k1")), std::optional<Photo>(Jpeg));

    // No new picture: the stored one stays, the extension is the one given.
    r.change(*db, QStringLiteral("K1"), QStringLiteral("b"), Photo{{}, QStringLiteral(".jpeg")});
    QCOMPARE(r.photo(*db, QStringLiteral("K1")), std::optional<Photo>(Photo{Jpeg.bytes, QStringLiteral(".jpeg")}));
    // nullopt leaves both picture and extension as they are, while the text still changes.
    r.change(*db, QStringLiteral("K1"), QStringLiteral("c"), std::nullopt);
    QCOMPARE(r.photo(*db, QStringLiteral("K1")), std::optional<Photo>(Photo{Jpeg.bytes, QStringLiteral(".jpeg")}));
    QCOMPARE(r.text(*db, QStringLiteral("K1")), std::optional<QString>(QStringLiteral("c")));

    // Without a photo, an owner gets no row; a later photo makes one.
    r.add(*db, QStringLiteral("K3"), QStringLiteral("a"), std::nullopt);
    QVERIFY(!r.photo(*db, QStringLiteral("K3")));
    r.change(*db, QStringLiteral("K3"), QStringLiteral("a"), Jpeg);
    QCOMPARE(photoRows(*db, r, QStringLiteral("K3")), QList<Photo>{Jpeg});

    QCOMPARE(photoRows(*db, r, QStringLiteral("K2")), QList<Photo>{other});
    // Three rows in all: K1 reused, K2 left alone and the one made for K3.
    QCOMPARE(home->count(r.photoTable), 3);
}

void TstRegisterStores::savedWithPhotoOrNotAtAll_data()
{
    // clang-format off
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("changing");
    QTest::newRow("new vehicle") << "vehicles" << false;
    QTest::newRow("changed vehicle") << "vehicles" << true;
    QTest::newRow("new driver") << "drivers" << false;
    QTest::newRow("changed driver") << "drivers" << true;
    // clang-format on
}

void TstRegisterStores::savedWithPhotoOrNotAtAll()
{
    QFETCH(QString, kind);
    QFETCH(bool, changing);
    const Register r = registerOf(kind);
    // The owner is registered first without a photo, so the change has to insert a photo row,
    // which is what gets refused.
    if (changing)
        r.add(*db, QStringLiteral("K1"), QStringLiteral("before"), std::nullopt);
    // Stands for whatever stops the photo row: a full disk, a memory limit.
    home->refuseInserts(QLatin1String(r.photoTable), QStringLiteral("disk full"));
    const QString error = errorOf([&] {
        if (changing)
            r.change(*db, QStringLiteral("K1"), QStringLiteral("after"), Jpeg);
        else
            r.add(*db, QStringLiteral("K1"), QStringLiteral("after"), Jpeg);
    });
    // The engine's text reaches the AppError message.
    QVERIFY2(error.contains(QStringLiteral("disk full")), qPrintable(error));
    // After a failed change the old text remains; after a failed add there is no record at all.
    QCOMPARE(r.text(*db, QStringLiteral("K1")),
             changing ? std::optional<QString>(QStringLiteral("before")) : std::optional<QString>());
    QCOMPARE(home->count(r.table), changing ? 1 : 0);
    QCOMPARE(home->count(r.photoTable), 0);
}

void TstRegisterStores::otherOwnersPhotosNotRead_data()
{
    // Runs once for vehicles and once for drivers.
    photoPerOwner_data();
}

void TstRegisterStores::otherOwnersPhotosNotRead()
{
    QFETCH(QString, kind);
    const Register r = registerOf(kind);
    // Another owner's picture that cannot be read at all: reading it fails as a huge one would
    // run out of memory. The rows stay writable through the view.
    const QString table = QLatin1String(r.photoTable), owner = QLatin1String(r.ownerColumn);
    // The other owner's row, whose picture the view below makes unreadable.
    home->exec(QStringLiteral("INSERT INTO %1 (%2, pic, ext) VALUES ('OTHER', %3, '.jpg')")
                   .arg(table, owner, bytesLiteral(*home, "00")));
    // The table is renamed and a view takes its name, so the stores read and write the view
    // unaware.
    home->exec(QStringLiteral("ALTER TABLE %1 RENAME TO photo_rows").arg(table));
    // The overflow depends on the row, so the server cannot compute it ahead of reading.
    const QString overflow = home->onServer() ? QStringLiteral("convert_to(abs(-9223372036854775807 - 1 + "
                                                               "length(ext) * 0)::text, 'UTF8')")
                                              : QStringLiteral("abs(-9223372036854775807 - 1)");
    // Only the other owner's row fails when its pic is read; every other row passes its real bytes
    // through.
    home->exec(QStringLiteral("CREATE VIEW %1 AS SELECT \"ID\", %2, CASE WHEN %2 = 'OTHER' "
                              "THEN %3 ELSE pic END AS pic, ext FROM photo_rows")
                   .arg(table, owner, overflow));
    // A view cannot take rows itself; these triggers send inserts and updates on to photo_rows.
    addViewTrigger(
        *home, QStringLiteral("add_row"), QStringLiteral("INSERT"), table,
        QStringLiteral("INSERT INTO photo_rows (%1, pic, ext) VALUES (NEW.%1, NEW.pic, NEW.ext)").arg(owner));
    addViewTrigger(
        *home, QStringLiteral("change_row"), QStringLiteral("UPDATE"), table,
        QStringLiteral("UPDATE photo_rows SET %1 = NEW.%1, pic = NEW.pic, ext = NEW.ext WHERE \"ID\" = OLD.\"ID\"")
            .arg(owner));
    // The overflow message is the engine's: PostgreSQL reports bigint out of range, SQLite integer
    // overflow.
    QVERIFY(errorOf([&] {
                r.photo(*db, QStringLiteral("OTHER"));
            }).contains(home->onServer() ? QStringLiteral("bigint out of range") : QStringLiteral("integer overflow")));

    // These reads and writes would fail too if the store's queries for K1 or K2 touched the other
    // owner's pic.
    r.add(*db, QStringLiteral("K1"), QStringLiteral("a"), Jpeg);
    QCOMPARE(r.photo(*db, QStringLiteral("K1")), std::optional<Photo>(Jpeg));
    const Photo bmp{QByteArray("BM bytes"), QStringLiteral(".bmp")};
    QVERIFY(r.change(*db, QStringLiteral("K1"), QStringLiteral("b"), bmp));
    QCOMPARE(r.photo(*db, QStringLiteral("K1")), std::optional<Photo>(bmp));
    // K2 starts without a photo, so this change inserts through the view's insert trigger, while
    // K1's change went through the update trigger.
    r.add(*db, QStringLiteral("K2"), QStringLiteral("a"), std::nullopt);
    QVERIFY(r.change(*db, QStringLiteral("K2"), QStringLiteral("b"), Jpeg));
    QCOMPARE(r.photo(*db, QStringLiteral("K2")), std::optional<Photo>(Jpeg));
}

void TstRegisterStores::missingColumnNamed_data()
{
    // clang-format off
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("call");
    // Each row drops one column and names the call that has to run into it.
    QTest::newRow("vehicle list") << "car" << "cx" << "vehicles";
    QTest::newRow("vehicle by plate") << "car" << "bda" << "find vehicle";
    QTest::newRow("new vehicle") << "car" << "dem" << "add vehicle";
    QTest::newRow("vehicle photo") << "carpic" << "ext" << "vehicle photo";
    // Dropping the photo column makes the add fail at its photo, after the car row is attempted.
    QTest::newRow("new vehicle's photo") << "carpic" << "pic" << "add vehicle";
    QTest::newRow("driver list") << "us" << "lda" << "drivers";
    QTest::newRow("changed driver") << "us" << "tel" << "change driver";
    QTest::newRow("driver photo") << "spic" << "pic" << "driver photo";
    // clang-format on
}

void TstRegisterStores::missingColumnNamed()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, call);
    // A stored driver S9, whose identity card d uses below.
    home->exec(QStringLiteral("INSERT INTO us (name, sid) VALUES ('王五', 'S9')"));
    home->exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(table, column));
    Vehicle v;
    v.plate = QStringLiteral("A1");
    Driver d;
    d.identityCard = QStringLiteral("S9");
    // Each call is wrapped so errorOf can catch the AppError it raises; captures by reference see
    // v and d as set above.
    const QMap<QString, std::function<void()>> calls{
        {QStringLiteral("vehicles"), [&] { VehicleStore(*db).all(); }},
        {QStringLiteral("find vehicle"), [&] { VehicleStore(*db).find(v.plate); }},
        {QStringLiteral("add vehicle"), [&] { VehicleStore(*db).add(v, Jpeg); }},
        {QStringLiteral("vehicle photo"), [&] { VehicleStore(*db).photo(v.plate); }},
        {QStringLiteral("drivers"), [&] { DriverStore(*db).all(); }},
        {QStringLiteral("change driver"), [&] { DriverStore(*db).change(d, Jpeg); }},
        {QStringLiteral("driver photo"), [&] { DriverStore(*db).photo(d.identityCard); }}};
    const QString error = errorOf(calls.value(call));
    // The message starts by naming the table and the column it lacks.
    QVERIFY2(error.startsWith(QStringLiteral("数据表“%1”缺少字段“%2”").arg(table, column)), qPrintable(error));
    // No call leaves a car row, so a vehicle add that fails on its photo row is not kept without
    // it.
    QCOMPARE(home->count("car"), 0);
}

QTEST_GUILESS_MAIN(TstRegisterStores)
#include "tst_registerstores.moc"
