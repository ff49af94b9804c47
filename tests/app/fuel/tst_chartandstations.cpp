// SPDX-License-Identifier: MIT
// The twelve-month chart, the petrol station list, and the page buttons that write the grids out.
#include "core/services/fleetlog.h"
#include "app/fleet/fleetpage.h"
#include "app/fuel/fuelpage.h"
#include "app/fuel/monthlychart.h"
#include "app/fuel/petrolstationsdialog.h"
#include "app/style.h"
#include "core/storage/database.h"
#include "core/interchange/export/xlswriter.h"
#include "support/children.h"
#include "support/scripteddesktop.h"
#include "support/testhome.h"
#include "ui/textgrid.h"

#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Joins each month's litre sum as text, in month order, so a whole year can be compared with one
// QStringList, e.g. {"10", "0", …, "42"}.
QStringList litresText(const MonthlyLitres &months)
{
    QStringList out;
    for (const DecimalSum &litres : months.litres)
        out << litres.toText();
    return out;
}

// Looks the button up by object name among the window's children and clicks it, which runs its
// slot at once.
void click(const QWidget &window, const char *button)
{
    child<QPushButton>(window, button)->click();
}

// The plate in the banner, as if it had been picked, without listing it.
void setSelectedPlate(FuelPage &page, const QString &plate)
{
    page.setSelectedPlate(plate);
}

} // namespace

// Each test builds its widgets on the TestHome, ScriptedDesktop and Database created fresh in
// init; the tests read back what reached storage through TestHome and what was shown or opened
// through the ScriptedDesktop.
class TstChartAndStations : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data();
    void initTestCase();
    void init();
    void cleanup();
    void monthBoundsAndLabels_data();
    void monthBoundsAndLabels();
    void chartFollowsListings();
    void monthLabelsShowWhole();
    void addsStationsAndRefusesAnEmptyName();
    void enterAddsEvenAfterAMouseClick();
    void refusesDuplicateStationAndRemovesSelected();
    void duplicateNamesCompareWithoutBlanks_data();
    void duplicateNamesCompareWithoutBlanks();
    void addedStationIsRemovedAtOnce();
    void reportOpensInTheBrowser();
    void workbooksSaveWhereChosen();

private:
    std::unique_ptr<TestHome> home;
    std::unique_ptr<ScriptedDesktop> desktop;
    std::unique_ptr<Database> database;
};

// Rows added here are global data, so Qt runs every test function once for each row.
void TstChartAndStations::initTestCase_data()
{
    TestHome::addBackendRows();
}

void TstChartAndStations::initTestCase()
{
    // A non-empty problem text stops the whole run with that text as the failure message.
    const QString problem = TestHome::serverProblem();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// Qt calls this before every test function, so no test sees stations, fuel entries or queued file
// choices left by another.
void TstChartAndStations::init()
{
    home = std::make_unique<TestHome>();
    desktop = std::make_unique<ScriptedDesktop>();
    database = std::make_unique<Database>();
}

// Released in the reverse of the order init created them.
void TstChartAndStations::cleanup()
{
    database.reset();
    desktop.reset();
    home.reset();
}

// Both rows use the same fuel entries and differ only in today's date, so the twelve-month window
// moves while the data stays put.
void TstChartAndStations::monthBoundsAndLabels_data()
{
    // clang-format off
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("litres");
    QTest::newRow("mid March")
        << QDate(2012, 3, 15)
        << QStringList{"2011.4", "2011.5", "2011.6", "2011.7", "2011.8", "2011.9", "2011.10", "2011.11", "2011.12",
                       "2012.1", "2012.2", "2012.3"}
        << QStringList{"10", "0", "0", "0", "0", "0", "0", "0", "0", "30.5", "0", "42"};
    QTest::newRow("across the year change")
        << QDate(2012, 1, 10)
        << QStringList{"2011.2", "2011.3", "2011.4", "2011.5", "2011.6", "2011.7", "2011.8", "2011.9", "2011.10",
                       "2011.11", "2011.12", "2012.1"}
        << QStringList{"0", "1", "10", "0", "0", "0", "0", "0", "0", "0", "0", "30.5"};
    // clang-format on
}

void TstChartAndStations::monthBoundsAndLabels()
{
    QFETCH(QDate, today);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, litres);
    // The fourth field is the one summed as litres. With today 2012-03-15 the window runs 2011.4
    // to 2012.3: April gets 10, January gets 20.25 + 10.25 = 30.5, and March gets 40 + 2 = 42, so
    // an entry later in the current month than today still counts. With today 2012-01-10 the
    // window starts at 2011.2, so the entry on 2011-03-31 adds 1 to 2011.3.
    home->addFuel({{"A1", QDate(2011, 3, 31), "1", "1", "1"}, // twelve months before March 2012
                   {"A1", QDate(2011, 4, 1), "2", "10", "1"}, // the first bar
                   {"A1", QDate(2012, 1, 1), "3", "20.25", "1"},
                   {"A1", QDate(2012, 1, 31), "4", "10.25", "1"}, // a month's last day counts
                   {"B2", QDate(2012, 3, 1), "5", "99", "1"},     // another vehicle
                   {"A1", QDate(2012, 3, 15), "6", "40", "1"},    // today
                   {"A1", QDate(2012, 3, 31), "7", "2", "1"}});
    // The plate is passed in lower case, yet the A1 entries are summed and the B2 entry is not, so
    // plates match regardless of case.
    const MonthlyLitres m =
        FleetLog(FleetLog::Actor::DatabaseOwner, *database).monthlyLitres(QStringLiteral("a1"), today);
    // Labels are year and month joined by a dot, with no leading zero on the month.
    QCOMPARE(m.labels, labels);
    QCOMPARE(litresText(m), litres);
}

void TstChartAndStations::chartFollowsListings()
{
    // Uses the real current date because the page builds its chart from the clock, not from a
    // given date.
    const QDate today = QDate::currentDate();
    home->addFuel({{"A1", today, "100", "35.5", "300"}});
    FleetLog pageLog(FleetLog::Actor::DatabaseOwner, *database);
    FuelPage page(pageLog);
    setSelectedPlate(page, QStringLiteral("A1"));
    // The chart is filled when the listing runs for the selected plate, not when the plate is set.
    click(page, "listAllButton");
    const MonthlyChart *chart = child<MonthlyChart>(page, "monthlyChart");
    // Twelve bars are drawn even when only the last month has fuel: the first bar is 0 and the
    // last is 35.5.
    QCOMPARE(chart->barCount(), 12);
    QCOMPARE(chart->labels().last(), QStringLiteral("%1.%2").arg(today.year()).arg(today.month()));
    QCOMPARE(chart->values().last(), 35.5);
    QCOMPARE(chart->values().first(), 0.0);

    // No vehicle: the chart is emptied.
    setSelectedPlate(page, QString());
    // An empty plate clears the chart to zero bars rather than drawing twelve empty months.
    page.showMonthlyChart(QString());
    QCOMPARE(chart->barCount(), 0);
}

// At the size the chart has in the window, "2026.10" … "2026.12" are drawn whole, never cut short.
void TstChartAndStations::monthLabelsShowWhole()
{
    // The program font changes label widths, so it is applied for this check and the old font is
    // put back by the scope guard, even when a check fails.
    const QFont before = QApplication::font();
    applyProgramFont(*qApp);
    const auto restore = qScopeGuard([&] { QApplication::setFont(before); });
    MonthlyChart chart;
    // 725 by 150 is the size the chart has inside the page, so this is the label width the test
    // has to prove wide enough.
    chart.resize(725, 150);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    MonthlyLitres months;
    for (int m = 1; m <= 12; ++m) {
        months.labels << QStringLiteral("2026.%1").arg(m);
        months.litres << DecimalSum(*FixedDecimal::parse(QStringLiteral("166.67")));
    }
    chart.showMonths(months);
    // Gives the chart view time to lay out and draw its axis labels before the scene is read.
    QTest::qWait(200);
    QStringList drawn;
    // Any label that was elided would appear in the scene under its shortened text, so only whole,
    // visible labels can match.
    for (QGraphicsItem *item : chart.findChild<QChartView *>()->scene()->items())
        if (auto *text = dynamic_cast<QGraphicsTextItem *>(item); text && text->isVisible())
            drawn << text->toPlainText();
    for (const QString &label : std::as_const(months.labels))
        QVERIFY2(drawn.contains(label), qPrintable(label + QStringLiteral(" drawn as: ") + drawn.join(u' ')));
}

void TstChartAndStations::addsStationsAndRefusesAnEmptyName()
{
    FleetLog dialogLog(FleetLog::Actor::DatabaseOwner, *database);
    PetrolStationsDialog dialog(dialogLog);
    dialog.loadStations();
    // The test reads cell(0, r) as a grid row's running number and cell(1, r) as its name. An
    // empty list still shows one blank row numbered 1.
    const TextGrid *grid = child<TextGrid>(dialog, "stationGrid");
    QLineEdit *name = child<QLineEdit>(dialog, "nameEdit");
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->cell(0, 1), QStringLiteral("1"));
    QVERIFY(grid->cell(1, 1).isEmpty());
    QCOMPARE(grid->columnWidth(1), 200);

    // Leading and trailing blanks are trimmed before saving, as the next check of cell(1, 1)
    // shows.
    name->setText(QStringLiteral("  中石化一站 "));
    click(dialog, "addButton");
    QCOMPARE(grid->rowCount(), 2); // into the empty row
    QCOMPARE(grid->cell(1, 1), QStringLiteral("中石化一站"));
    name->setText(QStringLiteral("Shell \"West\""));
    click(dialog, "addButton");
    // The second station gets number 2. The name box keeps its text after a successful add.
    QCOMPARE(grid->cell(0, 2), QStringLiteral("2"));
    QCOMPARE(name->text(), QStringLiteral("Shell \"West\""));
    QCOMPARE(desktop->texts(), (QStringList{"添加成功", "添加成功"}));
    // Each successful add writes one row to table "you" and shows one success message.
    QCOMPARE(home->count("you"), 2);

    // A name made only of blanks counts as empty: a prompt to enter a name is shown.
    name->setText(QStringLiteral("   "));
    click(dialog, "addButton");
    QCOMPARE(desktop->texts().last(), QStringLiteral("请输入常用油站名称"));
}

// Enter in the name box adds, also after "确定新增" was clicked with the mouse.
void TstChartAndStations::enterAddsEvenAfterAMouseClick()
{
    FleetLog dialogLog(FleetLog::Actor::DatabaseOwner, *database);
    PetrolStationsDialog dialog(dialogLog);
    dialog.loadStations();
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QLineEdit *name = child<QLineEdit>(dialog, "nameEdit");
    QPushButton *add = child<QPushButton>(dialog, "addButton");
    name->setText(QStringLiteral("甲站"));
    // A real mouse click moves focus to the button, so the later Enter has to reach the add action
    // from the name box once it has focus again.
    QTest::mouseClick(add, Qt::LeftButton);
    QCOMPARE(home->count("you"), 1);
    QTest::mouseClick(name, Qt::LeftButton);
    QVERIFY(name->hasFocus());
    name->setText(QStringLiteral("乙站"));
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(home->count("you"), 2);
    QCOMPARE(desktop->texts(), (QStringList{"添加成功", "添加成功"}));
}

void TstChartAndStations::refusesDuplicateStationAndRemovesSelected()
{
    home->exec(QStringLiteral("INSERT INTO you (name) VALUES ('甲站'), ('乙站')"));
    FleetLog dialogLog(FleetLog::Actor::DatabaseOwner, *database);
    PetrolStationsDialog dialog(dialogLog);
    dialog.loadStations();
    TextGrid *grid = child<TextGrid>(dialog, "stationGrid");
    QLineEdit *name = child<QLineEdit>(dialog, "nameEdit");
    // Blanks around the typed name are ignored when checking for an existing name, so this counts
    // as a duplicate: nothing is stored and only the duplicate message is shown.
    name->setText(QStringLiteral(" 甲站 "));
    click(dialog, "addButton");
    QCOMPARE(desktop->texts(), QStringList{"该油站名称已存在，请换名"});
    QCOMPARE(home->count("you"), 2);

    // Removing the first row renumbers the rest from 1, so the remaining station moves up to row 1
    // with number 1.
    grid->selectGridRow(1);
    click(dialog, "removeButton");
    QCOMPARE(desktop->texts().last(), QStringLiteral("删除完毕"));
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->cell(1, 1), QStringLiteral("乙站"));
    QCOMPARE(grid->cell(0, 1), QStringLiteral("1"));
    grid->selectGridRow(1);
    click(dialog, "removeButton");
    // With every station gone only the blank row is left. Removing it stores nothing and shows the
    // no-data message instead.
    grid->selectGridRow(1); // the empty row
    click(dialog, "removeButton");
    QCOMPARE(desktop->texts().last(), QStringLiteral("无数据可删除"));
    QCOMPARE(home->count("you"), 0);
}

// Blanks are trimmed on both sides of the comparison: the typed text, tabs included, and the
// stored name. A longer name that merely starts with a stored name is not a duplicate.
void TstChartAndStations::duplicateNamesCompareWithoutBlanks_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("added");
    // clang-format off
    QTest::newRow("blanks typed") << "甲站" << "\t甲站  " << false;
    QTest::newRow("blanks stored") << " 甲站 " << "甲站" << false;
    QTest::newRow("another name") << "甲站" << "甲站二" << true;
    // clang-format on
}

void TstChartAndStations::duplicateNamesCompareWithoutBlanks()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, added);
    // The stored name goes into the SQL unescaped, which works only because none of the data rows
    // contain a quote.
    home->exec(QStringLiteral("INSERT INTO you (name) VALUES ('%1')").arg(stored));
    FleetLog dialogLog(FleetLog::Actor::DatabaseOwner, *database);
    PetrolStationsDialog dialog(dialogLog);
    dialog.loadStations();
    child<QLineEdit>(dialog, "nameEdit")->setText(typed);
    click(dialog, "addButton");
    QCOMPARE(desktop->texts(), QStringList{added ? "添加成功" : "该油站名称已存在，请换名"});
    QCOMPARE(home->count("you"), added ? 2 : 1);
}

// A station added in the dialog is a row of its stored record: selected, it is the one removed.
void TstChartAndStations::addedStationIsRemovedAtOnce()
{
    home->exec(QStringLiteral("INSERT INTO you (name) VALUES ('甲站')"));
    FleetLog dialogLog(FleetLog::Actor::DatabaseOwner, *database);
    PetrolStationsDialog dialog(dialogLog);
    dialog.loadStations();
    TextGrid *grid = child<TextGrid>(dialog, "stationGrid");
    child<QLineEdit>(dialog, "nameEdit")->setText(QStringLiteral("乙站"));
    click(dialog, "addButton");
    // The grid's first data row in the model carries the new station's stored id under
    // ItemRole::Id, so a removal acts on that record without reloading the list.
    const QList<PetrolStation> stations = dialogLog.stations();
    QCOMPARE(stations.size(), 2);
    QCOMPARE(grid->model()->index(1, 0).data(ItemRole::Id).toLongLong(), stations[1].id);
    grid->selectGridRow(2);
    click(dialog, "removeButton");
    // Only the station in grid row 2 was removed. The first keeps its stored record and its number
    // 1.
    QCOMPARE(dialogLog.stations(), QList<PetrolStation>{stations[0]});
    QCOMPARE(grid->texts().row(0), (QStringList{"1", "甲站"}));
    QCOMPARE(grid->rowCount(), 2);
}

void TstChartAndStations::reportOpensInTheBrowser()
{
    home->addFuel({{"A1", QDate(2012, 1, 1), "100", "40", "300"}});
    FleetLog pageLog(FleetLog::Actor::DatabaseOwner, *database);
    FuelPage page(pageLog);
    setSelectedPlate(page, QStringLiteral("A1"));
    click(page, "listAllButton");
    click(page, "reportButton");
    // The report is always written to tmp.htm in the home path, and that file's URL is handed to
    // the desktop to open.
    const QString file = home->path() + QStringLiteral("tmp.htm");
    QCOMPARE(desktop->opened, QList<QUrl>{QUrl::fromLocalFile(file)});
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The first two bytes are skipped and the rest is read as 16-bit text units, half the
    // remaining byte count.
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    // The entry's row shows its number, its date, the third field (100) and the 未知 text. A 汇总 row
    // follows.
    QVERIFY(text.contains(QStringLiteral("<td>1</td><td>2012-01-01</td><td>100</td><td>未知</td>")));
    QVERIFY(text.contains(QStringLiteral("<td>汇总</td>")));
    // When opening works, no message is shown.
    QVERIFY(desktop->shown.isEmpty());

    // No program opens it: the user learns where the report is.
    desktop->openSucceeds = false;
    click(page, "reportButton");
    QCOMPARE(desktop->texts(),
             QStringList{QStringLiteral("没有能打开报告的程序。报告已保存在 %1，可以用浏览器打开它").arg(file)});
}

void TstChartAndStations::workbooksSaveWhereChosen()
{
    FleetLog fuelLog(FleetLog::Actor::DatabaseOwner, *database);
    FuelPage fuel(fuelLog);
    FleetLog fleetLog(FleetLog::Actor::DatabaseOwner, *database);
    FleetPage fleet(fleetLog);
    fleet.showVehicles();
    // desktop->files is a queue of save paths, one taken for each export; when it is empty the
    // save dialog counts as cancelled.
    const QString base = home->path();

    // Cancelled: nothing at all.
    click(fuel, "exportButton");
    click(fleet, "exportButton");
    QVERIFY(desktop->shown.isEmpty());

    // Three paths for three exports, taken in order. "车辆.xls" keeps its extension as it is, while
    // "车辆2" gets ".xls" added.
    desktop->files << base + QStringLiteral("油耗.xls") << base + QStringLiteral("车辆.xls")
                   << base + QStringLiteral("车辆2");
    click(fuel, "exportButton");
    click(fleet, "exportButton");
    click(fleet, "exportButton");
    QVERIFY(QFile::exists(base + QStringLiteral("油耗.xls")));
    QVERIFY(QFile::exists(base + QStringLiteral("车辆.xls")));
    QVERIFY(QFile::exists(base + QStringLiteral("车辆2.xls")));
    QVERIFY(!QFile::exists(base + QStringLiteral("车辆.xls.xls")));
    QCOMPARE(desktop->texts(), (QStringList{"保存完毕", "保存完毕", "保存完毕"}));

    // The drivers' page exports the drivers, not the vehicles listed before.
    home->exec(QStringLiteral("INSERT INTO us (name, sid) VALUES ('张三', '110')"));
    // Switching to drivers makes the export use the driver grid. The file is checked byte for byte
    // against writeXls run on that grid's texts.
    fleet.showDrivers();
    desktop->files << base + QStringLiteral("人员.xls");
    click(fleet, "exportButton");
    writeXls(base + QStringLiteral("expected.xls"), child<TextGrid>(fleet, "driverGrid")->texts());
    QFile exported(base + QStringLiteral("人员.xls")), expected(base + QStringLiteral("expected.xls"));
    QVERIFY(exported.open(QIODevice::ReadOnly) && expected.open(QIODevice::ReadOnly));
    QCOMPARE(exported.readAll(), expected.readAll());

    // A failed save says so, and only so.
    desktop->shown.clear();
    // The folder does not exist, so the save fails. Exactly one message is shown, and it is of
    // kind "error", with no success message beside it.
    desktop->files << QStringLiteral("/nonexistent-folder/a.xls");
    click(fuel, "exportButton");
    QCOMPARE(desktop->shown.size(), 1);
    QCOMPARE(desktop->shown[0].kind, QStringLiteral("error"));
}

QTEST_MAIN(TstChartAndStations)
#include "tst_chartandstations.moc"
