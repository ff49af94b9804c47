// SPDX-License-Identifier: MIT
// The page "驾驶员油耗统计": the rows for a range and a vehicle, sorting, the chart and the exports.
#include "core/services/fleetlog.h"
#include "app/fuel/driverreportpage.h"
#include "core/storage/database.h"
#include "core/storage/driverstore.h"
#include "core/storage/fuellogstore.h"
#include "core/storage/vehiclestore.h"
#include "support/children.h"
#include "support/reportoutput.h"
#include "support/scripteddesktop.h"
#include "support/sheetreader.h"
#include "support/testhome.h"
#include "ui/datepicker.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {

void click(const QWidget &window, const char *button)
{
    child<QPushButton>(window, button)->click();
}

// The table as the user sees it, sorted or not: one "a|b|c…" per row.
QStringList shownRows(const DriverReportPage &page)
{
    const QAbstractItemModel *m = child<QTableView>(page, "driverTable")->model();
    QStringList rows;
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c)
            cells << m->index(r, c).data().toString();
        rows << cells.join(u'|');
    }
    return rows;
}

// Within the last days: 张三 keeps to A1's norm of 8, 李四 goes a quarter above it on A1 and drives
// B2 (no norm) at 6; one fill of B2 names nobody.
void addFleet(Database &database, QDate today)
{
    for (const auto &[name, id] : {std::pair{"张三", "110"}, std::pair{"李四", "220"}}) {
        Driver d;
        d.name = QString::fromUtf8(name);
        d.identityCard = QString::fromUtf8(id);
        DriverStore(database).add(d);
    }
    Vehicle a1, b2;
    a1.plate = QStringLiteral("A1");
    a1.norm = FixedDecimal::parse(QStringLiteral("8"));
    b2.plate = QStringLiteral("B2");
    VehicleStore(database).add(a1);
    VehicleStore(database).add(b2);
    const struct {
        const char *plate;
        int daysAgo;
        const char *km, *litres, *driver;
    } fills[] = {{"A1", 20, "100", "10", "110"},
                 {"B2", 19, "200", "10", ""},
                 {"A1", 15, "600", "40", "110"},
                 {"B2", 14, "700", "30", "220"},
                 {"A1", 10, "1100", "50", "220"}};
    FuelLogStore store(database);
    for (const auto &f : fills) {
        FuelRecord r;
        r.plate = QLatin1String(f.plate);
        r.date = today.addDays(-f.daysAgo);
        r.time = QTime(22, 20, 58);
        r.odometer = FixedDecimal::parse(QString::fromLatin1(f.km));
        r.litres = FixedDecimal::parse(QString::fromLatin1(f.litres));
        r.amount = FixedDecimal::parse(QStringLiteral("0"));
        r.setFull(true);
        r.driverId = QString::fromUtf8(f.driver);
        store.add(r);
    }
}

} // namespace

class TstDriverReportPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { TestHome::addBackendRows(); }
    void initTestCase() { QVERIFY2(TestHome::serverProblem().isEmpty(), qPrintable(TestHome::serverProblem())); }
    void rowsChartAndExports();
    void reversedRangeIsRefused();
    void reportsCarryTheHeading_data();
    void reportsCarryTheHeading();
};

void TstDriverReportPage::rowsChartAndExports()
{
    TestHome home;
    ScriptedDesktop desktop;
    Database database;
    addFleet(database, QDate::currentDate());
    FleetLog pageLog(FleetLog::Actor::DatabaseOwner, database);
    DriverReportPage page(pageLog);
    page.enterPage();

    // 李四's tanks include one of B2, which has no norm: his row has none, and the page says why.
    QCOMPARE(shownRows(page), (QStringList{"张三|110|1|500|40|0|8.00|8.00|0.00|0", "李四|220|2|1000|80|0|8.00|||"}));
    QCOMPARE(page.chartCategories(), (QStringList{"张三", "李四"}));
    QCOMPARE(page.chartAverages(), (QList<double>{8, 8}));
    QCOMPARE(page.chartNorms(), (QList<double>{8, 0}));
    QVERIFY(page.normNote().startsWith(QStringLiteral("李四 的定额为空")));

    // Sorted by a number column as numbers: 1000 above 500, and back.
    auto *table = child<QTableView>(page, "driverTable");
    table->sortByColumn(DriverCol::Distance, Qt::DescendingOrder);
    QVERIFY(shownRows(page).first().startsWith(QStringLiteral("李四")));
    table->sortByColumn(DriverCol::Distance, Qt::AscendingOrder);
    QVERIFY(shownRows(page).first().startsWith(QStringLiteral("张三")));

    // One vehicle: A1 alone, where 李四 used 10 l/100 km.
    auto *vehicles = child<QComboBox>(page, "vehicleBox");
    QCOMPARE(vehicles->itemText(0), QStringLiteral("全部车辆"));
    vehicles->setCurrentIndex(vehicles->findText(QStringLiteral("A1")));
    click(page, "showButton");
    QCOMPARE(page.chartCategories(), (QStringList{"张三", "李四"}));
    QCOMPARE(page.chartAverages(), (QList<double>{8, 10}));
    QVERIFY(page.normNote().isEmpty());

    const QString xls = home.path() + QStringLiteral("drivers.xls");
    desktop.files.enqueue(xls);
    click(page, "exportButton");
    QString error;
    const QList<QStringList> sheet = shownRows(readSheet(xls, &error));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(sheet.size(), 3);
    QCOMPARE(sheet[2], (QStringList{"李四", "220", "1", "500", "50", "0", "10.00", "8.00", "25.00", "1"}));
    click(page, "reportButton");
    QCOMPARE(desktop.opened.size(), 1);
    QFile html(desktop.opened.first().toLocalFile());
    QVERIFY(html.open(QIODevice::ReadOnly));
    const QByteArray bytes = html.readAll();
    QVERIFY(QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2)
                .contains(QStringLiteral("超定额次数")));
}

void TstDriverReportPage::reversedRangeIsRefused()
{
    TestHome home;
    ScriptedDesktop desktop;
    Database database;
    addFleet(database, QDate::currentDate());
    FleetLog pageLog(FleetLog::Actor::DatabaseOwner, database);
    DriverReportPage page(pageLog);
    page.enterPage();
    const QStringList before = shownRows(page);
    child<DatePicker>(page, "fromDate")->setDate(QDate::currentDate());
    child<DatePicker>(page, "toDate")->setDate(QDate::currentDate().addDays(-1));
    click(page, "showButton");
    QCOMPARE(desktop.texts(), QStringList{"起始日期不能大于结束日期"});
    QCOMPARE(shownRows(page), before);
}

void TstDriverReportPage::reportsCarryTheHeading_data()
{
    addReportButtonRows();
}

// Each report of the rows shown says whose and which days they are, with the norm of the vehicle
// and the tolerance, and who made it.
void TstDriverReportPage::reportsCarryTheHeading()
{
    QFETCH(QString, button);
    TestHome home;
    ScriptedDesktop desktop;
    Database database;
    const QDate today = QDate::currentDate();
    addFleet(database, today);
    FleetLog pageLog(FleetLog::Actor::DatabaseOwner, database);
    QVERIFY(pageLog.logIn(QLatin1String(TestHome::AdminName), QLatin1String(TestHome::AdminPassword)).ok());
    DriverReportPage page(pageLog);
    page.enterPage();
    auto *vehicles = child<QComboBox>(page, "vehicleBox");
    vehicles->setCurrentIndex(vehicles->findText(QStringLiteral("A1")));
    click(page, "showButton");
    // A vehicle chosen and not yet shown is not the report's.
    vehicles->setCurrentIndex(vehicles->findText(QStringLiteral("B2")));
    const QString text = reportOutput(page, button, desktop, home.path());
    const QString days =
        today.addDays(-90).toString(Qt::ISODate) + QStringLiteral(" 至 ") + today.toString(Qt::ISODate);
    for (const QString &fact :
         QStringList{QStringLiteral("驾驶员油耗统计"), QStringLiteral("车辆：A1"), QStringLiteral("统计期间：") + days,
                     QStringLiteral("油耗定额：8.00 升/百公里"), QStringLiteral("允许超出定额：10%"),
                     QStringLiteral("制表人：admin"), QStringLiteral("李四")})
        QVERIFY2(text.contains(fact), qPrintable(fact + QStringLiteral(" not in:\n") + text));
}

QTEST_MAIN(TstDriverReportPage)
#include "tst_driverreportpage.moc"
