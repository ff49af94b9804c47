// SPDX-License-Identifier: MIT
// Number and date texts. Decimal rounding works on the value's 15 significant digits, so that
// binary noise (8.2 held as 8.19999…) never decides a printed digit.
#include "core/base/textforms.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

QString trimText(QStringView text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && text[b].unicode() <= 0x20)
        ++b;
    while (e > b && text[e - 1].unicode() <= 0x20)
        --e;
    return text.mid(b, e - b).toString();
}

QString matchKey(QStringView text)
{
    QString key = trimText(text);
    for (QChar &ch : key)
        if (ch >= u'A' && ch <= u'Z')
            ch = QChar(ch.unicode() - u'A' + u'a');
    return key;
}

std::optional<double> readNumber(QStringView text)
{
    const QString t = trimText(text);
    if (t.isEmpty() || t.size() > 400)
        return std::nullopt;
    std::string s;
    s.reserve(t.size());
    for (QChar c : t) {
        if (c.unicode() >= 128)
            return std::nullopt;
        s.push_back(char(c.unicode()));
    }
    // Only the plain decimal forms; from_chars alone would also take "inf" and "nan".
    std::size_t i = 0;
    if (s[i] == '+' || s[i] == '-')
        ++i;
    std::size_t digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        ++i;
        ++digits;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        std::size_t expDigits = 0;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
            ++i;
            ++expDigits;
        }
        if (expDigits == 0)
            return std::nullopt;
    }
    if (i != s.size())
        return std::nullopt;

    const char *first = s.data() + (s[0] == '+' ? 1 : 0);
    double v = 0;
    const auto r = std::from_chars(first, s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

double readNumberOr(QStringView text, double fallback)
{
    return readNumber(text).value_or(fallback);
}

namespace {

// |value| as 15 significant decimal digits and the power of ten of the first one.
struct Decimal15 {
    std::string digits; // exactly 15
    int exponent = 0;   // value = 0.d1d2… × 10^(exponent + 1)
};

Decimal15 decimal15(double magnitude)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 14);
    const std::string s(buf, r.ptr);
    Decimal15 d;
    const auto ePos = s.find('e');
    for (std::size_t k = 0; k < ePos; ++k)
        if (s[k] != '.')
            d.digits.push_back(s[k]);
    d.exponent = std::atoi(s.c_str() + ePos + 1);
    return d;
}

enum class Cut { RoundHalfAway, TowardZero };

// The fixed text of |value| with two decimals.
std::string fixedTwo(double magnitude, Cut cut)
{
    if (magnitude == 0)
        return "0.00";
    const Decimal15 d = decimal15(magnitude);
    const int intDigits = d.exponent + 1; // digits before the point (may be <= 0)
    const int keep = intDigits + 2;       // significant digits that survive
    std::string kept;                     // the value × 100 as an integer digit string
    bool up = false;
    if (keep <= 0) {
        kept = "0";
        up = cut == Cut::RoundHalfAway && keep == 0 && d.digits[0] >= '5';
    } else if (keep >= 15) {
        kept = d.digits + std::string(std::size_t(keep - 15), '0');
    } else {
        kept = d.digits.substr(0, std::size_t(keep));
        up = cut == Cut::RoundHalfAway && d.digits[std::size_t(keep)] >= '5';
    }
    if (up) {
        int k = int(kept.size()) - 1;
        while (k >= 0 && kept[std::size_t(k)] == '9') {
            kept[std::size_t(k)] = '0';
            --k;
        }
        if (k < 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[std::size_t(k)];
    }
    while (kept.size() < 3)
        kept.insert(kept.begin(), '0');
    return kept.substr(0, kept.size() - 2) + '.' + kept.substr(kept.size() - 2);
}

} // namespace

QString shortestText(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    if (value == 0)
        return QStringLiteral("0");
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    return QString::fromLatin1(buf, r.ptr - buf);
}

QString twoDecimalText(double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= 1e15)
        return QString::number(value, 'f', 2);
    const std::string body = fixedTwo(std::fabs(value), Cut::RoundHalfAway);
    const bool negative = value < 0 && body != "0.00";
    return QString::fromLatin1((negative ? "-" : "") + body);
}

double truncateToTwoDecimals(double value)
{
    // Beyond 1e15 a double holds no second decimal to cut (and × 100 could overflow).
    if (!std::isfinite(value) || std::fabs(value) >= 1e15)
        return value;
    const double cut = std::strtod(fixedTwo(std::fabs(value), Cut::TowardZero).c_str(), nullptr);
    return value < 0 ? -cut : cut;
}

namespace {

// A date the program writes digit by digit: the locale's formatter is slow for thousands of rows.
bool writtenByDigits(QDate date)
{
    return date.isValid() && date.year() >= 0 && date.year() <= 9999;
}

void putTwoDigits(char *out, int value)
{
    out[0] = char('0' + value / 10);
    out[1] = char('0' + value % 10);
}

// "yyyy-MM-dd" into out[0] … out[9].
void putDate(char *out, QDate date)
{
    putTwoDigits(out, date.year() / 100);
    putTwoDigits(out + 2, date.year() % 100);
    out[4] = '-';
    putTwoDigits(out + 5, date.month());
    out[7] = '-';
    putTwoDigits(out + 8, date.day());
}

} // namespace

QString dateText(QDate date)
{
    if (!writtenByDigits(date))
        return date.toString(QLatin1String(DateFormat));
    char text[10];
    putDate(text, date);
    return QString::fromLatin1(text, 10);
}

QString storedDateTime(const QDateTime &dt)
{
    return dt.toString(QLatin1String(StoredDateTimeFormat));
}

QString storedDateTime(QDate date, QTime time)
{
    if (!writtenByDigits(date) || !time.isValid())
        return dateText(date) + u' ' + time.toString(QStringLiteral("HH:mm:ss"));
    char text[19];
    putDate(text, date);
    text[10] = ' ';
    putTwoDigits(text + 11, time.hour());
    text[13] = ':';
    putTwoDigits(text + 14, time.minute());
    text[16] = ':';
    putTwoDigits(text + 17, time.second());
    return QString::fromLatin1(text, 19);
}

QString dayBound(QDate date)
{
    return dateText(date);
}

namespace {

char16_t codeOf(QChar c)
{
    return c.unicode();
}

char16_t codeOf(char16_t c)
{
    return c;
}

// The number in text[from, from + n) when every character there is an ASCII digit, else -1.
template <typename Text>
int digitsAt(const Text &text, qsizetype from, int n)
{
    int v = 0;
    for (qsizetype i = from; i < from + n; ++i) {
        const auto c = codeOf(text[i]);
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// The day of a four-digit year (year 0 is none), as QDate gives it, without the general calendar's
// work: a fleet's summary reads a million of them.
QDate gregorianDay(int year, int month, int day)
{
    static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || month < 1 || month > 12 || day < 1)
        return {};
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    if (day > lengths[month - 1] + (month == 2 && leap ? 1 : 0))
        return {};
    const int a = (14 - month) / 12, y = year + 4800 - a, m = month + 12 * a - 3;
    return QDate::fromJulianDay(day + (153 * m + 2) / 5 + 365 * qint64(y) + y / 4 - y / 100 + y / 400 - 32045);
}

// Listings read thousands of these: fixed positions, no general date parser.
template <typename Text>
bool splitStored(const Text &text, QDate *date, QTime *time)
{
    if (text.size() != 10 && text.size() != 19)
        return false;
    if (codeOf(text[4]) != u'-' || codeOf(text[7]) != u'-')
        return false;
    // digitsAt gives -1 for a non-digit, which QDate would take as the year 1 BC.
    const QDate d = gregorianDay(digitsAt(text, 0, 4), digitsAt(text, 5, 2), digitsAt(text, 8, 2));
    if (!d.isValid())
        return false;
    QTime t(0, 0);
    if (text.size() == 19) {
        if (codeOf(text[10]) != u' ' || codeOf(text[13]) != u':' || codeOf(text[16]) != u':')
            return false;
        t = QTime(digitsAt(text, 11, 2), digitsAt(text, 14, 2), digitsAt(text, 17, 2));
        if (!t.isValid())
            return false;
    }
    *date = d;
    if (time)
        *time = t;
    return true;
}

} // namespace

QDateTime readStoredDateTime(const QString &text)
{
    QDate d;
    QTime t;
    return splitStored(text, &d, &t) ? QDateTime(d, t) : QDateTime();
}

bool readStoredDateAndTime(const QString &text, QDate &date, QTime &time)
{
    return splitStored(text, &date, &time);
}

bool readStoredDateAndTime(QByteArrayView text, QDate &date, QTime &time)
{
    // Bytes of a multi-byte character are never ASCII digits or separators.
    struct Bytes {
        QByteArrayView v;
        qsizetype size() const { return v.size(); }
        char16_t operator[](qsizetype i) const { return char16_t(uchar(v[i])); }
    };
    return splitStored(Bytes{text}, &date, &time);
}

QDate readStoredDate(const QString &text)
{
    QDate d;
    return splitStored(text, &d, nullptr) ? d : QDate();
}
