// SPDX-License-Identifier: MIT
// The background setting: the 260-byte record, the dialog that writes it, the start that reads it.
#include "core/services/fleetlog.h"
#include "app/appearance/backgrounddialog.h"
#include "app/homepage.h"
#include "app/mainwindow.h"
#include "core/base/backgroundsetting.h"
#include "core/base/cp936.h"
#include "core/storage/database.h"
#include "support/children.h"
#include "support/scripteddesktop.h"
#include "support/testhome.h"

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QtTest>

namespace {

// Returns the whole file as bytes, so a test can compare the stored setting byte for byte with
// what encodeBackgroundRecord produces.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Makes the parent folders first, because a fresh test home may not have the setting's folder yet;
// opening WriteOnly replaces any earlier contents.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

// Saves a 20 by 10 picture of one solid colour, so any pixel read back from the home page,
// including the middle one, is that colour.
QString picture(const QString &path, const QColor &colour)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path);
    return path;
}

// The colour in the middle of the home page's picture.
QColor homeColour(MainWindow &form)
{
    // Halving the width and height picks the centre pixel; for a 20 by 10 image that is (10, 5).
    const QImage image = child<QLabel>(form, "background")->pixmap().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

// Each test function gets a fresh TestHome and ScriptedDesktop from init, dropped again by
// cleanup. The desktop's shown list and texts() record the message boxes raised by the code under
// test, and its files queue stands in for the file picker.
class TstBackground : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void recordLayout_data();
    void recordLayout();
    void shortRecordIsNoSetting();
    void dialogSaves();
    void dialogPathFromPicker();
    void startShowsTheChoice_data();
    void startShowsTheChoice();

private:
    std::unique_ptr<TestHome> home;
    std::unique_ptr<ScriptedDesktop> desktop;
};

void TstBackground::init()
{
    home = std::make_unique<TestHome>();
    desktop = std::make_unique<ScriptedDesktop>();
}

void TstBackground::cleanup()
{
    // Released in the reverse order of creation.
    desktop.reset();
    home.reset();
}

void TstBackground::recordLayout_data()
{
    // clang-format off
    QTest::addColumn<bool>("useDefault");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("stored");
    // With useDefault set, the path is not stored at all: the expected length byte is 0, even
    // though a path was given.
    QTest::newRow("default ignores the path") << true << "/x/y.jpg" << QByteArray();
    // Leading and trailing spaces are trimmed before storing, leaving the 11 bytes of
    // "/srv/bg.jpg".
    QTest::newRow("ascii path") << false << " /srv/bg.jpg " << QByteArray("/srv/bg.jpg");
    // A Chinese path is stored in its code page 936 bytes, not in UTF-8.
    QTest::newRow("chinese path") << false << "/图片/背景.jpg"
                                  << *toCodePage936(QStringLiteral("/图片/背景.jpg"));
    // 300 single-byte characters are cut to the 252 bytes the record keeps for the path.
    QTest::newRow("cut at 252 bytes") << false << QString(300, u'a') << QByteArray(252, 'a');
    // 251 single-byte characters plus one two-byte character would come to 253 bytes; the whole
    // character is dropped rather than half of it, so 251 bytes remain.
    QTest::newRow("cut before a split character") << false << QString(251, u'a') + QStringLiteral("背")
                                                  << QByteArray(251, 'a');
    // clang-format on
}

// Checks the fixed layout of the record: 260 bytes in all, byte 0 holding the path length, the
// path bytes from byte 1, and the four bytes from 256 holding the flag (1 then three zeros for the
// built-in picture, else all zero). It then decodes the record back, expecting an empty path
// whenever the default is chosen.
void TstBackground::recordLayout()
{
    QFETCH(bool, useDefault);
    QFETCH(QString, path);
    QFETCH(QByteArray, stored);
    const QByteArray r = encodeBackgroundRecord({useDefault, path});
    QCOMPARE(r.size(), 260);
    // The length byte is read through quint8 so that a length such as 252 is not taken as a
    // negative char.
    QCOMPARE(int(quint8(r[0])), int(stored.size()));
    QCOMPARE(r.mid(1, stored.size()), stored);
    QCOMPARE(r.mid(256), useDefault ? QByteArray("\x01\0\0\0", 4) : QByteArray(4, '\0'));
    const auto back = decodeBackgroundRecord(r);
    QVERIFY(back.has_value());
    QCOMPARE(back->useDefault, useDefault);
    QCOMPARE(back->path, useDefault ? QString() : fromCodePage936(stored));
}

// A record shorter than 260 bytes, including an empty one, decodes to no setting at all, while a
// longer one is read from its first 260 bytes and the extra bytes are ignored.
void TstBackground::shortRecordIsNoSetting()
{
    QVERIFY(!decodeBackgroundRecord(QByteArray(259, '\0')).has_value());
    QVERIFY(!decodeBackgroundRecord({}).has_value());
    QByteArray longer = encodeBackgroundRecord({false, QStringLiteral("/a.jpg")}) + "extra";
    QCOMPARE(decodeBackgroundRecord(longer)->path, QStringLiteral("/a.jpg"));
    // Any flag but 0 means the built-in picture.
    QByteArray seven = encodeBackgroundRecord({false, QStringLiteral("/a.jpg")});
    // Byte 256 is the first byte of the flag.
    seven[256] = 7;
    QVERIFY(decodeBackgroundRecord(seven)->useDefault);
}

// Drives the dialog through its real widgets: a blank path is refused, a path that cannot be
// encoded is refused with its own message, Enter saves as the button does, and a folder that
// cannot be made gives an error box.
void TstBackground::dialogSaves()
{
    BackgroundDialog dialog;
    auto *pathEdit = child<QLineEdit>(dialog, "pathEdit");
    auto *useDefaultBox = child<QCheckBox>(dialog, "useDefaultBox");
    auto *saveButton = child<QPushButton>(dialog, "saveButton");
    QVERIFY(pathEdit->text().isEmpty() && !useDefaultBox->isChecked());
    // A path of spaces alone counts as no path: one message is shown and no setting file is
    // written.
    pathEdit->setText(QStringLiteral("   "));
    saveButton->click();
    QCOMPARE(desktop->texts(), QStringList{"尚未选定任何背景图片"});
    QVERIFY(!QFile::exists(backgroundSettingPath()));

    // A character the record cannot hold: the program's own sentence, as it stands.
    pathEdit->setText(QStringLiteral("/srv/\u202Eabc.jpg"));
    // Cleared first so the count of 1 below covers only this save.
    desktop->shown.clear();
    saveButton->click();
    QCOMPARE(desktop->shown.size(), 1);
    QCOMPARE(desktop->shown[0].text, QStringLiteral("图片路径中含有无法保存的字符：/srv/\u202Eabc.jpg"));
    QVERIFY(!QFile::exists(backgroundSettingPath()));
    desktop->shown.clear();

    // Enter in the path box saves as the button does.
    dialog.show();
    // The key press needs the dialog on screen before it reaches the line edit.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    pathEdit->setText(QStringLiteral("/srv/a.jpg"));
    QTest::keyClick(pathEdit, Qt::Key_Return);
    QCOMPARE(fileBytes(backgroundSettingPath()), encodeBackgroundRecord({false, QStringLiteral("/srv/a.jpg")}));
    // With the built-in picture ticked, the path box may be empty; the record saved holds no path.
    useDefaultBox->setChecked(true);
    pathEdit->clear();
    saveButton->click();
    QCOMPARE(fileBytes(backgroundSettingPath()), encodeBackgroundRecord({true, QString()}));
    QCOMPARE(desktop->texts().last(), QStringLiteral("保存完毕"));

    // A file in the way of the folder: the error box, and no "保存完毕".
    QDir(home->path() + QStringLiteral("系统数据")).removeRecursively();
    // A plain file with the folder's name stops the folder from being created, so the save fails
    // with a single error box and no completion message.
    writeBytes(home->path() + QStringLiteral("系统数据"), "in the way");
    desktop->shown.clear();
    saveButton->click();
    QCOMPARE(desktop->shown.size(), 1);
    QCOMPARE(desktop->shown[0].kind, QStringLiteral("error"));
}

// The picker is scripted through the desktop's files queue; an empty queue acts as a cancelled
// picker.
void TstBackground::dialogPathFromPicker()
{
    BackgroundDialog dialog;
    auto *pathEdit = child<QLineEdit>(dialog, "pathEdit");
    auto *chooseButton = child<QPushButton>(dialog, "chooseButton");
    chooseButton->click(); // cancelled before anything was chosen
    QVERIFY(pathEdit->text().isEmpty());
    desktop->files << QStringLiteral("/pics/one.jpg");
    chooseButton->click();
    QCOMPARE(pathEdit->text(), QStringLiteral("/pics/one.jpg"));
    pathEdit->setText(QStringLiteral("typed"));
    // A cancel after typing puts back the last chosen file rather than keeping the typed text.
    chooseButton->click(); // cancelled: the last chosen file comes back
    QCOMPARE(pathEdit->text(), QStringLiteral("/pics/one.jpg"));
}

// The setting code picks one of the cases in startShowsTheChoice's switch; red is expected only
// when a saved picture is shown, that is for a valid record (1) and for a 261-byte file, whose
// first 260 bytes are still a valid record (7).
void TstBackground::startShowsTheChoice_data()
{
    // clang-format off
    QTest::addColumn<int>("setting"); // see the cases below
    QTest::addColumn<bool>("red");
    QTest::newRow("no setting") << 0 << false;
    QTest::newRow("a picture") << 1 << true;
    QTest::newRow("built-in chosen") << 2 << false;
    QTest::newRow("picture since deleted") << 3 << false;
    QTest::newRow("259-byte file") << 4 << false;
    QTest::newRow("not a picture") << 5 << false;
    QTest::newRow("empty file") << 6 << false;
    QTest::newRow("261-byte file") << 7 << true;
    // clang-format on
}

void TstBackground::startShowsTheChoice()
{
    QFETCH(int, setting);
    QFETCH(bool, red);
    // The red picture is made for every row, so in case 2 its path is in the record and is still
    // passed over for the built-in picture.
    const QString pic = picture(home->path() + QStringLiteral("背景图片/红色.png"), Qt::red);
    switch (setting) {
    case 1:
        saveBackgroundSetting({false, pic});
        break;
    case 2:
        saveBackgroundSetting({true, pic});
        break;
    case 3:
        saveBackgroundSetting({false, home->path() + QStringLiteral("gone.png")});
        break;
    case 4:
        // One byte short of a record, so it reads as no setting.
        writeBytes(backgroundSettingPath(), encodeBackgroundRecord({false, pic}).left(259));
        break;
    case 5:
        writeBytes(home->path() + QStringLiteral("fake.png"), "not a picture");
        saveBackgroundSetting({false, home->path() + QStringLiteral("fake.png")});
        break;
    case 6:
        writeBytes(backgroundSettingPath(), QByteArray());
        break;
    case 7:
        // One byte over a record; decoding ignores the extra byte and the picture is shown.
        writeBytes(backgroundSettingPath(), encodeBackgroundRecord({false, pic}) + "x");
        break;
    default:
        break;
    }
    // Building the main window reads the setting as the program does at start.
    Database database;
    FleetLog formLog(database);
    MainWindow form(formLog);
    QCOMPARE(homeColour(form) == QColor(Qt::red), red);
    QVERIFY(!child<QToolBar>(form, "toolBar")->isEnabled()); // the rest of the start took place
    // None of the bad settings (missing file, short file, a file that is not a picture) raises a
    // message box at start.
    QVERIFY(desktop->shown.isEmpty());
}

QTEST_MAIN(TstBackground)
#include "tst_background.moc"
