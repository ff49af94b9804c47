// SPDX-License-Identifier: MIT
// Files the program reads and writes by paths it does not fully control: FIFOs where files should
// be, links planted in shared folders, full disks, the database as an export's target, and two
// database tools racing for one name.
#include "core/services/fleetlog.h"
#include "app/calculationpage.h"
#include "app/homepage.h"
#include "app/mainwindow.h"
#include "core/base/appsettings.h"
#include "core/base/backgroundsetting.h"
#include "core/storage/database.h"
#include "core/interchange/export/htmlreport.h"
#include "core/base/texttable.h"
#include "core/interchange/export/xlswriter.h"
#include "support/children.h"
#include "support/scripteddesktop.h"
#include "support/testhome.h"
#include "ui/photobox.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QToolBar>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// A FIFO that notices whoever waits on it: a reader or a writer still stuck in open() a second
// later is let go (so that the test ends) and counted.
class FifoTrap {
public:
    // Creates the parent folder, removes whatever holds the name and makes a FIFO open only to its
    // owner; the watching thread starts only if mkfifo succeeded, which ok() reports.
    explicit FifoTrap(const QString &path) : m_path(QFile::encodeName(path))
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::remove(path);
        m_ok = ::mkfifo(m_path.constData(), 0600) == 0;
        if (m_ok)
            m_thread = std::thread([this] { watch(); });
    }
    // Sets the stop flag under the mutex before notifying, so the watcher cannot miss it between
    // its check and its wait, then joins it.
    ~FifoTrap()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }
    bool ok() const { return m_ok; }
    bool sprung() const { return m_sprung; }

private:
    void watch()
    {
        // Once the name holds something else (the program replaced the FIFO), there is no one to catch.
        const auto stillFifo = [](int fd) {
            struct stat st;
            return ::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode);
        };
        std::unique_lock lock(m_mutex);
        // Wakes once a second until stopped; wait_for with the predicate returns true as soon as
        // m_stop is set.
        while (!m_wake.wait_for(lock, std::chrono::seconds(1), [this] { return m_stop; })) {
            // A reader waiting for a writer: opening the write end lets it go (it reads nothing).
            if (int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW); fd >= 0) {
                const bool fifo = stillFifo(fd);
                m_sprung = m_sprung || fifo;
                ::close(fd);
                // The name no longer holds a FIFO, so the watcher ends for good.
                if (!fifo)
                    return;
                continue;
            }
            // A writer waiting for a reader: it gets one, and what it writes or its close shows it.
            if (int fd = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW); fd >= 0) {
                const bool fifo = stillFifo(fd);
                pollfd p{fd, POLLIN, 0};
                if (fifo && ::poll(&p, 1, 200) > 0) {
                    m_sprung = true;
                    char sink[4096];
                    while (::read(fd, sink, sizeof sink) > 0) {
                    }
                }
                ::close(fd);
                if (!fifo)
                    return;
            }
        }
    }

    QByteArray m_path;
    bool m_ok = false;
    // Atomic because the test thread reads it through sprung() while the watcher sets it.
    std::atomic<bool> m_sprung{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    // Guarded by m_mutex and read in the wait predicate.
    bool m_stop = false;
    std::thread m_thread;
};

// A tmpfs of 64 KiB, for a disk that fills up; unmounted at the end.
class TinyDisk {
public:
    TinyDisk()
    {
        // Mounting needs privileges; on failure ok() is false and the caller skips.
        m_ok = QProcess::execute(QStringLiteral("mount"),
                                 {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                  QStringLiteral("size=64k,mode=0777"), QStringLiteral("tmpfs"), m_dir.path()})
               == 0;
    }
    // Unmounts in the body, before the members are destroyed, so the temporary folder is an
    // ordinary empty folder again when it is removed.
    ~TinyDisk()
    {
        if (m_ok)
            QProcess::execute(QStringLiteral("umount"), {m_dir.path()});
    }
    bool ok() const { return m_ok; }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};

// Acts as the unprivileged user `nobody` (effective ids only) from enter() to leave().
class AsNobody {
public:
    static constexpr uid_t Id = 65534;
    ~AsNobody() { leave(); }
    // Changes ids only when both effective ids are root. The group goes first, because once the
    // effective user is no longer root the process may not change its group.
    bool enter()
    {
        m_in = ::getegid() == 0 && ::geteuid() == 0 && ::setegid(Id) == 0 && ::seteuid(Id) == 0;
        return m_in;
    }
    // Restores the user first, for the same reason in reverse.
    void leave()
    {
        if (m_in) {
            (void)!::seteuid(0);
            (void)!::setegid(0);
        }
        m_in = false;
    }

private:
    bool m_in = false;
};

// A missing or unreadable file reads as empty.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed QVERIFY or QCOMPARE here returns only from this helper, but it still fails the running
// test.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray jpeg()
{
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return out;
}

// What an export's temporary may leave in a folder.
QStringList leftovers(const QString &folder)
{
    // Hidden files are listed too, since these temporaries start with a dot.
    return QDir(folder).entryList({QStringLiteral(".velmora-*")}, QDir::Files | QDir::Hidden | QDir::System);
}

CellGrid grid(int rows)
{
    // Every cell text names its row, counted from 1, and its column, so the 600-row grid of the
    // full-disk case is far larger than the 3-row one.
    CellGrid g({"序号", "加油日期", "里程", "加油量", "加油站", "备注"}, rows);
    for (int r = 1; r <= rows; ++r)
        for (int c = 0; c < 6; ++c)
            g.setCell(c, r - 1, QStringLiteral("第%1行第%2列的内容").arg(r).arg(c));
    return g;
}

enum class Writer { Xls, Html };

void exportTo(Writer writer, const QString &path, const CellGrid &g)
{
    if (writer == Writer::Xls)
        writeXls(path, g);
    else
        writeReport(path, g);
}

// Whether the file is a database the tool finished: its administrator is there.
bool completeDatabase(const QString &path)
{
    // Opens through an SQLite URI with mode=ro, so checking can neither create nor change the
    // file; exactly one administrator row counts as complete.
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(QStringLiteral("file:%1?mode=ro").arg(path));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        if (db.open()) {
            QSqlQuery q(db);
            ok = q.exec(QStringLiteral("SELECT COUNT(*) FROM admin")) && q.next() && q.value(0).toInt() == 1;
        }
        // db lives in its own block so that no handle to the connection remains when
        // removeDatabase drops it.
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    return ok;
}

QProcessEnvironment homeEnvironment(const TestHome &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Child processes find the test home through VELMORA_HOME.
    env.insert(QStringLiteral("VELMORA_HOME"), home.path());
    return env;
}

} // namespace

class TstFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void specialFilesAreNeverWaitedOn_data();
    void specialFilesAreNeverWaitedOn();
    void calculationPageStaysPrivate_data();
    void calculationPageStaysPrivate();
    void exportsAreWhatTheyClaim_data();
    void exportsAreWhatTheyClaim();
    void databaseToolTouchesOnlyItsOwnFiles_data();
    void databaseToolTouchesOnlyItsOwnFiles();
    void listingThatCannotBeWrittenFails();

private:
    std::unique_ptr<TestHome> home;
    std::unique_ptr<ScriptedDesktop> desktop;
};

void TstFiles::init()
{
    // Each test function gets a fresh home and desktop, and cleanup drops the desktop before the
    // home.
    home = std::make_unique<TestHome>();
    desktop = std::make_unique<ScriptedDesktop>();
}

void TstFiles::cleanup()
{
    desktop.reset();
    home.reset();
}

void TstFiles::specialFilesAreNeverWaitedOn_data()
{
    // clang-format off
    QTest::addColumn<QString>("where");
    QTest::newRow("velmora.ini at start-up") << "ini";
    QTest::newRow("velmora.ini read by velmora-mkdb") << "ini-mkdb";
    QTest::newRow("the background record") << "bg.dat";
    QTest::newRow("the background picture it names") << "picture";
    QTest::newRow("a photo the user chose") << "photo";
    QTest::newRow("a stored photo's temporary file") << "tmp.jpg";
    QTest::newRow("the calculation-method page") << "page";
    QTest::newRow("a local page the browser is sent to") << "browser";
    QTest::newRow("a report") << "report";
    QTest::newRow("a workbook") << "workbook";
    // clang-format on
}

void TstFiles::specialFilesAreNeverWaitedOn()
{
    QFETCH(QString, where);
    // The settings file, background record, photo temporary and calculation page are trapped at
    // the program's own paths; every other case uses a FIFO in the home that the test hands over
    // itself.
    const QString fifo = where == QLatin1String("ini") || where == QLatin1String("ini-mkdb") ? AppSettings::iniPath()
                         : where == QLatin1String("bg.dat")                                  ? backgroundSettingPath()
                         : where == QLatin1String("tmp.jpg") ? home->path() + QStringLiteral("tmp.jpg")
                         : where == QLatin1String("page")    ? calculationPagePath()
                                                             : home->path() + QStringLiteral("fifo");
    FifoTrap trap(fifo);
    QVERIFY(trap.ok());

    // For the picture case the background record is first pointed at the FIFO. A window must still
    // start on the defaults, with the toolbar disabled until login and no message shown.
    if (where == QLatin1String("ini") || where == QLatin1String("bg.dat") || where == QLatin1String("picture")) {
        if (where == QLatin1String("picture"))
            saveBackgroundSetting({false, fifo});
        // The start goes on with the defaults and the built-in picture.
        Database database;
        FleetLog formLog(database);
        MainWindow form(formLog);
        QCOMPARE(form.settings().passwordKey, AppSettings::defaultPasswordKey());
        QVERIFY(!child<QToolBar>(form, "toolBar")->isEnabled());
        QVERIFY(desktop->shown.isEmpty());
    } else if (where == QLatin1String("ini-mkdb")) {
        // The database tool reads the settings file too; it must still finish and produce a
        // complete database.
        QProcess tool;
        tool.setProcessEnvironment(homeEnvironment(*home));
        tool.start(QStringLiteral(MKDB_PATH), {home->path() + QStringLiteral("new.mdb")});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 0);
        QVERIFY(completeDatabase(home->path() + QStringLiteral("new.mdb")));
    } else if (where == QLatin1String("photo")) {
        // Loading must refuse the FIFO with an exception saying it is not a regular file, and
        // leave the box empty.
        PhotoBox box;
        try {
            box.loadFile(fifo);
            QFAIL("a FIFO was taken for a photo");
        } catch (const std::runtime_error &e) {
            QVERIFY2(QString::fromStdString(e.what()).contains(QStringLiteral("不是普通文件")), e.what());
        }
        QVERIFY(!box.hasPicture());
    } else if (where == QLatin1String("tmp.jpg")) {
        // The program's own temporary: replaced by the photo, never written through.
        PhotoBox box;
        // Showing a stored photo goes through the temporary name; it must replace the FIFO there
        // rather than open it, after which the watcher ends.
        showStoredPhoto(box, Photo{jpeg(), QStringLiteral(".jpg")});
        QVERIFY(box.hasPicture());
    } else if (where == QLatin1String("page")) {
        // The calculation page must still be written and shown in full with no message.
        Database database;
        FleetLog formLog(database);
        MainWindow form(formLog);
        child<QAction>(form, "calculationMethodAction")->trigger();
        QVERIFY(child<PageBrowser>(form, "calculationBrowser")
                    ->toPlainText()
                    .contains(QStringLiteral("两次加满之间的油耗")));
        QVERIFY(desktop->shown.isEmpty());
    } else if (where == QLatin1String("browser")) {
        // Pointing the browser at a FIFO must give an empty page instead of a wait.
        PageBrowser browser;
        browser.setSource(QUrl::fromLocalFile(fifo));
        QVERIFY(browser.toPlainText().isEmpty());
    } else {
        // Both writers must refuse the FIFO and leave no temporary behind.
        const Writer writer = where == QLatin1String("report") ? Writer::Html : Writer::Xls;
        try {
            exportTo(writer, fifo, grid(3));
            QFAIL("a FIFO was written to");
        } catch (const AppError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("不是普通文件")), qPrintable(e.message()));
        }
        QVERIFY(leftovers(home->path()).isEmpty());
    }
    // Checked for every row: the trap never found anyone stuck on the FIFO.
    QVERIFY2(!trap.sprung(), "waited on a FIFO");
}

void TstFiles::calculationPageStaysPrivate_data()
{
    // clang-format off
    QTest::addColumn<QString>("runtime"); // XDG_RUNTIME_DIR
    QTest::addColumn<bool>("used");        // whether the page goes there
    QTest::newRow("a private runtime folder") << "private" << true;
    QTest::newRow("a runtime folder open to all") << "open" << false;
    QTest::newRow("a runtime folder of another user") << "foreign" << false;
    QTest::newRow("no runtime folder") << "none" << false;
    // clang-format on
}

void TstFiles::calculationPageStaysPrivate()
{
    QFETCH(QString, runtime);
    QFETCH(bool, used);
    // The shared temporary folder, where another user has already put a link under the old name.
    QTemporaryDir shared, runtimeDir;
    // 01777 makes the folder writable by all with the sticky bit set, as a shared temporary folder
    // is.
    QVERIFY(::chmod(QFile::encodeName(shared.path()).constData(), 01777) == 0);
    const QString victim = home->path() + QStringLiteral("victim.txt");
    writeBytes(victim, "the other user's bait");
    QVERIFY(QFile::link(victim, shared.path() + QStringLiteral("/RedUdiRavo.htm")));

    // The environment is saved before it changes, and restore puts it and the runtime folder's
    // owner back when the test ends, however it ends.
    const QByteArray oldTmp = qgetenv("TMPDIR"), oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray runtimePath = QFile::encodeName(runtimeDir.path());
    qputenv("TMPDIR", QFile::encodeName(shared.path()));
    if (runtime == QLatin1String("none"))
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", runtimePath);
    if (runtime == QLatin1String("open"))
        ::chmod(runtimePath.constData(), 0777);
    // Giving the folder to nobody needs root.
    if (runtime == QLatin1String("foreign"))
        QVERIFY(::chown(runtimePath.constData(), 65534, 65534) == 0);
    const auto restore = qScopeGuard([&] {
        qputenv("TMPDIR", oldTmp);
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
        (void)!::chown(runtimePath.constData(), ::geteuid(), ::getegid());
    });

    const QString path = calculationPagePath();
    QVERIFY(!path.isEmpty());
    // The page goes into the runtime folder only when that folder is private; otherwise it must
    // land elsewhere.
    QCOMPARE(QFileInfo(path).absolutePath() == runtimeDir.path(), used);
    // Even there, a link under the page's name is replaced, not written through.
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile::remove(path);
    // Plants a link to the victim at the very path the page will use.
    QVERIFY(QFile::link(victim, path));

    Database database;
    FleetLog formLog(database);
    MainWindow form(formLog);
    child<QAction>(form, "calculationMethodAction")->trigger();
    QVERIFY(
        child<PageBrowser>(form, "calculationBrowser")->toPlainText().contains(QStringLiteral("两次加满之间的油耗")));
    QVERIFY(desktop->shown.isEmpty());
    // The victim is untouched and the page holds exactly its own bytes, as a regular file instead
    // of the link.
    QCOMPARE(fileBytes(victim), QByteArray("the other user's bait"));
    QCOMPARE(fileBytes(path), calculationPageBytes());
    QVERIFY(!QFileInfo(path).isSymLink());
    struct stat folder;
    // lstat does not follow a link, so the folder must be a real directory owned by the effective
    // user with no group or other permission bits.
    QVERIFY(::lstat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &folder) == 0);
    QVERIFY(S_ISDIR(folder.st_mode));
    QCOMPARE(folder.st_uid, ::geteuid());
    QCOMPARE(folder.st_mode & 0077, 0u);
}

void TstFiles::exportsAreWhatTheyClaim_data()
{
    // clang-format off
    QTest::addColumn<int>("writer");
    QTest::addColumn<QString>("fault");
    // Each fault is tried with both writers; the writer travels as an int and is cast back in the
    // test.
    for (const auto &[writer, name] : {std::pair{Writer::Xls, "workbook"}, std::pair{Writer::Html, "report"}}) {
        const auto row = [&](const char *fault, const char *what) {
            QTest::addRow("%s: %s", name, what) << int(writer) << QString::fromLatin1(fault);
        };
        row("full", "a full disk keeps the old file");
        row("database", "the database by its own name");
        row("database-other-path", "the database by a longer path");
        row("database-hard-link", "the database through a hard link");
        row("new", "a new file as the umask gives it");
        row("replaced", "a replaced file keeps its permissions");
        row("read-only", "a file the user may not write");
    }
    // clang-format on
}

void TstFiles::exportsAreWhatTheyClaim()
{
    QFETCH(int, writer);
    QFETCH(QString, fault);
    const Writer w = Writer(writer);
    QTemporaryDir dir;
    // The database's bytes are taken first, to prove at the end that no case changed them.
    const QByteArray database = fileBytes(Database::defaultPath());
    QString folder = dir.path();
    QString target = folder + QStringLiteral("/out");
    std::optional<TinyDisk> disk;
    AsNobody nobody;
    // By default a case expects the export to be refused and the target left as it was.
    bool refused = true;
    mode_t expectedMode = 0;
    QByteArray before;

    if (fault == QLatin1String("full")) {
        // A good 3-row file is written first, so the 600-row export that overflows the 64 KiB disk
        // has something to keep.
        disk.emplace();
        if (!disk->ok())
            QSKIP("a tmpfs cannot be mounted here");
        folder = disk->path();
        target = folder + QStringLiteral("/out");
        exportTo(w, target, grid(3)); // a good file that fits
    } else if (fault.startsWith(QLatin1String("database"))) {
        // The same database three ways: its default path, a longer spelling of a path in the home
        // with .. and . parts, and a hard link, another name for the same file. Each must be
        // refused with a message naming the database.
        target = fault == QLatin1String("database") ? Database::defaultPath()
                 : fault == QLatin1String("database-other-path")
                     ? home->path() + QStringLiteral("syslib/../syslib/./syslib.mdb")
                     : folder + QStringLiteral("/linked.mdb");
        if (fault == QLatin1String("database-hard-link"))
            QVERIFY(
                ::link(QFile::encodeName(Database::defaultPath()).constData(), QFile::encodeName(target).constData())
                == 0);
    } else if (fault == QLatin1String("new")) {
        refused = false;
        // With the umask of 027 set below, a new file gets 0666 & ~027 = 0640.
        expectedMode = 0640;
    } else if (fault == QLatin1String("replaced")) {
        refused = false;
        writeBytes(target, "old");
        QVERIFY(::chmod(QFile::encodeName(target).constData(), 0604) == 0);
        // An existing file must keep its 0604 although the umask would strip its last digit.
        expectedMode = 0604;
    } else if (fault == QLatin1String("read-only")) {
        // The user's own folder, holding their write-protected file.
        writeBytes(target, "keep me");
        // The file is write-protected, but its folder also belongs to nobody, so replacing the
        // file by name would be allowed; the export must still refuse, with a message about
        // permissions.
        QVERIFY(::chmod(QFile::encodeName(target).constData(), 0444) == 0);
        QVERIFY(::chown(QFile::encodeName(target).constData(), AsNobody::Id, AsNobody::Id) == 0);
        QVERIFY(::chown(QFile::encodeName(folder).constData(), AsNobody::Id, AsNobody::Id) == 0);
    }
    // before is read while still root, since the checks compare against the original content.
    before = fileBytes(target);
    if (fault == QLatin1String("read-only") && !nobody.enter())
        QSKIP("needs root to act as another user");

    // The umask holds for the export alone and is restored before any check.
    const mode_t oldMask = ::umask(027);
    QString message;
    try {
        exportTo(w, target, grid(fault == QLatin1String("full") ? 600 : 3));
    } catch (const AppError &e) {
        message = e.message();
    }
    ::umask(oldMask);
    // Back to root before checking, so every file can be read.
    nobody.leave();

    // A message is present exactly when a refusal was expected.
    QCOMPARE(!message.isEmpty(), refused);
    if (refused) {
        QCOMPARE(fileBytes(target), before);
        if (fault.startsWith(QLatin1String("database")))
            QVERIFY2(message.contains(QStringLiteral("数据库")), qPrintable(message));
        if (fault == QLatin1String("read-only"))
            QVERIFY2(message.contains(QStringLiteral("权限")), qPrintable(message));
    } else {
        struct stat st;
        QVERIFY(::stat(QFile::encodeName(target).constData(), &st) == 0);
        QCOMPARE(st.st_mode & 07777, expectedMode);
        QVERIFY(fileBytes(target).size() > 100);
    }
    QCOMPARE(fileBytes(Database::defaultPath()), database);
    // No case may leave a temporary in the target folder.
    QCOMPARE(leftovers(folder), QStringList());
}

void TstFiles::databaseToolTouchesOnlyItsOwnFiles_data()
{
    // clang-format off
    QTest::addColumn<QString>("situation");
    QTest::newRow("the user's FILE.part") << "part";
    QTest::newRow("two runs on one target") << "race";
    // clang-format on
}

void TstFiles::databaseToolTouchesOnlyItsOwnFiles()
{
    QFETCH(QString, situation);
    QTemporaryDir dir;
    const QString target = dir.path() + QStringLiteral("/fleet.mdb");
    const auto start = [&](QProcess &tool) {
        tool.setProcessEnvironment(homeEnvironment(*home));
        tool.start(QStringLiteral(MKDB_PATH), {QStringLiteral("--demo"), target});
    };
    // A file named like the target plus .part belongs to the user: the tool must neither use nor
    // remove it, leaving just the database and that file.
    if (situation == QLatin1String("part")) {
        writeBytes(target + QStringLiteral(".part"), "the user's own notes");
        QProcess tool;
        start(tool);
        QVERIFY(tool.waitForFinished(120000));
        QCOMPARE(tool.exitCode(), 0);
        QVERIFY(completeDatabase(target));
        QCOMPARE(fileBytes(target + QStringLiteral(".part")), QByteArray("the user's own notes"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"fleet.mdb", "fleet.mdb.part"}));
        return;
    }
    // The first run is held while it is making its file, the second runs to the end meanwhile,
    // then the first goes on.
    const QDir folder(dir.path());
    // Up to ten tries to freeze the first run at work: it is polled every millisecond and stopped
    // with SIGSTOP as soon as any file appears in the folder.
    for (int attempt = 0; attempt < 10; ++attempt) {
        for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden))
            QFile::remove(folder.filePath(name));
        QProcess first, second;
        start(first);
        bool held = false;
        while (!first.waitForFinished(1)) {
            if (!folder.entryList(QDir::Files | QDir::Hidden).isEmpty()) {
                ::kill(pid_t(first.processId()), SIGSTOP);
                // Held counts only if the target itself is not there yet, so the first run has
                // made only a file of its own.
                held = !QFile::exists(target);
                break;
            }
        }
        // Caught too late: resume it, wait, and try again in an emptied folder.
        if (!held) {
            ::kill(pid_t(first.processId()), SIGCONT);
            first.waitForFinished(120000);
            continue; // it finished before it could be caught at work
        }
        // The second run goes to its end while the first stays frozen; only then is the first
        // resumed.
        start(second);
        const bool secondEnded = second.waitForFinished(120000);
        ::kill(pid_t(first.processId()), SIGCONT);
        QVERIFY(first.waitForFinished(120000));
        QVERIFY(secondEnded);
        const QString said = QString::fromLocal8Bit(first.readAllStandardError() + second.readAllStandardError());
        // The second made it; the first found it there and left it.
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.exitCode(), 1);
        QVERIFY2(said.contains(QStringLiteral("已经存在")), qPrintable(said));
        QVERIFY(completeDatabase(target));
        QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), QStringList{"fleet.mdb"});
        return;
    }
    // Skipped, not failed, when no attempt held the first run.
    QSKIP("the first run always finished before it could be held");
}

void TstFiles::listingThatCannotBeWrittenFails()
{
    // The real program, its listing sent to a device that is always full.
    home->addFuel({{"A1", QDate(2012, 1, 1), "100", "40", "300"}});
    QProcess velmora;
    velmora.setProcessEnvironment(homeEnvironment(*home));
    // Every write to /dev/full fails for lack of space, so the listing cannot be written; the
    // program must notice, exit with 2 and say something on its error output.
    velmora.setStandardOutputFile(QStringLiteral("/dev/full"));
    velmora.start(QStringLiteral(VELMORA_PATH),
                  {QStringLiteral("list"), QStringLiteral("A1"), QStringLiteral("--all")});
    QVERIFY(velmora.waitForFinished(60000));
    QCOMPARE(velmora.exitCode(), 2);
    QVERIFY(!velmora.readAllStandardError().isEmpty());
}

QTEST_MAIN(TstFiles)
#include "tst_files.moc"
