// SPDX-License-Identifier: MIT
#include "app/fleet/vehicledialog.h"

#include "core/base/textforms.h"
#include "core/log/fuelrecordrules.h"
#include "core/base/columns.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

VehicleDialog::VehicleDialog(FleetLog &log, const Vehicle &vehicle, Mode mode, QWidget *parent)
    : RegisterDialog(log, parent)
{
    setObjectName(QStringLiteral("vehicleDialog"));
    setWindowTitle(QStringLiteral("车辆登记"));
    // The window keeps a title and a close button and stays above the other windows.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    resize(599, 612);

    namespace V = Column::Vehicle;
    using R = Vehicle;
    // The list's order is the reading order, two fields to a line. The plate is the key, and it is
    // held read-only when a vehicle is changed.
    layOut(
        {.buttonCaptions = {QStringLiteral("新增车辆"), QStringLiteral("保存当前信息"), QStringLiteral("截入车辆相片")},
         .photo = {QStringLiteral("车辆照片："), {180, 200}},
         .titles = {QStringLiteral("新增车辆信息"), QStringLiteral("车辆信息维护")}},
        {textField(QStringLiteral("车牌号码："), "plateEdit", &R::plate, V::Plate).asKey(KeyHold::ReadOnly),
         textField(QStringLiteral("车辆类型："), "typeEdit", &R::type, V::Type),
         dateField(QStringLiteral("购买日期："), "purchaseDate", &R::purchaseDate, V::PurchaseDate),
         textField(QStringLiteral("发动机号："), "engineNumberEdit", &R::engineNumber, V::EngineNumber),
         textField(QStringLiteral("厂牌型号："), "makeAndModelEdit", &R::makeAndModel, V::MakeAndModel),
         textField(QStringLiteral("车 架 号 ："), "chassisNumberEdit", &R::chassisNumber, V::ChassisNumber),
         textField(QStringLiteral("载 重 量 ："), "loadCapacityEdit", &R::loadCapacity, V::LoadCapacity),
         textField(QStringLiteral("驾驶员："), "driverEdit", &R::driver, V::Driver),
         textField(QStringLiteral("使用人或单位："), "userOrOrganisationEdit", &R::userOrOrganisation,
                   V::UserOrOrganisation),
         textField(QStringLiteral("保险情况："), "insuranceEdit", &R::insurance, V::Insurance),
         textField(QStringLiteral("车辆所在单位："), "organisationEdit", &R::organisation, V::Organisation),
         textField(QStringLiteral("年度检审情况："), "annualInspectionEdit", &R::annualInspection, V::AnnualInspection),
         amountField(QStringLiteral("百公里油耗定额(升)："), "normEdit", &R::norm, V::Norm,
                     QStringLiteral("百公里油耗定额"), QStringLiteral("没有定额")),
         amountField(QStringLiteral("油箱容积(升)："), "tankEdit", &R::tank, V::Tank, QStringLiteral("油箱容积"),
                     QStringLiteral("不知道油箱容积")),
         energyField(), usualFuelField(),
         dueDateField(QStringLiteral("交强险到期："), "compulsoryInsuranceDue", &R::compulsoryInsuranceDue,
                      V::CompulsoryInsuranceDue),
         dueDateField(QStringLiteral("商业险到期："), "commercialInsuranceDue", &R::commercialInsuranceDue,
                      V::CommercialInsuranceDue),
         dueDateField(QStringLiteral("年检到期："), "inspectionDue", &R::inspectionDue, V::InspectionDue),
         dueDateField(QStringLiteral("下次保养日期："), "serviceDue", &R::serviceDue, V::ServiceDue),
         amountField(QStringLiteral("下次保养里程(公里)："), "serviceDueKmEdit", &R::serviceDueKm, V::ServiceDueKm,
                     QStringLiteral("下次保养里程"), QStringLiteral("不按里程提醒保养"))},
        memoField(QStringLiteral("备注："), "remarksEdit", &R::remarks));
    // The fuel list is filled once by hand, because the connection below comes after the energy
    // box already holds its items. From then on, any change of energy, whether made by the user or
    // by loading a record, offers that energy's fuels again.
    offerFuelsOfEnergy();
    connect(m_energyBox, &QComboBox::currentIndexChanged, this, &VehicleDialog::offerFuelsOfEnergy);
    load(vehicle, mode);
}

auto VehicleDialog::energyField() -> Field
{
    // Each item's data is the energy's enum value as an int. The show step finds the item by that
    // data, so an energy missing from Energies gives findData -1, which leaves no item current.
    auto *box = m_energyBox = new QComboBox;
    box->setObjectName(QStringLiteral("energyBox"));
    for (Energy energy : Energies)
        box->addItem(energyText(energy), int(energy));
    return {.label = QStringLiteral("能源类型："),
            .control = box,
            .column = Column::Vehicle::Energy,
            .show = [box](const Vehicle &v) { box->setCurrentIndex(box->findData(int(v.energy))); },
            .read = [box](Vehicle &v) { v.energy = Energy(box->currentData().toInt()); },
            .clear = [box] { box->setCurrentIndex(0); }};
}

auto VehicleDialog::usualFuelField() -> Field
{
    auto *box = m_usualFuelBox = new QComboBox;
    box->setObjectName(QStringLiteral("usualFuelBox"));
    box->setToolTip(QStringLiteral("新增加油记录时默认的燃油类型；留空：93＃汽油"));
    return {.label = QStringLiteral("常用燃油："),
            .control = box,
            .column = Column::Vehicle::UsualFuel,
            .show =
                [box](const Vehicle &v) {
                    // A type another workstation stored stays as it is.
                    if (box->findText(v.usualFuel) < 0)
                        box->addItem(v.usualFuel);
                    box->setCurrentText(v.usualFuel);
                },
            .read = [box](Vehicle &v) { v.usualFuel = box->currentText(); },
            .clear = [box] { box->setCurrentIndex(0); }};
}

// The usual fuel is one of what the chosen energy is sold as.
void VehicleDialog::offerFuelsOfEnergy()
{
    // The text is taken before the list is emptied, so a fuel that the new energy also offers
    // stays chosen.
    const QString chosen = m_usualFuelBox->currentText();
    m_usualFuelBox->clear();
    // The leading empty entry lets the usual fuel stay unset.
    m_usualFuelBox->addItems(QStringList{QString()} + fuelTypesFor(Energy(m_energyBox->currentData().toInt())));
    // A fuel the new energy does not offer gives findText -1, and max turns that into 0, the empty
    // entry.
    m_usualFuelBox->setCurrentIndex(std::max(0, m_usualFuelBox->findText(chosen)));
}

auto VehicleDialog::amountField(const QString &label, const char *objectName, StoredDecimal Vehicle::*member,
                                const char *column, const QString &name, const QString &emptyMeans) -> Field
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QLatin1String(objectName));
    edit->setToolTip(QStringLiteral("留空：") + emptyMeans);
    return {.label = label,
            .control = edit,
            .column = column,
            .show = [edit, member](const Vehicle &v) {
                const StoredDecimal &value = v.*member;
                // An empty stored decimal shows as empty text, the case that the tooltip explains.
                edit->setText(value ? value->toText() : QString());
            },
            .read = [edit, member](Vehicle &v) { v.*member = readDecimalBox(edit->text()); },
            .clear = [edit] { edit->clear(); },
            .unreadable = [edit, name, emptyMeans]() -> QString {
                const QString typed = trimText(edit->text());
                // Empty text is accepted, since an empty box has a meaning of its own here.
                if (typed.isEmpty())
                    return {};
                const auto value = readDecimalBox(typed);
                // Only a value above zero passes. For example, "0" reads as a value with raw 0 and
                // gets the message to leave the box empty, while "abc" reads as nothing and gets
                // badNumberMessage.
                if (value && value->raw() > 0)
                    return {};
                return value ? QStringLiteral("%1应大于 0；%2时请留空").arg(name, emptyMeans)
                             : badNumberMessage(name, typed);
            }};
}
