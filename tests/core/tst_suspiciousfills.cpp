// SPDX-License-Identifier: MIT
// Refuellings that deserve a look: each rule on its own figures, then a fleet's histories with the
// stations' prices, the last tanks of each vehicle, the marks of flags looked at and the days.
#include "core/log/suspiciousfills.h"
#include "support/testhome.h"

#include <QFile>
#include <QtTest>

namespace {

// Tests each refuelling rule on hand-built figures, then runs the whole fleet check over histories
// parsed from short rows. The helpers turn texts into records: decimal maps an empty text or "-"
// to no stored value and parses anything else, refuelling builds a lone record for vehicle V1, and
// fleetOf reads a fleet from rows. The single-rule tests give one record the values they vary and
// pass it to checkTank, checkAmount, checkCloseFills, checkConsumption or checkPrice, comparing
// the flag's text. The fleet test compares the plate, day and rule key of every flag found in two
// periods, with some flags marked as looked at.
StoredDecimal decimal(const QString &text)
{
    return text.isEmpty() || text == QLatin1String("-") ? std::nullopt : FixedDecimal::parse(text);
}

// An empty text stands for no flag, so a row expecting none compares with an empty string.
QString textOf(const std::optional<SuspiciousFill> &flag)
{
    return flag ? flag->text() : QString();
}

FuelRecord refuelling(QDate day, const QString &km)
{
    FuelRecord r;
    r.id = 1;
    r.plate = QStringLiteral("V1");
    r.date = day;
    r.odometer = decimal(km);
    return r;
}

// "车 PLATE TANK" starts a vehicle (TANK "-": not known); then "yyyy-MM-dd reading litres price
// amount station[/fuel type] [否]", "-" for a value not stored. IDs count from 1 across the fleet.
QList<VehicleRecords> fleetOf(const QStringList &rows)
{
    QList<VehicleRecords> vehicles;
    // One counter serves the whole fleet, so IDs keep rising across vehicles and a mark such as "2
    // tank" names the second refuelling row, whatever vehicle it belongs to.
    qint64 id = 0;
    for (const QString &row : rows) {
        // Fields are split on single spaces, so station names in these rows must hold no blanks.
        const QStringList f = row.split(u' ');
        if (f[0] == QStringLiteral("车")) {
            VehicleRecords v;
            v.plate = f[1];
            v.tank = decimal(f[2]);
            vehicles << v;
            continue;
        }
        FuelRecord r;
        r.id = ++id;
        // A refuelling row takes the plate of the latest vehicle row above it.
        r.plate = vehicles.last().plate;
        r.date = QDate::fromString(f[0], Qt::ISODate);
        r.odometer = decimal(f[1]);
        r.litres = decimal(f[2]);
        r.unitPrice = decimal(f[3]);
        r.amount = decimal(f[4]);
        // A text after "/" is the fuel type; without one every row gets the same default, so only
        // a row like the diesel one in the price case stands apart.
        const QStringList where = f[5].split(u'/');
        r.station = where[0] == QLatin1String("-") ? QString() : where[0];
        r.fuelType = where.value(1, QStringLiteral("93＃汽油"));
        // f.value(6) is empty when the row has no seventh field, so a fill counts as full unless
        // that field equals FuelRecord::PartialText.
        r.setFull(f.value(6) != FuelRecord::PartialText);
        vehicles.last().records << r;
    }
    return vehicles;
}

} // namespace

class TstSuspiciousFills : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tankAndAmount_data();
    void tankAndAmount();
    void closeFills_data();
    void closeFills();
    void consumption_data();
    void consumption();
    void price_data();
    void price();
    void fleetFlags_data();
    void fleetFlags();
    void checksAreReadFromTheSettings_data();
    void checksAreReadFromTheSettings();
};

void TstSuspiciousFills::tankAndAmount_data()
{
    QTest::addColumn<QString>("litres");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("tank"); // empty: not known
    QTest::addColumn<QStringList>("flags");
    // clang-format off
    QTest::newRow("no tank known") << "500" << "7.5" << "3750" << "" << QStringList{};
    // The tank limit is inclusive: exactly 60 litres in a 60-litre tank passes, while 60.01 on the
    // next row is flagged.
    QTest::newRow("as much as the tank holds") << "60" << "7.5" << "450" << "60" << QStringList{};
    QTest::newRow("more than the tank holds") << "60.01" << "7.5" << "450.08" << "60"
        << QStringList{"加油量超过油箱容积（加油量/油箱容积 60.01/60 升）"};
    // 39.84 × 7.53 = 299.9952, which rounds to 300.00 and so matches the amount the pump showed.
    QTest::newRow("an amount the pump rounded to the cent") << "39.84" << "7.53" << "300" << "" << QStringList{};
    // One cent of difference is allowed: 40 × 7.5 = 300.00 against 300.01 passes, while 300.02 on
    // the next row is flagged.
    QTest::newRow("a cent off") << "40" << "7.5" << "300.01" << "" << QStringList{};
    QTest::newRow("more than a cent off") << "40" << "7.5" << "300.02" << ""
        << QStringList{"金额与加油量×单价不符（金额/加油量×单价 300.02/300.00 元）"};
    // Without a unit price, or with one of 0 on the next row, the amount is not checked and no
    // flag is raised.
    QTest::newRow("no unit price stored") << "40" << "" << "280" << "" << QStringList{};
    QTest::newRow("a unit price of 0, as older programs stored a blank box") << "40" << "0" << "280" << ""
        << QStringList{};
    // 70 litres is more than the 60-litre tank and 70 × 7.5 = 525.00 differs from 500, so both
    // flags appear, tank first.
    QTest::newRow("both") << "70" << "7.5" << "500" << "60"
        << QStringList{"加油量超过油箱容积（加油量/油箱容积 70/60 升）",
                       "金额与加油量×单价不符（金额/加油量×单价 500/525.00 元）"};
    // clang-format on
}

void TstSuspiciousFills::tankAndAmount()
{
    QFETCH(QString, litres);
    QFETCH(QString, price);
    QFETCH(QString, amount);
    QFETCH(QString, tank);
    QFETCH(QStringList, flags);
    FuelRecord r = refuelling(QDate(2026, 3, 1), QStringLiteral("1000"));
    r.litres = decimal(litres);
    r.unitPrice = decimal(price);
    r.amount = decimal(amount);
    QStringList found;
    // The tank flag is gathered before the amount flag, which fixes the order the expected lists
    // use.
    for (const auto &flag : {checkTank(r, decimal(tank)), checkAmount(r)})
        if (flag)
            found << flag->text();
    QCOMPARE(found, flags);
}

void TstSuspiciousFills::closeFills_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("km"); // the refuelling before: 2026-03-01 at 1000 km
    QTest::addColumn<double>("minKm");
    QTest::addColumn<QString>("flag");
    const QDate next(2026, 3, 2), same(2026, 3, 1);
    // clang-format off
    QTest::newRow("a day and 400 km later") << next << "1400" << 50.0 << "";
    // A second refuelling on the same day is flagged whatever the distance, here 400 km.
    QTest::newRow("the same day") << same << "1400" << 50.0
        << "同一天内再次加油（里程差 400 公里，上次加油 2026-03-01）";
    // The least distance is a strict bound: 49.9 km is flagged, exactly 50 km on the next row is
    // not.
    QTest::newRow("49.9 km later") << next << "1049.9" << 50.0
        << "距上次加油行驶里程过短（里程差 49.9 公里，上次加油 2026-03-01）";
    QTest::newRow("50 km later") << next << "1050" << 50.0 << "";
    // A missing reading on a later day gives no flag at all.
    QTest::newRow("no reading") << next << "" << 50.0 << "";
    // On the same day the rule still fires without a reading and reports the distance as unknown.
    QTest::newRow("the same day without a reading") << same << "" << 50.0
        << "同一天内再次加油（里程差未知，上次加油 2026-03-01）";
    // An odometer lower than the last reading raises no flag from this check.
    QTest::newRow("a reading that went back is another matter") << next << "990" << 50.0 << "";
    // A least distance of 0 switches the distance rule off, so 10 km passes.
    QTest::newRow("no least distance set") << next << "1010" << 0.0 << "";
    // clang-format on
}

void TstSuspiciousFills::closeFills()
{
    QFETCH(QDate, day);
    QFETCH(QString, km);
    QFETCH(double, minKm);
    QFETCH(QString, flag);
    // The earlier refuelling is always 2026-03-01 at 1000 km; only the later one varies.
    QCOMPARE(textOf(checkCloseFills(refuelling(QDate(2026, 3, 1), QStringLiteral("1000")), refuelling(day, km), minKm)),
             flag);
}

void TstSuspiciousFills::consumption_data()
{
    QTest::addColumn<QString>("earlier"); // litres per 100 km of the tanks before
    QTest::addColumn<double>("estimate");
    QTest::addColumn<double>("k");
    QTest::addColumn<QString>("flag");
    // Five earlier values make the usual spread; the first row's four give no flag even against
    // 20, being too few.
    const QString usual = QStringLiteral("8 8.2 7.8 8 8.4"); // median 8, MAD 0.2, scaled 0.29652
    // clang-format off
    QTest::newRow("four tanks before are too few") << "8 8 8 8" << 20.0 << 3.5 << "";
    // 3.5 × 0.29652 = 1.03782 around the median 8 gives 6.96218–9.03782, shown rounded as
    // 6.96–9.04, so 9.03 lies inside.
    QTest::newRow("just within median + k × scaled MAD") << usual << 9.03 << 3.5 << "";
    QTest::newRow("above") << usual << 12.0 << 3.5
        << "本箱油耗远高于该车常值（本箱油耗/常值 12.00/8.00 升/百公里，常值范围 6.96–9.04）";
    QTest::newRow("below") << usual << 6.0 << 3.5
        << "本箱油耗远低于该车常值（本箱油耗/常值 6.00/8.00 升/百公里，常值范围 6.96–9.04）";
    // With k = 1 the range is 8 ± 0.29652, that is 7.70–8.30, so 8.4 is already above it.
    QTest::newRow("a smaller k") << usual << 8.4 << 1.0
        << "本箱油耗远高于该车常值（本箱油耗/常值 8.40/8.00 升/百公里，常值范围 7.70–8.30）";
    // Equal values give a MAD of 0; a floor still widens the range, to 7.44–8.56 around 8 as the
    // next row shows, so 8.5 stays inside and 8.6 does not.
    QTest::newRow("equal tanks before: within the floor") << "8 8 8 8 8" << 8.5 << 3.5 << "";
    QTest::newRow("equal tanks before: beyond the floor") << "8 8 8 8 8" << 8.6 << 3.5
        << "本箱油耗远高于该车常值（本箱油耗/常值 8.60/8.00 升/百公里，常值范围 7.44–8.56）";
    // clang-format on
}

void TstSuspiciousFills::consumption()
{
    QFETCH(QString, earlier);
    QFETCH(double, estimate);
    QFETCH(double, k);
    QFETCH(QString, flag);
    std::vector<double> values;
    for (const QString &value : earlier.split(u' '))
        values.push_back(value.toDouble());
    QCOMPARE(textOf(checkConsumption(refuelling(QDate(2026, 3, 1), QStringLiteral("1000")), estimate, values, k)),
             flag);
}

void TstSuspiciousFills::price_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("others"); // the same station's prices in those days
    QTest::addColumn<double>("percent");
    QTest::addColumn<QString>("flag");
    // clang-format off
    QTest::newRow("one other price is too few") << "9" << "7.5" << 15.0 << "";
    // One other price, as in the row above, is too few even for 9 against 7.5. Here the median of
    // 7.4, 7.5 and 7.6 is 7.5, and 7.5 × 1.15 = 8.625 sits exactly on the 15 % margin, which still
    // passes.
    QTest::newRow("15 % above the median") << "8.625" << "7.6 7.4 7.5" << 15.0 << "";
    // (8.7 − 7.5) / 7.5 = 16 %, past the margin.
    QTest::newRow("further above") << "8.7" << "7.6 7.4 7.5" << 15.0
        << "单价与同站同期价格相差过大（单价/同站中位价 8.7/7.5 元，相差 16.00%）";
    // With two others the median is their mean, 7.5, and 6 is 20 % below it.
    QTest::newRow("below the median of an even count") << "6" << "7.4 7.6" << 15.0
        << "单价与同站同期价格相差过大（单价/同站中位价 6/7.5 元，相差 -20.00%）";
    QTest::newRow("a wider margin") << "8.7" << "7.6 7.4 7.5" << 20.0 << "";
    QTest::newRow("no price stored") << "" << "7.6 7.4 7.5" << 15.0 << "";
    // clang-format on
}

void TstSuspiciousFills::price()
{
    QFETCH(QString, price);
    QFETCH(QString, others);
    QFETCH(double, percent);
    QFETCH(QString, flag);
    FuelRecord r = refuelling(QDate(2026, 3, 1), QStringLiteral("1000"));
    r.unitPrice = decimal(price);
    std::vector<FixedDecimal> prices;
    for (const QString &value : others.split(u' '))
        prices.push_back(*FixedDecimal::parse(value));
    QCOMPARE(textOf(checkPrice(r, prices, percent)), flag);
}

void TstSuspiciousFills::fleetFlags_data()
{
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<int>("spans");           // [checks] consumption_spans
    QTest::addColumn<QStringList>("reviewed"); // "ID rule"
    QTest::addColumn<QStringList>("flags");   // "plate day rule" in the order found
    // Tanks of 20, 8, 8.2, 7.8, 8 and 8.4 l/100 km, then one of 9.1 over a partial fill and the
    // full one closing it: beyond 8 ± 3.5 × 1.4826 × 0.2 of the last five, within 8.1 ± the same of six.
    const QStringList tanks{"车 V1 -",
                            "2026-01-01 1000 40 - - -",
                            "2026-01-08 1100 20 - - -",
                            "2026-01-15 1200 8 - - -",
                            "2026-01-22 1300 8.2 - - -",
                            "2026-01-29 1400 7.8 - - -",
                            "2026-02-05 1500 8 - - -",
                            "2026-02-12 1600 8.4 - - -",
                            "2026-02-19 1650 4 - - - 否",
                            "2026-02-26 1700 5.1 - - -"};
    // A litre more than the tank, then a top-up the same day; the same station's price throughout.
    const QStringList tank{"车 V1 60", "2026-03-01 1000 40 7.5 300 中石化", "2026-03-04 1400 61 7.5 457.5 中石化",
                           "2026-03-04 1420 3 7.5 22.5 中石化"};
    // clang-format off
    QTest::newRow("the last five tanks") << tanks << 5 << QStringList{} << QStringList{"V1 2026-02-26 consumption"};
    // Six earlier tanks take in the 20: median (8 + 8.2) / 2 = 8.1, MAD (0.1 + 0.3) / 2 = 0.2, so
    // the range reaches 9.14 and 9.1 passes.
    QTest::newRow("the last six tanks") << tanks << 6 << QStringList{} << QStringList{};
    // ID 2 takes 61 litres into a 60-litre tank; ID 3 comes the same day, 20 km on. Each yields
    // one flag, in record order.
    QTest::newRow("the tank and a second refuelling the same day") << tank << 10 << QStringList{}
        << QStringList{"V1 2026-03-04 tank", "V1 2026-03-04 close"};
    // Marking ID 2's tank flag as looked at removes only that flag; ID 3's close flag still shows.
    QTest::newRow("a flag looked at") << tank << 10 << QStringList{"2 tank"} << QStringList{"V1 2026-03-04 close"};
    // V1's price against what V2 paid there within three days; V2's last price has one other within
    // its days, and V3's diesel is compared with no petrol.
    QTest::newRow("a price far from the others' at the station")
        << QStringList{"车 V1 -", "2026-03-10 1000 40 8.8 352 中石化",
                       "车 V2 -", "2026-03-07 5000 40 7.5 300 中石化", "2026-03-12 5500 40 7.6 304 中石化",
                       "2026-03-14 6000 40 9 360 中石化",
                       "车 V3 -", "2026-03-11 100 40 6 240 中石化/柴油"}
        << 10 << QStringList{} << QStringList{"V1 2026-03-10 price"};
    // Both of V2's prices lie exactly three days from V1's and count: their median is 7.55, and
    // 8.8 is about 16.6 % above it.
    QTest::newRow("prices three days away count")
        << QStringList{"车 V1 -", "2026-03-10 1000 40 8.8 352 中石化",
                       "车 V2 -", "2026-03-07 5000 40 7.5 300 中石化", "2026-03-13 5500 40 7.6 304 中石化"}
        << 10 << QStringList{} << QStringList{"V1 2026-03-10 price"};
    // At four days' distance no refuelling has another price within three days, so none has enough
    // to compare with.
    QTest::newRow("prices four days away do not")
        << QStringList{"车 V1 -", "2026-03-10 1000 40 8.8 352 中石化",
                       "车 V2 -", "2026-03-06 5000 40 7.5 300 中石化", "2026-03-14 5500 40 7.6 304 中石化",
                       "2026-03-20 6000 40 7.6 304 中石化"}
        << 10 << QStringList{} << QStringList{};
    // Station names that differ only in letter case count as one station; the two prices give a
    // median of 7.55 against 8.8.
    QTest::newRow("stations match without letter case")
        << QStringList{"车 V1 -", "2026-03-10 1000 40 8.8 352 Sinopec",
                       "车 V2 -", "2026-03-09 5000 40 7.5 300 sinopec", "2026-03-11 5500 40 7.6 304 SINOPEC"}
        << 10 << QStringList{} << QStringList{"V1 2026-03-10 price"};
    // 2026-02-28 falls between the two periods fleetFlags checks, so its 70 litres in a 60-litre
    // tank are never reported.
    QTest::newRow("days outside the period") << QStringList{"车 V1 60", "2026-02-28 1000 70 7.5 525 -"} << 10
        << QStringList{} << QStringList{};
    // clang-format on
}

// The flags of the fleet from 2026-01-01 to 2026-02-27, and from 2026-03-01 to 2026-03-31.
void TstSuspiciousFills::fleetFlags()
{
    QFETCH(QStringList, records);
    QFETCH(int, spans);
    QFETCH(QStringList, reviewed);
    QFETCH(QStringList, flags);
    const QList<VehicleRecords> fleet = fleetOf(records);
    // Default settings, apart from the number of earlier tanks the consumption rule looks at.
    CheckSettings settings;
    settings.consumptionSpans = spans;
    ReviewedFlags marks;
    for (const QString &mark : reviewed)
        marks.insert({mark.section(u' ', 0, 0).toLongLong(), *suspicionOfKey(mark.section(u' ', 1))});
    // Each flag becomes "plate day key" through suspicionKey, the same short rule names the marks
    // use.
    QStringList found;
    // These two periods leave 2026-02-28 out, which the last data row relies on.
    for (const auto &[from, to] : {std::pair{QDate(2026, 1, 1), QDate(2026, 2, 27)},
                                   std::pair{QDate(2026, 3, 1), QDate(2026, 3, 31)}})
        for (const SuspiciousFill &flag : fleetSuspiciousFills(fleet, settings, from, to, marks))
            found << QStringLiteral("%1 %2 %3").arg(flag.plate, flag.date.toString(Qt::ISODate), suspicionKey(flag.rule));
    QCOMPARE(found, flags);
}

void TstSuspiciousFills::checksAreReadFromTheSettings_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QString>("read"); // km k spans days percent
    // An empty section keeps every default: 50 km, k of 3.5, 10 tanks, 3 days and 15 %.
    QTest::newRow("none") << QByteArray() << "50 3.5 10 3 15";
    QTest::newRow("each one") << QByteArray("min_km_between_fills=80\nconsumption_mad_k=3\nconsumption_spans=20\n"
                                            "price_days=5\nprice_percent=12.5\n")
                              << "80 3 20 5 12.5";
    // A negative distance, a text that is not a number, four tanks, a fractional day count and an
    // empty percent are each refused and fall back to their default.
    QTest::newRow("what cannot be used keeps the default")
        << QByteArray("min_km_between_fills=-1\nconsumption_mad_k=x\nconsumption_spans=4\nprice_days=2.5\n"
                      "price_percent=\n")
        << "50 3.5 10 3 15";
}

void TstSuspiciousFills::checksAreReadFromTheSettings()
{
    QFETCH(QByteArray, section);
    QFETCH(QString, read);
    const TestHome home(false);
    QFile ini(home.path() + QStringLiteral("velmora.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[checks]\n" + section);
    // Closing flushes the section to the file before AppSettings::load reads it.
    ini.close();
    const CheckSettings s = AppSettings::load().checks;
    QCOMPARE(QStringLiteral("%1 %2 %3 %4 %5")
                 .arg(s.minKmBetweenFills)
                 .arg(s.consumptionMadK)
                 .arg(s.consumptionSpans)
                 .arg(s.priceDays)
                 .arg(s.pricePercent),
             read);
}

QTEST_GUILESS_MAIN(TstSuspiciousFills)
#include "tst_suspiciousfills.moc"
