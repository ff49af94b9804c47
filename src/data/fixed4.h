// Fixed-point decimal with four places, the form every stored amount, price and reading takes.
#pragma once

#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <optional>

class Fixed4 {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Fixed4() = default;
    static constexpr Fixed4 fromRaw(std::int64_t raw) { Fixed4 f; f.m_raw = raw; return f; }

    // Exact decimal text in: optional sign, digits, optional point and digits; surrounding blanks
    // are ignored. Places beyond the fourth round half away from zero. No exponent, no grouping.
    // Empty when the text is not such a number or the value is out of range.
    static std::optional<Fixed4> parse(QStringView text);

    constexpr std::int64_t raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / double(Scale); }

    // Shortest text of the value: 12345, 35.5, 267.825, -0.0001.
    QString toText() const;

    friend constexpr auto operator<=>(Fixed4, Fixed4) = default;

private:
    std::int64_t m_raw = 0;
};

// Sums and differences of fixed-point values, exact beyond the stored range.
class Decimal4 {
public:
    constexpr Decimal4() = default;
    constexpr Decimal4(Fixed4 f) : m_raw(f.raw()) {}
    static constexpr Decimal4 fromRaw(__int128 raw) { Decimal4 d; d.m_raw = raw; return d; }

    constexpr __int128 raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / double(Fixed4::Scale); }
    bool isZero() const { return m_raw == 0; }

    // Shortest text: 1900, 86.9689; beyond 15 significant digits, the general form of the double.
    QString toText() const;
    // Two decimals, half away from zero, exactly: 18873.005 -> 18873.01.
    QString toTwoDecimals() const;

    friend constexpr Decimal4 operator+(Decimal4 a, Decimal4 b) { return fromRaw(a.m_raw + b.m_raw); }
    friend constexpr Decimal4 operator-(Decimal4 a, Decimal4 b) { return fromRaw(a.m_raw - b.m_raw); }
    Decimal4 &operator+=(Decimal4 b) { m_raw += b.m_raw; return *this; }
    friend constexpr bool operator==(Decimal4 a, Decimal4 b) { return a.m_raw == b.m_raw; }

private:
    __int128 m_raw = 0;
};
