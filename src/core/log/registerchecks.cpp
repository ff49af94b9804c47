// SPDX-License-Identifier: MIT
#include "core/log/registerchecks.h"

#include "core/log/records.h"
#include "core/base/textforms.h"

namespace {

bool blank(const QString &text)
{
    return trimText(text).isEmpty();
}

} // namespace

QString VehicleCheck::message() const
{
    switch (outcome) {
    case NoPlate:
        return QStringLiteral("尚未输入车牌号码");
    case NoType:
        return QStringLiteral("尚未输入车辆类型");
    case PlateTaken:
        return QStringLiteral("该车牌号码所属车辆已存在，请换名");
    case NotRegistered:
    case Ready:
        return {};
    }
    return {};
}

VehicleCheck checkVehicle(const Vehicle &typed, RegisterMode mode, const KeyLookup &plateRegistered)
{
    if (blank(typed.plate))
        return {VehicleCheck::NoPlate};
    if (blank(typed.type))
        return {VehicleCheck::NoType};
    const bool registered = plateRegistered(trimText(typed.plate));
    if (mode == RegisterMode::Add && registered)
        return {VehicleCheck::PlateTaken};
    if (mode == RegisterMode::Edit && !registered)
        return {VehicleCheck::NotRegistered};
    return {VehicleCheck::Ready};
}

QString DriverCheck::message() const
{
    switch (outcome) {
    case NoName:
        return QStringLiteral("姓名不能为空");
    case NoSex:
        return QStringLiteral("性别不能为空");
    case NoLicence:
        return QStringLiteral("驾驶证编号不能为空");
    case NoTelephone:
        return QStringLiteral("联系电话不能为空");
    case NoIdentityCard:
        return QStringLiteral("身份证号码不能为空");
    case IdentityCardTaken:
        return QStringLiteral("该身份证号码所属驾驶员已存在，请检查");
    case NotRegistered:
    case Ready:
        return {};
    }
    return {};
}

DriverCheck checkDriver(const Driver &typed, RegisterMode mode, const KeyLookup &identityCardRegistered)
{
    const std::pair<const QString &, DriverCheck::Outcome> required[] = {
        {typed.name, DriverCheck::NoName},
        {typed.sex, DriverCheck::NoSex},
        {typed.licenceNumber, DriverCheck::NoLicence},
        {typed.telephone, DriverCheck::NoTelephone},
        {typed.identityCard, DriverCheck::NoIdentityCard}};
    for (const auto &[text, outcome] : required)
        if (blank(text))
            return {outcome};
    const bool registered = identityCardRegistered(trimText(typed.identityCard));
    if (mode == RegisterMode::Add && registered)
        return {DriverCheck::IdentityCardTaken};
    if (mode == RegisterMode::Edit && !registered)
        return {DriverCheck::NotRegistered};
    return {DriverCheck::Ready};
}
