// SPDX-License-Identifier: MIT
// A user's first day on a fresh database, through the windows as a user drives them.
#include "core/services/fleetlog.h"
#include "app/fleet/driverdialog.h"
#include "app/fleet/fleetpage.h"
#include "app/fleet/vehicledialog.h"
#include "app/fuel/fuelpage.h"
#include "app/fuel/fuelrecorddialog.h"
#include "app/fuel/petrolstationsdialog.h"
#include "app/fuel/vehiclelist.h"
#include "app/homepage.h"
#include "app/mainwindow.h"
#include "app/users/useradmindialog.h"
#include "core/storage/database.h"
#include "core/base/textforms.h"
#include "support/children.h"
#include "support/scripteddesktop.h"
#include "support/sheetreader.h"
#include "support/testhome.h"
#include "ui/datepicker.h"
#include "ui/picturebutton.h"
#include "ui/textgrid.h"

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace {

// Writes a 64×48 image of one solid colour to path in the given format and returns the same path,
// so a caller can make the file and queue it for the scripted file picker in one expression;
// whether the save worked is not checked here.
QString picture(const QString &path, const char *format)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(0x2E, 0x8B, 0x57));
    image.save(path, format);
    return path;
}

// What the workbook's cells show.
QList<QStringList> xlsRows(const QString &file)
{
    return shownRows(readSheet(file));
}

// Reads every cell row by row, starting at row 0, the header, so the result has the same shape as
// xlsRows and as the expected tables below; TextGrid::cell takes the column first.
QList<QStringList> gridRows(const TextGrid *g)
{
    QList<QStringList> rows;
    for (int r = 0; r < g->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < g->columnCount(); ++c)
            cells << g->cell(c, r);
        rows << cells;
    }
    return rows;
}

// One fuel record as the user types it: every field but the day is the literal text keyed into the
// dialog, and full is the text chosen in the full-tank box.
struct Fill {
    QDate day;
    QString km, price, money, full;
};

} // namespace

class TstFirstDay : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstDay();
};

// One long scenario in which each step relies on what earlier steps left in the database and the
// home folder, so the steps cannot be reordered or run alone.
void TstFirstDay::firstDay()
{
    // home is declared first so it is destroyed last, after the windows and database that use its
    // files. desktop is scripted throughout: onModal drives each modal dialog, files queues the
    // paths a file picker returns, answers queues replies to questions, and texts() and shown give
    // back the messages shown.
    TestHome home;
    ScriptedDesktop desktop;
    Database database;
    FleetLog formLog(database);
    MainWindow form(formLog);
    form.show();

    // Log in as the initial administrator.
    child<QComboBox>(form, "userNameBox")->setCurrentText(QStringLiteral("admin"));
    child<QLineEdit>(form, "passwordBox")->setText(QStringLiteral("admin"));
    child<PictureButton>(form, "loginButton")->clicked();
    // An enabled toolbar is how the window shows a successful login; the label then gives the user
    // name and role.
    QVERIFY(child<QToolBar>(form, "toolBar")->isEnabled());
    QCOMPARE(child<QLabel>(form, "userPanel")->text(), QStringLiteral("admin 系统管理员"));

    // Two vehicles, one with a JPEG photo; a driver with a BMP photo.
    child<QAction>(form, "vehiclesAction")->trigger();
    const QString jpeg = picture(home.path() + QStringLiteral("car.jpg"), "JPG");
    // The register button opens a modal dialog, and onModal runs the whole session inside it
    // before the click returns. The first vehicle gets the queued JPEG through the photo button,
    // then newButton empties the form so the second vehicle is saved with no photo.
    desktop.onModal = [&](QDialog &d) {
        child<QLineEdit>(d, "plateEdit")->setText(QStringLiteral("京A12345"));
        child<QLineEdit>(d, "typeEdit")->setText(QStringLiteral("轿车"));
        desktop.files << jpeg;
        child<QToolButton>(d, "photoButton")->click();
        child<QToolButton>(d, "saveButton")->click();
        child<QToolButton>(d, "newButton")->click();
        child<QLineEdit>(d, "plateEdit")->setText(QStringLiteral("京B67890"));
        child<QLineEdit>(d, "typeEdit")->setText(QStringLiteral("货车"));
        child<QToolButton>(d, "saveButton")->click();
        return 0;
    };
    child<QPushButton>(*form.fleetPage(), "registerVehicleButton")->click();
    QCOMPARE(desktop.texts(), (QStringList{"添加完毕", "添加完毕"}));
    child<QPushButton>(*form.fleetPage(), "refreshButton")->click();
    // Three rows are the header plus the two vehicles; the refresh is what reloads the grid after
    // the dialog closed.
    QCOMPARE(child<TextGrid>(*form.fleetPage(), "vehicleGrid")->rowCount(), 3);

    child<QAction>(form, "driversAction")->trigger();
    child<QPushButton>(*form.fleetPage(), "driversButton")->click();
    // The driver dialog is not modal, so it is taken from the page and driven directly while it is
    // visible.
    DriverDialog &driver = form.fleetPage()->driverDialog();
    QVERIFY(driver.isVisible());
    child<QLineEdit>(driver, "nameEdit")->setText(QStringLiteral("张伟"));
    child<QLineEdit>(driver, "licenceNumberEdit")->setText(QStringLiteral("L-110"));
    child<QLineEdit>(driver, "telephoneEdit")->setText(QStringLiteral("13800138000"));
    child<QLineEdit>(driver, "identityCardEdit")->setText(QStringLiteral("110101198205140031"));
    desktop.files << picture(home.path() + QStringLiteral("face.bmp"), "BMP");
    child<QToolButton>(driver, "photoButton")->click();
    child<QToolButton>(driver, "saveButton")->click();
    driver.close();
    child<QPushButton>(*form.fleetPage(), "refreshButton")->click();
    // Column 10 of row 1, the first data row, holds the identity card number typed above.
    QCOMPARE(child<TextGrid>(*form.fleetPage(), "driverGrid")->cell(10, 1), QStringLiteral("110101198205140031"));
    // One vehicle photo and one driver photo, since only the first vehicle was given a picture.
    QCOMPARE(home.count("carpic"), 1);
    QCOMPARE(home.count("spic"), 1);

    // Into the fuel page; pick a plate; the five records of the worked example through the dialog.
    child<QAction>(form, "fuelLogAction")->trigger();
    QCOMPARE(form.currentPage(), MainWindow::Page::FuelLog);
    // Making the item current does not load it; emitting itemClicked is what makes the page switch
    // to that vehicle, as the plate label confirms.
    form.fuelPage()->vehicleList()->setCurrentItem(form.fuelPage()->vehicleList()->topLevelItem(0));
    Q_EMIT form.fuelPage()->vehicleList()->itemClicked(form.fuelPage()->vehicleList()->topLevelItem(0), 0);
    QCOMPARE(child<QLabel>(*form.fuelPage(), "plateLabel")->text(), QStringLiteral("京A12345"));
    const QDate today = QDate::currentDate();
    // The five records span 40 days up to today, which gives the 40-day total below. Litres are
    // never typed: money divided by price gives them, e.g. 300 / 7.5 = 40 and 225 / 7.5 = 30.
    const QList<Fill> fills{{today.addDays(-40), "100", "7.5", "300", "是"},
                            {today.addDays(-30), "600", "7.5", "300", "是"},
                            {today.addDays(-20), "1000", "7.5", "225", "否"},
                            {today.addDays(-10), "1600", "7.5", "375", "是"},
                            {today, "2000", "7.5", "150", "否"}};
    for (const Fill &f : fills) {
        // The lambda captures f by reference, which holds because the add button's click runs the
        // modal dialog to its end within this iteration.
        desktop.onModal = [&](QDialog &d) {
            auto &r = static_cast<FuelRecordDialog &>(d);
            child<DatePicker>(r, "fillDate")->setDate(f.day);
            // Each field is cleared and then typed key by key so the dialog reacts to edits as it
            // would to a user; the amount comes after the price so the quantity can be worked out
            // from both.
            child<QLineEdit>(r, "odometerEdit")->clear();
            QTest::keyClicks(child<QLineEdit>(r, "odometerEdit"), f.km);
            child<QLineEdit>(r, "unitPriceEdit")->clear();
            QTest::keyClicks(child<QLineEdit>(r, "unitPriceEdit"), f.price);
            child<QLineEdit>(r, "amountEdit")->clear();
            QTest::keyClicks(child<QLineEdit>(r, "amountEdit"), f.money); // the quantity follows as it is typed
            child<QComboBox>(r, "fullTankBox")->setCurrentText(f.full);
            child<QComboBox>(r, "stationBox")->setEditText(QStringLiteral("中石化一站"));
            child<QPushButton>(r, "saveButton")->click();
            // Returning the dialog's own result reports whether the save accepted the record.
            return r.result();
        };
        child<QPushButton>(*form.fuelPage(), "addButton")->click();
    }
    QCOMPARE(desktop.texts().count(QStringLiteral("添加完毕")), 8); // two vehicles, a driver, five records

    FuelPage &fuel = *form.fuelPage();
    child<QPushButton>(fuel, "listAllButton")->click();
    QCOMPARE(fuel.listingMode(), FuelPage::ListingMode::All);
    // Builds one expected row of 12 columns; fuel type and station are fixed and the remark is
    // empty. The last column repeats the sequence number because on a fresh database the records
    // get ids 1 to 5 in the order they were added.
    auto row = [&](int i, const char *date, const char *km, const char *dist, const char *litres, const char *money,
                   const char *full, const char *estimate) {
        return QStringList{QString::number(i),
                           QString::fromLatin1(date),
                           QString::fromUtf8(km),
                           QString::fromUtf8(dist),
                           QString::fromUtf8(litres),
                           QStringLiteral("93＃汽油"),
                           QString::fromUtf8(money),
                           QString::fromUtf8(full),
                           QString::fromUtf8(estimate),
                           QStringLiteral("中石化一站"),
                           QString(),
                           QString::number(i)};
    };
    const QStringList days{dateText(fills[0].day), dateText(fills[1].day), dateText(fills[2].day),
                           dateText(fills[3].day), dateText(fills[4].day)};
    QList<QStringList> expected = {{"序号", "加油日期", "里程表读数", "行驶里程(公里)", "加油量(升)", "燃油类型",
                                    "金额", "加满状态", "上箱油耗估计", "加油站", "备注", "ID"}};
    // Row 2 closes a full-to-full run of 500 km on 40 L, giving 8.00 with its unit; rows 3 and 4
    // form one run of 400 + 600 = 1000 km on 30 + 50 = 80 L, also 8.00 but shown bare. Row 1 has
    // no earlier fill and row 5 is a partial fill never closed, so neither can be computed.
    const char *est[] = {"不可计算", "8.00 升/百公里", "8.00", "8.00", "不可计算"};
    // Distances are differences of readings, e.g. 600 − 100 = 500; the first record has no earlier
    // reading.
    const char *dist[] = {"未知", "500", "400", "600", "400"};
    const char *km[] = {"100", "600", "1000", "1600", "2000"};
    const char *litres[] = {"40", "40", "30", "50", "20"};
    const char *money[] = {"300", "300", "225", "375", "150"};
    const char *full[] = {"是", "是", "否", "是", "否"};
    for (int i = 0; i < 5; ++i) {
        QStringList r = row(i + 1, "", km[i], dist[i], litres[i], money[i], full[i], est[i]);
        r[1] = days[i];
        expected << r;
    }
    // The summary sums every record, the first included: 500 + 400 + 600 + 400 = 1900 km, 40 + 40
    // + 30 + 50 + 20 = 180 L and 1350 in money.
    expected << QStringList{"汇总", "", "", "1900", "180", "", "1350", "", "", "", "", ""};
    QCOMPARE(gridRows(child<TextGrid>(fuel, "recordGrid")), expected);
    // Unlike the summary row, these figures leave out the first record's fill: 180 − 40 = 140 L
    // and 1350 − 300 = 1050. Averages are cut to two places, not rounded: 140 / 1900 × 100 = 7.368
    // shows 7.36 and 1050 / 1900 = 0.5526 shows 0.55, while 1050 / 140 = 7.50 and 1900 / 40 =
    // 47.50.
    const QStringList stats{
        child<QLabel>(fuel, "totalDistanceLabel")->text(),  child<QLabel>(fuel, "totalLitresLabel")->text(),
        child<QLabel>(fuel, "totalAmountLabel")->text(),    child<QLabel>(fuel, "totalDaysLabel")->text(),
        child<QLabel>(fuel, "pricePerLitreLabel")->text(),  child<QLabel>(fuel, "distancePerDayLabel")->text(),
        child<QLabel>(fuel, "litresPer100KmLabel")->text(), child<QLabel>(fuel, "amountPerKmLabel")->text()};
    QCOMPARE(stats, (QStringList{"1900 公里 ", "140.00 升 ", "1050.00 元 ", "40 天 ", "7.50 元/升  ", "47.50 公里/天  ",
                                 "7.36 升/百公里  ", "0.55  元/公里  "}));

    // Change the last record's reading: the figures move.
    desktop.onModal = [](QDialog &d) {
        auto &r = static_cast<FuelRecordDialog &>(d);
        child<QLineEdit>(r, "odometerEdit")->setText(QStringLiteral("2100"));
        child<QPushButton>(r, "saveButton")->click();
        return r.result();
    };
    // Row 5 is the fifth record, since row 0 is the header; the edit dialog opens on the selected
    // row.
    child<TextGrid>(fuel, "recordGrid")->selectGridRow(5);
    child<QPushButton>(fuel, "editButton")->click();
    // The new reading makes the last distance 2100 − 1600 = 500, so both the label and the summary
    // in row 6 grow from 1900 to 2000.
    QCOMPARE(child<TextGrid>(fuel, "recordGrid")->cell(3, 5), QStringLiteral("500"));
    QCOMPARE(child<QLabel>(fuel, "totalDistanceLabel")->text(), QStringLiteral("2000 公里 "));
    QCOMPARE(child<TextGrid>(fuel, "recordGrid")->cell(3, 6), QStringLiteral("2000"));

    // Delete it again.
    desktop.answers.enqueue(true);
    // The true queued just before answers the delete confirmation with yes.
    child<TextGrid>(fuel, "recordGrid")->selectGridRow(5);
    child<QPushButton>(fuel, "deleteButton")->click();
    // Six rows are the header, the four remaining records and the summary, which moves up to row
    // 5.
    QCOMPARE(child<TextGrid>(fuel, "recordGrid")->rowCount(), 6);
    QCOMPARE(child<TextGrid>(fuel, "recordGrid")->cell(0, 5), QStringLiteral("汇总"));

    // A station.
    desktop.onModal = [](QDialog &d) {
        auto &s = static_cast<PetrolStationsDialog &>(d);
        child<QLineEdit>(s, "nameEdit")->setText(QStringLiteral("壳牌北环站"));
        child<QPushButton>(s, "addButton")->click();
        return 0;
    };
    child<QAction>(form, "petrolStationsAction")->trigger();
    // Two stations are expected once this one has been added.
    QCOMPARE(home.count("you"), 2);

    // The report and both workbooks, read back.
    child<QPushButton>(fuel, "reportButton")->click();
    QFile report(home.path() + QStringLiteral("tmp.htm"));
    QVERIFY(report.open(QIODevice::ReadOnly));
    const QByteArray html = report.readAll();
    // Skips the file's first two bytes and reads the rest as UTF-16 in host byte order.
    const QString page =
        QString::fromUtf16(reinterpret_cast<const char16_t *>(html.constData() + 2), (html.size() - 2) / 2);
    // With the last record gone the summary falls to 1900 − 400 = 1500 km and 180 − 20 = 160 L.
    QVERIFY(page.contains(QStringLiteral("<td>汇总</td><td></td><td></td><td>1500</td><td>160</td>")));
    desktop.files << home.path() + QStringLiteral("油耗.xls"); // the save dialog adds the default suffix
    child<QPushButton>(fuel, "exportButton")->click();
    // readSheet keeps each cell's type as well as its value; shownRows reduces that to the texts
    // compared with the grid.
    const auto fuelSheet = readSheet(home.path() + QStringLiteral("油耗.xls"));
    QCOMPARE(shownRows(fuelSheet), gridRows(child<TextGrid>(fuel, "recordGrid")));
    // The summary's distance and litres are numbers a spreadsheet sums; its label stays text.
    QCOMPARE(fuelSheet.last()[0].type, SheetCell::Text);
    QCOMPARE(fuelSheet.last()[3].type, SheetCell::Number);
    QCOMPARE(fuelSheet.last()[4].type, SheetCell::Number);
    child<QAction>(form, "vehiclesAction")->trigger();
    desktop.files << home.path() + QStringLiteral("车辆.xls");
    child<QPushButton>(*form.fleetPage(), "exportButton")->click();
    QCOMPARE(xlsRows(home.path() + QStringLiteral("车辆.xls")),
             gridRows(child<TextGrid>(*form.fleetPage(), "vehicleGrid")));

    // An ordinary user, whose password is then changed.
    desktop.onModal = [](QDialog &d) {
        // Creates clerk, confirmed with the administrator's password, then selects row 2 (row 1 is
        // admin) and emits cellClicked so the dialog loads that user before the old password
        // "first" is replaced by "second".
        auto &u = static_cast<UserAdminDialog &>(d);
        child<QLineEdit>(u, "nameEdit")->setText(QStringLiteral("clerk"));
        child<QLineEdit>(u, "passwordEdit")->setText(QStringLiteral("first"));
        child<QLineEdit>(u, "adminPasswordEdit")->setText(QStringLiteral("admin"));
        child<QPushButton>(u, "saveUserButton")->click();
        child<TextGrid>(u, "userGrid")->selectGridRow(2);
        Q_EMIT child<TextGrid>(u, "userGrid")->cellClicked(1, 2);
        child<QRadioButton>(u, "changePasswordOption")->click();
        child<QLineEdit>(u, "passwordEdit")->setText(QStringLiteral("first"));
        child<QLineEdit>(u, "newPasswordEdit")->setText(QStringLiteral("second"));
        child<QPushButton>(u, "saveUserButton")->click();
        return 0;
    };
    child<QAction>(form, "userAdminAction")->trigger();
    QCOMPARE(desktop.texts().last(), QStringLiteral("密码修改完毕"));

    // A second main window on the same files; the new user logs in there.
    Database secondDm;
    // A second Database and log over the same home see only what the first window wrote, here the
    // two users.
    FleetLog secondLog(secondDm);
    MainWindow second(secondLog);
    QCOMPARE(child<QComboBox>(second, "userNameBox")->count(), 2);
    child<QComboBox>(second, "userNameBox")->setCurrentText(QStringLiteral("clerk"));
    child<QLineEdit>(second, "passwordBox")->setText(QStringLiteral("second"));
    child<PictureButton>(second, "loginButton")->clicked();
    QCOMPARE(child<QLabel>(second, "userPanel")->text(), QStringLiteral("clerk 普通用户"));
    QVERIFY(child<QToolBar>(second, "toolBar")->isEnabled());
    // Across the whole day no window may have shown an error message.
    const int errors = int(std::count_if(desktop.shown.cbegin(), desktop.shown.cend(),
                                         [](const auto &s) { return s.kind == QLatin1String("error"); }));
    QCOMPARE(errors, 0);
}

QTEST_MAIN(TstFirstDay)
#include "tst_firstday.moc"
