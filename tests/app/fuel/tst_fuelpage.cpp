// The fuel page and the fuel record dialog on a real database: listings, modes, the record
// dialog's rules and checks, deleting.
#include "ui/datepicker.h"
#include "ui/picturebutton.h"
#include "app/fuel/fuelrecorddialog.h"
#include "app/fuel/fuelpage.h"
#include "core/database.h"
#include "core/fuellogstore.h"
#include "core/fuellogtable.h"
#include "core/fuelrecordrules.h"
#include "support/scripteddesktop.h"
#include "support/testhome.h"
#include "ui/textgrid.h"


#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

QStringList gridColumn(const TextGrid *g, int col)
{
    QStringList out;
    for (int r = 1; r < g->rowCount(); ++r)
        out << g->cell(col, r);
    return out;
}

// What the user types into the record dialog.
struct Entry {
    QDate day;
    QString km, price, money, station;
    QString full = QStringLiteral("是");
};

std::function<int(QDialog &)> typeInto(const Entry &e, QString *seenStationList = nullptr)
{
    return [e, seenStationList](QDialog &d) {
        auto &f = static_cast<FuelRecordDialog &>(d);
        if (seenStationList) {
            QStringList items;
            for (int i = 0; i < f.OilStation->count(); ++i)
                items << f.OilStation->itemText(i);
            *seenStationList = items.join(u',');
        }
        if (e.day.isValid())
            f.AddOilDate->setDate(e.day);
        f.CurKM->setText(e.km);
        f.OilPrice->setText(e.price);
        f.Money->setText(e.money);
        f.isFull->setCurrentText(e.full);
        f.OilStation->setEditText(e.station);
        f.BitBtn1->click();
        return f.result();
    };
}

FuelRecord newRecordFor(const QString &plate = {})
{
    FuelRecord r;
    r.plate = plate;
    r.date = QDate::currentDate();
    return r;
}

// A stored value exactly as the table holds it.
QVariant storedValue(const char *column, qint64 id)
{
    Database database;
    Connection c(database);
    QSqlQuery q = c.exec(QStringLiteral("SELECT \"%1\" FROM oil WHERE ID = ?").arg(QLatin1String(column)), {id});
    return Connection::next(q) ? q.value(0) : QVariant();
}

const QList<FuelRow> threeRecords{{"A1", QDate(2012, 3, 1), "100", "40", "300"},
                                  {"A1", QDate(2012, 3, 10), "600", "40", "300"},
                                  {"A1", QDate(2012, 3, 20), "900", "24", "180"}};

} // namespace

class TstFuelPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void listsAllAndByRange();
    void noVehicle_data();
    void noVehicle();
    void rowTintsAndRedTotal();
    void keyFilter();
    void quantityFromAmount_data();
    void quantityFromAmount();
    void amountFromPriceAndQuantity();
    void addThroughTheDialog();
    void addChecks_data();
    void addChecks();
    void failedSaveWritesNothing();
    void modifyChecks_data();
    void modifyChecks();
    void rereadsInTheSameMode();
    void deleteAsksAndRelists();
    void summaryRowOpensNothing();
    void changeKeepsWhatTheUserLeftAlone();
    void changingADeletedRecordSaysSo();
    void unreadableStoredNumbers_data();
    void unreadableStoredNumbers();
    void missingColumnIsNamed();
    void datesAtTheEdges_data();
    void datesAtTheEdges();
    void hugeRemarkIsShownCut();

private:
    std::unique_ptr<TestHome> home;
    std::unique_ptr<ScriptedDesktop> desktop;
    std::unique_ptr<Database> database;
};

void TstFuelPage::init()
{
    home = std::make_unique<TestHome>();
    desktop = std::make_unique<ScriptedDesktop>();
    database = std::make_unique<Database>();
}

void TstFuelPage::cleanup()
{
    database.reset();
    desktop.reset();
    home.reset();
}

void TstFuelPage::listsAllAndByRange()
{
    home->addFuel({{"A1", QDate(2012, 1, 1), "100", "40", "300"},
                   {"A1", QDate(2012, 1, 11), "600", "40", "300"},
                   {"A1", QDate(2012, 1, 20), "1000", "30", "225", "否"},
                   {"A2", QDate(2012, 1, 21), "5", "5", "5"},
                   {"A1", QDate(2012, 2, 1), "1600", "50", "375"},
                   {"A1", QDate(2012, 2, 10), "2000", "20", "150", "否"}});
    FuelPage page(*database);
    page.cfe1->setText(QStringLiteral(" a1 "));
    page.SpeedButton11Click();
    QCOMPARE(page.doclick, 2);
    QCOMPARE(gridColumn(page.ng2, 0), (QStringList{"1", "2", "3", "4", "5", "汇总"}));
    QCOMPARE(gridColumn(page.ng2, 1).first(), QStringLiteral("2012-01-01"));
    QCOMPARE(gridColumn(page.ng2, 3), (QStringList{"未知", "500", "400", "600", "400", "1900"}));
    QCOMPARE(gridColumn(page.ng2, 8),
             (QStringList{"不可计算", "8.00 升/百公里", "8.00", "8.00", "不可计算", ""}));
    QCOMPARE(gridColumn(page.ng2, 6).last(), QStringLiteral("1350"));
    QCOMPARE(gridColumn(page.ng2, 11), (QStringList{"1", "2", "3", "5", "6", ""}));
    QCOMPARE(page.TotalKM->text(), QStringLiteral("1900 公里 "));
    QCOMPARE(page.AvgOil->text(), QStringLiteral("7.36 升/百公里  "));
    QCOMPARE(page.AvgMoney->text(), QStringLiteral("0.55  元/公里  "));

    // A range takes its end day; the first listed record starts afresh.
    page.td1->setDate(QDate(2012, 1, 11));
    page.td2->setDate(QDate(2012, 2, 1));
    page.sb1Click();
    QCOMPARE(page.doclick, 1);
    QCOMPARE(gridColumn(page.ng2, 2), (QStringList{"600", "1000", "1600", ""}));
    QCOMPARE(gridColumn(page.ng2, 3), (QStringList{"未知", "400", "600", "1000"}));
    QCOMPARE(page.TotalOil->text(), QStringLiteral("80.00 升 "));

    // A vehicle without records: one empty row, then the summary.
    page.cfe1->setText(QStringLiteral("Z9"));
    page.SpeedButton11Click();
    QCOMPARE(gridColumn(page.ng2, 0), (QStringList{"1", "汇总"}));
    QCOMPARE(gridColumn(page.ng2, 3), (QStringList{"未知", "0"}));
    QCOMPARE(page.AvgOil->text(), QStringLiteral("0.00 升/百公里  "));
    QVERIFY(desktop->shown.isEmpty());
}

void TstFuelPage::noVehicle_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("message");
    QTest::newRow("开始查询") << 0 << "请选在左侧列表中选择车辆";
    QTest::newRow("列出所有加油记录") << 1 << "尚未选定要车辆，请先在左侧中进行选择";
    QTest::newRow("增加") << 2 << "尚未选定要车辆，请先在左侧中进行选择";
    QTest::newRow("reversed range") << 3 << "起始日期不能大于结束日期";
}

void TstFuelPage::noVehicle()
{
    QFETCH(int, button);
    QFETCH(QString, message);
    home->addFuel(threeRecords);
    FuelPage page(*database);
    page.cfe1->setText(QStringLiteral("A1"));
    page.SpeedButton11Click();
    page.cfe1->setText(QStringLiteral("   "));
    switch (button) {
    case 0: page.sb1Click(); break;
    case 1: page.SpeedButton11Click(); break;
    case 2: page.SpeedButton1Click(); break;
    case 3:
        page.td1->setDate(QDate(2012, 3, 2));
        page.td2->setDate(QDate(2012, 3, 1));
        page.sb1Click();
        break;
    }
    QCOMPARE(desktop->texts(), QStringList{message});
    QCOMPARE(gridColumn(page.ng2, 2), (QStringList{"100", "600", "900", ""}));
}

void TstFuelPage::rowTintsAndRedTotal()
{
    home->addFuel(threeRecords);
    FuelPage page(*database);
    page.cfe1->setText(QStringLiteral("A1"));
    page.SpeedButton11Click();
    const QAbstractItemModel *m = page.ng2->model();
    QCOMPARE(m->index(0, 3).data(Qt::BackgroundRole).value<QColor>(), QColor(0xEE, 0xFF, 0xEE));
    QCOMPARE(m->index(1, 3).data(Qt::BackgroundRole).value<QColor>(), QColor(0xFC, 0xFA, 0xE9));
    QCOMPARE(m->index(3, 6).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    QVERIFY(!m->index(3, 4).data(Qt::ForegroundRole).isValid());
    QVERIFY(!m->index(2, 6).data(Qt::ForegroundRole).isValid());
}

void TstFuelPage::keyFilter()
{
    FuelRecordDialog dialog(*database, newRecordFor(), FuelRecordDialog::Mode::Add);
    dialog.CurKM->clear();
    QTest::keyClicks(dialog.CurKM, QStringLiteral("12a.-b3 5"));
    QCOMPARE(dialog.CurKM->text(), QStringLiteral("12.35"));
    QTest::keyClick(dialog.CurKM, Qt::Key_Backspace);
    QCOMPARE(dialog.CurKM->text(), QStringLiteral("12.3"));
    dialog.Money->clear();
    QTest::keyClicks(dialog.Money, QStringLiteral("1..2"));
    QCOMPARE(dialog.Money->text(), QStringLiteral("1..2")); // points are not counted
}

void TstFuelPage::quantityFromAmount_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("result");
    QTest::newRow("300 at 7.5") << "7.5" << "0" << "300" << "40";
    QTest::newRow("100 at 7.45 is cut") << "7.45" << "0" << "100" << "13.42";
    QTest::newRow("price 0 leaves it") << "0" << "25" << "300" << "25";
    QTest::newRow("already matching") << "7.5" << "40" << "300" << "40";
    QTest::newRow("empty amount") << "7.5" << "40" << "" << "0";
    QTest::newRow("half-typed price") << "." << "25" << "300" << "25";
}

void TstFuelPage::quantityFromAmount()
{
    QFETCH(QString, price);
    QFETCH(QString, quantity);
    QFETCH(QString, amount);
    QFETCH(QString, result);
    FuelRecordDialog dialog(*database, newRecordFor(), FuelRecordDialog::Mode::Add);
    dialog.OilPrice->setText(price);
    dialog.Oil->setText(quantity);
    dialog.Money->setText(amount);
    QCOMPARE(dialog.Oil->text(), result);
    QVERIFY(desktop->shown.isEmpty());
}

void TstFuelPage::amountFromPriceAndQuantity()
{
    FuelRecordDialog dialog(*database, newRecordFor(), FuelRecordDialog::Mode::Add);
    dialog.show();
    dialog.OilPrice->setText(QStringLiteral("7.5"));
    dialog.Oil->setFocus();
    dialog.Oil->setText(QStringLiteral("40"));
    dialog.OilExit();
    QCOMPARE(dialog.Money->text(), QStringLiteral("300"));
    QCOMPARE(dialog.Oil->text(), QStringLiteral("40"));
    dialog.Oil->setText(QStringLiteral("13.42"));
    dialog.OilPrice->setText(QStringLiteral("7.45"));
    dialog.OilExit();
    QCOMPARE(dialog.Money->text(), QStringLiteral("99.979")); // not rounded to cents
    QCOMPARE(dialog.Oil->text(), QStringLiteral("13.42"));
}

void TstFuelPage::addThroughTheDialog()
{
    home->addFuel(threeRecords);
    home->exec(QStringLiteral("INSERT INTO you (name) VALUES ('中石油')"));
    FuelPage page(*database);
    page.cfe1->setText(QStringLiteral("A1"));
    page.SpeedButton11Click();
    QString stations;
    desktop->onModal = typeInto({QDate(2012, 3, 25), "1300", "7.5", "300", "中石化"}, &stations);
    page.SpeedButton1Click();
    QCOMPARE(stations, QStringLiteral("中石油"));
    QCOMPARE(desktop->texts(), QStringList{"添加完毕"});
    QCOMPARE(gridColumn(page.ng2, 2), (QStringList{"100", "600", "900", "1300", ""}));
    QCOMPARE(page.ng2->cell(4, 4), QStringLiteral("40"));
    QCOMPARE(page.ng2->cell(9, 4), QStringLiteral("中石化"));
    QCOMPARE(home->count("you"), 2);

    // A known station is not added twice, whatever its letter case.
    home->exec(QStringLiteral("INSERT INTO you (name) VALUES ('Shell')"));
    desktop->onModal = typeInto({QDate(2012, 3, 26), "1400", "7.5", "75", "SHELL"});
    page.SpeedButton1Click();
    QCOMPARE(home->count("you"), 3);
    // An empty station name is not added.
    desktop->onModal = typeInto({QDate(2012, 3, 27), "1500", "7.5", "75", "  "});
    page.SpeedButton1Click();
    QCOMPARE(home->count("you"), 3);
    QCOMPARE(home->count("oil"), 6);

    // The stored record keeps the day chosen at the picker's time of day.
    QCOMPARE(storedValue("addoildate", 4).toString(), QStringLiteral("2012-03-25 22:20:58"));
    QCOMPARE(storedValue("oil", 4).toLongLong(), 40 * FixedDecimal::Scale);
    QCOMPARE(storedValue("gokm", 4).toLongLong(), 0);
}

void TstFuelPage::addChecks_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("km");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("saved");
    QTest::newRow("reading below a stored one") << QDate(2012, 3, 25) << "500" << "7.5"
                                                << "上回的里程表读数为：600  请检查里程表读数是否正确" << false;
    QTest::newRow("day before the latest") << QDate(2012, 3, 19) << "950" << "7.5"
                                           << "最近的加油日期为：2012-03-20  请检查里当前选定的加油日期是否正确"
                                           << false;
    QTest::newRow("same day and reading as the latest") << QDate(2012, 3, 20) << "900" << "7.5" << "添加完毕"
                                                        << true;
    QTest::newRow("empty reading") << QDate(2012, 3, 25) << "" << "7.5"
                                   << "里程表读数“”不是有效的数字（最多四位小数），请重新输入" << false;
    QTest::newRow("two points in the price") << QDate(2012, 3, 25) << "950" << "7..5"
                                             << "单价“7..5”不是有效的数字（最多四位小数），请重新输入" << false;
    QTest::newRow("beyond the stored range") << QDate(2012, 3, 25) << "9999999999999999" << "7.5"
                                             << "里程表读数“9999999999999999”不是有效的数字（最多四位小数），请重新输入"
                                             << false;
}

void TstFuelPage::addChecks()
{
    QFETCH(QDate, day);
    QFETCH(QString, km);
    QFETCH(QString, price);
    QFETCH(QString, message);
    QFETCH(bool, saved);
    home->addFuel(threeRecords);
    FuelRecordDialog dialog(*database, newRecordFor(QStringLiteral("A1")), FuelRecordDialog::Mode::Add);
    dialog.AddOilDate->setDate(day);
    dialog.CurKM->setText(km);
    dialog.OilPrice->setText(price);
    dialog.OilStation->setEditText(QStringLiteral("新站"));
    dialog.BitBtn1Click();
    QCOMPARE(desktop->texts(), QStringList{message});
    QCOMPARE(home->count("oil"), saved ? 4 : 3);
    QCOMPARE(home->count("you"), saved ? 1 : 0);
    QCOMPARE(dialog.result(), saved ? int(QDialog::Accepted) : int(QDialog::Rejected));
}

void TstFuelPage::failedSaveWritesNothing()
{
    home->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON oil BEGIN SELECT RAISE(ABORT, 'disk says no'); END"));
    FuelRecordDialog dialog(*database, newRecordFor(QStringLiteral("A1")), FuelRecordDialog::Mode::Add);
    dialog.CurKM->setText(QStringLiteral("100"));
    dialog.OilStation->setEditText(QStringLiteral("新站"));
    dialog.BitBtn1->click();
    QCOMPARE(desktop->shown.size(), 1);
    QCOMPARE(desktop->shown[0].kind, QStringLiteral("error"));
    QVERIFY(desktop->shown[0].text.contains(QLatin1String("disk says no")));
    QCOMPARE(home->count("you"), 0);
    QCOMPARE(home->count("oil"), 0);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TstFuelPage::modifyChecks_data()
{
    QTest::addColumn<QString>("km");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored");
    // The record of 2012-03-10 (600) between 100 and 900.
    QTest::newRow("above the next record") << "950" << "下一条记录里程表读数为：900  请检查里程表读数是否正确" << "600";
    QTest::newRow("below the previous record") << "50" << "上一条记录里程表读数为：100  请检查里程表读数是否正确"
                                               << "600";
    QTest::newRow("lowered within bounds") << "500" << "修改完毕" << "500";
    QTest::newRow("equal to a neighbour") << "900" << "修改完毕" << "900";
}

void TstFuelPage::modifyChecks()
{
    QFETCH(QString, km);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    home->addFuel(threeRecords);
    FuelRecordDialog dialog(*database, *FuelLogStore(*database).record(2), FuelRecordDialog::Mode::Edit);
    QVERIFY(!dialog.AddOilDate->isEnabled());
    QCOMPARE(dialog.AddOilDate->dateTime(), QDateTime(QDate(2012, 3, 10), QTime(22, 20, 58)));
    QCOMPARE(dialog.CurKM->text(), QStringLiteral("600"));
    QCOMPARE(dialog.Money->text(), QStringLiteral("300"));
    QCOMPARE(dialog.Oil->text(), QStringLiteral("40"));
    dialog.CurKM->setText(km);
    dialog.BitBtn1Click();
    QCOMPARE(desktop->texts(), QStringList{message});
    QCOMPARE(FuelLogStore(*database).record(2)->odometer->toText(), stored);
    QCOMPARE(storedValue("addoildate", 2).toString(), QStringLiteral("2012-03-10 22:20:58"));
}

void TstFuelPage::rereadsInTheSameMode()
{
    home->addFuel(threeRecords);
    FuelPage page(*database);
    page.cfe1->setText(QStringLiteral("A1"));
    page.td1->setDate(QDate(2012, 3, 10));
    page.td2->setDate(QDate(2012, 3, 31));
    page.sb1Click();
    QCOMPARE(page.ng2->rowCount(), 4); // header, two records, summary
    desktop->onModal = typeInto({QDate(2012, 3, 25), "1300", "7.5", "300", {}});
    page.SpeedButton1Click();
    QCOMPARE(gridColumn(page.ng2, 2), (QStringList{"600", "900", "1300", ""}));

    page.SpeedButton11Click();
    desktop->onModal = [](QDialog &d) { return static_cast<FuelRecordDialog &>(d).BitBtn2->click(), d.result(); };
    page.ng2->selectGridRow(2);
    page.SpeedButton2Click();
    QCOMPARE(gridColumn(page.ng2, 2), (QStringList{"100", "600", "900", "1300", ""}));
}

void TstFuelPage::deleteAsksAndRelists()
{
    home->addFuel(threeRecords);
    FuelPage page(*database);
    page.cfe1->setText(QStringLiteral("A1"));
    page.SpeedButton11Click();
    page.ng2->selectGridRow(2);
    desktop->answers.enqueue(false);
    page.SpeedButton3Click();
    QCOMPARE(home->count("oil"), 3);
    desktop->answers.enqueue(true);
    page.SpeedButton3Click();
    QCOMPARE(desktop->shown.last().text, QStringLiteral("确定要删除选定行数据吗?"));
    QCOMPARE(desktop->shown.last().title, QStringLiteral("删除确认"));
    QCOMPARE(home->count("oil"), 2);
    QCOMPARE(gridColumn(page.ng2, 2), (QStringList{"100", "900", ""}));
    QCOMPARE(gridColumn(page.ng2, 3), (QStringList{"未知", "800", "800"}));

    page.ng2->selectGridRow(3); // the summary row
    desktop->shown.clear();
    page.SpeedButton3Click();
    QCOMPARE(desktop->texts(), QStringList{"尚未选择任何数据"});
}

void TstFuelPage::summaryRowOpensNothing()
{
    home->addFuel(threeRecords);
    FuelPage page(*database);
    page.cfe1->setText(QStringLiteral("A1"));
    page.SpeedButton11Click();
    bool opened = false;
    desktop->onModal = [&](QDialog &) { opened = true; return 0; };
    page.ng2->selectGridRow(4);
    page.ng2DblClick();
    QVERIFY(!opened);
    page.cfe1->setText(QStringLiteral("Z9"));
    page.SpeedButton11Click();
    page.ng2->selectGridRow(1); // the empty row of an empty list
    page.ng2DblClick();
    QVERIFY(!opened);
}

void TstFuelPage::changeKeepsWhatTheUserLeftAlone()
{
    home->addFuel(threeRecords);
    // A mark and a fuel type the dialog's lists do not hold, a station with blanks around it.
    home->exec(QStringLiteral("UPDATE oil SET isfull = '否 ', oiltype = 'E85', oilstation = ' 站 ' WHERE ID = 2"));
    FuelRecordDialog dialog(*database, *FuelLogStore(*database).record(2), FuelRecordDialog::Mode::Edit);
    dialog.Money->setText(QStringLiteral("301"));
    dialog.BitBtn1Click();
    QCOMPARE(desktop->texts(), QStringList{"修改完毕"});
    QCOMPARE(storedValue("isfull", 2).toString(), QStringLiteral("否 "));
    QCOMPARE(storedValue("oiltype", 2).toString(), QStringLiteral("E85"));
    QCOMPARE(storedValue("oilstation", 2).toString(), QStringLiteral(" 站 "));
    QCOMPARE(storedValue("money", 2).toLongLong(), 301 * FixedDecimal::Scale);

    // What the user does change is written.
    FuelRecordDialog again(*database, *FuelLogStore(*database).record(2), FuelRecordDialog::Mode::Edit);
    again.isFull->setCurrentText(QStringLiteral("是"));
    again.isFull->setCurrentText(QStringLiteral("否"));
    again.BitBtn1Click();
    QCOMPARE(storedValue("isfull", 2).toString(), QStringLiteral("否"));
    QCOMPARE(storedValue("oiltype", 2).toString(), QStringLiteral("E85"));
}

void TstFuelPage::changingADeletedRecordSaysSo()
{
    home->addFuel(threeRecords);
    FuelPage page(*database);
    page.cfe1->setText(QStringLiteral("A1"));
    page.SpeedButton11Click();
    page.ng2->selectGridRow(2);
    // Another workstation deletes the record while the dialog is open.
    desktop->onModal = [this](QDialog &d) {
        home->exec(QStringLiteral("DELETE FROM oil WHERE ID = 2"));
        auto &f = static_cast<FuelRecordDialog &>(d);
        f.Money->setText(QStringLiteral("1"));
        f.BitBtn1->click();
        return f.result();
    };
    page.SpeedButton2Click();
    QCOMPARE(desktop->texts(), QStringList{RecordGoneMessage});
    QCOMPARE(home->count("oil"), 2);
    QCOMPARE(gridColumn(page.ng2, 2), (QStringList{"100", "900", ""}));

    // Gone before the dialog opens: said at once, listed again, no dialog.
    desktop->shown.clear();
    bool opened = false;
    desktop->onModal = [&](QDialog &) { opened = true; return 0; };
    home->exec(QStringLiteral("DELETE FROM oil WHERE ID = 3"));
    page.ng2->selectGridRow(2);
    page.ng2DblClick();
    QVERIFY(!opened);
    QCOMPARE(desktop->texts(), QStringList{RecordGoneMessage});
    QCOMPARE(gridColumn(page.ng2, 2), (QStringList{"100", ""}));
}

void TstFuelPage::unreadableStoredNumbers_data()
{
    QTest::addColumn<QString>("value"); // SQL for the stored reading of the middle record
    QTest::newRow("text") << "'abc'";
    QTest::newRow("real") << "6000.5";
    QTest::newRow("infinity") << "9e999";
    QTest::newRow("beyond the fixed-point range") << "1e30";
    QTest::newRow("null") << "NULL";
}

void TstFuelPage::unreadableStoredNumbers()
{
    QFETCH(QString, value);
    home->addFuel(threeRecords);
    home->exec(QStringLiteral("UPDATE oil SET curkm = %1, oil = %1, money = %1 WHERE ID = 2").arg(value));
    FuelPage page(*database);
    page.cfe1->setText(QStringLiteral("A1"));
    page.SpeedButton11Click();
    // Shown empty and, like a missing reading, no base for the next distance.
    QCOMPARE(gridColumn(page.ng2, FuelCol::Reading), (QStringList{"100", "", "900", ""}));
    QCOMPARE(gridColumn(page.ng2, FuelCol::Litres), (QStringList{"40", "", "24", "64"}));
    QCOMPARE(gridColumn(page.ng2, FuelCol::Distance), (QStringList{"未知", "-101", "未知", "-101"}));
    QCOMPARE(page.TotalOil->text(), QStringLiteral("24.00 升 "));
    // The record dialog's checks look past it too.
    FuelRecordDialog dialog(*database, newRecordFor(QStringLiteral("A1")), FuelRecordDialog::Mode::Add);
    dialog.AddOilDate->setDate(QDate(2012, 3, 25));
    dialog.CurKM->setText(QStringLiteral("950"));
    dialog.BitBtn1Click();
    QCOMPARE(desktop->texts(), QStringList{"添加完毕"});
}

void TstFuelPage::missingColumnIsNamed()
{
    home->addFuel(threeRecords);
    home->exec(QStringLiteral("DROP INDEX oil_vehicle"));
    home->exec(QStringLiteral("ALTER TABLE oil DROP COLUMN money"));
    FuelPage page(*database);
    page.cfe1->setText(QStringLiteral("A1"));
    page.SpeedButton11->click();
    QCOMPARE(desktop->shown.size(), 1);
    QCOMPARE(desktop->shown[0].kind, QStringLiteral("error"));
    QVERIFY2(desktop->shown[0].text.startsWith(QStringLiteral("数据表“oil”缺少字段“money”")), qPrintable(desktop->shown[0].text));
    QCOMPARE(gridColumn(page.ng2, 0), QStringList{""});
    // The page stays usable.
    page.SpeedButton3->click();
    QCOMPARE(desktop->shown.last().text, QStringLiteral("尚未选择任何数据"));
}

void TstFuelPage::datesAtTheEdges_data()
{
    QTest::addColumn<QString>("storedDate"); // of the one record there is
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("listedDate"); // empty: nothing listed
    QTest::addColumn<QDate>("newDay");       // a new record, reading above the stored one
    QTest::addColumn<QString>("answer");
    QTest::newRow("the pickers' last day")
        << "9999-12-31 22:20:58" << QDate(9999, 12, 30) << QDate(9999, 12, 31) << "9999-12-31" << QDate(9999, 12, 31)
        << "添加完毕";
    QTest::newRow("a day before the last")
        << "9999-12-30 22:20:58" << QDate(9999, 12, 1) << QDate(9999, 12, 30) << "9999-12-30" << QDate(9999, 12, 29)
        << "最近的加油日期为：9999-12-30  请检查里当前选定的加油日期是否正确";
    // Written by another tool: in no range, no block on new records, and named as what it is.
    QTest::newRow("another form of date")
        << "2012/03/01 10:00:00" << QDate(2012, 1, 1) << QDate(2012, 12, 31) << "" << QDate(2012, 3, 2) << "添加完毕";
    QTest::newRow("not a date at all") << "yesterday" << QDate(1900, 1, 1) << QDate(9999, 12, 31) << "" << QDate(2012, 3, 2)
                                       << "添加完毕";
}

void TstFuelPage::datesAtTheEdges()
{
    QFETCH(QString, storedDate);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, listedDate);
    QFETCH(QDate, newDay);
    QFETCH(QString, answer);
    home->exec(QStringLiteral("INSERT INTO oil (cp, addoildate, curkm, oil, isfull) VALUES ('A1', '%1', 1000000, 400000, '是')")
                   .arg(storedDate));
    FuelPage page(*database);
    page.cfe1->setText(QStringLiteral("A1"));
    page.td1->setDate(from);
    page.td2->setDate(to);
    page.sb1Click();
    QCOMPARE(gridColumn(page.ng2, FuelCol::Date), (QStringList{listedDate, ""}));
    page.SpeedButton11Click();
    const QString shown = listedDate.isEmpty() ? QStringLiteral("无效日期：") + storedDate : listedDate;
    QCOMPARE(gridColumn(page.ng2, FuelCol::Date), (QStringList{shown, ""}));

    FuelRecordDialog dialog(*database, newRecordFor(QStringLiteral("A1")), FuelRecordDialog::Mode::Add);
    dialog.AddOilDate->setDate(newDay);
    dialog.CurKM->setText(QStringLiteral("200"));
    dialog.BitBtn1Click();
    QCOMPARE(desktop->texts(), QStringList{answer});
}

void TstFuelPage::hugeRemarkIsShownCut()
{
    home->addFuel(threeRecords);
    const QString remark = QString(5000000, u'备');
    home->exec(QStringLiteral("UPDATE oil SET addoilmemo = '%1' WHERE ID = 2").arg(remark));
    FuelPage page(*database);
    page.cfe1->setText(QStringLiteral("A1"));
    page.SpeedButton11Click();
    const QModelIndex cell = page.ng2->model()->index(1, FuelCol::Memo);
    QVERIFY(cell.data(Qt::DisplayRole).toString().size() <= ShownCellLength + 1);
    QVERIFY(cell.data(Qt::ToolTipRole).toString().size() <= ShownCellLength + 1);
    QVERIFY(cell.data(Qt::DisplayRole).toString().startsWith(remark.left(ShownCellLength)));
    // The data keeps the whole text, and so does what leaves the program.
    QCOMPARE(page.ng2->cell(FuelCol::Memo, 2).size(), remark.size());
    QCOMPARE(page.listing().text(FuelCol::Memo, 2), remark);
}

QTEST_MAIN(TstFuelPage)
#include "tst_fuelpage.moc"
