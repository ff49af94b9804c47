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
