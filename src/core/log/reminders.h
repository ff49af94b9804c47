// SPDX-License-Identifier: MIT
// Due dates (到期提醒): insurance, the annual inspection and the next service of a vehicle, a
// driver's licence. What is overdue or comes due soon, worked out from the register and today.
#pragma once

#include "core/base/appsettings.h"
#include "core/base/texttable.h"
#include "core/log/records.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

// What comes due. A value is its place in the lists below; the columns are the storage's.
enum class DueItem {
    CompulsoryInsurance, // 交强险到期
    CommercialInsurance, // 商业险到期
    Inspection,          // 年检到期
    ServiceDate,         // 下次保养日期
    ServiceDistance,     // 下次保养里程, against the latest odometer reading
    Licence              // 驾驶证到期
};

QString dueItemText(DueItem item);
bool isDriverItem(DueItem item);
// The items of a vehicle, then the driver's one.
inline constexpr DueItem VehicleDueItems[] = {DueItem::CompulsoryInsurance, DueItem::CommercialInsurance,
                                              DueItem::Inspection, DueItem::ServiceDate, DueItem::ServiceDistance};

// One thing overdue or coming due.
struct Reminder {
    enum class Owner { Vehicle, Driver };
    Owner owner = Owner::Vehicle;
    qint64 ownerId = 0; // the register row
    QString key;        // the plate or the identity-card number
    QString name;       // the plate or the driver's name
    DueItem item = DueItem::CompulsoryInsurance;
    QDate due;               // a date item's day
    StoredDecimal dueKm;     // the service's reading
    StoredDecimal readingKm; // the latest reading the log holds
    qint64 daysLeft = 0;     // to a day: negative once past it
    FixedDecimal kmLeft;     // to the reading: negative once past it

    bool byDistance() const { return item == DueItem::ServiceDistance; }
    bool overdue() const { return byDistance() ? kmLeft.raw() < 0 : daysLeft < 0; }

    friend bool operator==(const Reminder &, const Reminder &) = default;
};

// The vehicle's reminders on `today`; the service by distance only when `latestReading` is known.
std::vector<Reminder> vehicleReminders(const Vehicle &vehicle, const StoredDecimal &latestReading, QDate today,
                                       const ReminderSettings &settings);
std::vector<Reminder> driverReminders(const Driver &driver, QDate today, const ReminderSettings &settings);
// The overdue first, each group soonest first (days before kilometres), then by name.
void sortReminders(std::vector<Reminder> &reminders);

// "车辆" or "驾驶员".
QString ownerText(Reminder::Owner owner);
// The day, or the reading in kilometres.
QString dueText(const Reminder &reminder);
// How far: "还有 12 天", "今天到期", "已过期 3 天", "还有 320 公里", "已超过 40 公里".
QString remainingText(const Reminder &reminder);

// A due value as the record holds it: the day, or the service's reading.
struct DueValue {
    QDate day;
    StoredDecimal km;

    bool isEmpty() const { return !day.isValid() && !km; }
    QString text() const; // the day, or the kilometres; empty when none
    friend bool operator==(const DueValue &, const DueValue &) = default;
};
// The vehicle's day of a date item; null for the service by distance and the licence.
QDate Vehicle::*vehicleDueDay(DueItem item);

// A due value given way to a new one: what it was, by whom and when.
struct DueChange {
    DueItem item = DueItem::CompulsoryInsurance;
    QString before, after; // as dueValue().text() gives them
    QString userName;
    QDateTime when;

    friend bool operator==(const DueChange &, const DueChange &) = default;
};

namespace ReminderCol {
enum : int { Owner = 0, Name, Item, Due, Remaining, Count };
}

// The reminders' texts, for the home page and the command line: 类别, 车辆/驾驶员, 项目, 到期, 剩余.
class ReminderTable : public TextTable {
public:
    ReminderTable() = default;
    explicit ReminderTable(std::vector<Reminder> reminders) : m_reminders(std::move(reminders)) {}

    const std::vector<Reminder> &reminders() const { return m_reminders; }
    int overdueCount() const;
    int rowCount() const override { return int(m_reminders.size()); }
    int columnCount() const override { return ReminderCol::Count; }
    QString header(int column) const override;
    QString text(int column, int row) const override;

private:
    std::vector<Reminder> m_reminders;
};
