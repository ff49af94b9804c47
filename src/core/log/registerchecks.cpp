// SPDX-License-Identifier: MIT
#include "core/log/registerchecks.h"

#include "core/base/textforms.h"
#include "core/log/records.h"
// The column names only: a refusal names the stored column at fault.
#include "core/base/columns.h"

#include <initializer_list>

namespace {

// A field the register cannot do without: what the user is told when it is blank, and its column.
struct Required {
    const QString &typed;
    QString blankMessage;
    const char *column;
};

// Both registers check alike: the required fields in reading order, then the key against the register.
Result<void> checkRegistered(std::initializer_list<Required> required, const QString &key, RegisterMode mode,
                             const KeyLookup &registered, const QString &keyTakenMessage)
{
    for (const Required &field : required)
        if (trimText(field.typed).isEmpty())
            return Result<void>::refuse(field.blankMessage, field.column);
    const bool isRegistered = registered(trimText(key));
    if (mode == RegisterMode::Add && isRegistered)
        return Result<void>::refuse(keyTakenMessage);
    if (mode == RegisterMode::Edit && !isRegistered)
        return Refusal{Refusal::Why::Gone, {}};
    return {};
}

} // namespace

Result<void> checkVehicle(const Vehicle &typed, RegisterMode mode, const KeyLookup &plateRegistered)
{
    namespace V = Column::Vehicle;
    return checkRegistered({{typed.plate, QStringLiteral("尚未输入车牌号码"), V::Plate},
                            {typed.type, QStringLiteral("尚未输入车辆类型"), V::Type}},
                           typed.plate, mode, plateRegistered, QStringLiteral("该车牌号码所属车辆已存在，请换名"));
}

Result<void> checkDriver(const Driver &typed, RegisterMode mode, const KeyLookup &identityCardRegistered)
{
    namespace D = Column::Driver;
    return checkRegistered({{typed.name, QStringLiteral("姓名不能为空"), D::Name},
                            {typed.sex, QStringLiteral("性别不能为空"), D::Sex},
                            {typed.licenceNumber, QStringLiteral("驾驶证编号不能为空"), D::LicenceNumber},
                            {typed.telephone, QStringLiteral("联系电话不能为空"), D::Telephone},
                            {typed.identityCard, QStringLiteral("身份证号码不能为空"), D::IdentityCard}},
                           typed.identityCard, mode, identityCardRegistered,
                           QStringLiteral("该身份证号码所属驾驶员已存在，请检查"));
}
