// SPDX-License-Identifier: MIT
// Reading other programs' fuel logs and our own CSV: small files of every format, each row compared
// with what it must become in kilometres, litres and money.
#include "core/base/csvreader.h"
#include "core/interchange/export/fuelcsvwriter.h"
#include "core/interchange/import/fuelfilereader.h"
#include "core/interchange/import/fuelimport.h"
#include "core/interchange/import/fuelimportplan.h"

#include <QFile>
#include <QtTest>

namespace {

// A format by its command-line name.
ImportFormat format(const char *name)
{
    return *formatFromName(QString::fromLatin1(name));
}

QByteArray fixture(const QString &name)
{
    QFile f(QStringLiteral(IMPORT_FIXTURES "/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

// One fill as a line of text, so a difference shows where it is.
QString fillText(const ImportedFill &f)
{
    auto number = [](const StoredDecimal &d) { return d ? d->toText() : QStringLiteral("-"); };
    return QStringList{QString::number(f.line),
                       f.vehicle,
                       f.date.toString(QStringLiteral("yyyy-MM-dd")),
                       f.time.isValid() ? f.time.toString(QStringLiteral("HH:mm:ss")) : QStringLiteral("-"),
                       number(f.odometerKm),
                       number(f.litres),
                       number(f.unitPrice),
                       number(f.amount),
                       f.full ? QStringLiteral("full") : QStringLiteral("partial"),
                       f.missed ? QStringLiteral("missed") : QString(),
                       f.fuelType,
                       f.station,
                       f.notes,
                       f.driver}
        .join(u'|');
}

QStringList fillTexts(const QList<ImportedFill> &fills)
{
    QStringList out;
    for (const ImportedFill &f : fills)
        out << fillText(f);
    return out;
}

// An expected fill: line, vehicle, day, time ("" for none), then kilometres, litres, price per
// litre and total (nullptr for none); the rest as it differs from a plain full fill.
struct Fill {
    ImportedFill f;
    Fill(int line, const char *vehicle, const char *day, const char *time, const char *odometer, const char *litres,
         const char *price, const char *amount)
    {
        f.line = line;
        f.vehicle = QString::fromUtf8(vehicle);
        f.date = QDate::fromString(QString::fromLatin1(day), Qt::ISODate);
        f.time = QTime::fromString(QString::fromLatin1(time), QStringLiteral("HH:mm:ss"));
        auto number = [](const char *text) {
            return text ? FixedDecimal::parse(QString::fromLatin1(text)) : StoredDecimal();
        };
        f.odometerKm = number(odometer);
        f.litres = number(litres);
        f.unitPrice = number(price);
        f.amount = number(amount);
    }
    Fill &partial()
    {
        f.full = false;
        return *this;
    }
    Fill &missed()
    {
        f.missed = true;
        return *this;
    }
    Fill &type(const char *text)
    {
        f.fuelType = QString::fromUtf8(text);
        return *this;
    }
    Fill &station(const char *text)
    {
        f.station = QString::fromUtf8(text);
        return *this;
    }
    Fill &notes(const char *text)
    {
        f.notes = QString::fromUtf8(text);
        return *this;
    }
    Fill &driver(const char *text)
    {
        f.driver = QString::fromUtf8(text);
        return *this;
    }
    operator QString() const { return fillText(f); }
};

// Each note as "line:text", checked against "line:a word the text must hold".
void compareNotes(const QList<ImportNote> &actual, const QStringList &expected, const char *what)
{
    QStringList texts;
    for (const ImportNote &n : actual)
        texts << QString::number(n.line) + u':' + n.text;
    bool same = texts.size() == expected.size();
    for (qsizetype i = 0; same && i < texts.size(); ++i) {
        const QString line = expected[i].section(u':', 0, 0), word = expected[i].section(u':', 1);
        same = texts[i].section(u':', 0, 0) == line && texts[i].contains(word);
    }
    QVERIFY2(same, qPrintable(QStringLiteral("%1: got [%2], expected [%3]")
                                  .arg(QLatin1String(what), texts.join(QLatin1String("; ")),
                                       expected.join(QLatin1String("; ")))));
}

FuelRecord record(const char *plate, QDate date, QTime time, const char *odometer, const char *fuelType,
                  const char *price, const char *litres, const char *amount, const char *fullMark, const char *station,
                  const char *notes)
{
    FuelRecord r;
    r.plate = QString::fromUtf8(plate);
    r.date = date;
    r.time = time;
    r.odometer = odometer ? FixedDecimal::parse(QString::fromLatin1(odometer)) : StoredDecimal();
    r.fuelType = QString::fromUtf8(fuelType);
    r.unitPrice = FixedDecimal::parse(QString::fromLatin1(price));
    r.litres = FixedDecimal::parse(QString::fromLatin1(litres));
    r.amount = FixedDecimal::parse(QString::fromLatin1(amount));
    r.fullMark = QString::fromUtf8(fullMark);
    r.station = QString::fromUtf8(station);
    r.notes = QString::fromUtf8(notes);
    return r;
}

} // namespace

class TstFuelImport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsEachFormat_data();
    void readsEachFormat();
    void readsTheUnitsTheUserGives_data();
    void readsTheUnitsTheUserGives();
    void keepsTheFilesDescriptionOfItsVehicle_data();
    void keepsTheFilesDescriptionOfItsVehicle();
    void namesEachFormatOnce();
    void refusesAFileOfAnotherFormat_data();
    void refusesAFileOfAnotherFormat();
    void refusesRowsItCannotStore_data();
    void refusesRowsItCannotStore();
    void refusesFilesItCannotReadAsDeclared_data();
    void refusesFilesItCannotReadAsDeclared();
    void detectsNothingInOtherFiles_data();
    void detectsNothingInOtherFiles();
    void detectsSectionsAnywhereInTheHead();
    void readsCsvFields_data();
    void readsCsvFields();
    void ownCsvReadsBackTheSameValues();
    void plansWhatTheLogAccepts_data();
    void plansWhatTheLogAccepts();
    void namesDriversFromTheRegister_data();
    void namesDriversFromTheRegister();
};

void TstFuelImport::readsEachFormat_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<ImportFormat>("format");
    QTest::addColumn<QStringList>("fills");
    QTest::addColumn<int>("notFuel");
    QTest::addColumn<QStringList>("refused");
    QTest::addColumn<QStringList>("warnings");
    // A fuel-type text that one sample repeats on most of its fills, kept in one variable so the
    // row stays readable.
    const char *gas = "Gasoline - Regular (87)";
    // clang-format off
    QTest::newRow("Fuelly web, two vehicles, partial, missed, odometer 0")
        << "fuelly-web-metric.csv" << format("fuelly")
        << QStringList{Fill(2, "My SX4", "2024-01-03", "", "222998", "31.139", "1.139", "35.4673"),
                       Fill(3, "My SX4", "2024-01-10", "", "223301.5", "12.5", "1.159", "14.4875").partial()
                           .station("Shell").notes("half tank, in a hurry"),
                       Fill(4, "Van", "2024-01-11", "", nullptr, "40.25", "1.2", "48.3").missed().station("BP")}
        << 0 << QStringList{"5:单价", "6:日期"} << QStringList{"4:里程表"};
    // Units are converted on reading. 16093.44 km equals 10000 miles × 1.609344, and 37.8541
    // litres equals 10 US gallons × 3.785411784. The price per litre follows as 32.59 / 37.8541 ≈
    // 0.8609, kept to four decimals.
    QTest::newRow("Fuelly web, miles and US gallons, month first")
        << "fuelly-web-imperial.csv" << format("fuelly")
        << QStringList{Fill(2, "Civic", "2021-05-30", "", "16093.44", "37.8541", "0.8609", "32.59").station("Shell"),
                       Fill(3, "Civic", "2021-06-06", "", "16496.5807", "26.9711", "0.8451", "22.7929").partial()
                           .station("Costco")}
        << 0 << QStringList{} << QStringList{};
    QTest::newRow("Fuelly web, older, time of day in 12 and 24 hours")
        << "fuelly-web-time.csv" << format("fuelly")
        << QStringList{Fill(2, "Golf", "2013-03-11", "15:14:00", "10000", "40", "1.5", "60").station("Shell"),
                       Fill(3, "Golf", "2013-03-18", "17:05:00", "10500", "35", "1.6", "56"),
                       Fill(4, "Golf", "2013-03-25", "00:05:00", "11000", "30", "1.5", "45")}
        << 0 << QStringList{"5:13:14 PM"} << QStringList{};
    QTest::newRow("Fuelly web, saved by a spreadsheet: CR only, two-digit years, empty rows")
        << "fuelly-web-spreadsheet.csv" << format("fuelly")
        << QStringList{Fill(2, "My SX4", "2014-03-14", "", "1000", "30", "1.2", "36"),
                       Fill(5, "My SX4", "2014-03-21", "", "1400", "28", "1.25", "35").partial().station("Aral")}
        << 0 << QStringList{} << QStringList{"0:2014-03-14"};
    QTest::newRow("Fuelly app, imperial, service row, 12-hour times")
        << "fuelly-app-us.csv" << format("fuelly-app")
        << QStringList{Fill(2, "Civic", "2021-05-30", "08:05:00", "16093.44", "45.4249", "0.8609", "39.11").type("87")
                           .station("Shell"),
                       Fill(4, "Civic", "2021-06-21", "17:40:00", "16674.4132", "24.6052", "0.8451", "20.7935")
                           .partial().type("87").station("Main St").notes("quick, top-up"),
                       Fill(6, "Truck", "2021-06-23", "07:30:00", "2333.5488", "57.7275", "0.8719", "50.33").type("89")
                           .station("Chevron")}
        << 1 << QStringList{"5:里程表读数“1,200,5”"} << QStringList{};
    // With metric labels the values pass through unconverted, and the total still equals quantity
    // times price: 40 × 1.789 = 71.56.
    QTest::newRow("Fuelly app, metric labels, euro")
        << "fuelly-app-metric.csv" << format("fuelly-app")
        << QStringList{Fill(2, "Golf", "2023-03-01", "18:20:00", "48210.5", "40", "1.789", "71.56").type("95")
                           .station("Aral"),
                       Fill(3, "Golf", "2023-03-09", "09:05:00", "48702", "20.5", "1.809", "37.08").partial().type("95")
                           .station("Aral")}
        << 1 << QStringList{} << QStringList{};
    QTest::newRow("aCar, M/d/yyyy, units per row, events and trips")
        << "acar-us.csv" << format("acar")
        << QStringList{Fill(10, "Altima", "2023-07-15", "08:11:00", "171267.9978", "76.0906", "1.0485", "79.78")
                           .type(gas).station("Maverik"),
                       Fill(11, "Altima", "2023-07-22", "17:45:00", "171636.5376", "25.0035", "0.9019", "22.55")
                           .partial().type(gas).station("Main St 1").notes("top-up"),
                       Fill(12, "Altima", "2023-08-02", "09:00:00", "172231.9949", "56.7812", "1.03", "58.49").missed()
                           .type(gas).station("Shell").notes("after a trip with no receipts"),
                       Fill(13, "Leaf", "2023-08-03", "10:00:00", "12000", "30", "1.5", "45").type("Gasoline")}
        << 3 << QStringList{"14:leagues", "15:日期"} << QStringList{};
    QTest::newRow("aCar, dd.MM.yyyy and h:mm a")
        << "acar-eu.csv" << format("acar")
        << QStringList{Fill(6, "Clio", "2024-03-05", "19:30:00", "45210", "38.2", "1.799", "68.72").type("Super 95")
                           .station("Total")}
        << 0 << QStringList{"7:加油量"} << QStringList{};
    // Month names and two-digit years must yield exactly the same day and time as the dotted form
    // in the previous row.
    QTest::newRow("aCar, month names and two-digit years")
        << "acar-names.csv" << format("acar")
        << QStringList{Fill(6, "Zoe", "2024-03-05", "19:30:00", "1000", "10", "1.5", "15")}
        << 0 << QStringList{} << QStringList{};
    QTest::newRow("Spritmonitor, German, types 0 to 3, escapes, grouping")
        << "spritmonitor-de.csv" << format("spritmonitor")
        << QStringList{Fill(2, "", "2024-03-14", "", "52000", "42.15", "1.6989", "71.61").type("95＃汽油")
                           .station("Aral München").notes("Autobahn A8; Stau"),
                       Fill(3, "", "2024-03-21", "", "52380", "20.5", "1.719", "35.24").partial().type("95＃汽油")
                           .station("Shell"),
                       Fill(4, "", "2024-04-02", "", "53100", "450", "2.25", "1012.5").missed().type("柴油")
                           .station("Augsburg").notes("nach Urlaub")}
        << 1 << QStringList{"6:54,9x"} << QStringList{};
    QTest::newRow("Spritmonitor, English, Latin-1, no odometer")
        << "spritmonitor-en.csv" << format("spritmonitor")
        << QStringList{Fill(2, "", "2024-02-01", "", nullptr, "35.5", "1.6901", "60").type("E10 乙醇汽油")
                           .station("Esso Lyon").notes("stop at café")}
        << 0 << QStringList{"3:类型"} << QStringList{"2:里程表"};
    QTest::newRow("Drivvo, Russian, newest first, expenses and services")
        << "drivvo-ru.csv" << format("drivvo")
        << QStringList{Fill(4, "", "2025-08-09", "18:20:00", "491606", "20", "225", "4500").partial()
                           .type("Бензин АИ92").station("Лукойл").driver("driver-1"),
                       Fill(5, "", "2025-08-05", "07:05:00", nullptr, "30", "240", "7200").type("Бензин АИ95")
                           .station("Роснефть").notes("после ремонта").driver("driver-2"),
                       Fill(6, "", "2025-08-02", "06:55:11", "491206", "30.136", "220", "6630").type("Бензин АИ92")
                           .station("Газпром").driver("driver-1")}
        << 3 << QStringList{"3:时间"} << QStringList{"5:里程表"};
    // Each row's vehicle name becomes the fill's vehicle, so one file yields fills for two
    // different vehicles. They stay in file order, newest first.
    QTest::newRow("Drivvo, Portuguese, two vehicles")
        << "drivvo-pt.csv" << format("drivvo")
        << QStringList{Fill(3, "Onix", "2024-05-10", "14:30:00", "15200", "40", "5.89", "235.6").type("Gasolina comum")
                           .station("Posto Shell").driver("Ana"),
                       Fill(4, "Hilux", "2024-05-09", "09:15:00", "88100", "20", "6.19", "123.8").partial()
                           .type("Diesel S10").station("Ipiranga").notes("meio tanque").driver("Bruno")}
        << 1 << QStringList{} << QStringList{};
    QTest::newRow("Drivvo, English, vehicle section first, blank lines")
        << "drivvo-en.csv" << format("drivvo")
        << QStringList{Fill(7, "", "2024-02-10", "18:30:00", "12500", "30", "1.8", "54").partial().type("Gasoline")
                           .station("Shell").notes("top-up").driver("Anna"),
                       Fill(8, "", "2024-02-01", "08:05:00", "12000", "40", "1.75", "70").type("Gasoline")
                           .station("BP").driver("Anna")}
        << 2 << QStringList{} << QStringList{};
    QTest::newRow("Drivvo, older English: no driver column, a short row")
        << "drivvo-en-old.csv" << format("drivvo")
        << QStringList{Fill(3, "", "2019-07-02", "17:45:00", "5300", "30", "1.4", "42").type("Diesel")
                           .station("Esso").notes("after holiday"),
                       Fill(4, "", "2019-06-20", "09:00:00", "5000", "40", "1.38", "55.2").type("Diesel")
                           .station("Total")}
        << 1 << QStringList{} << QStringList{"2:驾驶员", "4:备注"};
    // Units named in the column headers convert every value. 1609.344 km is 1000 miles × 1.609344,
    // 37.8541 litres is 10 US gallons, and the price is 35 / 37.8541 ≈ 0.9246 per litre.
    QTest::newRow("Drivvo, English, miles and gallons in the header")
        << "drivvo-en-mi.csv" << format("drivvo")
        << QStringList{Fill(3, "", "2024-03-02", "10:00:00", "1609.344", "37.8541", "0.9246", "35").type("Regular")
                           .station("Costco")}
        << 0 << QStringList{} << QStringList{};
    QTest::newRow("Drivvo, Spanish")
        << "drivvo-es.csv" << format("drivvo")
        << QStringList{Fill(3, "", "2024-07-03", "12:10:00", "41000", "30", "1.65", "49.5").type("Gasolina 95")
                           .station("Repsol").notes("viaje").driver("Lucía"),
                       Fill(4, "", "2024-06-28", "08:00:00", "40500", "20", "1.6", "32").partial().type("Gasolina 95")
                           .station("Cepsa").driver("Lucía")}
        << 0 << QStringList{} << QStringList{};
    QTest::newRow("Drivvo, German")
        << "drivvo-de.csv" << format("drivvo")
        << QStringList{Fill(3, "", "2024-09-01", "19:45:00", "88000", "50", "1.7", "85").type("Diesel")
                           .station("Aral").notes("Urlaub").driver("Jonas")}
        << 0 << QStringList{} << QStringList{};
    QTest::newRow("Drivvo, names not in the table")
        << "drivvo-it.csv" << format("drivvo")
        << QStringList{Fill(3, "", "2024-06-01", "08:00:00", "30500", "30", "1.859", "55.77").type("Benzina")
                           .station("Eni").notes("autostrada").driver("Marco")}
        << 0 << QStringList{} << QStringList{"2:列名"};
    QTest::newRow("LubeLogger, English culture")
        << "lubelogger-en.csv" << format("lubelogger")
        << QStringList{Fill(2, "", "2024-01-20", "", "11000", "28", "2.13", "59.64").notes("Shell"),
                       Fill(3, "", "2024-01-27", "", "11350", "12.5", "2.2", "27.5").partial(),
                       Fill(4, "", "2024-02-10", "", "11900", "30", "2.14", "64.2").missed()
                           .notes("after trip, no receipts")}
        << 0 << QStringList{"5:加油量“abc”"} << QStringList{"0:公里、升"};
    QTest::newRow("LubeLogger, German culture")
        << "lubelogger-de.csv" << format("lubelogger")
        << QStringList{Fill(2, "", "2024-01-20", "", "11000", "28", "2.13", "59.64"),
                       Fill(3, "", "2024-01-27", "", "11350", "12.5", "2.2", "27.5").partial().notes("Teilbetankung")}
        << 0 << QStringList{"4:31.02.2024"} << QStringList{"0:公里、升"};
    QTest::newRow("FuelLog, units per vehicle, half rounds away from zero")
        << "fuellog.csv" << format("fuellog")
        << QStringList{Fill(9, "Skoda Octavia", "2024-01-20", "", "11000", "28", "2.13", "59.64"),
                       Fill(10, "Ford F-150", "2024-01-21", "", "48280.32", "58.6739", "0.9138", "53.6145").partial()
                           .notes("half"),
                       Fill(11, "Mini Cooper", "2024-01-22", "", "42000", "37.5052", "1.5618", "58.575"),
                       Fill(14, "Skoda Octavia", "2024-01-25", "", "11001", "0.5", "1.0001", "0.5001").partial()
                           .notes("a canister")}
        << 0 << QStringList{"12:单位", "13:Skoda Fabia"} << QStringList{};
    // With semicolons as separators, a quoted field can still hold a semicolon, as the note shows.
    QTest::newRow("FuelLog, semicolons")
        << "fuellog-semicolon.csv" << format("fuellog")
        << QStringList{Fill(6, "Dacia Logan", "2024-02-01", "", "60500", "41.3", "1.649", "68.1037")
                           .notes("Tankstelle; Ost")}
        << 0 << QStringList{} << QStringList{};
    // Empty values written with no quotes read as empty. The cost row counts as notFuel 1, and
    // fills stay newest first as in the file.
    QTest::newRow("Fuelio, newest first, bare empty values, costs")
        << "fuelio-km.csv" << format("fuelio")
        << QStringList{Fill(6, "", "2025-10-16", "14:50:00", "313901", "40.12", "1.757", "70.5")
                           .station("Orlen Krakow"),
                       Fill(7, "", "2025-10-09", "08:05:00", "313400", "20", "1.8", "36").partial().notes("half"),
                       Fill(8, "", "2025-10-01", "19:30:00", "312900", "41.5", "1.76", "73.04").missed()
                           .station("Shell").notes("after the trip")}
        << 1 << QStringList{} << QStringList{};
    QTest::newRow("Fuelio, miles, second tank in kilograms")
        << "fuelio-mi-cng.csv" << format("fuelio")
        << QStringList{Fill(7, "", "2024-03-05", "09:00:00", "1448.4096", "40", "1.5", "60").station("Eni")}
        << 1 << QStringList{} << QStringList{"0:不以升计量"};
    QTest::newRow("own CSV")
        << "velmora.csv" << format("velmora")
        << QStringList{Fill(2, "京A12345", "2024-03-01", "08:30:00", "48210", "40", "7.85", "314").type("93＃汽油")
                           .station("中石化＃1"),
                       Fill(3, "京A12345", "2024-03-08", "17:05:10", "48690.5", "20.25", "7.9", "159.975").partial()
                           .type("93＃汽油").station("中石油, 东站").notes("半箱\r\n赶时间"),
                       Fill(5, "京A12345", "2024-03-20", "09:00:00", "49400", "35", "8.4", "294").missed()
                           .type("97＃汽油").notes("说 \"漏记\" 了一次"),
                       Fill(6, "沪C24680", "2024-03-21", "00:00:00", "30650", "60", "7.2", "432").type("柴油")}
        << 0 << QStringList{"7:3O700"} << QStringList{};
    // The same format saved again as GBK is still detected as this program's CSV and decoded to
    // the same texts. Its only fill is both partial and missed.
    QTest::newRow("own CSV saved again as GBK")
        << "velmora-gbk.csv" << format("velmora")
        << QStringList{Fill(2, "粤B54321", "2024-04-02", "07:45:00", "1200", "30", "7.5", "225").partial().missed()
                           .type("92＃汽油").station("南山站").notes("表格另存")}
        << 0 << QStringList{} << QStringList{};
    // clang-format on
}

void TstFuelImport::readsEachFormat()
{
    QFETCH(QString, file);
    QFETCH(ImportFormat, format);
    QFETCH(QStringList, fills);
    QFETCH(int, notFuel);
    QFETCH(QStringList, refused);
    QFETCH(QStringList, warnings);
    const QByteArray bytes = fixture(file);
    // Detection sees only the first 4096 bytes, so every sample must be recognisable from its
    // head; reading then gets the whole file.
    QCOMPARE(detectFormat(bytes.left(4096)), std::optional(format));
    const ImportResult result = readFuelFile(bytes, format);
    QCOMPARE(fillTexts(result.fills), fills);
    QCOMPARE(result.notFuel, notFuel);
    compareNotes(result.refused, refused, "refused");
    compareNotes(result.warnings, warnings, "warnings");
}

// The same sample, which has no unit columns, is read under each unit pair the user can give.
// Money is never converted, so the total stays 59.64. With US gallons, 11000 mi × 1.609344 =
// 17702.784 km, 28 × 3.785411784 ≈ 105.9915 L and 2.13 / 3.785411784 ≈ 0.5627 per litre. With UK
// gallons, 28 × 4.54609 ≈ 127.2905 L and 2.13 / 4.54609 ≈ 0.4685.
void TstFuelImport::readsTheUnitsTheUserGives_data()
{
    QTest::addColumn<QString>("units");
    QTest::addColumn<QString>("fill");
    QTest::addColumn<QString>("said");
    // clang-format off
    QTest::newRow("none given") << "" << QString(Fill(2, "", "2024-01-20", "", "11000", "28", "2.13", "59.64")
                                                     .notes("Shell")) << "公里、升";
    QTest::newRow("km-l") << "km-l" << QString(Fill(2, "", "2024-01-20", "", "11000", "28", "2.13", "59.64")
                                                    .notes("Shell")) << "公里、升";
    QTest::newRow("mi-usgal") << "mi-usgal" << QString(Fill(2, "", "2024-01-20", "", "17702.784", "105.9915", "0.5627",
                                                            "59.64").notes("Shell")) << "英里、美制加仑";
    QTest::newRow("mi-ukgal") << "mi-ukgal" << QString(Fill(2, "", "2024-01-20", "", "17702.784", "127.2905", "0.4685",
                                                            "59.64").notes("Shell")) << "英里、英制加仑";
    // clang-format on
}

void TstFuelImport::readsTheUnitsTheUserGives()
{
    QFETCH(QString, units);
    QFETCH(QString, fill);
    QFETCH(QString, said);
    ReadOptions options;
    // An empty name leaves options.units unset, so the reader falls back on its default. The first
    // row shows that default gives the same result as "km-l".
    if (!units.isEmpty()) {
        options.units = unitsFromName(units);
        QVERIFY(options.units);
        // Parsing a name and printing it back must give the same name, so the command-line
        // spelling survives a round trip.
        QCOMPARE(unitsName(*options.units), units);
    }
    const ImportResult result =
        readFuelFile(fixture(QStringLiteral("lubelogger-en.csv")), format("lubelogger"), options);
    QVERIFY(!result.fills.isEmpty());
    QCOMPARE(fillText(result.fills[0]), fill);
    compareNotes(result.warnings, {u"0:" + said}, "warnings");
}

// vehicles is keyed by the text the fills carry as vehicle. Formats whose rows name no vehicle
// file their single description under the empty key. Each list holds make and model, year, VIN,
// plate and notes, with "" where the file gives nothing.
void TstFuelImport::keepsTheFilesDescriptionOfItsVehicle_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<ImportFormat>("format");
    QTest::addColumn<QString>("vehicle");
    QTest::addColumn<QStringList>("description");
    // clang-format off
    // Rows that name no vehicle: the description is the file's one vehicle's.
    QTest::newRow("Fuelio") << "fuelio-km.csv" << format("fuelio") << ""
                            << QStringList{"Skoda Octavia", "2015", "TMBJJ7NE1F0123456", "AB-123", "daily car"};
    QTest::newRow("Drivvo") << "drivvo-en.csv" << format("drivvo") << ""
                            << QStringList{"Model X", "2009", "", "AB-1234", "family car"};
    QTest::newRow("Fuelly, by name") << "fuelly-web-metric.csv" << format("fuelly") << "Van"
                                     << QStringList{"Ford Transit", "", "", "", ""};
    QTest::newRow("aCar, by name") << "acar-us.csv" << format("acar") << "Leaf"
                                   << QStringList{"Nissan Leaf", "2019", "", "", ""};
    // clang-format on
}

void TstFuelImport::keepsTheFilesDescriptionOfItsVehicle()
{
    QFETCH(QString, file);
    QFETCH(ImportFormat, format);
    QFETCH(QString, vehicle);
    QFETCH(QStringList, description);
    const ImportResult result = readFuelFile(fixture(file), format);
    // Checking the key first makes a missing vehicle fail here, instead of comparing a
    // default-constructed description.
    QVERIFY(result.vehicles.contains(vehicle));
    const VehicleDescription d = result.vehicles.value(vehicle);
    QCOMPARE((QStringList{d.makeAndModel, d.year, d.vin, d.plate, d.notes}), description);
}

// The command line and the chooser find each reader by its name and title: two alike would hide one.
void TstFuelImport::namesEachFormatOnce()
{
    QSet<QString> names, titles;
    for (ImportFormat each : importFormats()) {
        QVERIFY2(!names.contains(formatName(each)), qPrintable(formatName(each)));
        QVERIFY2(!titles.contains(formatTitle(each)), qPrintable(formatTitle(each)));
        names.insert(formatName(each));
        titles.insert(formatTitle(each));
        // Looking up the upper-cased name must return the same format, so name lookup ignores
        // letter case.
        QCOMPARE(formatFromName(formatName(each).toUpper()), std::optional(each));
    }
}

// Every reader is handed this program's own CSV, except the own reader, which gets another
// program's file. One more row gives a single reader a web page that contains "##".
void TstFuelImport::refusesAFileOfAnotherFormat_data()
{
    QTest::addColumn<ImportFormat>("format");
    QTest::addColumn<QString>("file");
    for (ImportFormat each : importFormats())
        QTest::newRow(qPrintable(formatName(each)))
            << each << (each == format("velmora") ? "spritmonitor-de.csv" : "velmora.csv");
    // The empty file name tells the test function to use its inline web page instead of a sample.
    QTest::newRow("fuellog, a web page") << format("fuellog") << "";
}

void TstFuelImport::refusesAFileOfAnotherFormat()
{
    QFETCH(ImportFormat, format);
    QFETCH(QString, file);
    const QByteArray bytes = file.isEmpty() ? QByteArray("<html><body>## no log here</body></html>\n") : fixture(file);
    const ImportResult result = readFuelFile(bytes, format);
    QVERIFY(result.fills.isEmpty());
    QCOMPARE(result.notFuel, 0);
    QCOMPARE(result.refused.size(), 1);
    QCOMPARE(result.refused[0].line, 0);
    QVERIFY2(result.refused[0].text.contains(formatTitle(format)), qPrintable(result.refused[0].text));
}

// Each row is one data line under a fixed five-column header, and quantity names the third column,
// so "gallons" makes the reader convert it. "price from nothing" would need 10 / 0. An odometer of
// 1e15 km is refused outright. 9e14 gallons become about 3.41e15 litres after × 3.785411784, and
// 9e14 litres × 900000 gives a total of 8.1e20; both end in the range refusal.
void TstFuelImport::refusesRowsItCannotStore_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("reason");
    // clang-format off
    QTest::newRow("negative litres")     << "litres" << "2024-01-20,1000,-5,2.13,"      << "加油量不能为负数";
    QTest::newRow("negative total")      << "litres" << "2024-01-20,1000,5,,-10"        << "金额不能为负数";
    QTest::newRow("no quantity")         << "litres" << "2024-01-20,1000,,2.13,"        << "缺少加油量";
    QTest::newRow("no price, no total")  << "litres" << "2024-01-20,1000,5,,"           << "缺少金额和单价";
    QTest::newRow("price from nothing")  << "litres" << "2024-01-20,1000,0,,10"         << "加油量为 0";
    QTest::newRow("no date")             << "litres" << ",1000,5,2.13,"                 << "缺少加油日期";
    QTest::newRow("exponent")            << "litres" << "2024-01-20,1e3,5,2.13,"        << "里程表读数“1e3”";
    QTest::newRow("decimal comma")       << "litres" << "2024-01-20,1000,\"5,5\",2.13," << "加油量“5,5”";
    QTest::newRow("beyond four decimals' range") << "litres" << "2024-01-20,1000000000000000,5,2.13," << "里程表读数";
    QTest::newRow("gallons beyond the range") << "gallons" << "2024-01-20,1000,900000000000000,2.13," << "数值超出范围";
    QTest::newRow("total beyond the range") << "litres" << "2024-01-20,1000,900000000000000,900000," << "数值超出范围";
    // clang-format on
}

void TstFuelImport::refusesRowsItCannotStore()
{
    QFETCH(QString, quantity);
    QFETCH(QString, row);
    QFETCH(QString, reason);
    const QString csv = QStringLiteral("date,odometer,%1,price,cost\n%2\n").arg(quantity, row);
    const ImportResult result = readFuelFile(csv.toUtf8(), format("lubelogger"));
    QVERIFY(result.fills.isEmpty());
    QCOMPARE(result.refused.size(), 1);
    QCOMPARE(result.refused[0].line, 2);
    QVERIFY2(result.refused[0].text.contains(reason), qPrintable(result.refused[0].text));
}

void TstFuelImport::refusesFilesItCannotReadAsDeclared_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("reason");
    QByteArray longForm = fixture(QStringLiteral("acar-us.csv"));
    // The quoted pattern "M/d/yyyy" is padded with 100000 more 'y', making 8 + 100000 = 100008
    // characters. The expected reason quotes that count against its 64-character limit.
    longForm.replace("\"M/d/yyyy\"", QByteArray(QByteArray("\"M/d/yyyy") + QByteArray(100000, 'y') + "\""));
    QTest::newRow("aCar declaring a 100,000-character date format")
        << "acar" << longForm << 0 << "文件声明的日期格式有 100008 个字符，超过了 64 个字符";
    QByteArray badByte = fixture(QStringLiteral("velmora.csv"));
    badByte.replace("半箱", "半\xff箱");
    QTest::newRow("own CSV, a byte that is no UTF-8 in a note")
        << "velmora" << badByte << 3 << "第 3 行有不是 UTF-8 编码的字节";
}

// Nothing of such a file is imported; the refusal says why, and where.
void TstFuelImport::refusesFilesItCannotReadAsDeclared()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    QFETCH(QString, reason);
    const ImportFormat reader = ::format(qPrintable(format));
    // Detection is given the whole file and must still name the reader, so the refusal comes from
    // reading as declared and not from failing to recognise the file.
    QCOMPARE(detectFormat(bytes), std::optional(reader));
    const ImportResult result = readFuelFile(bytes, reader);
    QVERIFY(result.fills.isEmpty());
    QCOMPARE(result.refused.size(), 1);
    QCOMPARE(result.refused[0].line, line);
    // startsWith, unlike the contains used elsewhere, requires the reason to open with the
    // expected text, numbers included.
    QVERIFY2(result.refused[0].text.startsWith(reason), qPrintable(result.refused[0].text));
}

void TstFuelImport::detectsNothingInOtherFiles_data()
{
    // Heads that match no format: detectFormat must give nullopt, whether the input is empty, only
    // a byte-order mark, a web page, an unrelated CSV, a lone title, a single shared column name
    // or an unknown "##" section.
    QTest::addColumn<QByteArray>("head");
    // clang-format off
    QTest::newRow("empty")          << QByteArray();
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF\r\n");
    QTest::newRow("web page")       << QByteArray("<!DOCTYPE html>\n<html>\n");
    QTest::newRow("other CSV")      << QByteArray("name,phone\nAnn,123\n");
    QTest::newRow("title alone")    << QByteArray("Fuel\n");
    QTest::newRow("one column named Type") << QByteArray("Type,Date\nGas,2021-01-01\n");
    QTest::newRow("a section no reader knows") << QByteArray("## notes\na,b\n");
    // clang-format on
}

void TstFuelImport::detectsSectionsAnywhereInTheHead()
{
    // The records section begins only after a vehicle section and a blank line, so detection must
    // look past the first section of the head.
    const QByteArray drivvo = "Drivvo\n##Vehicle\n\"Name\",\"Model\"\n\"Car\",\"X\"\n\n##Refuelling\n"
                              "\"Odometer (km)\",\"Date\"\n";
    QCOMPARE(detectFormat(drivvo), std::optional(format("drivvo")));
}

void TstFuelImport::detectsNothingInOtherFiles()
{
    QFETCH(QByteArray, head);
    QCOMPARE(detectFormat(head), std::nullopt);
}

void TstFuelImport::readsCsvFields_data()
{
    // Each expected row is "line:fields joined by |", where line is the physical line on which the
    // row starts.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<bool>("escapes");
    QTest::addColumn<QStringList>("rows");
    // clang-format off
    QTest::newRow("plain")                 << "a,b\nc,d\n" << "," << false << QStringList{"1:a|b", "2:c|d"};
    QTest::newRow("quoted separator and doubled quote") << "\"a,1\",\"say \"\"hi\"\"\"\n" << "," << false
                                           << QStringList{"1:a,1|say \"hi\""};
    QTest::newRow("line break in quotes")  << "\"x\ny\",z\nnext" << "," << false << QStringList{"1:x\ny|z", "3:next"};
    // A CR LF inside quotes is kept in the field as written, and it counts as one line break.
    QTest::newRow("CRLF kept in quotes")   << "\"a\r\nb\"\r\nc" << "," << false << QStringList{"1:a\r\nb", "3:c"};
    // CR LF and a lone CR each end a line.
    QTest::newRow("CRLF and lone CR")      << "a\r\nb\rc" << "," << false << QStringList{"1:a", "2:b", "3:c"};
    // Rows whose every field is empty or blank are dropped, including "", ", " and " \t". ",b"
    // survives with its empty first field and its line number 6.
    QTest::newRow("blank rows skipped, empty fields kept") << "a\n\n\"\"\n, \n \t\n,b\n" << "," << false
                                           << QStringList{"1:a", "6:|b"};
    // Text after a closing quote is appended to the field, so the row reads as one field plus "x".
    QTest::newRow("text after a closing quote") << "\"Полный бак\" 2,x" << "," << false
                                           << QStringList{"1:Полный бак 2|x"};
    // A quote that does not open a field is kept as an ordinary character.
    QTest::newRow("quote inside a field")  << "ab\"c,d" << "," << false << QStringList{"1:ab\"c|d"};
    // An unclosed quote runs to the end of the input, keeping the line break inside the field.
    QTest::newRow("unclosed quote")        << "a,\"b\nc" << "," << false << QStringList{"1:a|b\nc"};
    // With ";" as separator a comma is plain text, and a trailing separator adds a final empty
    // field.
    QTest::newRow("semicolons")            << "a;b,c;\n" << ";" << false << QStringList{"1:a|b,c|"};
    // With escapes on, a backslash takes the next character literally: "\;" gives ";", "\\" gives
    // "\", and "\"" inside quotes gives a quote.
    QTest::newRow("backslash escapes")     << "a\\;b;c\\\\d;\"e\\\"f\"" << ";" << true << QStringList{"1:a;b|c\\d|e\"f"};
    QTest::newRow("backslash is text without escapes") << "a\\;b" << ";" << false << QStringList{"1:a\\|b"};
    // clang-format on
}

void TstFuelImport::readsCsvFields()
{
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QFETCH(bool, escapes);
    QFETCH(QStringList, rows);
    QStringList got;
    // The options are brace-initialised as separator then escape flag, and only the first
    // character of the separator text is used.
    for (const CsvRow &row : readCsv(text, {separator[0], escapes}))
        got << QString::number(row.line) + u':' + row.fields.join(u'|');
    QCOMPARE(got, rows);
}

void TstFuelImport::ownCsvReadsBackTheSameValues()
{
    // Values chosen to stress the writer and reader: a plate with a comma, a time of 23:59:59, the
    // smallest odometer 0.0001, a zero price, and the amount 922337203685477.5807, which is 2^63 −
    // 1 read with four decimals. Others are a station with outer spaces, a note with quotes, LF
    // and CR LF, a missing odometer, a note starting with "=", and full marks "是", "否", "" and "否
    // ".
    QList<FuelRecord> records{
        record("京A12345", {2024, 3, 1}, {8, 30}, "48210", "93＃汽油", "7.85", "40", "314", "是", "中石化＃1", ""),
        record("京A,2", {2024, 3, 8}, {23, 59, 59}, "0.0001", "", "0", "20.25", "922337203685477.5807", "否",
               " 前后空格 ", "a,\"b\"\nc\r\nd"),
        record("沪C24680", {2024, 3, 20}, {0, 0}, nullptr, "柴油", "7.2", "0.5", "3.6", "", "", "=SUM(A1)"),
        record("沪C24680", {2024, 3, 21}, {6, 5, 4}, "30700", "柴油", "7.2", "60", "432", "否 ", "站", "")};
    // Three flags and three drivers cover four records because QList::value gives false and an
    // empty string past the end.
    const QList<bool> missed{false, false, true};
    const QStringList drivers{QStringLiteral("11010119900101123X"), QStringLiteral("a,\"1\""), QString()};
    for (qsizetype i = 0; i < records.size(); ++i) {
        records[i].missed = missed.value(i);
        records[i].driverId = drivers.value(i);
    }

    const QByteArray csv = fuelCsv(records);
    // The file opens with a UTF-8 byte-order mark and ends lines with CR LF. The date and time
    // share one column, and the missed flag is written as 0 or 1.
    const QByteArray firstLines =
        "\xEF\xBB\xBF"
        "车牌号,加油日期,里程表读数,燃油类型,单价,加油量(升),金额,加满,前次加油未记录,加油站,备注,驾驶员身份证号\r\n"
        "京A12345,2024-03-01 08:30:00,48210,93＃汽油,7.85,40,314,是,0,中石化＃1,,11010119900101123X\r\n";
    QVERIFY2(csv.startsWith(firstLines), csv.constData());
    QCOMPARE(detectFormat(csv), std::optional(format("velmora")));

    const ImportResult back = readFuelFile(csv, format("velmora"));
    QVERIFY(back.refused.isEmpty());
    QCOMPARE(back.fills.size(), records.size());
    compareNotes(back.warnings, {"6:里程表"}, "warnings");
    QList<FuelRecord> again;
    // Each field is compared directly, including driverId, which fillText leaves out; full is
    // checked against isFull(), the record's reading of its mark.
    for (qsizetype i = 0; i < records.size(); ++i) {
        const FuelRecord &r = records[i];
        const ImportedFill &f = back.fills[i];
        QCOMPARE(f.vehicle, r.plate);
        QCOMPARE(f.date, r.date);
        QCOMPARE(f.time, r.time);
        QCOMPARE(f.odometerKm, r.odometer);
        QCOMPARE(f.unitPrice, r.unitPrice);
        QCOMPARE(f.litres, r.litres);
        QCOMPARE(f.amount, r.amount);
        QCOMPARE(f.full, r.isFull());
        QCOMPARE(f.missed, missed.value(i));
        QCOMPARE(f.fuelType, r.fuelType);
        QCOMPARE(f.station, r.station);
        QCOMPARE(f.notes, r.notes);
        QCOMPARE(f.driverId, r.driverId);
        // The copy takes full, missed and driver back from what was read. The second write must
        // then equal the first byte for byte, so the round trip loses nothing the writer uses.
        FuelRecord copy = r;
        copy.setFull(f.full);
        copy.missed = f.missed;
        copy.driverId = f.driverId;
        again << copy;
    }
    QCOMPARE(fuelCsv(again), csv);
}

// Fills as "vehicle day km litres", one per file line from 2; the log already holds, for plate
// A1, records of 2024-03-01 at 1000 km and 2024-03-10 at 1500 km.
void TstFuelImport::plansWhatTheLogAccepts_data()
{
    // clang-format off
    QTest::addColumn<QStringList>("fills");
    QTest::addColumn<QStringList>("planned");  // plate day km, in the order added
    QTest::addColumn<int>("duplicates");
    QTest::addColumn<QStringList>("refused");  // line:start of the reason
    QTest::newRow("new rows after the log, in day order")
        << QStringList{"a 2024-03-20 1900 30", "a 2024-03-15 1700 30"}
        << QStringList{"A1 2024-03-15 1700", "A1 2024-03-20 1900"} << 0 << QStringList{};
    // The row at 2024-03-10 and 1500 km equals a log record, and the second 2024-03-12 row repeats
    // the first. That makes two duplicates, skipped without a refusal.
    QTest::newRow("a row already in the log, and one twice in the file")
        << QStringList{"a 2024-03-10 1500 40", "a 2024-03-12 1600 20", "a 2024-03-12 1600 20"}
        << QStringList{"A1 2024-03-12 1600"} << 2 << QStringList{};
    // A day before the log's latest is refused, while the latest day itself, with a reading above
    // 1500, is accepted.
    QTest::newRow("before the log's latest day")
        << QStringList{"a 2024-03-05 1200 30", "a 2024-03-10 1550 30"}
        << QStringList{"A1 2024-03-10 1550"} << 0 << QStringList{"2:加油日期 2024-03-05 早于车辆 A1"};
    QTest::newRow("a reading going backwards")
        << QStringList{"a 2024-03-11 1400 30", "a 2024-03-12 1600 30", "a 2024-03-13 1550 30"}
        << QStringList{"A1 2024-03-12 1600"} << 0
        << QStringList{"2:里程表读数 1400 低于此前的读数 1500", "4:里程表读数 1550 低于此前的读数 1600"};
    QTest::newRow("a day after today") << QStringList{"a 2099-01-01 9000 30"} << QStringList{} << 0
                                       << QStringList{"2:加油日期 2099-01-01 晚于今天"};
    QTest::newRow("two names to two plates, one without a plate")
        << QStringList{"b 2024-01-01 10 5", "a 2024-03-11 1600 5", "c 2024-01-01 10 5"}
        << QStringList{"b2 2024-01-01 10", "A1 2024-03-11 1600"} << 0
        << QStringList{"4:文件中的车辆“c”没有对应的车牌号"};
    // "a" and "A" lead to A1 and a1, which the plan treats as one vehicle written A1. Both rows
    // join one history ordered by day, so 1550 on 03-11 precedes 1600 on 03-12.
    QTest::newRow("two names to one plate are one vehicle")
        << QStringList{"a 2024-03-12 1600 5", "A 2024-03-11 1550 5"}
        << QStringList{"A1 2024-03-11 1550", "A1 2024-03-12 1600"} << 0 << QStringList{};
    // clang-format on
}

void TstFuelImport::plansWhatTheLogAccepts()
{
    QFETCH(QStringList, fills);
    QFETCH(QStringList, planned);
    QFETCH(int, duplicates);
    QFETCH(QStringList, refused);
    ImportResult read;
    // Fills are built by hand with only vehicle, day, odometer and litres set. Their line numbers
    // start at 2, as a file with a header line would give.
    for (qsizetype i = 0; i < fills.size(); ++i) {
        const QStringList parts = fills[i].split(u' ');
        ImportedFill f;
        f.line = int(i) + 2;
        f.vehicle = parts[0];
        f.date = QDate::fromString(parts[1], Qt::ISODate);
        f.odometerKm = FixedDecimal::parse(parts[2]);
        f.litres = FixedDecimal::parse(parts[3]);
        read.fills << f;
    }
    // File vehicle names map to plates. "a" and "A" go to plates that differ only in letter case,
    // "b" goes to a plate with no history, and "c" has no entry, so its rows are refused.
    const PlateChoice plates{{QStringLiteral("a"), QStringLiteral("A1")},
                             {QStringLiteral("A"), QStringLiteral("a1")},
                             {QStringLiteral("b"), QStringLiteral("b2")}};
    // Plates match the log ignoring case, so both "A1" and "a1" see the records of 2024-03-01 at
    // 1000 km and 2024-03-10 at 1500 km; every other plate gets an empty history.
    auto history = [](const QString &plate) {
        QList<FuelRecord> log;
        if (plate.compare(QLatin1String("a1"), Qt::CaseInsensitive) == 0)
            for (const auto &[day, km] : {std::pair{QDate(2024, 3, 1), 1000}, std::pair{QDate(2024, 3, 10), 1500}}) {
                FuelRecord r;
                r.date = day;
                r.odometer = FixedDecimal::parse(QString::number(km));
                log << r;
            }
        return VehicleHistory::of(log);
    };
    // A fixed today of 2026-12-13 keeps the 2099 row in the future and every 2024 row in the past,
    // whenever the test runs.
    const ImportPlan plan = planImport(read, plates, history, QDate(2026, 12, 13));
    QStringList got;
    // Records are listed in the order the plan adds them, which the rows require to be by day
    // rather than by file line. Every planned row here has an odometer, so dereferencing it holds.
    for (const FuelRecord &r : plan.records)
        got << QStringLiteral("%1 %2 %3").arg(r.plate, r.date.toString(Qt::ISODate), r.odometer->toText());
    QCOMPARE(got, planned);
    QCOMPARE(plan.duplicates, duplicates);
    QCOMPARE(plan.refused.size(), refused.size());
    for (qsizetype i = 0; i < refused.size(); ++i) {
        // Each refusal is matched as a prefix of "line:reason", so the line must agree and the
        // reason must open with the expected words.
        const QString note = QString::number(plan.refused[i].line) + u':' + plan.refused[i].text;
        QVERIFY2(note.startsWith(refused[i]), qPrintable(note));
    }
}

void TstFuelImport::namesDriversFromTheRegister_data()
{
    // clang-format off
    QTest::addColumn<QString>("name");     // as another program's file names the driver
    QTest::addColumn<QString>("number");   // as this program's CSV carries it
    QTest::addColumn<QString>("recorded");
    QTest::newRow("a registered name") << "李四" << "" << "220";
    // A name matches a registered one ignoring letter case and leading and trailing blanks.
    QTest::newRow("letter case and blanks aside") << " ana  " << "" << "330";
    // An unknown name leaves the driver number empty without refusing the row.
    QTest::newRow("a name the register lacks") << "王五" << "" << "";
    // A name registered twice resolves to the first registration, 110, not the later 111.
    QTest::newRow("two drivers of one name: the first registered") << "张三" << "" << "110";
    // A number already carried by the fill wins over any name lookup and is kept even though the
    // register does not hold it.
    QTest::newRow("a number is kept as it is") << "李四" << "999" << "999";
    QTest::newRow("no driver") << "" << "" << "";
    // clang-format on
}

void TstFuelImport::namesDriversFromTheRegister()
{
    QFETCH(QString, name);
    QFETCH(QString, number);
    QFETCH(QString, recorded);
    QList<Driver> registered;
    // The register lists one name twice, the 110 entry first, which the duplicate-name row depends
    // on.
    for (const auto &[driverName, id] :
         {std::pair{"张三", "110"}, std::pair{"李四", "220"}, std::pair{"Ana", "330"}, std::pair{"张三", "111"}}) {
        Driver d;
        d.name = QString::fromUtf8(driverName);
        d.identityCard = QString::fromUtf8(id);
        registered << d;
    }
    ImportResult read;
    ImportedFill f;
    f.line = 2;
    f.date = QDate(2024, 3, 1);
    f.odometerKm = FixedDecimal::parse(QStringLiteral("100"));
    f.litres = FixedDecimal::parse(QStringLiteral("30"));
    f.driver = name;
    f.driverId = number;
    read.fills << f;
    // An empty vehicle name maps to plate A1 with an empty history, so only the driver lookup can
    // differ between rows. driverNamesOf turns the register into the form planImport looks names
    // up in.
    const ImportPlan plan = planImport(
        read, {{QString(), QStringLiteral("A1")}}, [](const QString &) { return VehicleHistory(); },
        QDate(2026, 12, 13), driverNamesOf(registered));
    // The single fill must always be planned, so an unmatched driver never causes a refusal.
    QCOMPARE(plan.records.size(), 1);
    QCOMPARE(plan.records[0].driverId, recorded);
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication without a GUI. The .moc include
// carries the meta-object code for the Q_OBJECT class declared in this .cpp.
QTEST_GUILESS_MAIN(TstFuelImport)
#include "tst_fuelimport.moc"
