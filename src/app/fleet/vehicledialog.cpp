#include "app/fleet/vehicledialog.h"

#include "ui/desktop.h"
#include "ui/guard.h"
#include "core/database.h"
#include "core/vehiclestore.h"
#include "ui/photobox.h"
#include "app/fleet/registerframe.h"
#include "core/textforms.h"
#include "ui/datepicker.h"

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

VehicleDialog::VehicleDialog(Database &database, const Vehicle &vehicle, Mode mode, QWidget *parent)
    : QDialog(parent), m_database(database)
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("车辆登记"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    resize(599, 466);

    fe1 = edit("fe1");
    fe2 = edit("fe2");
    td1 = new DatePicker;
    td1->setObjectName(QStringLiteral("td1"));
    fe3 = edit("fe3");
    fe5 = edit("fe5");
    fe6 = edit("fe6");
    fe7 = edit("fe7");
    fe9 = edit("fe9");
    fe11 = edit("fe11");
    fe12 = edit("fe12");
    fe13 = edit("fe13");
    fe14 = edit("fe14");
    fe10 = edit("fe10");
    fe10->setEnabled(false);
    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Image1 = new PhotoBox;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(180, 200);

    const RegisterFrame frame = layOutRegister(
        *this, {QStringLiteral("新增车辆"), QStringLiteral("保存当前信息"), QStringLiteral("截入车辆相片")},
        {{QStringLiteral("车牌号码："), fe1},
         {QStringLiteral("车辆类型："), fe2},
         {QStringLiteral("购买日期："), td1},
         {QStringLiteral("发动机号："), fe3},
         {QStringLiteral("厂牌型号："), fe5},
         {QStringLiteral("车 架 号 ："), fe6},
         {QStringLiteral("载 重 量 ："), fe7},
         {QStringLiteral("驾驶员："), fe9},
         {QStringLiteral("使用人或单位："), fe11},
         {QStringLiteral("保险情况："), fe12},
         {QStringLiteral("车辆所在单位："), fe13},
         {QStringLiteral("年度检审情况："), fe14}},
        QStringLiteral("备注："), Memo1, QStringLiteral("车辆照片："), Image1, fe10);
    tb1 = frame.buttons[0];
    ToolButton2 = frame.buttons[1];
    ToolButton3 = frame.buttons[2];
    for (int i = 0; i < 3; ++i)
        statusPanels[i] = frame.statusPanels[i];

    connect(tb1, &QToolButton::clicked, this, guarded([this] { tb1Click(); }));
    connect(ToolButton2, &QToolButton::clicked, this, guarded([this] { ToolButton2Click(); }));
    connect(ToolButton3, &QToolButton::clicked, this, guarded([this] { ToolButton3Click(); }));
    load(vehicle, mode);
}

void VehicleDialog::load(const Vehicle &vehicle, Mode mode)
{
    myaddint();
    m_id = vehicle.id;
    fe1->setText(vehicle.plate);
    fe2->setText(vehicle.type);
    if (vehicle.purchaseDate.isValid())
        td1->setDateTime(vehicle.purchaseDate);
    fe3->setText(vehicle.engineNumber);
    fe5->setText(vehicle.makeAndModel);
    fe6->setText(vehicle.chassisNumber);
    fe7->setText(vehicle.loadCapacity);
    fe9->setText(vehicle.driver);
    fe11->setText(vehicle.userOrOrganisation);
    fe12->setText(vehicle.insurance);
    fe13->setText(vehicle.organisation);
    fe14->setText(vehicle.annualInspection);
    Memo1->setPlainText(vehicle.remarks);
    setMode(mode);
    setWindowTitle(mode == Mode::Edit ? QStringLiteral("车辆信息维护") : QStringLiteral("新增车辆信息"));
}

Vehicle VehicleDialog::vehicle() const
{
    Vehicle v;
    v.id = m_id;
    v.plate = trimText(fe1->text());
    v.type = trimText(fe2->text());
    v.purchaseDate = td1->dateTime();
    v.engineNumber = trimText(fe3->text());
    v.makeAndModel = trimText(fe5->text());
    v.chassisNumber = trimText(fe6->text());
    v.loadCapacity = trimText(fe7->text());
    v.driver = trimText(fe9->text());
    v.userOrOrganisation = trimText(fe11->text());
    v.insurance = trimText(fe12->text());
    v.organisation = trimText(fe13->text());
    v.annualInspection = trimText(fe14->text());
    v.remarks = trimText(Memo1->toPlainText());
    return v;
}

void VehicleDialog::showPhoto(const std::optional<Photo> &photo)
{
    showStoredPhoto(*Image1, photo);
}

std::optional<Photo> VehicleDialog::photoToSave() const
{
    const QString ext = trimText(fe10->text());
    if (!Image1->hasPicture() || (m_mode == Mode::Edit && ext.isEmpty()))
        return std::nullopt;
    return Image1->photo(ext);
}

void VehicleDialog::setMode(Mode mode)
{
    m_mode = mode;
    fe1->setReadOnly(mode == Mode::Edit);
}

void VehicleDialog::myaddint()
{
    m_id = 0;
    fe1->setEnabled(true);
    for (QLineEdit *e : {fe1, fe2, fe3, fe5, fe6, fe7, fe9, fe11, fe12, fe13, fe14, fe10})
        e->clear();
    Memo1->clear();
    Image1->clearPicture();
    td1->setDate(QDate::currentDate());
}

void VehicleDialog::tb1Click()
{
    setMode(Mode::Add);
    setWindowTitle(QStringLiteral("新增车辆信息"));
    myaddint();
}

void VehicleDialog::ToolButton2Click()
{
    const Vehicle typed = vehicle();
    VehicleStore store(m_database);
    const VehicleCheck check =
        checkVehicle(typed, m_mode, [&](const QString &plate) { return store.find(plate).has_value(); });
    if (!check.ready()) {
        if (!check.message().isEmpty())
            Desktop::instance().message(check.message());
        if (check.outcome == VehicleCheck::NoPlate)
            fe1->setFocus();
        else if (check.outcome == VehicleCheck::NoType)
            fe2->setFocus();
        return;
    }
    if (m_mode == Mode::Add) {
        m_id = store.add(typed, photoToSave());
        Desktop::instance().message(QStringLiteral("添加完毕"), QStringLiteral("信息提示"));
    } else if (store.change(typed, photoToSave())) {
        Desktop::instance().message(QStringLiteral("修改完毕"), QStringLiteral("信息提示"));
    }
}

void VehicleDialog::ToolButton3Click()
{
    choosePhoto(*Image1, *fe10, QStringLiteral("截入车辆相片"));
}
