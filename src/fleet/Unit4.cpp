/*
 * Builds the driver register window: name, sex, dates, licence and contact fields, a note and a
 * photo, laid out by layOutRegister with three buttons whose clicks go through guarded. setMode
 * chooses adding (1) or editing (2), and whatdo carries that choice into ToolButton2Click.
 * ToolButton2Click looks the driver up in table us by the trimmed identity-card number in fe9,
 * then appends or edits that row through dm.ADOQuery1. The photo, chosen with ToolButton3Click, is
 * stored separately in table spic by storePhoto, with the extension held in fe10. An edited photo
 * is therefore saved only after choosePhoto has filled fe10.
 */
#include "Unit4.h"

#include "desktop.h"
#include "guard.h"
#include "database.h"
#include "photos.h"
#include "registerframe.h"
#include "textforms.h"
#include "widgets.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

// Creates a line edit with the given object name; this is the only setting the edits share.
QLineEdit *edit(const char *name)
{
    auto *e = new QLineEdit;
    e->setObjectName(QLatin1String(name));
    return e;
}

} // namespace

TForm4::TForm4(Database &dataModule, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      dm(dataModule)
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
    // The user cannot type into fe10; only choosePhoto fills it with the chosen file's extension,
    // which the save passes on as the photo's ext.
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

void TForm4::setMode(int mode)
{
    whatdo = mode;
    // In edit mode fe9 is disabled because ToolButton2Click finds the row to change by this
    // number; a changed number would make the save look up another driver or none.
    fe9->setEnabled(mode != 2);
}

void TForm4::myaddint()
{
    // fc1 and the two date pickers keep their last values; pcgDblClickCell overwrites them for a
    // shown driver.
    for (QLineEdit *e : {fe1, fe2, fe3, fe4, fe5, fe7, fe8, fe9, fe10})
        e->clear();
    fe9->setEnabled(true);
    Image1->clearPicture();
    Memo1->clear();
}

void TForm4::tb1Click()
{
    // setMode(1) runs before clearing, so fe9 is enabled for a new number; Memo1, the sex and both
    // dates keep what they held.
    setMode(1);
    for (QLineEdit *e : {fe1, fe2, fe3, fe4, fe5, fe7, fe8, fe9, fe10})
        e->clear();
    Image1->clearPicture();
    setWindowTitle(QStringLiteral("新增驾驶人员"));
}

void TForm4::ToolButton2Click()
{
    // Checked in this order; the first field that is blank after trimText is reported and the save
    // stops. fc1 is read through currentText, the others as line edits.
    const struct { QWidget *w; const char *message; } required[] = {
        {fe1, "姓名不能为空"}, {fc1, "性别不能为空"}, {fe3, "驾驶证编号不能为空"},
        {fe8, "联系电话不能为空"}, {fe9, "身份证号码不能为空"}};
    for (const auto &r : required) {
        const QString text = r.w == fc1 ? fc1->currentText() : static_cast<QLineEdit *>(r.w)->text();
        if (trimText(text).isEmpty()) {
            Desktop::instance().message(QString::fromUtf8(r.message));
            return;
        }
    }
    const QString sid = trimText(fe9->text());
    // writeFields leaves sid out: when adding it is set once below, and when editing the row was
    // found by it, so it stays as is.
    auto writeFields = [this](DbQuery &q) {
        q.setField(u"name", trimText(fe1->text()));
        q.setField(u"sex", trimText(fc1->currentText()));
        q.setField(u"fda", td1->dateTime());
        q.setField(u"jl", trimText(fe2->text()));
        q.setField(u"bj", trimText(fe3->text()));
        q.setField(u"cx", trimText(fe4->text()));
        q.setField(u"yx", trimText(fe5->text()));
        q.setField(u"lda", zd->dateTime());
        q.setField(u"tel", trimText(fe8->text()));
        q.setField(u"add", trimText(fe7->text()));
        q.setField(u"dem", trimText(Memo1->toPlainText()));
    };
    const QString ext = trimText(fe10->text());

    dm.openconn();
    DbQuery &drivers = dm.ADOQuery1;
    drivers.setStatement(Sql::selectWhereEquals("us", "sid", sid));
    drivers.open();
    // Adding a number that is already in us finds a row and writes nothing, with no message;
    // editing a number no longer in us likewise writes nothing.
    if (whatdo == 1) {
        if (drivers.recordCount() == 0) {
            drivers.append();
            writeFields(drivers);
            drivers.setField(u"sid", sid);
            drivers.post();
            drivers.close();
            // When adding, a photo row is appended whenever a picture is loaded; for an extension
            // pictureData does not encode, the row gets ext but no pic.
            if (Image1->hasPicture())
                storePhoto(dm, "spic", "sid", sid, *Image1, ext, true);
            Desktop::instance().message(QStringLiteral("添加完毕"), QStringLiteral("信息提示"));
        }
    } else if (drivers.recordCount() > 0) {
        drivers.edit();
        writeFields(drivers);
        drivers.post();
        drivers.close();
        // Editing rewrites the photo only when fe10 holds an extension, that is, after a new
        // picture was chosen. pcgDblClickCell clears fe10 through myaddint and shows the stored
        // photo without filling it, so an unchanged photo is left alone.
        if (Image1->hasPicture() && !ext.isEmpty())
            storePhoto(dm, "spic", "sid", sid, *Image1, ext, false);
        Desktop::instance().message(QStringLiteral("修改完毕"), QStringLiteral("信息提示"));
    }
    dm.closedb();
}

void TForm4::ToolButton3Click()
{
    // choosePhoto empties Image1 first, so cancelling the file dialog leaves no picture while fe10
    // keeps its earlier extension.
    choosePhoto(*Image1, *fe10, QStringLiteral("截入人员相片"));
}
