// SPDX-License-Identifier: MIT
// What the readers of the other programs' files share: their numbers, dates, units and flags,
// and how a row read in the file's units becomes a fill in kilometres and litres.
#pragma once

#include "core/base/csvreader.h"
#include "core/interchange/import/fuelfilereader.h"
#include "core/interchange/import/fuelimport.h"

#include <QStringList>

#include <cstdint>
#include <initializer_list>

// How a reason names a value.
namespace Caption {
inline const QString Date = QStringLiteral("加油日期");
inline const QString Odometer = QStringLiteral("里程表读数");
inline const QString Litres = QStringLiteral("加油量");
inline const QString UnitPrice = QStringLiteral("单价");
inline const QString Amount = QStringLiteral("金额");
inline const QString Full = QStringLiteral("加满标记");
inline const QString Missed = QStringLiteral("前次未记录标记");
inline const QString Station = QStringLiteral("加油站");
} // namespace Caption

// A file's unit as an exact ratio to the kilometre or the litre.
struct UnitFactor {
    std::int64_t numerator = 1, denominator = 1;
};
namespace Unit {
inline constexpr UnitFactor Same{1, 1};
inline constexpr UnitFactor Mile{1609344, 1000000};
inline constexpr UnitFactor UsGallon{3785411784, 1000000000};
inline constexpr UnitFactor UkGallon{454609, 100000};
} // namespace Unit

struct FileUnits {
    UnitFactor distance = Unit::Same, volume = Unit::Same;
};

// value × factor and value ÷ factor, rounded half away from zero; empty beyond the stored range.
std::optional<FixedDecimal> scaled(FixedDecimal value, UnitFactor factor);
std::optional<FixedDecimal> unscaled(FixedDecimal value, UnitFactor factor);
std::optional<FixedDecimal> product(FixedDecimal a, FixedDecimal b);
// amount ÷ (quantity × factor): a price per kilometre or litre; quantity must not be zero.
std::optional<FixedDecimal> perUnit(FixedDecimal amount, FixedDecimal quantity, UnitFactor factor);

enum class DecimalMark { Point, Comma };
struct NumberForm {
    DecimalMark mark = DecimalMark::Point;
    bool currency = false; // symbols or codes before or after the digits ("$3.259", "71,61 €")
};

// The file's bytes as text: UTF-8 (a byte-order mark dropped); bytes that are not UTF-8 are read as
// code page 936 when `chinese`, else as Latin-1, unless the mark says UTF-8. `badByte`, when given,
// gets the refusal of a file the mark calls UTF-8 that holds a byte that is not, naming its line.
QString fileText(const QByteArray &bytes, bool chinese = false, std::optional<ImportNote> *badByte = nullptr);

// A header row's column names, matched without case or surrounding blanks.
class HeaderColumns {
public:
    explicit HeaderColumns(const QStringList &names);
    // The first column with any of these names; -1 when none.
    int find(std::initializer_list<const char *> names) const;
    int find(const QStringList &names) const;

private:
    QStringList m_names;
};

// A field trimmed of blanks; empty when the row is shorter or the column is -1.
QString cell(const CsvRow &row, int column);

// Yes or no in the languages the files use (yes/no, да/нет, sim/não, ja/nein, tak/nie, sí/no,
// true/false, 1/0); empty for anything else.
std::optional<bool> readYesNo(QStringView text);

// Reads one row's values and keeps the first thing that cannot be read, as the row's refusal.
class RowValues {
public:
    explicit RowValues(NumberForm form = {}) : m_form(form) {}

    // Empty text gives an empty value; text that is no number in the form gives one too, and a fault.
    StoredDecimal number(const QString &text, const QString &caption);
    // The first of the Qt date forms that reads the text.
    QDate date(const QString &text, const QStringList &forms);
    // A time of day; empty text gives an invalid time and no fault.
    QTime time(const QString &text, const QStringList &forms);
    // A date, a blank and a time of day ("2025-08-02 06:55:11"); the time may be left out.
    void dateTime(const QString &text, const QStringList &dateForms, const QStringList &timeForms, QDate &date,
                  QTime &time);
    // A yes/no field; empty text gives `blank`.
    bool flag(const QString &text, const QString &caption, bool blank);
    void refuse(const QString &reason);

    const QString &fault() const { return m_fault; }

private:
    NumberForm m_form;
    QString m_fault;
};

// The result a reader builds.
class FillRows {
public:
    explicit FillRows(ImportFormat format) : m_format(format) {}

    enum class ZeroOdometer { IsReading, NotRecorded };
    // A row read in the file's units: refused with `fault` when there is one; otherwise the
    // missing total or unit price worked out, converted to kilometres and litres, and kept.
    void add(ImportedFill fill, const FileUnits &units, const QString &fault,
             ZeroOdometer zero = ZeroOdometer::IsReading);
    void refuse(int line, const QString &reason);
    void warn(int line, const QString &text);
    void skipNotFuel(int rows = 1) { m_result.notFuel += rows; }
    // What the file says of its vehicle `name`; the first description of a name is kept.
    void describe(const QString &name, const VehicleDescription &description);
    // The whole file is not of this format: one refusal, nothing else.
    ImportResult notThisFormat(const QString &why);

    // A file whose rows name no vehicle describes the one vehicle it holds under the empty name.
    ImportResult take();

private:
    ImportFormat m_format;
    ImportResult m_result;
};
