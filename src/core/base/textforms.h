// SPDX-License-Identifier: MIT
// The text forms shared by every window: trimming, number texts and the program's date format.
#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

// Leading and trailing blanks and control characters (everything up to U+0020) removed.
QString trimText(QStringView text);
// Trimmed, with ASCII letters in lower case: a key under which names and numbers match the way
// the database compares them.
QString matchKey(QStringView text);

// A number typed with a decimal point: optional sign, digits, point, digits, optional exponent;
// blanks around it are ignored. Empty for anything else, and for infinities and NaN.
std::optional<double> readNumber(QStringView text);
// The same, giving `fallback` where the text is not a number.
double readNumberOr(QStringView text, double fallback);

// Shortest text with at most 15 significant digits, no trailing zeros, no grouping: 500, 345.4.
QString shortestText(double value);
// Exactly two decimals, rounded half away from zero: 8.00, 7.56, 8.13.
QString twoDecimalText(double value);
// Cut toward zero to two decimals: 8.6165 -> 8.61, -1.239 -> -1.23.
double truncateToTwoDecimals(double value);

// The program-wide date format: 2012-02-22.
inline constexpr auto DateFormat = "yyyy-MM-dd";
// How date-times are kept in the database.
inline constexpr auto StoredDateTimeFormat = "yyyy-MM-dd HH:mm:ss";

QString dateText(QDate date);
QString storedDateTime(const QDateTime &dt);
QString storedDateTime(QDate date, QTime time);
// A day as a lower or upper bound in a condition: compares as midnight at the start of that day.
QString dayBound(QDate date);
// Reads a stored date or date-time; invalid when the text is neither.
QDateTime readStoredDateTime(const QString &text);
// The day of a stored date or date-time; invalid when the text is neither.
QDate readStoredDate(const QString &text);
// Both parts at once, without building a QDateTime; false (parts untouched) when unreadable.
// A stored date alone has the time 00:00.
bool readStoredDateAndTime(const QString &text, QDate &date, QTime &time);
bool readStoredDateAndTime(QByteArrayView utf8, QDate &date, QTime &time);
