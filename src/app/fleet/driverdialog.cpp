// SPDX-License-Identifier: MIT
#include "app/fleet/driverdialog.h"

#include "core/base/columns.h"
#include "core/base/textforms.h"

#include <QComboBox>
#include <QShowEvent>

namespace {

// Where both pickers start.
const QDate StartDate(2009, 8, 6);

FormField<Driver> sexField()
{
    auto *box = new QComboBox;
    box->setObjectName(QStringLiteral("sexBox"));
    box->addItems({QStringLiteral("男"), QStringLiteral("女")});
    return {.label = QStringLiteral("性别："),
            .control = box,
            .show = [box](const Driver &d) { box->setCurrentText(d.sex); },
            .read = [box](Driver &d) { d.sex = trimText(box->currentText()); }};
}

} // namespace

DriverDialog::DriverDialog(FleetLog &log, QWidget *parent)
    : RegisterDialog(log, parent,
                     Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("driverDialog"));
    setWindowTitle(QStringLiteral("驾驶人员管理"));
    resize(583, 462);

    // The driver window has never moved the cursor on a refusal: its fields name no column.
    using R = Driver;
    layOut(
        {.buttonCaptions = {QStringLiteral("新增人员"), QStringLiteral("保存当前信息"), QStringLiteral("截入人员相片")},
         .photo = {QStringLiteral("人员相片："), {170, 200}},
         .titles = {QStringLiteral("新增驾驶人员"), QStringLiteral("驾驶人员维护")},
         .newKeepsMemo = true},
        {textField(QStringLiteral("姓名："), "nameEdit", &R::name), sexField(),
         keptDateField(QStringLiteral("出生日期："), "birthDate", &R::birthDate, StartDate),
         textField(QStringLiteral("驾龄："), "yearsDrivingEdit", &R::yearsDriving),
         textField(QStringLiteral("驾驶证编号："), "licenceNumberEdit", &R::licenceNumber),
         textField(QStringLiteral("准驾车型："), "permittedClassesEdit", &R::permittedClasses),
         textField(QStringLiteral("证件有效期："), "licenceValidityEdit", &R::licenceValidity),
         keptDateField(QStringLiteral("领证时间："), "licenceIssuedDate", &R::licenceIssued, StartDate),
         textField(QStringLiteral("联系电话："), "telephoneEdit", &R::telephone),
         textField(QStringLiteral("联系地址："), "addressEdit", &R::address),
         textField(QStringLiteral("身份证号码："), "identityCardEdit", &R::identityCard).asKey(KeyHold::Disabled),
         dueDateField(QStringLiteral("驾驶证到期："), "licenceDue", &R::licenceDue, Column::Driver::LicenceDue)},
        memoField(QStringLiteral("人员简介："), "descriptionEdit", &R::description));
}

void DriverDialog::showEvent(QShowEvent *event)
{
    // A window of its own is placed by the window manager, often in a corner: the first time it
    // shows, it goes to the middle of the main window as a dialog would. Later it stays where the
    // user put it.
    if (!m_placed && parentWidget()) {
        m_placed = true;
        QRect frame = frameGeometry();
        frame.moveCenter(parentWidget()->window()->frameGeometry().center());
        move(frame.topLeft());
    }
    QWidget::showEvent(event);
}
