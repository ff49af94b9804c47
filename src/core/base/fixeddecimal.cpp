// SPDX-License-Identifier: MIT
// FixedDecimal: text to value and back without binary floating point.
#include "core/base/fixeddecimal.h"

#include "core/base/textforms.h"

#include <limits>

std::optional<FixedDecimal> FixedDecimal::parse(QStringView text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && text[b].unicode() <= 0x20)
        ++b;
    while (e > b && text[e - 1].unicode() <= 0x20)
        --e;
    const QStringView t = text.mid(b, e - b);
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
    if (i != t.size() || intDigits + fracDigits == 0)
        return std::nullopt;
    for (int k = fracDigits; k < 4; ++k)
        frac *= 10;

    unsigned __int128 magnitude = intPart * Scale + frac + (roundUp ? 1 : 0);
    if (magnitude > limit)
        return std::nullopt;
    const auto m = static_cast<std::int64_t>(magnitude);
    return fromRaw(negative ? -m : m);
}

namespace {

// The text of raw / 10000 with `places` decimals, trailing zeros dropped unless kept. Listings
// write three of these per row, so no QString is touched until the end.
QString rawText(__int128 raw, bool keepZeros, int places)
{
    const bool negative = raw < 0;
    auto mag = negative ? 0 - static_cast<unsigned __int128>(raw) : static_cast<unsigned __int128>(raw);
    char buf[64];
    char *end = buf + sizeof buf;
    char *p = end;
    auto frac = static_cast<unsigned>(mag % FixedDecimal::Scale);
    mag /= FixedDecimal::Scale;
    // Fraction digits, the last of the four first, cut to `places`.
    char fracDigits[4];
    for (int k = 3; k >= 0; --k) {
        fracDigits[k] = char('0' + frac % 10);
        frac /= 10;
    }
    int n = places;
    if (!keepZeros)
        while (n > 0 && fracDigits[n - 1] == '0')
            --n;
    for (int k = n - 1; k >= 0; --k)
        *--p = fracDigits[k];
    if (n > 0)
        *--p = '.';
    do {
        *--p = char('0' + int(mag % 10));
        mag /= 10;
    } while (mag != 0);
    const bool zero = n == 0 && p[0] == '0' && p + 1 == end;
    if (negative && !zero)
        *--p = '-';
    return QString::fromLatin1(p, end - p);
}

} // namespace

QString FixedDecimal::toText() const
{
    return rawText(m_raw, false, 4);
}

QString DecimalSum::toText() const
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
    return significant <= 15 ? text : shortestText(toDouble());
}

QString DecimalSum::toTwoDecimals() const
{
    // Round at the third place, half away from zero, then drop the last two places.
    const __int128 step = 100;
    const __int128 mag = (m_raw < 0 ? -m_raw : m_raw) + step / 2;
    const __int128 rounded = mag / step * step;
    return rawText(m_raw < 0 ? -rounded : rounded, true, 2);
}
