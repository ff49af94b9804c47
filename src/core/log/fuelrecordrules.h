// SPDX-License-Identifier: MIT
// The fuel record's rules, apart from any window: reading the number boxes, the odometer and date
// checks against the vehicle's other records, and what an edit writes.
#pragma once

#include "core/base/fixeddecimal.h"
#include "core/log/records.h"
#include "core/base/result.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// A number box's text as a stored decimal; the message names the box by its caption.
std::optional<FixedDecimal> readDecimalBox(const QString &text);
QString badNumberMessage(const QString &caption, const QString &text);

// A new record's day may not lie after today, its reading not below any earlier reading of the
// vehicle, nor its day before the vehicle's latest day. `history` is the vehicle's records in the
// order they were added.
Result<void> checkNewRecord(const QList<FuelRecord> &history, const FuelRecord &record,
                            QDate today = QDate::currentDate());
// A changed record's reading must stay between the readings of the days around its own (its day
// cannot be changed).
Result<void> checkChangedRecord(const QList<FuelRecord> &history, const FuelRecord &record);


// The message when a record or user is gone because another workstation deleted it.
inline const QString RecordGoneMessage = QStringLiteral("该记录已不存在（可能已被其他工作站删除），列表将重新读取");
// The message when a change is not saved because another workstation changed the record first.
inline const QString RecordChangedMessage = QStringLiteral("该记录已被其他工作站修改，本次修改未保存，列表将重新读取");
