// SPDX-License-Identifier: MIT
#include "app/fleet/vehicledialog.h"

#include "app/fleet/registerframe.h"
#include "core/storage/columns.h"
#include "core/services/fleetlog.h"
#include "core/log/fuelrecordrules.h"
#include "core/base/textforms.h"
#include "ui/datepicker.h"
#include "ui/desktop.h"
#include "ui/guard.h"
#include "ui/photobox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

QLineEdit *edit(const char *name)
{
    auto *e = new QLineEdit;
    e->setObjectName(QLatin1String(name));
    return e;
}

} // namespace

VehicleDialog::VehicleDialog(FleetLog &log, const Vehicle &vehicle, Mode mode, QWidget *parent)
    : QDialog(parent), m_log(log)
{
    setObjectName(QStringLiteral("vehicleDialog"));
    setWindowTitle(QStringLiteral("车辆登记"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    resize(599, 466);

    m_plateEdit = edit("plateEdit");
    m_typeEdit = edit("typeEdit");
    m_purchaseDate = new DatePicker;
    m_purchaseDate->setObjectName(QStringLiteral("purchaseDate"));
    m_engineNumberEdit = edit("engineNumberEdit");
    m_makeAndModelEdit = edit("makeAndModelEdit");
    m_chassisNumberEdit = edit("chassisNumberEdit");
    m_loadCapacityEdit = edit("loadCapacityEdit");
    m_driverEdit = edit("driverEdit");
    m_userOrOrganisationEdit = edit("userOrOrganisationEdit");
    m_insuranceEdit = edit("insuranceEdit");
    m_organisationEdit = edit("organisationEdit");
    m_annualInspectionEdit = edit("annualInspectionEdit");
    m_normEdit = edit("normEdit");
    m_normEdit->setToolTip(QStringLiteral("留空：没有定额"));
    m_photoExtensionEdit = edit("photoExtensionEdit");
    m_photoExtensionEdit->setEnabled(false);
    m_remarksEdit = new QPlainTextEdit;
    m_remarksEdit->setObjectName(QStringLiteral("remarksEdit"));
    m_remarksEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_photo = new PhotoBox;
    m_photo->setObjectName(QStringLiteral("photo"));
    m_photo->setFixedSize(180, 200);

    const RegisterFrame frame = layOutRegister(
        *this, {QStringLiteral("新增车辆"), QStringLiteral("保存当前信息"), QStringLiteral("截入车辆相片")},
        {{QStringLiteral("车牌号码："), m_plateEdit},
         {QStringLiteral("车辆类型："), m_typeEdit},
         {QStringLiteral("购买日期："), m_purchaseDate},
         {QStringLiteral("发动机号："), m_engineNumberEdit},
         {QStringLiteral("厂牌型号："), m_makeAndModelEdit},
         {QStringLiteral("车 架 号 ："), m_chassisNumberEdit},
         {QStringLiteral("载 重 量 ："), m_loadCapacityEdit},
         {QStringLiteral("驾驶员："), m_driverEdit},
         {QStringLiteral("使用人或单位："), m_userOrOrganisationEdit},
         {QStringLiteral("保险情况："), m_insuranceEdit},
         {QStringLiteral("车辆所在单位："), m_organisationEdit},
         {QStringLiteral("年度检审情况："), m_annualInspectionEdit},
         {QStringLiteral("百公里油耗定额(升)："), m_normEdit}},
        QStringLiteral("备注："), m_remarksEdit, QStringLiteral("车辆照片："), m_photo, m_photoExtensionEdit);

    connect(frame.newButton, &QToolButton::clicked, this, guardedSlot(this, &VehicleDialog::startNewVehicle));
    connect(frame.saveButton, &QToolButton::clicked, this, guardedSlot(this, &VehicleDialog::save));
    connect(frame.photoButton, &QToolButton::clicked, this, guardedSlot(this, &VehicleDialog::loadPhotoFromFile));
    load(vehicle, mode);
}

void VehicleDialog::load(const Vehicle &vehicle, Mode mode)
{
    clearFields();
    m_id = vehicle.id;
    m_plateEdit->setText(vehicle.plate);
    m_typeEdit->setText(vehicle.type);
    if (vehicle.purchaseDate.isValid())
        m_purchaseDate->setDateTime(vehicle.purchaseDate);
    m_engineNumberEdit->setText(vehicle.engineNumber);
    m_makeAndModelEdit->setText(vehicle.makeAndModel);
    m_chassisNumberEdit->setText(vehicle.chassisNumber);
    m_loadCapacityEdit->setText(vehicle.loadCapacity);
    m_driverEdit->setText(vehicle.driver);
    m_userOrOrganisationEdit->setText(vehicle.userOrOrganisation);
    m_insuranceEdit->setText(vehicle.insurance);
    m_organisationEdit->setText(vehicle.organisation);
    m_annualInspectionEdit->setText(vehicle.annualInspection);
    m_remarksEdit->setPlainText(vehicle.remarks);
    m_normEdit->setText(vehicle.norm ? vehicle.norm->toText() : QString());
    showBeginnings(*this);
    setMode(mode);
    setWindowTitle(mode == Mode::Edit ? QStringLiteral("车辆信息维护") : QStringLiteral("新增车辆信息"));
}

Vehicle VehicleDialog::vehicle() const
{
    Vehicle v;
    v.id = m_id;
    v.plate = trimText(m_plateEdit->text());
    v.type = trimText(m_typeEdit->text());
    v.purchaseDate = m_purchaseDate->dateTime();
    v.engineNumber = trimText(m_engineNumberEdit->text());
    v.makeAndModel = trimText(m_makeAndModelEdit->text());
    v.chassisNumber = trimText(m_chassisNumberEdit->text());
    v.loadCapacity = trimText(m_loadCapacityEdit->text());
    v.driver = trimText(m_driverEdit->text());
    v.userOrOrganisation = trimText(m_userOrOrganisationEdit->text());
    v.insurance = trimText(m_insuranceEdit->text());
    v.organisation = trimText(m_organisationEdit->text());
    v.annualInspection = trimText(m_annualInspectionEdit->text());
    v.remarks = trimText(m_remarksEdit->toPlainText());
    v.norm = readDecimalBox(m_normEdit->text());
    return v;
}

void VehicleDialog::showPhoto(const std::optional<Photo> &photo)
{
    showStoredPhoto(*m_photo, photo);
}

std::optional<Photo> VehicleDialog::photoToSave() const
{
    const QString extension = trimText(m_photoExtensionEdit->text());
    if (!m_photo->hasPicture() || (m_mode == Mode::Edit && extension.isEmpty()))
        return std::nullopt;
    return m_photo->photo(extension);
}

void VehicleDialog::setMode(Mode mode)
{
    m_mode = mode;
    m_plateEdit->setReadOnly(mode == Mode::Edit);
}

void VehicleDialog::clearFields()
{
    m_id = 0;
    m_plateEdit->setEnabled(true);
    for (QLineEdit *e : {m_plateEdit, m_typeEdit, m_engineNumberEdit, m_makeAndModelEdit, m_chassisNumberEdit,
                         m_loadCapacityEdit, m_driverEdit, m_userOrOrganisationEdit, m_insuranceEdit,
                         m_organisationEdit, m_annualInspectionEdit, m_normEdit, m_photoExtensionEdit})
        e->clear();
    m_remarksEdit->clear();
    m_photo->clearPicture();
    m_purchaseDate->setDate(QDate::currentDate());
}

void VehicleDialog::startNewVehicle()
{
    setMode(Mode::Add);
    setWindowTitle(QStringLiteral("新增车辆信息"));
    clearFields();
}

void VehicleDialog::save()
{
    // The norm may be left empty; what is typed must be litres above zero.
    if (const QString norm = trimText(m_normEdit->text()); !norm.isEmpty()) {
        const auto value = readDecimalBox(norm);
        if (!value || value->raw() <= 0) {
            Desktop::instance().message(value ? QStringLiteral("百公里油耗定额应大于 0；没有定额时请留空")
                                              : badNumberMessage(QStringLiteral("百公里油耗定额"), norm));
            m_normEdit->setFocus();
            return;
        }
    }
    const Vehicle typed = vehicle();
    const auto refused = [this](const Refusal &refusal) {
        if (!refusal.message.isEmpty())
            Desktop::instance().message(refusal.message);
        if (refusal.field == Column::Vehicle::Plate)
            m_plateEdit->setFocus();
        else if (refusal.field == Column::Vehicle::Type)
            m_typeEdit->setFocus();
    };
    if (m_mode == Mode::Add) {
        const Result<qint64> added = m_log.addVehicle(typed, photoToSave());
        if (!added)
            return refused(added.refusal());
        m_id = *added;
        Desktop::instance().message(QStringLiteral("添加完毕"), QStringLiteral("信息提示"));
        return;
    }
    const Result<bool> changed = m_log.changeVehicle(typed, photoToSave());
    if (!changed)
        return refused(changed.refusal());
    if (*changed)
        Desktop::instance().message(QStringLiteral("修改完毕"), QStringLiteral("信息提示"));
}

void VehicleDialog::loadPhotoFromFile()
{
    choosePhoto(*m_photo, *m_photoExtensionEdit, QStringLiteral("截入车辆相片"));
}
