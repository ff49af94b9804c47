// SPDX-License-Identifier: MIT
// Where the log is kept: velmora.ini's [database] section, the server's password file, the
// messages of a connection that fails, and the database tool's refusals on the server.
#include "core/base/appsettings.h"
#include "core/storage/database.h"
#include "core/storage/fuellogstore.h"
#include "support/scopedenv.h"
#include "support/testhome.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Reports success only when the file opens in the given mode and every byte is written, so a short
// write counts as a failure. The default WriteOnly truncates the file, while passwordFile passes
// Append to add a line to the velmora.ini that TestHome already wrote.
bool write(const QString &path, const QByteArray &bytes, QIODevice::OpenMode mode = QIODevice::WriteOnly)
{
    QFile f(path);
    return f.open(mode) && f.write(bytes) == bytes.size();
}

// The message of the AppError `call` raises; empty when it raises none.
QString errorOf(const std::function<void()> &call)
{
    // Only AppError is caught; any other exception leaves this function. An AppError whose message
    // is empty looks the same as a call that returned normally.
    try {
        call();
    } catch (const AppError &e) {
        return e.message();
    }
    return {};
}

} // namespace

class TstDatabaseSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void sectionIsRead_data();
    void sectionIsRead();
    void unknownSettingsOpenNothing();
    void passwordFile_data();
    void passwordFile();
    void unreachableServerIsToldInChinese();
    void toolOnTheServer_data();
    void toolOnTheServer();
};

// Any non-empty text from TestHome::serverProblem fails the whole case before any row runs, and
// that text becomes the failure message.
void TstDatabaseSettings::initTestCase()
{
    const QString problem = TestHome::serverProblem();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TstDatabaseSettings::sectionIsRead_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("ini");
    // Seven fields in the order sectionIsRead joins them. An unset port prints as 0 through
    // QString::number, and HOME stands for the test home without its trailing slash. For a
    // "problem: " row, only the start of the message after that prefix is compared.
    QTest::addColumn<QString>("read"); // driver|host|port|name|user|password file|sslmode, or the problem's start
    // With no [database] section the defaults give sqlite and empty fields, the same as naming
    // SQLite in mixed case.
    QTest::newRow("no section: the file") << QByteArray("[server]\nbase_url=\n") << "sqlite||0||||";
    QTest::newRow("sqlite named") << QByteArray("[database]\ndriver=SQLite\n") << "sqlite||0||||";
    // The "; shared" comment is dropped from the driver value. The relative password_file is
    // resolved against the home folder, so secret/pw becomes HOME/secret/pw.
    QTest::newRow("a server, comments after the values")
        << QByteArray("[database]\ndriver=postgresql   ; shared\nhost=fleet-db.local\nport=5433\nname=velmora\n"
                      "user=clerk\npassword_file=secret/pw\nsslmode=require\n")
        << "postgresql|fleet-db.local|5433|velmora|clerk|HOME/secret/pw|require";
    QTest::newRow("a server, libpq's defaults") << QByteArray("[database]\ndriver=postgresql\n") << "postgresql||0||||";
    QTest::newRow("an absolute password file")
        << QByteArray("[database]\ndriver=postgresql\npassword_file=/etc/velmora/pw\n") << "postgresql||0|||/etc/velmora/pw|";
    // Each problem row checks only the start of the message: the file path, the key, and the
    // rejected value in quotes. For example, port 70000 is refused because it lies above 65535.
    QTest::newRow("unknown driver") << QByteArray("[database]\ndriver=mysql\n")
                                    << "problem: 配置文件 HOME/velmora.ini 中的数据库类型（[database] driver）“mysql”无法识别";
    QTest::newRow("port not a number") << QByteArray("[database]\ndriver=postgresql\nport=fifty\n")
                                       << "problem: 配置文件 HOME/velmora.ini 中的端口（[database] port）“fifty”";
    QTest::newRow("port out of range") << QByteArray("[database]\ndriver=postgresql\nport=70000\n")
                                       << "problem: 配置文件 HOME/velmora.ini 中的端口（[database] port）“70000”";
    QTest::newRow("unknown sslmode") << QByteArray("[database]\ndriver=postgresql\nsslmode=always\n")
                                     << "problem: 配置文件 HOME/velmora.ini 中的加密方式（[database] sslmode）“always”";
    // clang-format on
}

void TstDatabaseSettings::sectionIsRead()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, read);
    TestHome home(TestBackend::Sqlite, false);
    QVERIFY(write(home.path() + QStringLiteral("velmora.ini"), ini));
    const DatabaseSettings s = AppSettings::load().database;
    // home.path() ends with a separator; chopped(1) drops it so that "HOME/velmora.ini" becomes
    // "<home>/velmora.ini" and not a path with a doubled slash.
    read.replace(QStringLiteral("HOME"), home.path().chopped(1));
    if (read.startsWith(QLatin1String("problem: "))) {
        // mid(9) skips the nine characters of "problem: ".
        QVERIFY2(s.problem.startsWith(read.mid(9)), qPrintable(s.problem));
        return;
    }
    QVERIFY2(s.problem.isEmpty(), qPrintable(s.problem));
    // The driver is compared only through onServer(), so only the two spellings postgresql and
    // sqlite can come out of it.
    const QStringList fields{s.onServer() ? QStringLiteral("postgresql") : QStringLiteral("sqlite"),
                             s.host,
                             QString::number(s.port),
                             s.name,
                             s.user,
                             s.passwordFile,
                             s.sslmode};
    QCOMPARE(fields.join(u'|'), read);
}

void TstDatabaseSettings::unknownSettingsOpenNothing()
{
    // The file is there, but the settings name no engine the program knows: nothing is opened in
    // its place, the store and the command line both say why.
    TestHome home(TestBackend::Sqlite);
    QVERIFY(write(home.path() + QStringLiteral("velmora.ini"), "[database]\ndriver=mssql\n"));
    Database database;
    // The error must come from the store's first query on a Database made after the ini was
    // overwritten. The check looks for the quoted driver name followed by the unrecognized-driver
    // wording.
    const QString error = errorOf([&] { FuelLogStore(database).records(QStringLiteral("A1")); });
    QVERIFY2(error.contains(QStringLiteral("“mssql”无法识别")), qPrintable(error));
}

void TstDatabaseSettings::passwordFile_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("content"); // PGPASSWORD stands for the server's password
    QTest::addColumn<int>("mode");           // -1: no file
    QTest::addColumn<QString>("error");      // the start of the message; empty: connected
    // Modes 0600 and 0400 pass. Any group or other bit is refused, even the write-only bit in
    // 0602, and the message quotes the mode in octal.
    QTest::newRow("the password, owner only") << QByteArray("PGPASSWORD\n") << 0600 << "";
    QTest::newRow("without a newline, read-only") << QByteArray("PGPASSWORD") << 0400 << "";
    QTest::newRow("readable by the group") << QByteArray("PGPASSWORD\n") << 0640 << "数据库密码文件 PATH 的权限是 0640，其他用户也能读取";
    QTest::newRow("readable by everyone") << QByteArray("PGPASSWORD\n") << 0644 << "数据库密码文件 PATH 的权限是 0644";
    QTest::newRow("writable by others") << QByteArray("PGPASSWORD\n") << 0602 << "数据库密码文件 PATH 的权限是 0602";
    // A mode of -1 means passwordFile writes no file, so reading it fails.
    QTest::newRow("missing") << QByteArray() << -1 << "无法读取数据库密码文件 PATH";
    // A file holding only a newline counts as empty, so the trailing newline is dropped before the
    // emptiness check.
    QTest::newRow("empty") << QByteArray("\n") << 0600 << "数据库密码文件 PATH 是空的";
    // A wrong password passes the permission check and is refused by the server at login.
    QTest::newRow("a wrong password") << QByteArray("not-the-password\n") << 0600 << "数据库服务器拒绝登录：用户名或密码不对";
    // clang-format on
}

void TstDatabaseSettings::passwordFile()
{
    QFETCH(QByteArray, content);
    QFETCH(int, mode);
    QFETCH(QString, error);
    TestHome home(TestBackend::PostgreSql);
    const QString file = home.path() + QStringLiteral("pw");
    if (mode >= 0) {
        QVERIFY(write(file, content.replace("PGPASSWORD", qgetenv("PGPASSWORD"))));
        // Qt's permission flags are not octal bit values. The test therefore clears them and then
        // hands the row's octal mode to chmod unchanged, which leaves exactly those bits on the
        // file.
        QVERIFY(QFile::setPermissions(file, QFileDevice::Permissions()));
        QVERIFY(::chmod(QFile::encodeName(file).constData(), mode_t(mode)) == 0);
    }
    // The line is appended to the velmora.ini that TestHome left, so it lands in whichever section
    // that file ends with. Being relative, pw resolves against the home folder to the file written
    // above.
    QVERIFY(write(home.path() + QStringLiteral("velmora.ini"), "password_file=pw\n", QIODevice::Append));
    // Only the file can give the password now.
    const ScopedEnv noPassword("PGPASSWORD", QByteArray());
    Database database;
    const QString got = errorOf([&] { FuelLogStore(database).records(QStringLiteral("A1")); });
    // An empty expectation means the first query must raise nothing. Otherwise the message must
    // start with the row's text, with PATH replaced by the full file path.
    if (error.isEmpty())
        QCOMPARE(got, QString());
    else
        QVERIFY2(got.startsWith(error.replace(QStringLiteral("PATH"), file)), qPrintable(got));
}

void TstDatabaseSettings::unreachableServerIsToldInChinese()
{
    TestHome home(TestBackend::Sqlite, false);
    // Port 1 on the loopback address is used as a port with no server behind it. The message must
    // start with the refused-connection wording, not with a login or settings error.
    QVERIFY(
        write(home.path() + QStringLiteral("velmora.ini"), "[database]\ndriver=postgresql\nhost=127.0.0.1\nport=1\n"));
    Database database;
    const QString error = errorOf([&] { FuelLogStore(database).records(QStringLiteral("A1")); });
    QVERIFY2(error.startsWith(QStringLiteral("无法连接数据库服务器：服务器拒绝连接")), qPrintable(error));
}

void TstDatabaseSettings::toolOnTheServer_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("ini");
    // args go to the tool at MKDB_PATH, status is its exit code, and said is a fragment that must
    // appear in its standard error.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said");
    QTest::newRow("settings name no server") << QByteArray("[database]\ndriver=sqlite\n") << QStringList{"--postgresql"}
                                             << 1 << "配置文件 HOME/velmora.ini 没有指定数据库服务器";
    QTest::newRow("settings name an unknown driver") << QByteArray("[database]\ndriver=oracle\n") << QStringList{"--postgresql"}
                                                     << 1 << "配置文件 HOME/velmora.ini 中的数据库类型";
    // Naming a file together with --postgresql is a usage error, so the exit code is 2 and not the
    // 1 used for the settings and connection rows.
    QTest::newRow("a file and the server") << QByteArray("[database]\ndriver=postgresql\n")
                                           << QStringList{"--postgresql", "x.mdb"} << 2 << "Usage:";
    QTest::newRow("the server unreachable") << QByteArray("[database]\ndriver=postgresql\nhost=127.0.0.1\nport=1\n")
                                            << QStringList{"--postgresql"} << 1 << "无法连接数据库服务器";
    // clang-format on
}

void TstDatabaseSettings::toolOnTheServer()
{
    QFETCH(QByteArray, ini);
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, said);
    TestHome home(TestBackend::Sqlite, false);
    QVERIFY(write(home.path() + QStringLiteral("velmora.ini"), ini));
    QProcess tool;
    tool.start(QStringLiteral(MKDB_PATH), args);
    // waitForFinished uses its default timeout; a tool that fails to start or hangs fails here.
    QVERIFY(tool.waitForFinished());
    QCOMPARE(tool.exitCode(), status);
    const QString err = QString::fromUtf8(tool.readAllStandardError());
    // Unlike the other tests, this one uses contains, so the fragment may sit anywhere in the
    // tool's error output.
    QVERIFY2(err.contains(said.replace(QStringLiteral("HOME"), home.path().chopped(1))), qPrintable(err));
}

QTEST_GUILESS_MAIN(TstDatabaseSettings)
#include "tst_databasesettings.moc"
