// SPDX-License-Identifier: MIT
// Which start may make the user's database, and from which file: only an installed copy's first
// start, from the installation's delivered database.
#include "core/base/apppaths.h"
#include "support/scopedenv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

bool write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

} // namespace

class TstDataFolder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void onlyInstalledFirstStartMakesDatabase_data();
    void onlyInstalledFirstStartMakesDatabase();
};

void TstDataFolder::onlyInstalledFirstStartMakesDatabase_data()
{
    // clang-format off
    QTest::addColumn<bool>("installed");      // the executable in <prefix>/bin, else in a build's folder
    QTest::addColumn<bool>("velmoraHome");    // VELMORA_HOME names an empty folder
    // The user's data folder before the start: "" none, "folder" one without a database, else
    // its database.
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("holds");          // what prepareDataFolder returns
    QTest::addColumn<QByteArray>("database"); // the database the program then opens

    QTest::newRow("development folder, its own database") << false << false << QByteArray() << true
                                                          << QByteArray("live");
    QTest::newRow("development folder, VELMORA_HOME") << false << true << QByteArray() << false << QByteArray("(none)");
    QTest::newRow("installed, first start") << true << false << QByteArray() << true << QByteArray("delivered");
    QTest::newRow("installed, later start without a database") << true << false << QByteArray("folder") << false
                                                                << QByteArray("(none)");
    QTest::newRow("installed, later start") << true << false << QByteArray("user's") << true << QByteArray("user's");
    QTest::newRow("installed, VELMORA_HOME") << true << true << QByteArray() << false << QByteArray("(none)");
    // clang-format on
}

void TstDataFolder::onlyInstalledFirstStartMakesDatabase()
{
    QFETCH(bool, installed);
    QFETCH(bool, velmoraHome);
    QFETCH(QByteArray, before);
    QFETCH(bool, holds);
    QFETCH(QByteArray, database);

    QTemporaryDir root;
    const QString r = root.path() + u'/';
    // A build's folder: its help and the live database beside the executable.
    QVERIFY(write(r + "build/help/index.html", "help") && write(r + "build/syslib/syslib.mdb", "live"));
    // An installation: the executable in bin, the delivered files under share/velmora.
    QVERIFY(QDir().mkpath(r + "prefix/bin"));
    QVERIFY(write(r + "prefix/share/velmora/help/index.html", "help"));
    QVERIFY(write(r + "prefix/share/velmora/syslib/syslib.mdb", "delivered"));
    QVERIFY(QDir().mkpath(r + "home"));
    const QString user = r + "xdg/velmora/";
    if (before == "folder")
        QVERIFY(write(user + "velmora.ini", "[server]\n"));
    else if (!before.isEmpty())
        QVERIFY(write(user + "syslib/syslib.mdb", before));

    ScopedEnv home("VELMORA_HOME", velmoraHome ? r + "home" : QString());
    ScopedEnv xdg("XDG_DATA_HOME", r + "xdg");
    const QString exe = r + (installed ? "prefix/bin" : "build");
    QCOMPARE(AppPaths::prepareDataFolder(exe), holds);

    const QString data = velmoraHome ? QString(r + "home/") : installed ? user : QString(r + "build/");
    QCOMPARE(read(data + "syslib/syslib.mdb"), database);
    // The delivered and the live database stay as they were; nothing is left half-made.
    QCOMPARE(read(r + "build/syslib/syslib.mdb"), QByteArray("live"));
    QCOMPARE(read(r + "prefix/share/velmora/syslib/syslib.mdb"), QByteArray("delivered"));
    const bool userFolder = !before.isEmpty() || (installed && !velmoraHome);
    QCOMPARE(QDir(r + "xdg").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             userFolder ? QStringList{"velmora"} : QStringList());
    if (database == "delivered") {
        // The user's own, for the user alone.
        const auto others =
            QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
        QCOMPARE(int(QFile::permissions(data + "syslib/syslib.mdb") & others), 0);
    }
}

QTEST_GUILESS_MAIN(TstDataFolder)
#include "tst_datafolder.moc"
