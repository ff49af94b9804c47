// SPDX-License-Identifier: MIT
// Due days and the service by distance: what is reminded of and how it reads, and through the door
// on both engines, renewing a day with its earlier value kept.
#include "core/log/reminders.h"
#include "core/services/changenotifier.h"
#include "core/services/fleetlog.h"
#include "support/testhome.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Every due day and remaining count below is measured from this fixed day, so the results do not
// depend on the clock; for example, Today.addDays(12) must read "还有 12 天".
const QDate Today(2026, 12, 15);

// Turns whole kilometres into a StoredDecimal by scaling to raw fixed-point units, so km(120000)
// and a stored 120000 km compare equal.
StoredDecimal km(qint64 whole)
{
    return FixedDecimal::fromRaw(whole * FixedDecimal::Scale);
}

struct Reminded {
    DueItem item;
    QString due, remaining;
    bool overdue;
};

} // namespace

// Lets DueItem travel through QVariant, which QTest::addColumn<DueItem> and QFETCH(DueItem, ...)
// need.
Q_DECLARE_METATYPE(DueItem)

class TstReminders : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt runs every test function once for each global row added here, one per backend.
    void initTestCase_data() { TestHome::addBackendRows(); }
    void initTestCase();
    void dueDays_data();
    void dueDays();
    void overdueComeFirst();
    void aheadIsReadFromTheSettings_data();
    void aheadIsReadFromTheSettings();
    void doorRemindsFromRegistersAndReadings();
    void renewingKeepsTheEarlierValue();
    void renewalOfAChangedValueIsRefused();
};

void TstReminders::initTestCase()
{
    // Stops the whole run with the reported text when the server backend cannot be used, instead
    // of failing each test separately.
    QVERIFY2(TestHome::serverProblem().isEmpty(), qPrintable(TestHome::serverProblem()));
}

// One vehicle with one value set (a day, or a service reading against the latest reading), the
// settings' defaults (30 days, 500 km): what is reminded of.
void TstReminders::dueDays_data()
{
    QTest::addColumn<DueItem>("item");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<qint64>("serviceKm"); // 0: none
    QTest::addColumn<qint64>("readingKm"); // 0: no reading
    QTest::addColumn<bool>("retired");
    QTest::addColumn<QString>("remaining"); // empty: no reminder

    // A row with only a due day set: no service reading, no odometer reading, vehicle in service.
    const auto day = [](const char *name, DueItem item, QDate date, const char *remaining) {
        QTest::newRow(name) << item << date << qint64(0) << qint64(0) << false << QString::fromUtf8(remaining);
    };
    day("insurance in 12 days", DueItem::CompulsoryInsurance, Today.addDays(12), "还有 12 天");
    day("commercial insurance on the last day ahead", DueItem::CommercialInsurance, Today.addDays(30), "还有 30 天");
    // One day past the default 30 days ahead, so nothing is reminded.
    day("inspection a day beyond", DueItem::Inspection, Today.addDays(31), "");
    day("service today", DueItem::ServiceDate, Today, "今天到期");
    day("inspection 3 days past", DueItem::Inspection, Today.addDays(-3), "已过期 3 天");
    // 2025-12-15 to 2026-12-15 spans no 29 February, hence 365 days.
    day("past a year ago", DueItem::CompulsoryInsurance, Today.addYears(-1), "已过期 365 天");
    day("nothing set", DueItem::Inspection, QDate(), "");
    // dueDays retires this vehicle 10 days before Today, so even an overdue inspection gives no
    // reminder.
    QTest::newRow("retired vehicle overdue") << DueItem::Inspection << Today.addDays(-3) << qint64(0) << qint64(0)
                                             << true << QString();

    // A row with only the service reading and the latest odometer reading set.
    const auto distance = [](const char *name, qint64 service, qint64 reading, const char *remaining) {
        QTest::newRow(name) << DueItem::ServiceDistance << QDate() << service << reading << false
                            << QString::fromUtf8(remaining);
    };
    // 120000 − 119680 = 320, within the default 500 km.
    distance("service 320 km ahead", 120000, 119680, "还有 320 公里");
    distance("service exactly 500 km ahead", 120000, 119500, "还有 500 公里");
    // 120000 − 119499 = 501, one past 500, so no reminder.
    distance("service 501 km ahead", 120000, 119499, "");
    distance("service at the reading", 120000, 120000, "还有 0 公里");
    // The reading passed the service by 40 km, so the text switches to 已超过.
    distance("service 40 km past", 120000, 120040, "已超过 40 公里");
    // A zero reading becomes an empty StoredDecimal in dueDays; without any reading, the distance
    // is never reminded.
    distance("service without any reading", 120000, 0, "");
}

void TstReminders::dueDays()
{
    QFETCH(DueItem, item);
    QFETCH(QDate, day);
    QFETCH(qint64, serviceKm);
    QFETCH(qint64, readingKm);
    QFETCH(bool, retired);
    QFETCH(QString, remaining);
    // The calculation needs no database, so it is checked once, on the SQLite row only.
    if (TestHome::currentBackend() != TestBackend::Sqlite)
        QSKIP("no database");
    Vehicle v;
    v.id = 7;
    v.plate = QStringLiteral("京A1");
    if (retired)
        v.retired = Today.addDays(-10);
    // vehicleDueDay(item) yields a pointer to the Vehicle's QDate member for that item; the other
    // items are set through it.
    if (item == DueItem::ServiceDistance)
        v.serviceDueKm = km(serviceKm);
    else
        v.*vehicleDueDay(item) = day;
    const std::vector<Reminder> got =
        vehicleReminders(v, readingKm ? km(readingKm) : StoredDecimal(), Today, ReminderSettings{});
    // An empty expected text means the row expects no reminder at all.
    if (remaining.isEmpty()) {
        QVERIFY(got.empty());
        return;
    }
    QCOMPARE(got.size(), std::size_t(1));
    const Reminder &r = got.front();
    QCOMPARE(r.item, item);
    QCOMPARE(r.ownerId, qint64(7));
    QCOMPARE(remainingText(r), remaining);
    // Overdue exactly when the text starts with 已 (已过期 for days, 已超过 for kilometres).
    QCOMPARE(r.overdue(), remaining.startsWith(QStringLiteral("已")));
    // The due column shows a distance as "N 公里" and a day in ISO form.
    QCOMPARE(dueText(r), item == DueItem::ServiceDistance ? QStringLiteral("%1 公里").arg(serviceKm)
                                                          : day.toString(Qt::ISODate));
}

// The overdue first (days before kilometres, the longest past first), then the soonest; the
// settings decide how far ahead.
void TstReminders::overdueComeFirst()
{
    if (TestHome::currentBackend() != TestBackend::Sqlite)
        QSKIP("no database");
    Vehicle a;
    a.plate = QStringLiteral("A");
    a.compulsoryInsuranceDue = Today.addDays(20);
    a.inspectionDue = Today.addDays(-1);
    a.serviceDueKm = km(1000);
    Vehicle b;
    b.plate = QStringLiteral("B");
    b.commercialInsuranceDue = Today.addDays(5);
    b.serviceDue = Today.addDays(-9);
    Driver d;
    d.name = QStringLiteral("张三");
    d.identityCard = QStringLiteral("S1");
    d.licenceDue = Today.addDays(2);
    // 10 days and 100 km ahead, narrower than the defaults: A's insurance 20 days ahead drops out,
    // while A's service at 1000 km with a reading of 1050 is 50 km past.
    const ReminderSettings narrow{10, 100};
    std::vector<Reminder> all = vehicleReminders(a, km(1050), Today, narrow);
    // B gets an empty reading, so only its days can be reminded.
    for (auto more : {vehicleReminders(b, {}, Today, narrow), driverReminders(d, Today, narrow)})
        all.insert(all.end(), more.begin(), more.end());
    sortReminders(all);
    const ReminderTable table(all);
    QStringList rows;
    for (int row = 0; row < table.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table.columnCount(); ++column)
            cells << table.text(column, row);
        rows << cells.join(u'|');
    }
    // The order is: overdue days, longest past first (9 days, then 1), then overdue kilometres,
    // then the coming ones, soonest first (2 days, then 5).
    QCOMPARE(rows, (QStringList{"车辆|B|下次保养日期|2026-12-06|已过期 9 天", "车辆|A|年检到期|2026-12-14|已过期 1 天",
                                "车辆|A|下次保养里程|1000 公里|已超过 50 公里",
                                "驾驶员|张三|驾驶证到期|2026-12-17|还有 2 天",
                                "车辆|B|商业险到期|2026-12-20|还有 5 天"}));
    // Two days past plus one distance past make 3.
    QCOMPARE(table.overdueCount(), 3);
}

void TstReminders::aheadIsReadFromTheSettings_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QString>("read"); // days km
    QTest::newRow("none") << QByteArray() << "30 500";
    QTest::newRow("both") << QByteArray("days_ahead=45\nkm_ahead=1200.5\n") << "45 1200.5";
    // Zero is a usable value and is kept, unlike the negative and non-numeric ones below.
    QTest::newRow("nothing ahead") << QByteArray("days_ahead=0\nkm_ahead=0\n") << "0 0";
    QTest::newRow("what cannot be used keeps the default")
        << QByteArray("days_ahead=-3\nkm_ahead=很多\n") << "30 500";
    // A fractional number of days is not accepted, so both values keep their defaults.
    QTest::newRow("days in part") << QByteArray("days_ahead=7.5\n") << "30 500";
}

void TstReminders::aheadIsReadFromTheSettings()
{
    QFETCH(QByteArray, section);
    QFETCH(QString, read);
    if (TestHome::currentBackend() != TestBackend::Sqlite)
        QSKIP("no database");
    const TestHome home(false);
    QFile ini(home.path() + QStringLiteral("velmora.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // The [reminders] section is written before AppSettings::load reads the file from the test
    // home.
    ini.write("[reminders]\n" + section);
    ini.close();
    const ReminderSettings s = AppSettings::load().reminders;
    // "1200.5" shows that kilometres keep a fraction.
    QCOMPARE(QStringLiteral("%1 %2").arg(s.daysAhead).arg(s.kmAhead), read);
}

// The door reads the registers in service and each vehicle's latest reading by day (not the
// highest, not an unreadable one).
void TstReminders::doorRemindsFromRegistersAndReadings()
{
    TestHome home;
    // The 1 December reading 119900 is the latest by day, so it is the one used, though the 1
    // November reading 150000 is higher.
    home.addFuel({{QStringLiteral("A1"), QDate(2026, 12, 1), QStringLiteral("119900"), QStringLiteral("40"),
                   QStringLiteral("300")},
                  {QStringLiteral("A1"), QDate(2026, 11, 1), QStringLiteral("150000"), QStringLiteral("40"),
                   QStringLiteral("300")}});
    // A later record with no reading, and on a file one whose reading cannot be read.
    home.exec(QStringLiteral("INSERT INTO oil (cp, addoildate) VALUES ('a1', '2026-12-10 08:00:00')"));
    if (!home.onServer())
        home.exec(QStringLiteral("INSERT INTO oil (cp, addoildate, curkm) VALUES ('A1', '2026-12-11 08:00:00', 'x')"));
    home.exec(QStringLiteral("INSERT INTO car (cp, njdue, bykm) VALUES ('A1', '2026-12-20 00:00:00', 1200000000)"));
    // B2 was retired on 2026-11-01, so its past inspection is not reminded.
    home.exec(QStringLiteral("INSERT INTO car (cp, njdue, retired) VALUES ('B2', '2026-12-01 00:00:00', "
                             "'2026-11-01 00:00:00')"));
    // Licence due 2026-11-30 is 15 days before Today.
    home.exec(QStringLiteral("INSERT INTO us (name, sid, jzdue) VALUES ('李四', 'S3', '2026-11-30 00:00:00')"));
    const FleetLog log(FleetLog::Actor::DatabaseOwner);
    QStringList got;
    for (const Reminder &r : log.reminders(Today))
        got << r.name + u'|' + dueItemText(r.item) + u'|' + remainingText(r);
    // The overdue licence comes first; A1's inspection is 5 days ahead; the service reading, shown
    // as 120000 in the history of the next test, is 100 km beyond 119900.
    QCOMPARE(got, (QStringList{"李四|驾驶证到期|已过期 15 天", "A1|年检到期|还有 5 天", "A1|下次保养里程|还有 100 公里"}));
}

// 标记完成: the value takes the new day, the old one goes into the record's history with who and
// when; a day not later than the old one is refused; the vehicle's change is told.
void TstReminders::renewingKeepsTheEarlierValue()
{
    TestHome home;
    // Insurance 5 days ahead and service 100 km beyond the 119900 reading give exactly two
    // reminders.
    home.exec(QStringLiteral("INSERT INTO car (cp, jqdue, bykm) VALUES ('A1', '2026-12-20 00:00:00', 1200000000)"));
    home.addFuel({{QStringLiteral("A1"), QDate(2026, 12, 1), QStringLiteral("119900"), QStringLiteral("40"),
                   QStringLiteral("300")}});
    FleetLog log(FleetLog::Actor::DatabaseOwner);
    QSignalSpy told(&log.changes(), &ChangeNotifier::vehiclesChanged);
    std::vector<Reminder> due = log.reminders(Today);
    QCOMPARE(due.size(), std::size_t(2));
    // The two reminders are picked by item, so the test does not depend on their order.
    const Reminder insurance = due[0].item == DueItem::CompulsoryInsurance ? due[0] : due[1];
    const Reminder service = due[0].item == DueItem::ServiceDistance ? due[0] : due[1];

    // The same day as the old one is not later, so it is refused.
    const Result<void> early = log.markDone(insurance, {QDate(2026, 12, 20), {}});
    QVERIFY(!early);
    QCOMPARE(early.message(), QStringLiteral("新的到期日期应晚于原来的 2026-12-20"));
    // 119000 is below the old 120000, so it is refused as well.
    QVERIFY(!log.markDone(service, {{}, km(119000)}));
    // Refused renewals announce no change.
    QCOMPARE(told.size(), 0);

    QVERIFY(log.markDone(insurance, {QDate(2027, 12, 20), {}}).ok());
    QVERIFY(log.markDone(service, {{}, km(130000)}).ok());
    // Each accepted renewal announces one vehicle change.
    QCOMPARE(told.size(), 2);
    const Vehicle stored = *log.vehicle(QStringLiteral("A1"));
    QCOMPARE(stored.compulsoryInsuranceDue, QDate(2027, 12, 20));
    QCOMPARE(stored.serviceDueKm, km(130000));
    // 2027-12-20 is far beyond 30 days and 130000 far beyond 500 km past 119900, so nothing is
    // left to remind.
    QVERIFY(log.reminders(Today).empty());
    // The history comes back in the order of renewal, with days as ISO text and kilometres as
    // whole numbers.
    const std::vector<DueChange> history = log.dueChanges(Reminder::Owner::Vehicle, stored.id);
    QCOMPARE(history.size(), std::size_t(2));
    QCOMPARE(history[0].item, DueItem::CompulsoryInsurance);
    QCOMPARE(history[0].before, QStringLiteral("2026-12-20"));
    QCOMPARE(history[0].after, QStringLiteral("2027-12-20"));
    QCOMPARE(history[1].before, QStringLiteral("120000"));
    QCOMPARE(history[1].after, QStringLiteral("130000"));
    QVERIFY(history[1].when.isValid());
    // The owner kind is part of the key: a driver with the same id has no history.
    QVERIFY(log.dueChanges(Reminder::Owner::Driver, stored.id).empty());

    // Deleting the vehicle outright takes its history with it.
    home.exec(QStringLiteral("DELETE FROM oil"));
    // With its fuel records gone, removing the vehicle must also remove its duedone rows.
    QVERIFY(log.removeVehicle(stored.id).ok());
    QCOMPARE(home.count("duedone"), 0);
}

// Another workstation renewed the licence (or deleted the driver) after the reminder was read:
// nothing is written over it, and the panel is told to read again.
void TstReminders::renewalOfAChangedValueIsRefused()
{
    TestHome home;
    home.exec(QStringLiteral("INSERT INTO us (name, sid, jzdue) VALUES ('李四', 'S3', '2026-12-01 00:00:00')"));
    FleetLog log(FleetLog::Actor::DatabaseOwner);
    // The only reminder: the licence, 14 days past.
    const Reminder licence = log.reminders(Today).at(0);
    // Changes the day behind the log's back, as another workstation would.
    home.exec(QStringLiteral("UPDATE us SET jzdue = '2032-12-01 00:00:00'"));
    QSignalSpy told(&log.changes(), &ChangeNotifier::driversChanged);
    const Result<void> late = log.markDone(licence, {QDate(2031, 12, 1), {}});
    QVERIFY(!late);
    QCOMPARE(late.why(), Refusal::Why::Gone);
    QCOMPARE(late.message(), QStringLiteral("该驾驶员的驾驶证到期已被其他工作站修改或删除，提醒将重新读取"));
    // One driversChanged signal, so the panel reads the reminders again.
    QCOMPARE(told.size(), 1);
    // The other workstation's day stays, and no history row is written.
    QCOMPARE(log.driver(QStringLiteral("S3"))->licenceDue, QDate(2032, 12, 1));
    QCOMPARE(home.count("duedone"), 0);
}

QTEST_GUILESS_MAIN(TstReminders)
#include "tst_reminders.moc"
