// SPDX-License-Identifier: MIT
// Trimming, the number forms, the fixed-point decimal and the date texts.
#include "core/base/fixeddecimal.h"
#include "core/base/textforms.h"

#include <QtTest>

#include <limits>

// Tests the text helpers: trimming, reading and writing numbers, the fixed decimal with four
// places, and the stored date texts. Each data function lists inputs with the exact output or
// failure expected, and the matching test feeds them to one free function or FixedDecimal call and
// compares.
class TstTextForms : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void trimsBlanksAndControls_data();
    void trimsBlanksAndControls();
    void readsPlainDecimalsOnly_data();
    void readsPlainDecimalsOnly();
    void shortestTextDropsTrailingZeros_data();
    void shortestTextDropsTrailingZeros();
    void twoDecimalsRoundHalfAway_data();
    void twoDecimalsRoundHalfAway();
    void truncationMovesTowardZero_data();
    void truncationMovesTowardZero();
    void fixedDecimalParsesExactly_data();
    void fixedDecimalParsesExactly();
    void fixedDecimalTextRoundTrip_data();
    void fixedDecimalTextRoundTrip();
    void dateTextsAndBounds();
    void storedDayAndTime_data();
    void storedDayAndTime();
};

void TstTextForms::trimsBlanksAndControls_data()
{
    // clang-format off
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("blanks") << "  a b  " << "a b";
    // The literal is split so \x01 ends before "A1"; joined, the hex escape would take in the
    // following A as one of its digits.
    QTest::newRow("controls") << "\t\r\n\x01" "A1\x1f" << "A1";
    // A text of blanks only trims to empty.
    QTest::newRow("only blanks") << "   \t " << "";
    // Only the ends are trimmed; a tab inside stays.
    QTest::newRow("inner kept") << "a\tb" << "a\tb";
    // The full-width ideographic space is not trimmed, though Unicode counts it as a blank.
    QTest::newRow("ideographic space kept") << QString::fromUtf8("\u3000全角\u3000") << QString::fromUtf8("\u3000全角\u3000");
    // NUL counts as a control character and goes from both ends.
    QTest::newRow("nul") << QString(QChar(0)) + "x" + QChar(0) << "x";
    // clang-format on
}

void TstTextForms::trimsBlanksAndControls()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(trimText(in), out);
}

void TstTextForms::readsPlainDecimalsOnly_data()
{
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("integer") << "412" << true << 412.0;
    QTest::newRow("blanks around") << " 35.5 " << true << 35.5;
    QTest::newRow("leading point") << "-.5" << true << -0.5;
    QTest::newRow("trailing point") << "5." << true << 5.0;
    QTest::newRow("plus") << "+7" << true << 7.0;
    // 1e308 still fits a double; 1e309 on the next row overflows and is refused rather than read
    // as infinity.
    QTest::newRow("exponent") << "1e308" << true << 1e308;
    QTest::newRow("overflow") << "1e309" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("point") << "." << false << 0.0;
    QTest::newRow("two points") << ".." << false << 0.0;
    QTest::newRow("1.2.3") << "1.2.3" << false << 0.0;
    // Group separators are refused, so "1,000" is not a thousand.
    QTest::newRow("grouping") << "1,000" << false << 0.0;
    QTest::newRow("word") << "未知" << false << 0.0;
    QTest::newRow("inf") << "inf" << false << 0.0;
    QTest::newRow("nan") << "nan" << false << 0.0;
    // Only ASCII digits are read; full-width ones fail.
    QTest::newRow("full-width digits") << QString::fromUtf8("１２") << false << 0.0;
    QTest::newRow("bare exponent") << "1e" << false << 0.0;
    // clang-format on
}

void TstTextForms::readsPlainDecimalsOnly()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    const auto v = ::readNumber(text);
    QCOMPARE(v.has_value(), ok);
    if (ok)
        QCOMPARE(*v, value);
    // readNumberOr gives its fallback, here -1, exactly when readNumber fails.
    QCOMPARE(readNumberOr(text, -1), ok ? value : -1.0);
}

void TstTextForms::shortestTextDropsTrailingZeros_data()
{
    // clang-format off
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 500.0 << "500";
    QTest::newRow("one decimal") << 345.4 << "345.4";
    QTest::newRow("cut estimate") << 8.61 << "8.61";
    // 0.1 + 0.2 is 0.30000000000000004 as a double; the text keeps few enough digits to show 0.3.
    QTest::newRow("binary noise") << 0.1 + 0.2 << "0.3";
    QTest::newRow("negative") << -2.5 << "-2.5";
    QTest::newRow("zero") << 0.0 << "0";
    // Negative zero is written without its sign.
    QTest::newRow("negative zero") << -0.0 << "0";
    // At most 15 significant digits are kept: 123456789012345.6 rounds to 123456789012346.
    QTest::newRow("15 digits") << 123456789012345.6 << "123456789012346";
    QTest::newRow("large reading") << 1234567.8 << "1234567.8";
    // clang-format on
}

void TstTextForms::shortestTextDropsTrailingZeros()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(::shortestText(value), text);
}

void TstTextForms::twoDecimalsRoundHalfAway_data()
{
    // clang-format off
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 8.0 << "8.00";
    // (30 + 50) × 100 / (400 + 600) = 8000 / 1000 = 8, written with two places.
    QTest::newRow("worked example") << (30.0 + 50.0) * 100 / (400.0 + 600.0) << "8.00";
    // 40.63 × 100 / 500 = 8.126, rounded up to 8.13.
    QTest::newRow("round up") << 40.63 * 100 / 500 << "8.13";
    QTest::newRow("half away") << 8.125 << "8.13";
    QTest::newRow("half away negative") << -8.125 << "-8.13";
    // 1.005 is held just below itself as a double, yet it still rounds to 1.01, so the half is not
    // lost to binary error.
    QTest::newRow("half held below in binary") << 1.005 << "1.01";
    QTest::newRow("7.555") << 7.555 << "7.56";
    // Rounding 999.995 carries into a new digit: 1000.00.
    QTest::newRow("carry") << 999.995 << "1000.00";
    QTest::newRow("small") << 0.004 << "0.00";
    // -0.004 rounds to zero and is written with no minus sign.
    QTest::newRow("small negative has no sign") << -0.004 << "0.00";
    QTest::newRow("tiny half") << 0.005 << "0.01";
    QTest::newRow("large") << 123456.789 << "123456.79";
    // clang-format on
}

void TstTextForms::twoDecimalsRoundHalfAway()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(::twoDecimalText(value), text);
}

void TstTextForms::truncationMovesTowardZero_data()
{
    // clang-format off
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("cut");
    // 35.5 / 412 × 100 = 8.6165…, cut to 8.61.
    QTest::newRow("estimate") << 35.5 / 412 * 100 << 8.61;
    // 8.126 is cut to 8.12, where rounding would give 8.13.
    QTest::newRow("never rounds up") << 40.63 / 500 * 100 << 8.12;
    // The product lands just below 8.2 as a double; the cut still gives 8.2 rather than 8.19.
    QTest::newRow("exact value held below") << 41.0 / 500 * 100 << 8.2;
    QTest::newRow("toward zero") << -1.239 << -1.23;
    QTest::newRow("below a cent") << 0.009 << 0.0;
    QTest::newRow("whole") << 8.0 << 8.0;
    // -3.2e307 × 100 would pass the range of a double, yet the result stays finite and unchanged.
    QTest::newRow("huge stays finite") << -3.2e307 << -3.2e307;
    // clang-format on
}

void TstTextForms::truncationMovesTowardZero()
{
    QFETCH(double, value);
    QFETCH(double, cut);
    QCOMPARE(::truncateToTwoDecimals(value), cut);
}

void TstTextForms::fixedDecimalParsesExactly_data()
{
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("raw");
    // Raw values hold four decimal places: 12345 is 123450000 and 35.5 is 355000.
    QTest::newRow("whole") << "12345" << true << qint64(123450000);
    QTest::newRow("one decimal") << "35.5" << true << qint64(355000);
    QTest::newRow("three decimals") << "267.825" << true << qint64(2678250);
    QTest::newRow("blanks") << " 7.56 " << true << qint64(75600);
    QTest::newRow("negative") << "-0.0001" << true << qint64(-1);
    // A fifth decimal rounds half away from zero: 0.00005 becomes raw 1, 1.23454 drops its 4,
    // -1.23455 becomes -12346.
    QTest::newRow("fifth place rounds half away") << "0.00005" << true << qint64(1);
    QTest::newRow("fifth place below half") << "1.23454" << true << qint64(12345);
    QTest::newRow("negative rounds away") << "-1.23455" << true << qint64(-12346);
    // The largest qint64, 9223372036854775807, read with four decimals; one step more on the next
    // row is refused.
    QTest::newRow("largest") << "922337203685477.5807" << true << std::numeric_limits<qint64>::max();
    QTest::newRow("beyond range") << "922337203685477.5808" << false << qint64(0);
    // Thirty nines are far past qint64 and are refused rather than wrapped.
    QTest::newRow("30 digits") << QString(30, u'9') << false << qint64(0);
    QTest::newRow("empty") << "" << false << qint64(0);
    QTest::newRow("point") << "." << false << qint64(0);
    QTest::newRow("1.2.3") << "1.2.3" << false << qint64(0);
    // No exponents: only digits with one optional point.
    QTest::newRow("exponent") << "1e5" << false << qint64(0);
    QTest::newRow("letters") << "12a" << false << qint64(0);
    // clang-format on
}

void TstTextForms::fixedDecimalParsesExactly()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(qint64, raw);
    const auto f = FixedDecimal::parse(text);
    QCOMPARE(f.has_value(), ok);
    if (ok)
        QCOMPARE(f->raw(), raw);
}

void TstTextForms::fixedDecimalTextRoundTrip_data()
{
    // clang-format off
    QTest::addColumn<qint64>("raw");
    QTest::addColumn<QString>("text");
    QTest::newRow("12345") << qint64(123450000) << "12345";
    QTest::newRow("35.5") << qint64(355000) << "35.5";
    QTest::newRow("267.825") << qint64(2678250) << "267.825";
    QTest::newRow("zero") << qint64(0) << "0";
    QTest::newRow("smallest step") << qint64(-1) << "-0.0001";
    QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "922337203685477.5807";
    QTest::newRow("most negative") << std::numeric_limits<qint64>::min() << "-922337203685477.5808";
    // clang-format on
}

void TstTextForms::fixedDecimalTextRoundTrip()
{
    QFETCH(qint64, raw);
    QFETCH(QString, text);
    QCOMPARE(FixedDecimal::fromRaw(raw).toText(), text);
    // The most negative raw value is checked one way only, from raw to text.
    if (raw != std::numeric_limits<qint64>::min())
        QCOMPARE(FixedDecimal::parse(text)->raw(), raw);
}

void TstTextForms::dateTextsAndBounds()
{
    QCOMPARE(dateText(QDate(2012, 2, 2)), QStringLiteral("2012-02-02"));
    const QDateTime dt(QDate(2012, 3, 15), QTime(22, 20, 58));
    QCOMPARE(storedDateTime(dt), QStringLiteral("2012-03-15 22:20:58"));
    QCOMPARE(readStoredDateTime(storedDateTime(dt)), dt);
    // A date without a time reads as the start of that day.
    QCOMPARE(readStoredDateTime(QStringLiteral("2012-03-15")), QDate(2012, 3, 15).startOfDay());
    // Other date orders and malformed years read as invalid.
    QVERIFY(!readStoredDateTime(QStringLiteral("15.03.2012")).isValid());
    QVERIFY(!readStoredDateTime(QStringLiteral("2:24-04-02 07:45:00")).isValid());
    // A day bound sorts between the day's records and the day before's.
    QVERIFY(dayBound(QDate(2012, 3, 15)) < storedDateTime(dt));
    QVERIFY(dayBound(QDate(2012, 3, 15)) > storedDateTime(dt.addDays(-1)));
}

void TstTextForms::storedDayAndTime_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("stored");
    QTest::newRow("midnight") << QDate(2012, 3, 15) << QTime(0, 0) << "2012-03-15 00:00:00";
    QTest::newRow("single digits") << QDate(2012, 3, 5) << QTime(9, 5, 7) << "2012-03-05 09:05:07";
    // Milliseconds are dropped, not rounded, so 23:59:59.999 stays in the same second.
    QTest::newRow("last second, milliseconds dropped")
        << QDate(2012, 12, 31) << QTime(23, 59, 59, 999) << "2012-12-31 23:59:59";
    // Years are padded to four digits.
    QTest::newRow("early year") << QDate(987, 1, 2) << QTime(10, 20, 30) << "0987-01-02 10:20:30";
    // An invalid time leaves the date and the blank, with nothing after.
    QTest::newRow("no time of day") << QDate(2012, 3, 15) << QTime() << "2012-03-15 ";
    // Years past 9999 keep all five digits.
    QTest::newRow("year past 9999") << QDate(10000, 1, 2) << QTime(8, 0) << "10000-01-02 08:00:00";
}

void TstTextForms::storedDayAndTime()
{
    QFETCH(QDate, day);
    QFETCH(QTime, time);
    QFETCH(QString, stored);
    QCOMPARE(storedDateTime(day, time), stored);
}

QTEST_APPLESS_MAIN(TstTextForms)
#include "tst_textforms.moc"
