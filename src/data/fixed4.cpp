// Fixed4: text to value and back without binary floating point.
#include "fixed4.h"

#include "textforms.h"

#include <limits>

// Example: "-12.34567" gives int part 12 and frac 3456, with fifth digit 6 setting roundUp; the
// magnitude is 120000 + 3456 + 1 = 123457 and the raw value -123457. Only the fifth place decides
// the rounding.
std::optional<Fixed4> Fixed4::parse(QStringView text)
{
    const QString t = trimText(text);
    if (t.isEmpty())
        return std::nullopt;

    qsizetype i = 0;
    bool negative = false;
    if (t[i] == u'+' || t[i] == u'-') {
        negative = t[i] == u'-';
        ++i;
    }

    // Accumulate as a non-negative magnitude in units of 1/10000; unsigned 128 bits never overflow
    // before we have checked the range digit by digit.
    constexpr unsigned __int128 limit = std::numeric_limits<std::int64_t>::max();
    unsigned __int128 intPart = 0;
    int intDigits = 0;
    // Only ASCII digits count. The range check after each digit keeps the 128-bit accumulator far
    // from overflow.
    for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i) {
        intPart = intPart * 10 + (t[i].unicode() - u'0');
        ++intDigits;
        if (intPart > limit)
            return std::nullopt;
    }

    unsigned __int128 frac = 0;
    int fracDigits = 0;
    bool roundUp = false;
    if (i < t.size() && t[i] == u'.') {
        ++i;
        for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i) {
            const int d = t[i].unicode() - u'0';
            if (fracDigits < 4)
                frac = frac * 10 + d;
            else if (fracDigits == 4)
                roundUp = d >= 5;
            ++fracDigits;
        }
    }
    // ".5" and "5." are accepted; ".", a lone sign, or any trailing character is rejected.
    if (i != t.size() || intDigits + fracDigits == 0)
        return std::nullopt;
    // Pads the fraction to four places: ".5" becomes 5000.
    for (int k = fracDigits; k < 4; ++k)
        frac *= 10;

    unsigned __int128 magnitude = intPart * Scale + frac + (roundUp ? 1 : 0);
    // The check runs again after scaling and rounding, so the magnitude always fits int64 and
    // negating it is defined.
    if (magnitude > limit)
        return std::nullopt;
    const auto m = static_cast<std::int64_t>(magnitude);
    return fromRaw(negative ? -m : m);
}

namespace {

// Builds the digits by hand for 128-bit values, most significant first.
QString digitsOf(unsigned __int128 v)
{
    if (v == 0)
        return QStringLiteral("0");
    QString s;
    while (v != 0) {
        s.prepend(QChar(u'0' + int(v % 10)));
        v /= 10;
    }
    return s;
}

// The text of raw / 10000 with all four places, or trailing zeros dropped.
QString rawText(__int128 raw, bool keepZeros, int places)
{
    const bool negative = raw < 0;
    // Negation in unsigned arithmetic, so even the most negative value gets its magnitude.
    const auto mag = negative ? 0 - static_cast<unsigned __int128>(raw) : static_cast<unsigned __int128>(raw);
    QString out = digitsOf(mag / Fixed4::Scale);
    QString frac = digitsOf(mag % Fixed4::Scale).rightJustified(4, u'0').left(places);
    if (!keepZeros)
        while (frac.endsWith(u'0'))
            frac.chop(1);
    if (!frac.isEmpty())
        out += u'.' + frac;
    // A value that shows as "0" after the places are cut loses its sign, so no "-0" appears.
    return negative && out != QLatin1String("0") ? u'-' + out : out;
}

} // namespace

QString Fixed4::toText() const
{
    return rawText(m_raw, false, 4);
}

// Counts digits from the first nonzero one: "0.0001" has 1 and "12345.6789" has 9. Past 15, the
// text falls back to the double's general form.
QString Decimal4::toText() const
{
    const QString text = rawText(m_raw, false, 4);
    qsizetype significant = 0;
    bool leading = true;
    for (QChar c : text) {
        if (!c.isDigit() || (leading && c == u'0'))
            continue;
        leading = false;
        ++significant;
    }
    return significant <= 15 ? text : generalForm(toDouble());
}

QString Decimal4::toTwoDecimals() const
{
    // Round at the third place, half away from zero, then drop the last two places.
    const __int128 step = 100;
    // Example: 18873.005 is raw 188730050; adding 50 gives 188730100, and /100*100 keeps it there,
    // so rawText with 2 places prints "18873.01".
    __int128 mag = m_raw < 0 ? -m_raw : m_raw;
    mag = (mag + step / 2) / step * step;
    const QString text = rawText(mag, true, 2);
    // The sign comes back unless the rounded magnitude is zero.
    return m_raw < 0 && mag != 0 ? u'-' + text : text;
}
