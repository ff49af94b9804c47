// SPDX-License-Identifier: MIT
#include "core/log/fuelrecordrules.h"

#include "core/log/fuellogtable.h"
#include "core/base/textforms.h"

// Surrounding blanks are trimmed away before parsing, so " 12.5 " reads as 12.5; any text that
// FixedDecimal::parse refuses comes back as an empty optional.
std::optional<FixedDecimal> readDecimalBox(const QString &text)
{
    return FixedDecimal::parse(trimText(text));
}

// %1 takes the box's caption and %2 the text exactly as it was typed, untrimmed.
QString badNumberMessage(const QString &caption, const QString &text)
{
    return QStringLiteral("%1“%2”不是有效的数字（最多四位小数），请重新输入").arg(caption, text);
}

namespace {

// An empty text when the record holds no readable reading.
QString readingText(const FuelRecord &r)
{
    return r.odometer ? r.odometer->toText() : QString();
}

// Only what the program could have written takes part: a reading it can read, a day it can read.
bool hasReading(const FuelRecord &r)
{
    return r.odometer.has_value();
}

// The pointer points into `history` itself, so it is only good while that list is neither changed
// nor destroyed.
template <class Test>
const FuelRecord *firstWhere(const QList<FuelRecord> &history, const Test &test)
{
    for (const FuelRecord &r : history)
        if (test(r))
            return &r;
    return nullptr;
}

// Scans from the end, so it finds the most recently added record that passes the test.
template <class Test>
const FuelRecord *lastWhere(const QList<FuelRecord> &history, const Test &test)
{
    for (auto r = history.crbegin(); r != history.crend(); ++r)
        if (test(*r))
            return &*r;
    return nullptr;
}

} // namespace

// The checks run in a fixed order and the first refusal wins: the day against today, then the
// reading, then the day against the history.
Result<void> checkNewRecord(const QList<FuelRecord> &history, const FuelRecord &record, QDate today)
{
    // A day after today cannot have been a refuelling; stored, it would block every entry of today.
    if (record.date.isValid() && record.date > today)
        return Result<void>::refuse(
            QStringLiteral("加油日期 %1 晚于今天 %2，请检查加油日期是否正确")
                .arg(record.date.toString(QLatin1String(DateFormat)), today.toString(QLatin1String(DateFormat))));
    // A record without a reading is compared as a default FixedDecimal.
    const FixedDecimal reading = record.odometer.value_or(FixedDecimal{});
    // This finds the first record, in the order records were added, whose reading is above the new
    // one; records without a reading are skipped. With readings 1000 and 1200 stored and 1100
    // typed, 1000 passes and the message names 1200.
    if (const FuelRecord *above =
            firstWhere(history, [&](const FuelRecord &r) { return hasReading(r) && *r.odometer > reading; }))
        return Result<void>::refuse(QStringLiteral("上回的里程表读数为：") + readingText(*above)
                                    + QStringLiteral("  请检查里程表读数是否正确"));
    // A stored record on the same day does not refuse the new one, only a strictly later day does;
    // stored records with an unreadable date are skipped.
    if (const FuelRecord *later =
            lastWhere(history, [&](const FuelRecord &r) { return r.date.isValid() && r.date > record.date; }))
        return Result<void>::refuse(QStringLiteral("最近的加油日期为：") + shownDate(*later)
                                    + QStringLiteral("  请检查里当前选定的加油日期是否正确"));
    return {};
}

Result<void> checkChangedRecord(const QList<FuelRecord> &history, const FuelRecord &record)
{
    const FixedDecimal reading = record.odometer.value_or(FixedDecimal{});
    // The edited record itself is skipped by its id, and so is any record lacking either a reading
    // or a readable day.
    const auto other = [&](const FuelRecord &r) { return r.id != record.id && hasReading(r) && r.date.isValid(); };
    // This looks for a record on a later day whose reading is below the edited one. With 1000
    // stored on the day before and 1300 on the day after, changing the reading to 1400 is refused
    // here and the message names 1300.
    if (const FuelRecord *next = firstWhere(history, [&](const FuelRecord &r) {
            return other(r) && *r.odometer < reading && r.date > record.date;
        }))
        return Result<void>::refuse(QStringLiteral("下一条记录里程表读数为：") + readingText(*next)
                                    + QStringLiteral("  请检查里程表读数是否正确"));
    if (const FuelRecord *previous = firstWhere(history, [&](const FuelRecord &r) {
            // A record on the same day counts as one before, so a same-day record with a larger
            // reading refuses the change.
            return other(r) && *r.odometer > reading && r.date <= record.date;
        }))
        return Result<void>::refuse(QStringLiteral("上一条记录里程表读数为：") + readingText(*previous)
                                    + QStringLiteral("  请检查里程表读数是否正确"));
    return {};
}
