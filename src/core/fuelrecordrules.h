// SPDX-License-Identifier: MIT
// The fuel record dialog's rules, apart from its widgets: reading the number boxes, the odometer
// and date checks against the vehicle's other records, and what an edit writes.
#pragma once

#include "core/fixeddecimal.h"
#include "core/records.h"

#include <QDate>
#include <QString>

#include <optional>

class FuelLogStore;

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

// What an edit stores: each field the user changed (the boxes show something other than they did
// right after loading) takes the new value; every other field keeps what was stored, even a value
// the boxes could not show (a mark "否 ", a fuel type not in the list).
FuelRecord mergeEdits(const FuelRecord &stored, const FuelRecord &shownAtLoad, const FuelRecord &shownNow);

// The message when a record or user is gone because another workstation deleted it.
inline const QString RecordGoneMessage = QStringLiteral("该记录已不存在（可能已被其他工作站删除），列表将重新读取");
