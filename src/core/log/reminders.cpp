// SPDX-License-Identifier: MIT
#include "core/log/reminders.h"

#include "core/base/textforms.h"

#include <algorithm>
#include <cmath>
#include <tuple>

QString dueItemText(DueItem item)
{
    switch (item) {
    case DueItem::CompulsoryInsurance:
        return QStringLiteral("交强险到期");
    case DueItem::CommercialInsurance:
        return QStringLiteral("商业险到期");
    case DueItem::Inspection:
        return QStringLiteral("年检到期");
    case DueItem::ServiceDate:
        return QStringLiteral("下次保养日期");
    case DueItem::ServiceDistance:
        return QStringLiteral("下次保养里程");
    case DueItem::Licence:
        return QStringLiteral("驾驶证到期");
    }
    // Reached only for a value outside the enumeration, which gets an empty text.
    return {};
}

bool isDriverItem(DueItem item)
{
    return item == DueItem::Licence;
}

QString DueValue::text() const
{
    // A valid day wins over the kilometres when both are set.
    if (day.isValid())
        return dateText(day);
    return km ? km->toText() : QString();
}

// Returns a pointer to a member; vehicleReminders dereferences it only for date items, since both
// ServiceDistance and Licence map to null.
QDate Vehicle::*vehicleDueDay(DueItem item)
{
    switch (item) {
    case DueItem::CompulsoryInsurance:
        return &Vehicle::compulsoryInsuranceDue;
    case DueItem::CommercialInsurance:
        return &Vehicle::commercialInsuranceDue;
    case DueItem::Inspection:
        return &Vehicle::inspectionDue;
    case DueItem::ServiceDate:
        return &Vehicle::serviceDue;
    case DueItem::ServiceDistance:
    case DueItem::Licence:
        break;
    }
    return nullptr;
}

namespace {

std::optional<Reminder> byDate(Reminder r, QDate due, QDate today, const ReminderSettings &settings)
{
    if (!due.isValid())
        return std::nullopt;
    r.due = due;
    // daysLeft is negative once the day has passed, and nothing drops an overdue item however old
    // it is. Only days further ahead than daysAhead are dropped: with daysAhead 30, a day 30 days
    // out is kept and one 31 days out is not.
    r.daysLeft = today.daysTo(due);
    if (r.daysLeft > settings.daysAhead)
        return std::nullopt;
    return r;
}

} // namespace

std::vector<Reminder> vehicleReminders(const Vehicle &vehicle, const StoredDecimal &latestReading, QDate today,
                                       const ReminderSettings &settings)
{
    std::vector<Reminder> out;
    // A retired vehicle yields no reminders at all.
    if (!vehicle.inService())
        return out;
    Reminder base;
    base.owner = Reminder::Owner::Vehicle;
    base.ownerId = vehicle.id;
    // The plate serves as both the key and the shown name.
    base.key = base.name = vehicle.plate;
    for (DueItem item : VehicleDueItems) {
        base.item = item;
        if (item != DueItem::ServiceDistance) {
            if (auto r = byDate(base, vehicle.*vehicleDueDay(item), today, settings))
                out.push_back(std::move(*r));
            continue;
        }
        // The distance item needs both a due reading and a known latest reading, otherwise it is
        // skipped.
        if (!vehicle.serviceDueKm || !latestReading)
            continue;
        Reminder r = base;
        r.dueKm = vehicle.serviceDueKm;
        r.readingKm = latestReading;
        // Subtracting raw values keeps the exact fixed-point difference, which goes negative once
        // the reading has passed the due mark.
        r.kmLeft = FixedDecimal::fromRaw(vehicle.serviceDueKm->raw() - latestReading->raw());
        // kmAhead is a double in kilometres, so it is scaled to raw units and rounded before the
        // compare; with a kmAhead of 500, exactly 500 km left is still kept.
        if (double(r.kmLeft.raw()) <= std::round(settings.kmAhead * FixedDecimal::Scale))
            out.push_back(std::move(r));
    }
    return out;
}

std::vector<Reminder> driverReminders(const Driver &driver, QDate today, const ReminderSettings &settings)
{
    std::vector<Reminder> out;
    if (!driver.inService())
        return out;
    Reminder base;
    base.owner = Reminder::Owner::Driver;
    base.ownerId = driver.id;
    // For a driver the key is the identity-card number, while the shown name is the driver's name.
    base.key = driver.identityCard;
    base.name = driver.name;
    base.item = DueItem::Licence;
    if (auto r = byDate(base, driver.licenceDue, today, settings))
        out.push_back(std::move(*r));
    return out;
}

void sortReminders(std::vector<Reminder> &reminders)
{
    std::stable_sort(reminders.begin(), reminders.end(), [](const Reminder &a, const Reminder &b) {
        const auto key = [](const Reminder &r) {
            // Because false sorts before true, overdue items come first, and date items come
            // before distance items. Within each group the smallest remainder leads, so an item 3
            // days overdue (-3) precedes one 1 day overdue (-1).
            return std::tuple(!r.overdue(), r.byDistance(), r.byDistance() ? r.kmLeft.raw() : r.daysLeft);
        };
        if (key(a) != key(b))
            return key(a) < key(b);
        // Ties fall back to owner order (vehicles before drivers), then the name, then the item;
        // stable_sort keeps equal items in their input order.
        return std::tuple(a.owner, a.name, a.item) < std::tuple(b.owner, b.name, b.item);
    });
}

QString ownerText(Reminder::Owner owner)
{
    return owner == Reminder::Owner::Vehicle ? QStringLiteral("车辆") : QStringLiteral("驾驶员");
}

QString dueText(const Reminder &reminder)
{
    if (reminder.byDistance())
        return reminder.dueKm ? reminder.dueKm->toText() + QStringLiteral(" 公里") : QString();
    return dateText(reminder.due);
}

QString remainingText(const Reminder &reminder)
{
    if (reminder.byDistance()) {
        const qint64 raw = reminder.kmLeft.raw();
        // The text shows the absolute distance, and the sign of the raw value picks the wording:
        // -40 km left reads "已超过 40 公里".
        const QString km = FixedDecimal::fromRaw(raw < 0 ? -raw : raw).toText();
        return raw < 0 ? QStringLiteral("已超过 %1 公里").arg(km) : QStringLiteral("还有 %1 公里").arg(km);
    }
    if (reminder.daysLeft == 0)
        return QStringLiteral("今天到期");
    return reminder.daysLeft < 0 ? QStringLiteral("已过期 %1 天").arg(-reminder.daysLeft)
                                 : QStringLiteral("还有 %1 天").arg(reminder.daysLeft);
}

int ReminderTable::overdueCount() const
{
    // Uses the same overdue test that sortReminders puts first.
    return int(std::count_if(m_reminders.begin(), m_reminders.end(), [](const Reminder &r) { return r.overdue(); }));
}

QString ReminderTable::header(int column) const
{
    switch (column) {
    case ReminderCol::Owner:
        return QStringLiteral("类别");
    case ReminderCol::Name:
        return QStringLiteral("车辆/驾驶员");
    case ReminderCol::Item:
        return QStringLiteral("项目");
    case ReminderCol::Due:
        return QStringLiteral("到期");
    case ReminderCol::Remaining:
        return QStringLiteral("剩余");
    }
    return {};
}

QString ReminderTable::text(int column, int row) const
{
    // The row is not range-checked, so callers must pass a row from 0 to rowCount() - 1.
    const Reminder &r = m_reminders[std::size_t(row)];
    switch (column) {
    case ReminderCol::Owner:
        return ownerText(r.owner);
    case ReminderCol::Name:
        return r.name;
    case ReminderCol::Item:
        return dueItemText(r.item);
    case ReminderCol::Due:
        return dueText(r);
    case ReminderCol::Remaining:
        return remainingText(r);
    }
    return {};
}
