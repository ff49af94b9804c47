// SPDX-License-Identifier: MIT
// Whether a typed vehicle or driver may be saved, and what the user is told otherwise.
#include "core/log/records.h"
#include "core/log/registerchecks.h"

#include <QtTest>

namespace {

// Answers from the table row and remembers what it was asked.
struct Lookup {
    bool registered = false;
    QStringList asked;
    KeyLookup function()
    {
        return [this](const QString &key) {
            asked << key;
            return registered;
        };
    }
};

} // namespace

class TstRegisterChecks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void vehicleNeedsPlateTypeAndFreeKey_data();
    void vehicleNeedsPlateTypeAndFreeKey();
    void driverNeedsRequiredFieldsAndFreeKey_data();
    void driverNeedsRequiredFieldsAndFreeKey();
};

void TstRegisterChecks::vehicleNeedsPlateTypeAndFreeKey_data()
{
    // clang-format off
    QTest::addColumn<QString>("plate");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<bool>("registered");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("asked"); // what the register is asked, in order

    QTest::newRow("no plate") << " \t" << "货车" << false << true << int(VehicleCheck::NoPlate) << "尚未输入车牌号码"
                              << QStringList{};
    QTest::newRow("no type") << "京A1" << " " << false << true << int(VehicleCheck::NoType) << "尚未输入车辆类型"
                             << QStringList{};
    QTest::newRow("new plate") << " 京A1 " << "货车" << false << false << int(VehicleCheck::Ready) << ""
                               << QStringList{"京A1"};
    QTest::newRow("plate taken") << "京A1" << "货车" << false << true << int(VehicleCheck::PlateTaken)
                                 << "该车牌号码所属车辆已存在，请换名" << QStringList{"京A1"};
    QTest::newRow("changing") << "京A1" << "货车" << true << true << int(VehicleCheck::Ready) << ""
                              << QStringList{"京A1"};
    QTest::newRow("changing one gone") << "京A1" << "货车" << true << false << int(VehicleCheck::NotRegistered) << ""
                                       << QStringList{"京A1"};
    QTest::newRow("no type while changing") << "京A1" << "" << true << true << int(VehicleCheck::NoType)
                                            << "尚未输入车辆类型" << QStringList{};
    // clang-format on
}

void TstRegisterChecks::vehicleNeedsPlateTypeAndFreeKey()
{
    QFETCH(QString, plate);
    QFETCH(QString, type);
    QFETCH(bool, editing);
    QFETCH(bool, registered);
    QFETCH(int, outcome);
    QFETCH(QString, message);
    QFETCH(QStringList, asked);
    Vehicle v;
    v.plate = plate;
    v.type = type;
    Lookup lookup;
    lookup.registered = registered;
    const VehicleCheck check = checkVehicle(v, editing ? RegisterMode::Edit : RegisterMode::Add, lookup.function());
    QCOMPARE(int(check.outcome), outcome);
    QCOMPARE(check.message(), message);
    QCOMPARE(check.ready(), outcome == VehicleCheck::Ready);
    QCOMPARE(lookup.asked, asked);
}

void TstRegisterChecks::driverNeedsRequiredFieldsAndFreeKey_data()
{
    // clang-format off
    QTest::addColumn<QStringList>("fields"); // name sex licence telephone identity card
    QTest::addColumn<bool>("editing");
    QTest::addColumn<bool>("registered");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("asked");

    const QStringList full{"李四", "男", "L1", "123", " S1 "};
    auto without = [&](int i) {
        QStringList f = full;
        f[i] = QStringLiteral("  ");
        return f;
    };
    QTest::newRow("all empty") << QStringList{"", "", "", "", ""} << false << false << int(DriverCheck::NoName)
                               << "姓名不能为空" << QStringList{};
    QTest::newRow("no sex") << without(1) << false << false << int(DriverCheck::NoSex) << "性别不能为空"
                            << QStringList{};
    QTest::newRow("no licence") << without(2) << false << false << int(DriverCheck::NoLicence)
                                << "驾驶证编号不能为空" << QStringList{};
    QTest::newRow("no phone") << without(3) << true << true << int(DriverCheck::NoTelephone) << "联系电话不能为空"
                              << QStringList{};
    QTest::newRow("no identity card") << without(4) << false << false << int(DriverCheck::NoIdentityCard)
                                      << "身份证号码不能为空" << QStringList{};
    QTest::newRow("new driver") << full << false << false << int(DriverCheck::Ready) << "" << QStringList{"S1"};
    QTest::newRow("number taken") << full << false << true << int(DriverCheck::IdentityCardTaken)
                                  << "该身份证号码所属驾驶员已存在，请检查" << QStringList{"S1"};
    QTest::newRow("changing") << full << true << true << int(DriverCheck::Ready) << "" << QStringList{"S1"};
    QTest::newRow("changing one gone") << full << true << false << int(DriverCheck::NotRegistered) << ""
                                       << QStringList{"S1"};
    // clang-format on
}

void TstRegisterChecks::driverNeedsRequiredFieldsAndFreeKey()
{
    QFETCH(QStringList, fields);
    QFETCH(bool, editing);
    QFETCH(bool, registered);
    QFETCH(int, outcome);
    QFETCH(QString, message);
    QFETCH(QStringList, asked);
    Driver d;
    d.name = fields[0];
    d.sex = fields[1];
    d.licenceNumber = fields[2];
    d.telephone = fields[3];
    d.identityCard = fields[4];
    Lookup lookup;
    lookup.registered = registered;
    const DriverCheck check = checkDriver(d, editing ? RegisterMode::Edit : RegisterMode::Add, lookup.function());
    QCOMPARE(int(check.outcome), outcome);
    QCOMPARE(check.message(), message);
    QCOMPARE(check.ready(), outcome == DriverCheck::Ready);
    QCOMPARE(lookup.asked, asked);
}

QTEST_GUILESS_MAIN(TstRegisterChecks)
#include "tst_registerchecks.moc"
