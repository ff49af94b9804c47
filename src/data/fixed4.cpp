// Fixed4: text to value and back without binary floating point.
#include "fixed4.h"

#include "textforms.h"

#include <limits>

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

QString Fixed4::toText() const
{
    const bool negative = m_raw < 0;
    // The magnitude as unsigned so that the most negative value has one too.
    const auto mag = negative ? 0 - static_cast<std::uint64_t>(m_raw) : static_cast<std::uint64_t>(m_raw);
    QString out = QString::number(mag / Scale);
    std::uint64_t frac = mag % Scale;
    if (frac != 0) {
        QString digits = QStringLiteral("%1").arg(frac, 4, 10, QLatin1Char('0'));
        while (digits.endsWith(u'0'))
            digits.chop(1);
        out += u'.' + digits;
    }
    return negative ? u'-' + out : out;
}
