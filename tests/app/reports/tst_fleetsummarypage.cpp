// SPDX-License-Identifier: MIT
// The page "车队油耗汇总": periods, the rows and their colour, sorting, the chart, opening a vehicle.
#include "app/reports/averagenormchart.h"
#include "app/reports/fleetsummarypage.h"
#include "core/services/fleetlog.h"
#include "core/storage/database.h"
#include "core/storage/fuellogstore.h"
#include "core/storage/vehiclestore.h"
#include "support/children.h"
#include "support/scripteddesktop.h"
#include "support/sheetreader.h"
#include "support/testhome.h"
#include "ui/datepicker.h"

#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

namespace {

// The table as the user sees it, sorted or not: one "a|b|c…" per row.
QStringList shownRows(const FleetSummaryPage &page, int columns = 10)
{
    // Rows are read through the view's model, so after sorting they come in the order shown.
    const QAbstractItemModel *m = child<QTableView>(page, "fleetTable")->model();
    QStringList rows;
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < std::min(columns, m->columnCount()); ++c)
            cells << m->index(r, c).data().toString();
        rows << cells.join(u'|');
    }
    return rows;
}

// A1 (货车, norm 8) a quarter above its norm, B2 (客车, no norm) at 6 l/100 km, all within 20 days.
void addFleet(Database &database, QDate today)
{
    // A1 has a norm of 8 and B2 has none, which shows as empty norm and deviation cells and as a 0
    // on the chart.
    Vehicle a1, b2;
    a1.plate = QStringLiteral("A1");
    a1.type = QStringLiteral("货车");
    a1.norm = FixedDecimal::parse(QStringLiteral("8"));
    b2.plate = QStringLiteral("B2");
    b2.type = QStringLiteral("客车");
    VehicleStore(database).add(a1);
    VehicleStore(database).add(b2);
    // A1: 100 to 600 km on 50 l is 10 l/100 km, 25% above 8. B2: 200 to 700 km on 30 l is 6. The
    // first fill of each plate only sets a starting point, so its litres are not counted.
    const struct {
        const char *plate;
        int daysAgo;
        const char *km, *litres, *amount;
    } fills[] = {{"A1", 20, "100", "10", "70"},
                 {"B2", 19, "200", "10", "70"},
                 {"A1", 15, "600", "50", "350"},
                 {"B2", 10, "700", "30", "210"}};
    FuelLogStore store(database);
    for (const auto &f : fills) {
        FuelRecord r;
        r.plate = QLatin1String(f.plate);
        r.date = today.addDays(-f.daysAgo);
        r.odometer = FixedDecimal::parse(QString::fromLatin1(f.km));
        r.litres = FixedDecimal::parse(QString::fromLatin1(f.litres));
        r.amount = FixedDecimal::parse(QString::fromLatin1(f.amount));
        // Every fill is full, so each pair of fills measures one stretch.
        r.setFull(true);
        store.add(r);
    }
}

// The last 30 days, typed.
void typeLastDays(FleetSummaryPage &page)
{
    // Thirty days back covers fills made up to twenty days ago.
    child<DatePicker>(page, "fromDate")->setDate(QDate::currentDate().addDays(-30));
    child<DatePicker>(page, "toDate")->setDate(QDate::currentDate());
    child<QPushButton>(page, "showButton")->click();
}

} // namespace

class TstFleetSummaryPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The backend rows make the whole test run once per backend.
    void initTestCase_data() { TestHome::addBackendRows(); }
    void initTestCase() { QVERIFY2(TestHome::serverProblem().isEmpty(), qPrintable(TestHome::serverProblem())); }
    void rowsChartAndVehicle();
    void periodsAndTypes();
    void suspiciousTab();
};

void TstFleetSummaryPage::rowsChartAndVehicle()
{
    TestHome home;
    ScriptedDesktop desktop;
    Database database;
    addFleet(database, QDate::currentDate());
    FleetLog log(FleetLog::Actor::DatabaseOwner, database);
    FleetSummaryPage page(log);
    page.enterPage();
    typeLastDays(page);
    // Typing dates and pressing show switches the period box to the custom entry.
    QCOMPARE(child<QComboBox>(page, "periodBox")->currentText(), QStringLiteral("自定义"));

    // The totals row adds km, litres and amount (1000, 80, 560), giving an average of 8.00. Its
    // norm and deviation stay empty. A1's +25.00 is (10 - 8) / 8 × 100.
    QCOMPARE(shownRows(page), (QStringList{"A1|货车|1|500|50|350|10.00|8.00|+25.00|1",
                                           "B2|客车|1|500|30|210|6.00|||", "车队合计||2|1000|80|560|8.00|||"}));
    // Above its norm in red; the others as the table draws them.
    const QAbstractItemModel *m = child<QTableView>(page, "fleetTable")->model();
    QCOMPARE(m->index(0, FleetCol::Plate).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    QVERIFY(!m->index(1, FleetCol::Plate).data(Qt::ForegroundRole).isValid());
    QCOMPARE(page.chart().categories(), (QStringList{"A1", "B2"}));
    QCOMPARE(page.chart().averages(), (QList<double>{10, 6}));
    QCOMPARE(page.chart().norms(), (QList<double>{8, 0}));

    // Sorted by average as numbers; a double click still opens the vehicle of the row clicked.
    auto *table = child<QTableView>(page, "fleetTable");
    // Averages are compared as numbers, so 6.00 sorts before 10.00 and B2 comes first.
    table->sortByColumn(FleetCol::Average, Qt::AscendingOrder);
    QVERIFY(shownRows(page).first().startsWith(QStringLiteral("B2|")));
    QSignalSpy opened(&page, &FleetSummaryPage::vehicleOpened);
    // Row 0 of the sorted view is mapped back to B2's row. vehicleOpened carries the plate and
    // both ends of the period.
    Q_EMIT table->doubleClicked(table->model()->index(0, FleetCol::Average));
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.first(),
             (QVariantList{QStringLiteral("B2"), QDate::currentDate().addDays(-30), QDate::currentDate()}));

    const QString xls = home.path() + QStringLiteral("fleet.xls");
    // The queued name is what the save dialog returns to the page.
    desktop.files.enqueue(xls);
    child<QPushButton>(page, "exportButton")->click();
    QString error;
    const QList<QStringList> sheet = shownRows(readSheet(xls, &error));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The sheet has a header row plus three data rows. The deviation is exported without its plus
    // sign.
    QCOMPARE(sheet.size(), 4);
    QCOMPARE(sheet[1].mid(0, 9),
             (QStringList{"A1", "货车", "1", "500", "50", "350", "10.00", "8.00", "25.00"}));
}

void TstFleetSummaryPage::periodsAndTypes()
{
    TestHome home;
    ScriptedDesktop desktop;
    Database database;
    addFleet(database, QDate::currentDate());
    FleetLog log(FleetLog::Actor::DatabaseOwner, database);
    FleetSummaryPage page(log);
    page.enterPage();
    // Last month by default.
    const QDate month(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    // Last month is computed from the first of the current month: one month earlier, up to the day
    // before.
    QCOMPARE(child<DatePicker>(page, "fromDate")->date(), month.addMonths(-1));
    QCOMPARE(child<DatePicker>(page, "toDate")->date(), month.addDays(-1));
    auto *periods = child<QComboBox>(page, "periodBox");
    QCOMPARE(periods->currentText(), QStringLiteral("上月"));
    const int year = periods->findText(QStringLiteral("本年"));
    periods->setCurrentIndex(year);
    // setCurrentIndex alone does not emit activated, so the test emits it the way a user's choice
    // would.
    Q_EMIT periods->activated(year);
    QCOMPARE(child<DatePicker>(page, "fromDate")->date(), QDate(month.year(), 1, 1));
    QCOMPARE(periods->currentText(), QStringLiteral("本年"));

    auto *types = child<QComboBox>(page, "typeBox");
    // One entry for all types, plus one per type found among the vehicles.
    QCOMPARE(types->count(), 3); // 全部车型, 货车, 客车
    types->setCurrentIndex(types->findText(QStringLiteral("客车")));
    typeLastDays(page);
    QCOMPARE(shownRows(page, 2), (QStringList{"B2|客车", "车队合计|"}));

    child<DatePicker>(page, "fromDate")->setDate(QDate::currentDate());
    // A start date after the end date is refused with a message, and the table keeps its previous
    // rows.
    child<DatePicker>(page, "toDate")->setDate(QDate::currentDate().addDays(-1));
    child<QPushButton>(page, "showButton")->click();
    QCOMPARE(desktop.texts(), QStringList{"起始日期不能大于结束日期"});
    QCOMPARE(shownRows(page, 2), (QStringList{"B2|客车", "车队合计|"}));
}

// The flags of the period on their own tab, counted on the vehicle's row; marked reviewed by the
// logged-in user they are gone from both.
void TstFleetSummaryPage::suspiciousTab()
{
    TestHome home;
    ScriptedDesktop desktop;
    Database database;
    addFleet(database, QDate::currentDate());
    // Refuelled twice on one day, the second time for more than litres × price.
    for (const char *amount : {"70", "80"}) {
        FuelRecord r;
        r.plate = QStringLiteral("A1");
        r.date = QDate::currentDate().addDays(-5);
        r.odometer = FixedDecimal::parse(QStringLiteral("900"));
        r.litres = FixedDecimal::parse(QStringLiteral("10"));
        r.unitPrice = FixedDecimal::parse(QStringLiteral("7"));
        r.amount = FixedDecimal::parse(QString::fromLatin1(amount));
        FuelLogStore(database).add(r);
    }
    // No actor is given here, so nobody is logged in and the first review attempt is refused.
    FleetLog log(database);
    FleetSummaryPage page(log);
    page.enterPage();
    typeLastDays(page);
    const auto flagRows = [&page] {
        const QAbstractItemModel *m = child<QTableView>(page, "flagTable")->model();
        QStringList rows;
        for (int r = 0; r < m->rowCount(); ++r)
            rows << m->index(r, SuspicionCol::Plate).data().toString() + u'|'
                        + m->index(r, SuspicionCol::Reason).data().toString();
        return rows;
    };
    auto *tabs = child<QTabWidget>(page, "fleetTabs");
    QCOMPARE(flagRows(), (QStringList{"A1|同一天内再次加油", "A1|金额与加油量×单价不符"}));
    QCOMPARE(tabs->tabText(1), QStringLiteral("可疑加油（2）"));
    const QAbstractItemModel *fleet = child<QTableView>(page, "fleetTable")->model();
    // Two flags are listed, yet the vehicle row shows 1, and the totals row shows 1 as well.
    QCOMPARE(fleet->index(0, FleetCol::Suspicious).data().toString(), QStringLiteral("1"));
    QCOMPARE(fleet->index(2, FleetCol::Suspicious).data().toString(), QStringLiteral("1")); // the fleet's

    auto *flags = child<QTableView>(page, "flagTable");
    flags->selectRow(0);
    child<QPushButton>(page, "reviewButton")->click();
    // Without a login, the click only shows the message and both flags stay.
    QCOMPARE(desktop.texts(), QStringList{"请先登录，再标记已核查"});
    QCOMPARE(flagRows().size(), 2);
    QVERIFY(log.logIn(QLatin1String(TestHome::AdminName), QLatin1String(TestHome::AdminPassword)).ok());
    flags->selectRow(0);
    // Each review removes the selected flag and lowers the count in the tab title. With none left,
    // the title loses its count, A1 shows 0 and the button is disabled.
    child<QPushButton>(page, "reviewButton")->click();
    QCOMPARE(flagRows(), QStringList{"A1|金额与加油量×单价不符"});
    QCOMPARE(tabs->tabText(1), QStringLiteral("可疑加油（1）"));
    flags->selectRow(0);
    child<QPushButton>(page, "reviewButton")->click();
    QVERIFY(flagRows().isEmpty());
    QCOMPARE(tabs->tabText(1), QStringLiteral("可疑加油"));
    QCOMPARE(fleet->index(0, FleetCol::Suspicious).data().toString(), QStringLiteral("0"));
    QVERIFY(!child<QPushButton>(page, "reviewButton")->isEnabled());
}

QTEST_MAIN(TstFleetSummaryPage)
#include "tst_fleetsummarypage.moc"
