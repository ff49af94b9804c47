// SPDX-License-Identifier: MIT
#include "app/fleet/driverdialog.h"

#include "app/fleet/registerframe.h"
#include "core/services/fleetlog.h"
#include "core/base/textforms.h"
#include "ui/datepicker.h"
#include "ui/desktop.h"
#include "ui/guard.h"
#include "ui/photobox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QToolButton>

namespace {

QLineEdit *edit(const char *name)
{
    auto *e = new QLineEdit;
    e->setObjectName(QLatin1String(name));
    return e;
}

} // namespace

namespace {

// Where both pickers start, and where a new driver starts again.
const QDate StartDate(2009, 8, 6);

} // namespace

DriverDialog::DriverDialog(FleetLog &log, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      m_log(log)
{
    setObjectName(QStringLiteral("driverDialog"));
    setWindowTitle(QStringLiteral("驾驶人员管理"));
    resize(583, 462);

    m_nameEdit = edit("nameEdit");
    m_sexBox = new QComboBox;
    m_sexBox->setObjectName(QStringLiteral("sexBox"));
    m_sexBox->addItems({QStringLiteral("男"), QStringLiteral("女")});
    m_birthDate = new DatePicker;
    m_birthDate->setObjectName(QStringLiteral("birthDate"));
    m_yearsDrivingEdit = edit("yearsDrivingEdit");
    m_licenceNumberEdit = edit("licenceNumberEdit");
    m_permittedClassesEdit = edit("permittedClassesEdit");
    m_licenceValidityEdit = edit("licenceValidityEdit");
    m_licenceIssuedDate = new DatePicker;
    m_licenceIssuedDate->setObjectName(QStringLiteral("licenceIssuedDate"));
    m_telephoneEdit = edit("telephoneEdit");
    m_addressEdit = edit("addressEdit");
    m_identityCardEdit = edit("identityCardEdit");
    m_photoExtensionEdit = edit("photoExtensionEdit");
    m_photoExtensionEdit->setEnabled(false);
    // Both pickers keep the dates of the driver last shown; this is where they start.
    m_birthDate->setDate(StartDate);
    m_licenceIssuedDate->setDate(StartDate);
    m_descriptionEdit = new QPlainTextEdit;
    m_descriptionEdit->setObjectName(QStringLiteral("descriptionEdit"));
    m_descriptionEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_photo = new PhotoBox;
    m_photo->setObjectName(QStringLiteral("photo"));
    m_photo->setFixedSize(170, 200);

    const RegisterFrame frame = layOutRegister(
        *this, {QStringLiteral("新增人员"), QStringLiteral("保存当前信息"), QStringLiteral("截入人员相片")},
        {{QStringLiteral("姓名："), m_nameEdit},
         {QStringLiteral("性别："), m_sexBox},
         {QStringLiteral("出生日期："), m_birthDate},
         {QStringLiteral("驾龄："), m_yearsDrivingEdit},
         {QStringLiteral("驾驶证编号："), m_licenceNumberEdit},
         {QStringLiteral("准驾车型："), m_permittedClassesEdit},
         {QStringLiteral("证件有效期："), m_licenceValidityEdit},
         {QStringLiteral("领证时间："), m_licenceIssuedDate},
         {QStringLiteral("联系电话："), m_telephoneEdit},
         {QStringLiteral("联系地址："), m_addressEdit},
         {QStringLiteral("身份证号码："), m_identityCardEdit}},
        QStringLiteral("人员简介："), m_descriptionEdit, QStringLiteral("人员相片："), m_photo, m_photoExtensionEdit);

    connect(frame.newButton, &QToolButton::clicked, this, guardedSlot(this, &DriverDialog::startNewDriver));
    connect(frame.saveButton, &QToolButton::clicked, this, guardedSlot(this, &DriverDialog::save));
    connect(frame.photoButton, &QToolButton::clicked, this, guardedSlot(this, &DriverDialog::loadPhotoFromFile));
}

void DriverDialog::load(const Driver &driver, Mode mode)
{
    forgetShownDriver();
    m_id = driver.id;
    m_nameEdit->setText(driver.name);
    m_sexBox->setCurrentText(driver.sex);
    if (driver.birthDate.isValid())
        m_birthDate->setDateTime(driver.birthDate);
    m_yearsDrivingEdit->setText(driver.yearsDriving);
    m_licenceNumberEdit->setText(driver.licenceNumber);
    m_permittedClassesEdit->setText(driver.permittedClasses);
    m_licenceValidityEdit->setText(driver.licenceValidity);
    if (driver.licenceIssued.isValid())
        m_licenceIssuedDate->setDateTime(driver.licenceIssued);
    m_telephoneEdit->setText(driver.telephone);
    m_addressEdit->setText(driver.address);
    m_identityCardEdit->setText(driver.identityCard);
    m_descriptionEdit->setPlainText(driver.description);
    showBeginnings(*this);
    setMode(mode);
    setWindowTitle(mode == Mode::Edit ? QStringLiteral("驾驶人员维护") : QStringLiteral("新增驾驶人员"));
}

Driver DriverDialog::driver() const
{
    Driver d;
    d.id = m_id;
    d.name = trimText(m_nameEdit->text());
    d.sex = trimText(m_sexBox->currentText());
    d.birthDate = m_birthDate->dateTime();
    d.yearsDriving = trimText(m_yearsDrivingEdit->text());
    d.licenceNumber = trimText(m_licenceNumberEdit->text());
    d.permittedClasses = trimText(m_permittedClassesEdit->text());
    d.licenceValidity = trimText(m_licenceValidityEdit->text());
    d.licenceIssued = m_licenceIssuedDate->dateTime();
    d.telephone = trimText(m_telephoneEdit->text());
    d.address = trimText(m_addressEdit->text());
    d.identityCard = trimText(m_identityCardEdit->text());
    d.description = trimText(m_descriptionEdit->toPlainText());
    return d;
}

void DriverDialog::showPhoto(const std::optional<Photo> &photo)
{
    showStoredPhoto(*m_photo, photo);
}

std::optional<Photo> DriverDialog::photoToSave() const
{
    const QString extension = trimText(m_photoExtensionEdit->text());
    if (!m_photo->hasPicture() || (m_mode == Mode::Edit && extension.isEmpty()))
        return std::nullopt;
    return m_photo->photo(extension);
}

void DriverDialog::setMode(Mode mode)
{
    m_mode = mode;
    m_identityCardEdit->setEnabled(mode != Mode::Edit);
}

void DriverDialog::forgetShownDriver(Memo memo)
{
    m_id = 0;
    for (QLineEdit *e :
         {m_nameEdit, m_yearsDrivingEdit, m_licenceNumberEdit, m_permittedClassesEdit, m_licenceValidityEdit,
          m_addressEdit, m_telephoneEdit, m_identityCardEdit, m_photoExtensionEdit})
        e->clear();
    m_photo->clearPicture();
    m_identityCardEdit->setEnabled(true);
    if (memo == Memo::Clear)
        m_descriptionEdit->clear();
}

void DriverDialog::clearFields()
{
    forgetShownDriver();
}

// "新增人员": the introduction, the sex and the dates stay, often shared by the next driver typed.
void DriverDialog::startNewDriver()
{
    setMode(Mode::Add);
    forgetShownDriver(Memo::Keep);
    setWindowTitle(QStringLiteral("新增驾驶人员"));
}

void DriverDialog::save()
{
    const Driver typed = driver();
    const auto refused = [](const Refusal &refusal) {
        if (!refusal.message.isEmpty())
            Desktop::instance().message(refusal.message);
    };
    if (m_mode == Mode::Add) {
        const Result<qint64> added = m_log.addDriver(typed, photoToSave());
        if (!added)
            return refused(added.refusal());
        m_id = *added;
        Desktop::instance().message(QStringLiteral("添加完毕"), QStringLiteral("信息提示"));
        return;
    }
    const Result<bool> changed = m_log.changeDriver(typed, photoToSave());
    if (!changed)
        return refused(changed.refusal());
    if (*changed)
        Desktop::instance().message(QStringLiteral("修改完毕"), QStringLiteral("信息提示"));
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

void DriverDialog::loadPhotoFromFile()
{
    choosePhoto(*m_photo, *m_photoExtensionEdit, QStringLiteral("截入人员相片"));
}
