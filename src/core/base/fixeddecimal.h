// SPDX-License-Identifier: MIT
// Fixed-point decimal with four places, the form every stored amount, price and reading takes.
#pragma once

#include <QString>
#include <QStringView>

#include <compare>
#include <cstdint>
#include <optional>

class FixedDecimal {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr FixedDecimal() = default;
    static constexpr FixedDecimal fromRaw(std::int64_t raw)
    {
        FixedDecimal f;
        f.m_raw = raw;
        return f;
    }

    // Exact decimal text in: optional sign, digits, optional point and digits; surrounding blanks
    // are ignored. Places beyond the fourth round half away from zero. No exponent, no grouping.
    // Empty when the text is not such a number or the value is out of range.
    static std::optional<FixedDecimal> parse(QStringView text);

    constexpr std::int64_t raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / double(Scale); }

    // Shortest text of the value: 12345, 35.5, 267.825, -0.0001.
    QString toText() const;

    friend constexpr auto operator<=>(FixedDecimal, FixedDecimal) = default;

private:
    std::int64_t m_raw = 0;
};

// Sums and differences of fixed-point values, exact beyond the stored range.
class DecimalSum {
public:
    constexpr DecimalSum() = default;
    constexpr DecimalSum(FixedDecimal f) : m_raw(f.raw()) {}
    static constexpr DecimalSum fromRaw(__int128 raw)
    {
        DecimalSum d;
        d.m_raw = raw;
        return d;
    }

    constexpr __int128 raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / double(FixedDecimal::Scale); }
    bool isZero() const { return m_raw == 0; }

    // Shortest text: 1900, 86.9689; beyond 15 significant digits, the general form of the double.
    QString toText() const;
    // Two decimals, half away from zero, exactly: 18873.005 -> 18873.01.
    QString toTwoDecimals() const;

    friend constexpr DecimalSum operator+(DecimalSum a, DecimalSum b) { return fromRaw(a.m_raw + b.m_raw); }
    friend constexpr DecimalSum operator-(DecimalSum a, DecimalSum b) { return fromRaw(a.m_raw - b.m_raw); }
    DecimalSum &operator+=(DecimalSum b)
    {
        m_raw += b.m_raw;
        return *this;
    }
    friend constexpr bool operator==(DecimalSum a, DecimalSum b) { return a.m_raw == b.m_raw; }

private:
    __int128 m_raw = 0;
};
