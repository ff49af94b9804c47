#include "app/fleet/driverdialog.h"

#include "ui/desktop.h"
#include "ui/guard.h"
#include "core/database.h"
#include "core/driverstore.h"
#include "ui/photobox.h"
#include "app/fleet/registerframe.h"
#include "core/textforms.h"
#include "ui/datepicker.h"

#include <QComboBox>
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

DriverDialog::DriverDialog(Database &database, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      m_database(database)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("驾驶人员管理"));
    resize(583, 462);

    fe1 = edit("fe1");
    fc1 = new QComboBox;
    fc1->setObjectName(QStringLiteral("fc1"));
    fc1->addItems({QStringLiteral("男"), QStringLiteral("女")});
    td1 = new DatePicker;
    td1->setObjectName(QStringLiteral("td1"));
    fe2 = edit("fe2");
    fe3 = edit("fe3");
    fe4 = edit("fe4");
    fe5 = edit("fe5");
    zd = new DatePicker;
    zd->setObjectName(QStringLiteral("zd"));
    fe8 = edit("fe8");
    fe7 = edit("fe7");
    fe9 = edit("fe9");
    fe10 = edit("fe10");
    fe10->setEnabled(false);
    // Both pickers keep the dates of the driver last shown; this is where they start.
    td1->setDate(QDate(2009, 8, 6));
    zd->setDate(QDate(2009, 8, 6));
    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Image1 = new PhotoBox;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(170, 200);

    const RegisterFrame frame = layOutRegister(
        *this, {QStringLiteral("新增人员"), QStringLiteral("保存当前信息"), QStringLiteral("截入人员相片")},
        {{QStringLiteral("姓名："), fe1},
         {QStringLiteral("性别："), fc1},
         {QStringLiteral("出生日期："), td1},
         {QStringLiteral("驾龄："), fe2},
         {QStringLiteral("驾驶证编号："), fe3},
         {QStringLiteral("准驾车型："), fe4},
         {QStringLiteral("证件有效期："), fe5},
         {QStringLiteral("领证时间："), zd},
         {QStringLiteral("联系电话："), fe8},
         {QStringLiteral("联系地址："), fe7},
         {QStringLiteral("身份证号码："), fe9}},
        QStringLiteral("人员简介："), Memo1, QStringLiteral("人员相片："), Image1, fe10);
    tb1 = frame.buttons[0];
    ToolButton2 = frame.buttons[1];
    ToolButton3 = frame.buttons[2];
    for (int i = 0; i < 3; ++i)
        statusPanels[i] = frame.statusPanels[i];

    connect(tb1, &QToolButton::clicked, this, guarded([this] { tb1Click(); }));
    connect(ToolButton2, &QToolButton::clicked, this, guarded([this] { ToolButton2Click(); }));
    connect(ToolButton3, &QToolButton::clicked, this, guarded([this] { ToolButton3Click(); }));
}

void DriverDialog::load(const Driver &driver, Mode mode)
{
    myaddint();
    m_id = driver.id;
    fe1->setText(driver.name);
    fc1->setCurrentText(driver.sex);
    if (driver.birthDate.isValid())
        td1->setDateTime(driver.birthDate);
    fe2->setText(driver.yearsDriving);
    fe3->setText(driver.licenceNumber);
    fe4->setText(driver.permittedClasses);
    fe5->setText(driver.licenceValidity);
    if (driver.licenceIssued.isValid())
        zd->setDateTime(driver.licenceIssued);
    fe8->setText(driver.telephone);
    fe7->setText(driver.address);
    fe9->setText(driver.identityCard);
    Memo1->setPlainText(driver.description);
    setMode(mode);
    setWindowTitle(mode == Mode::Edit ? QStringLiteral("驾驶人员维护") : QStringLiteral("新增驾驶人员"));
}

Driver DriverDialog::driver() const
{
    Driver d;
    d.id = m_id;
    d.name = trimText(fe1->text());
    d.sex = trimText(fc1->currentText());
    d.birthDate = td1->dateTime();
    d.yearsDriving = trimText(fe2->text());
    d.licenceNumber = trimText(fe3->text());
    d.permittedClasses = trimText(fe4->text());
    d.licenceValidity = trimText(fe5->text());
    d.licenceIssued = zd->dateTime();
    d.telephone = trimText(fe8->text());
    d.address = trimText(fe7->text());
    d.identityCard = trimText(fe9->text());
    d.description = trimText(Memo1->toPlainText());
    return d;
}

void DriverDialog::showPhoto(const std::optional<Photo> &photo)
{
    showStoredPhoto(*Image1, photo);
}

std::optional<Photo> DriverDialog::photoToSave() const
{
    const QString ext = trimText(fe10->text());
    if (!Image1->hasPicture() || (m_mode == Mode::Edit && ext.isEmpty()))
        return std::nullopt;
    return Image1->photo(ext);
}

void DriverDialog::setMode(Mode mode)
{
    m_mode = mode;
    fe9->setEnabled(mode != Mode::Edit);
}

void DriverDialog::myaddint()
{
    m_id = 0;
    for (QLineEdit *e : {fe1, fe2, fe3, fe4, fe5, fe7, fe8, fe9, fe10})
        e->clear();
    fe9->setEnabled(true);
    Image1->clearPicture();
    Memo1->clear();
}

void DriverDialog::tb1Click()
{
    setMode(Mode::Add);
    m_id = 0;
    for (QLineEdit *e : {fe1, fe2, fe3, fe4, fe5, fe7, fe8, fe9, fe10})
        e->clear();
    Image1->clearPicture();
    setWindowTitle(QStringLiteral("新增驾驶人员"));
}

void DriverDialog::ToolButton2Click()
{
    const Driver typed = driver();
    DriverStore store(m_database);
    const DriverCheck check =
        checkDriver(typed, m_mode, [&](const QString &sid) { return store.find(sid).has_value(); });
    if (!check.ready()) {
        if (!check.message().isEmpty())
            Desktop::instance().message(check.message());
        return;
    }
    if (m_mode == Mode::Add) {
        m_id = store.add(typed, photoToSave());
        Desktop::instance().message(QStringLiteral("添加完毕"), QStringLiteral("信息提示"));
    } else if (store.change(typed, photoToSave())) {
        Desktop::instance().message(QStringLiteral("修改完毕"), QStringLiteral("信息提示"));
    }
}

void DriverDialog::ToolButton3Click()
{
    choosePhoto(*Image1, *fe10, QStringLiteral("截入人员相片"));
}
