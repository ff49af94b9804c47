/*
 * Builds the modal vehicle register dialog and saves it to table car, keyed by the trimmed plate
 * in fe1. setMode chooses adding (1) or editing (2) and stores it in whatdo, which
 * ToolButton2Click reads. ToolButton2Click checks plate and type and looks the plate up through
 * dm.ADOQuery1. It then appends a new row, refuses a duplicate plate, or edits the row it found.
 * The picture is chosen with ToolButton3Click and stored separately in table carpic by storePhoto,
 * after the car row has been posted and closed.
 */
#include "Unit5.h"

#include "desktop.h"
#include "guard.h"
#include "database.h"
#include "photos.h"
#include "registerframe.h"
#include "textforms.h"
#include "widgets.h"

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

TForm5::TForm5(Database &dataModule, QWidget *parent) : QDialog(parent), dm(dataModule)
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("车辆登记"));
    // These flags replace the QDialog defaults; Qt::Dialog keeps it a dialog while it stays on top
    // of other windows.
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
    // The user cannot type into fe10; only choosePhoto fills it with the extension passed on as
    // the photo's ext.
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
}

void TForm5::setMode(int mode)
{
    whatdo = mode;
    // fe1 is made read-only rather than disabled, so the plate still shows and can be selected
    // while ToolButton2Click uses it to find the row.
    fe1->setReadOnly(mode == 2);
}

void TForm5::myaddint()
{
    // Re-enables fe1 and empties every field, the note and the picture; the purchase date restarts
    // at today rather than keeping the previous vehicle's date.
    fe1->setEnabled(true);
    for (QLineEdit *e : {fe1, fe2, fe3, fe5, fe6, fe7, fe9, fe11, fe12, fe13, fe14, fe10})
        e->clear();
    Memo1->clear();
    Image1->clearPicture();
    td1->setDate(QDate::currentDate());
}

void TForm5::tb1Click()
{
    // setMode comes first so fe1 becomes writable, then myaddint clears the form.
    setMode(1);
    setWindowTitle(QStringLiteral("新增车辆信息"));
    myaddint();
}

void TForm5::ToolButton2Click()
{
    // The plate is checked first, then the type; for a blank one the message shows and focus moves
    // to that field.
    const QString plate = trimText(fe1->text());
    if (plate.isEmpty()) {
        Desktop::instance().message(QStringLiteral("尚未输入车牌号码"));
        fe1->setFocus();
        return;
    }
    if (trimText(fe2->text()).isEmpty()) {
        Desktop::instance().message(QStringLiteral("尚未输入车辆类型"));
        fe2->setFocus();
        return;
    }
    // Unlike the driver form, writeFields also writes the plate. In edit mode fe1 is read-only, so
    // cp is rewritten with the value the row was found by.
    auto writeFields = [this](DbQuery &q) {
        q.setField(u"cp", trimText(fe1->text()));
        q.setField(u"cx", trimText(fe2->text()));
        q.setField(u"bda", td1->dateTime());
        q.setField(u"fdhao", trimText(fe3->text()));
        q.setField(u"cj", trimText(fe5->text()));
        q.setField(u"cjh", trimText(fe6->text()));
        q.setField(u"wei", trimText(fe7->text()));
        q.setField(u"per", trimText(fe9->text()));
        q.setField(u"useper", trimText(fe11->text()));
        q.setField(u"bj", trimText(fe12->text()));
        q.setField(u"carper", trimText(fe13->text()));
        q.setField(u"yj", trimText(fe14->text()));
        q.setField(u"dem", trimText(Memo1->toPlainText()));
    };
    const QString ext = trimText(fe10->text());

    dm.openconn();
    DbQuery &cars = dm.ADOQuery1;
    cars.setStatement(Sql::selectWhereEquals("car", "cp", plate));
    cars.open();
    if (whatdo == 1) {
        // A plate already in car blocks adding with a message, and nothing is written.
        if (cars.recordCount() > 0) {
            Desktop::instance().message(QStringLiteral("该车牌号码所属车辆已存在，请换名"));
        } else {
            cars.append();
            writeFields(cars);
            cars.post();
            cars.close();
            // When adding, a photo row is appended whenever a picture is loaded, even if its
            // extension gives pictureData nothing to store as pic.
            if (Image1->hasPicture())
                storePhoto(dm, "carpic", "cp", plate, *Image1, ext, true);
            Desktop::instance().message(QStringLiteral("添加完毕"), QStringLiteral("信息提示"));
        }
    } else if (cars.recordCount() > 0) {
        cars.edit();
        writeFields(cars);
        cars.post();
        cars.close();
        // Only a newly chosen picture fills fe10, so a photo merely shown from carpic is not
        // written back.
        if (Image1->hasPicture() && !ext.isEmpty())
            storePhoto(dm, "carpic", "cp", plate, *Image1, ext, false);
        Desktop::instance().message(QStringLiteral("修改完毕"), QStringLiteral("信息提示"));
    }
    dm.closedb();
}

void TForm5::ToolButton3Click()
{
    // choosePhoto empties Image1 before the file dialog, so cancelling leaves the box empty while
    // fe10 keeps its old text.
    choosePhoto(*Image1, *fe10, QStringLiteral("截入车辆相片"));
}
