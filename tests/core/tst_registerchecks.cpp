// SPDX-License-Identifier: MIT
// Whether a typed vehicle or driver may be saved, and what the user is told otherwise.
#include "core/log/records.h"
#include "core/log/registerchecks.h"
#include "core/base/columns.h"

#include <QtTest>

namespace {

// Answers from the table row and remembers what it was asked.
struct Lookup {
    // The answer every lookup gives, whatever key it is asked; each test sets it from the row's
    // "registered" column.
    bool registered = false;
    // Each key the check handed to the lookup, in call order, so a row can prove the key was
    // trimmed and that no lookup happened when a required field was missing.
    QStringList asked;
    // The returned function captures this by pointer, so the Lookup must outlive every call of it;
    // here both live in the same test body.
    KeyLookup function()
    {
        // Records the key before answering, so even a check that refuses on the answer leaves its
        // question in asked.
        return [this](const QString &key) {
            asked << key;
            return registered;
        };
    }
};

// The row's outcome: passed (no message, not gone), or refused with its message, the column at fault
// (empty: none) and whether the record is gone; the register asked only what the row says.
void compareWithRow(const Result<void> &check, const Lookup &lookup)
{
    // Reads the expected outcome from the current data row; any test calling this must declare
    // these four columns in its _data function.
    QFETCH(QString, message);
    QFETCH(QByteArray, field);
    QFETCH(bool, gone);
    QFETCH(QStringList, asked);
    // Passing means both no message and not gone: "changing one gone" has an empty message yet
    // gone true, so ok() must be false there.
    QCOMPARE(check.ok(), message.isEmpty() && !gone);
    QCOMPARE(check.message(), message);
    // Comparing as QByteArray matches the column by its characters; rows with no column at fault
    // expect QByteArray().
    QCOMPARE(QByteArray(check.refusal().field), field);
    QCOMPARE(check.why() == Refusal::Why::Gone, gone);
    // The whole list is compared, so an extra, missing or reordered lookup fails the row.
    QCOMPARE(lookup.asked, asked);
}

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
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<bool>("gone");
    QTest::addColumn<QStringList>("asked"); // what the register is asked, in order

    // Column names as bytes, for the rows that expect a refusal pointing at plate or type.
    const QByteArray plate(Column::Vehicle::Plate), type(Column::Vehicle::Type);
    // Blanks and tabs alone count as no plate; the refusal comes before the register is asked, so
    // asked stays empty even though registered is true.
    QTest::newRow("no plate") << " \t" << "货车" << false << true << "尚未输入车牌号码" << plate << false
                              << QStringList{};
    QTest::newRow("no type") << "京A1" << " " << false << true << "尚未输入车辆类型" << type << false
                             << QStringList{};
    // The blanks around the plate are trimmed before the lookup, so the register is asked "京A1".
    QTest::newRow("new plate") << " 京A1 " << "货车" << false << false << "" << QByteArray() << false
                               << QStringList{"京A1"};
    // A taken plate is refused with a message but names no column, since the key itself is valid.
    QTest::newRow("plate taken") << "京A1" << "货车" << false << true << "该车牌号码所属车辆已存在，请换名"
                                 << QByteArray() << false << QStringList{"京A1"};
    QTest::newRow("changing") << "京A1" << "货车" << true << true << "" << QByteArray() << false
                              << QStringList{"京A1"};
    // While editing, a key the register no longer knows means the record is gone: no message, but
    // the check does not pass.
    QTest::newRow("changing one gone") << "京A1" << "货车" << true << false << "" << QByteArray() << true
                                       << QStringList{"京A1"};
    // Required fields are checked before the register even in edit mode.
    QTest::newRow("no type while changing") << "京A1" << "" << true << true << "尚未输入车辆类型" << type << false
                                            << QStringList{};
    // clang-format on
}

void TstRegisterChecks::vehicleNeedsPlateTypeAndFreeKey()
{
    QFETCH(QString, plate);
    QFETCH(QString, type);
    QFETCH(bool, editing);
    QFETCH(bool, registered);
    Vehicle v;
    v.plate = plate;
    v.type = type;
    Lookup lookup;
    lookup.registered = registered;
    // Edit or Add follows the row's editing flag; the same Lookup is passed on to compareWithRow
    // to check what it was asked.
    compareWithRow(checkVehicle(v, editing ? RegisterMode::Edit : RegisterMode::Add, lookup.function()), lookup);
}

void TstRegisterChecks::driverNeedsRequiredFieldsAndFreeKey_data()
{
    // clang-format off
    QTest::addColumn<QStringList>("fields"); // name sex licence telephone identity card
    QTest::addColumn<bool>("editing");
    QTest::addColumn<bool>("registered");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<bool>("gone");
    QTest::addColumn<QStringList>("asked");

    namespace D = Column::Driver;
    // The identity card is the key, given with blanks around it that the lookup never sees.
    const QStringList full{"李四", "男", "L1", "123", " S1 "};
    // Blanks one field with two spaces, which counts as empty.
    auto without = [&](int i) {
        QStringList f = full;
        f[i] = QStringLiteral("  ");
        return f;
    };
    // With everything empty only the name is reported, so the fields are checked name first.
    QTest::newRow("all empty") << QStringList{"", "", "", "", ""} << false << false << "姓名不能为空"
                               << QByteArray(D::Name) << false << QStringList{};
    QTest::newRow("no sex") << without(1) << false << false << "性别不能为空" << QByteArray(D::Sex) << false
                            << QStringList{};
    QTest::newRow("no licence") << without(2) << false << false << "驾驶证编号不能为空"
                                << QByteArray(D::LicenceNumber) << false << QStringList{};
    // A missing phone is refused while editing, before the register is asked.
    QTest::newRow("no phone") << without(3) << true << true << "联系电话不能为空" << QByteArray(D::Telephone)
                              << false << QStringList{};
    QTest::newRow("no identity card") << without(4) << false << false << "身份证号码不能为空"
                                      << QByteArray(D::IdentityCard) << false << QStringList{};
    QTest::newRow("new driver") << full << false << false << "" << QByteArray() << false << QStringList{"S1"};
    QTest::newRow("number taken") << full << false << true << "该身份证号码所属驾驶员已存在，请检查"
                                  << QByteArray() << false << QStringList{"S1"};
    QTest::newRow("changing") << full << true << true << "" << QByteArray() << false << QStringList{"S1"};
    QTest::newRow("changing one gone") << full << true << false << "" << QByteArray() << true
                                       << QStringList{"S1"};
    // clang-format on
}

void TstRegisterChecks::driverNeedsRequiredFieldsAndFreeKey()
{
    QFETCH(QStringList, fields);
    QFETCH(bool, editing);
    QFETCH(bool, registered);
    Driver d;
    // Field order follows the column comment of the data function: name, sex, licence, telephone,
    // identity card.
    d.name = fields[0];
    d.sex = fields[1];
    d.licenceNumber = fields[2];
    d.telephone = fields[3];
    d.identityCard = fields[4];
    Lookup lookup;
    lookup.registered = registered;
    compareWithRow(checkDriver(d, editing ? RegisterMode::Edit : RegisterMode::Add, lookup.function()), lookup);
}

QTEST_GUILESS_MAIN(TstRegisterChecks)
#include "tst_registerchecks.moc"
