// SPDX-License-Identifier: MIT
// The fuel record dialog's rules, apart from its widgets: reading the number boxes, the odometer
// and date checks against the vehicle's other records, and what an edit writes.
#pragma once

#include "core/fixeddecimal.h"
#include "core/fuellogstore.h"
#include "core/records.h"

#include <QDate>
#include <QString>

#include <optional>

// What a rule decided; a refusal carries the message the user sees.
struct RuleOutcome {
    bool accepted = true;
    QString message;

    static RuleOutcome accept() { return {}; }
    static RuleOutcome refuse(QString message) { return {false, std::move(message)}; }
    explicit operator bool() const { return accepted; }
};

// A number box's text as a stored decimal; the message names the box by its caption.
std::optional<FixedDecimal> readDecimalBox(const QString &text);
QString badNumberMessage(const QString &caption, const QString &text);

// A new record's day may not lie after today, its reading not below any earlier reading of the
// vehicle, nor its day before the vehicle's latest day.
RuleOutcome checkNewRecord(const FuelLogStore &store, const FuelRecord &record, QDate today = QDate::currentDate());
// A changed record's reading must stay between the readings of the days around its own (its day
// cannot be changed).
RuleOutcome checkChangedRecord(const FuelLogStore &store, const FuelRecord &record);

// A new record checked and added as one (FuelLogStore::add): a record of the same vehicle that
// another workstation adds at the same moment is either seen by the checks or waits for this one.
// The refusal, or acceptance once the record is stored.
RuleOutcome addNewRecord(FuelLogStore &store, const FuelRecord &record, QDate today = QDate::currentDate());

// What saving a changed record came to, and what the user is told when nothing was written.
struct ChangeOutcome {
    FuelLogStore::ChangeResult result;
    QString message;
};
// A changed record checked and written as one (FuelLogStore::change): `checked` is what the checks
// look at (the values the dialog shows), `changed` what is written over `original`.
ChangeOutcome changeRecord(FuelLogStore &store, const FuelRecord &original, const FuelRecord &changed,
                           const FuelRecord &checked);

// What an edit stores: each field the user changed (the boxes show something other than they did
// right after loading) takes the new value; every other field keeps what was stored, even a value
// the boxes could not show (a mark "否 ", a fuel type not in the list).
FuelRecord mergeEdits(const FuelRecord &stored, const FuelRecord &shownAtLoad, const FuelRecord &shownNow);

// The message when a record or user is gone because another workstation deleted it.
inline const QString RecordGoneMessage = QStringLiteral("该记录已不存在（可能已被其他工作站删除），列表将重新读取");
// The message when a change is not saved because another workstation changed the record first.
inline const QString RecordChangedMessage = QStringLiteral("该记录已被其他工作站修改，本次修改未保存，列表将重新读取");
