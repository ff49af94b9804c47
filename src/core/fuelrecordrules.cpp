// SPDX-License-Identifier: MIT
#include "core/fuelrecordrules.h"

#include "core/fieldmaps.h"
#include "core/fuellogstore.h"
#include "core/fuellogtable.h"
#include "core/textforms.h"

std::optional<FixedDecimal> readDecimalBox(const QString &text)
{
    return FixedDecimal::parse(trimText(text));
}

QString badNumberMessage(const QString &caption, const QString &text)
{
    // The two-argument arg() fills %1 and %2 in one pass, so a "%1" typed into the box is shown as
    // typed rather than replaced.
    return QStringLiteral("%1“%2”不是有效的数字（最多四位小数），请重新输入").arg(caption, text);
}

namespace {

QString readingText(const FuelRecord &r)
{
    // A record with no reading gives an empty text in the refusal message.
    return r.odometer ? r.odometer->toText() : QString();
}

// A day after today cannot have been a refuelling; stored, it would block every entry of today.
std::optional<RuleOutcome> refuseFutureDay(const FuelRecord &record, QDate today)
{
    // An invalid date passes here; the comparison is strict, so today itself is allowed and only a
    // later day is refused.
    if (record.date.isValid() && record.date > today)
        return RuleOutcome::refuse(
            QStringLiteral("加油日期 %1 晚于今天 %2，请检查加油日期是否正确")
                .arg(record.date.toString(QLatin1String(DateFormat)), today.toString(QLatin1String(DateFormat))));
    return std::nullopt;
}

} // namespace

RuleOutcome checkNewRecord(const FuelLogStore &store, const FuelRecord &record, QDate today)
{
    if (auto future = refuseFutureDay(record, today))
        return *future;
    // A record with no reading is checked as a default FixedDecimal.
    const FixedDecimal reading = record.odometer.value_or(FixedDecimal{});
    // The checks run in order (future day, reading, day) and the first refusal is returned, so the
    // user sees one message at a time.
    if (const auto above = store.firstWithReadingAbove(record.plate, reading))
        return RuleOutcome::refuse(QStringLiteral("上回的里程表读数为：") + readingText(*above)
                                   + QStringLiteral("  请检查里程表读数是否正确"));
    // Any record of the same plate on a later day refuses this one, even when its reading fits.
    if (const auto later = store.lastAfterDay(record.plate, record.date))
        return RuleOutcome::refuse(QStringLiteral("最近的加油日期为：") + shownDate(*later)
                                   + QStringLiteral("  请检查里当前选定的加油日期是否正确"));
    return RuleOutcome::accept();
}

RuleOutcome checkChangedRecord(const FuelLogStore &store, const FuelRecord &record)
{
    const FixedDecimal reading = record.odometer.value_or(FixedDecimal{});
    // The upper neighbour is checked first; when both neighbours disagree, only the later record's
    // reading is named.
    if (const auto next = store.firstLaterWithLowerReading(record.plate, reading, record.date, record.id))
        return RuleOutcome::refuse(QStringLiteral("下一条记录里程表读数为：") + readingText(*next)
                                   + QStringLiteral("  请检查里程表读数是否正确"));
    if (const auto previous = store.firstEarlierWithHigherReading(record.plate, reading, record.date, record.id))
        return RuleOutcome::refuse(QStringLiteral("上一条记录里程表读数为：") + readingText(*previous)
                                   + QStringLiteral("  请检查里程表读数是否正确"));
    return RuleOutcome::accept();
}

RuleOutcome addNewRecord(FuelLogStore &store, const FuelRecord &record, QDate today)
{
    // A default RuleOutcome is acceptance; the check runs inside the store's callback, whose
    // verdict both tells the store whether to write and is kept here for the caller.
    RuleOutcome outcome;
    store.add(record, [&] {
        outcome = checkNewRecord(store, record, today);
        return outcome.accepted;
    });
    return outcome;
}

ChangeOutcome changeRecord(FuelLogStore &store, const FuelRecord &original, const FuelRecord &changed,
                           const FuelRecord &checked)
{
    RuleOutcome check;
    // The checks look at `checked`, while `changed` is what the store writes over `original`.
    const FuelLogStore::ChangeResult result = store.change(original, changed, [&] {
        check = checkChangedRecord(store, checked);
        return check.accepted;
    });
    // Only a refusal carries the check's own message; Gone and ChangedMeanwhile get the fixed
    // messages, and Written returns an empty one.
    switch (result) {
    case FuelLogStore::ChangeResult::Refused:
        return {result, check.message};
    case FuelLogStore::ChangeResult::Gone:
        return {result, RecordGoneMessage};
    case FuelLogStore::ChangeResult::ChangedMeanwhile:
        return {result, RecordChangedMessage};
    case FuelLogStore::ChangeResult::Written:
        break;
    }
    return {result, {}};
}

FuelRecord mergeEdits(const FuelRecord &stored, const FuelRecord &shownAtLoad, const FuelRecord &shownNow)
{
    // The field map decides per field which of the three records supplies the value.
    return fuelRecordFields().merged(stored, shownAtLoad, shownNow);
}
