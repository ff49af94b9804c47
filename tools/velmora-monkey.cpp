// SPDX-License-Identifier: MIT
// A reproducible monkey: random clicks, keys and texts on every page and dialog of a logged-in
// window over the demo database, with every message answered at random. It stops on the first
// crash, sanitizer report or hang and prints the seed and the last actions.
//   velmora-monkey [--seed N] [--seconds S] [--actions N]
#include "core/services/fleetlog.h"
#include "app/homepage.h"
#include "app/mainwindow.h"
#include "app/startup.h"
#include "core/base/appsettings.h"
#include "core/storage/database.h"
#include "core/storage/mkdb.h"
#include "core/base/passwords.h"
#include "support/children.h"
#include "ui/desktop.h"
#include "ui/picturebutton.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTemporaryDir>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>
#include <unistd.h>

namespace {

// The last actions, kept where a signal handler can print them.
constexpr int Remembered = 40;
// A ring of fixed character buffers filled with snprintf, so the signal handler and the watchdog
// can print them without allocating. Action n goes to slot n % 40: action 45 overwrites slot 5,
// which held action 5.
char recent[Remembered][240];
// Counts every remembered line, including messages, dialogs and heartbeats, not only the monkey's
// own actions. The watchdog thread reads it as its sign of progress.
std::atomic<int> actionCount{0};
// Atomic because the signal handler and the watchdog thread read it outside the event loop.
std::atomic<quint32> seedInUse{0};

// The text is cut to 200 characters before encoding, and snprintf cuts whatever still exceeds the
// slot and ends it with a null byte.
void remember(const QString &what)
{
    const QByteArray text = what.left(200).toUtf8();
    char *slot = recent[actionCount.load() % Remembered];
    std::snprintf(slot, sizeof recent[0], "%d %s", actionCount.load(), text.constData());
    ++actionCount;
}

// Uses only snprintf into a stack buffer and write() to descriptor 2, since it runs inside signal
// handlers and on the watchdog thread. With 45 actions the loop prints actions 5 to 44 in order:
// slots 5 to 39, then 0 to 4.
void printRecent(const char *why)
{
    char head[160];
    const int n = std::snprintf(head, sizeof head, "\nmonkey: %s after %d actions; seed %u; the last actions:\n", why,
                                actionCount.load(), seedInUse.load());
    (void)!::write(2, head, std::size_t(n));
    const int count = actionCount.load();
    for (int i = std::max(0, count - Remembered); i < count; ++i) {
        const char *line = recent[i % Remembered];
        (void)!::write(2, line, std::strlen(line));
        (void)!::write(2, "\n", 1);
    }
}

// After printing, the default handler is restored and the signal raised again, so the process
// still ends by that same signal.
void onFatalSignal(int signal)
{
    printRecent(signal == SIGABRT ? "abort (a failed check or a sanitizer report)" : "crash");
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Texts a hostile or careless user types.
const QStringList hostileTexts{QString(),
                               QStringLiteral(" "),
                               QStringLiteral("0"),
                               QStringLiteral("-1"),
                               QStringLiteral("1e308"),
                               QStringLiteral("9999999999999999"),
                               QStringLiteral("922337203685477.5808"),
                               QStringLiteral("0.00001"),
                               QStringLiteral("12.5"),
                               QStringLiteral("1..2"),
                               QStringLiteral("abc"),
                               QStringLiteral("A1\" or \"1\"=\"1"),
                               QStringLiteral("'; DROP TABLE oil; --"),
                               QStringLiteral("\t\n\r"),
                               QString(3000, u'长'),
                               QStringLiteral("京A12345"),
                               QStringLiteral("京a12345 "),
                               QStringLiteral("中石化一站"),
                               QStringLiteral("😀𠀀"),
                               QStringLiteral("<b>&amp;</b>"),
                               QStringLiteral("%s%n%x"),
                               QString(QChar(0)) + QStringLiteral("x"),
                               QStringLiteral("\u202Eabc"),
                               QStringLiteral("admin"),
                               QStringLiteral("123456"),
                               QStringLiteral("是"),
                               QStringLiteral("否")};

// Declared ahead because MonkeyDesktop keeps a reference to it. Its methods that call into Monkey
// are defined after Monkey.
class Monkey;

// Answers every message at random; plays inside every modal dialog before closing it.
class MonkeyDesktop : public Desktop {
public:
    // install() returns the desktop it replaces, and the destructor puts that one back. Every
    // dialog and message box the program asks for goes through this object only while it lives.
    explicit MonkeyDesktop(Monkey &monkey) : m_monkey(monkey) { m_previous = Desktop::install(this); }
    ~MonkeyDesktop() override { Desktop::install(m_previous); }

    void message(const QString &text, const QString &) override { remember(QStringLiteral("  message ") + text); }
    bool question(const QString &text, const QString &) override;
    void errorBox(const QString &text) override
    {
        // Every box is counted, but at most 50 distinct texts are kept for the final report, each
        // cut to 120 characters.
        ++errorBoxes;
        remember(QStringLiteral("  error box ") + text);
        if (errorTexts.size() < 50 && !errorTexts.contains(text.left(120)))
            errorTexts << text.left(120);
    }
    QString openFile(const QString &, const QString &, const QString &) override;
    QString saveFile(const QString &, const QString &, const QString &, const QString &) override;
    // The monkey never gets past the password that a restore asks for.
    QString askPassword(const QString &prompt, const QString &) override
    {
        remember(QStringLiteral("  password asked: ") + prompt);
        return {};
    }
    int runModal(QDialog &dialog) override;
    // Reports success without opening anything.
    bool openUrl(const QUrl &url) override
    {
        remember(QStringLiteral("  open ") + url.toString());
        return true;
    }
    void showHelp(const QString &path) override { remember(QStringLiteral("  help ") + path); }

    int errorBoxes = 0;
    QStringList errorTexts;

private:
    Monkey &m_monkey;
    Desktop *m_previous = nullptr;
};

// Holds the one generator seeded from --seed. Actions, answers, file choices and dialog steps all
// draw from it, so a run is repeated by giving the same seed.
class Monkey {
public:
    Monkey(quint32 seed, QString folder) : m_random(seed), m_folder(std::move(folder)) {}

    QRandomGenerator &random() { return m_random; }
    const QString &folder() const { return m_folder; }
    // How many modal dialogs runModal() is playing in at once; it plays only while this is below
    // 2.
    int depth = 0;

    QString anyText() { return hostileTexts[int(m_random.bounded(quint32(hostileTexts.size())))]; }

    // One random action on something inside `root`.
    void act(QWidget *root)
    {
        // findChildren searches the whole tree, so widgets inside nested panels and tabs are
        // candidates too.
        QList<QWidget *> candidates;
        for (QWidget *w : root->findChildren<QWidget *>())
            if (w->isVisible() && w->isEnabled() && accepts(w))
                candidates << w;
        QList<QAction *> actions;
        for (QAction *a : root->findChildren<QAction *>())
            if (a->isEnabled() && !a->isSeparator() && !a->menu() && !isQuit(a))
                actions << a;
        // When there are actions, about one turn in six triggers a random one instead of touching
        // a widget.
        if (!actions.isEmpty() && m_random.bounded(6) == 0) {
            QAction *a = actions[int(m_random.bounded(quint32(actions.size())))];
            remember(QStringLiteral("trigger ") + a->text());
            a->trigger();
            return;
        }
        if (candidates.isEmpty())
            return;
        actOn(candidates[int(m_random.bounded(quint32(candidates.size())))]);
    }

private:
    static bool isQuit(QAction *a) { return a->text().contains(QStringLiteral("退出")); }

    // Buttons whose text contains 退出 are left out, as are actions with it in isQuit(). Among other
    // widgets only editable kinds, pickers, item views and tab widgets are used.
    static bool accepts(QWidget *w)
    {
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            return !b->text().contains(QStringLiteral("退出"));
        return qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QComboBox *>(w)
               || qobject_cast<QDateTimeEdit *>(w) || qobject_cast<QAbstractItemView *>(w)
               || qobject_cast<QTabWidget *>(w);
    }

    // The log name is the class name, plus #objectName when set and a button's text, so a line can
    // be traced to the widget.
    QString name(QWidget *w) const
    {
        QString n = QString::fromLatin1(w->metaObject()->className());
        if (!w->objectName().isEmpty())
            n += u'#' + w->objectName();
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            n += u' ' + b->text();
        return n;
    }

    void actOn(QWidget *w)
    {
        if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            remember(QStringLiteral("click ") + name(w));
            b->click();
        } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
            if (e->isReadOnly())
                return;
            const QString text = anyText();
            remember(QStringLiteral("type into ") + name(w) + QStringLiteral(": ") + text);
            // Focus is taken first, and one time in three dropped again after the text is set, so
            // code that reacts to losing focus is reached as well.
            e->setFocus();
            e->setText(text);
            if (m_random.bounded(3) == 0)
                e->clearFocus();
        } else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
            if (p->isReadOnly())
                return;
            const QString text = anyText();
            remember(QStringLiteral("type into ") + name(w) + QStringLiteral(": ") + text);
            p->setPlainText(text);
        } else if (auto *c = qobject_cast<QComboBox *>(w)) {
            if (c->isEditable() && m_random.bounded(2) == 0) {
                const QString text = anyText();
                remember(QStringLiteral("type into ") + name(w) + QStringLiteral(": ") + text);
                c->setEditText(text);
            } else if (c->count() > 0) {
                const int i = int(m_random.bounded(quint32(c->count())));
                remember(QStringLiteral("choose ") + QString::number(i) + QStringLiteral(" in ") + name(w));
                c->setCurrentIndex(i);
                // setCurrentIndex() does not emit activated(), which Qt sends only for a user's
                // choice, so it is emitted by hand as a user's pick would.
                Q_EMIT c->activated(i);
            }
        } else if (auto *d = qobject_cast<QDateTimeEdit *>(w)) {
            // Now and then the edges of what the picker allows.
            const int pick = int(m_random.bounded(6));
            // Of the six picks, 0 gives the maximum and 1 the minimum. Picks 2 to 5 give today
            // plus 0 to 799 minus 700, that is, a day from 700 days back to 99 days ahead.
            const QDate day = pick == 0   ? d->maximumDate()
                              : pick == 1 ? d->minimumDate()
                                          : QDate::currentDate().addDays(int(m_random.bounded(800)) - 700);
            remember(QStringLiteral("set date ") + day.toString(Qt::ISODate) + QStringLiteral(" in ") + name(w));
            d->setDate(day);
        } else if (auto *v = qobject_cast<QAbstractItemView *>(w)) {
            QAbstractItemModel *m = v->model();
            if (!m || m->rowCount() == 0 || m->columnCount() == 0)
                return;
            const QModelIndex i = m->index(int(m_random.bounded(quint32(m->rowCount()))),
                                           int(m_random.bounded(quint32(m->columnCount()))));
            remember(QStringLiteral("select row %1 in ").arg(i.row()) + name(w));
            v->setCurrentIndex(i);
            // Setting the current index emits neither clicked() nor doubleClicked(), so both are
            // emitted by hand, the double-click one time in three.
            Q_EMIT v->clicked(i);
            if (m_random.bounded(3) == 0) {
                remember(QStringLiteral("double-click row %1 in ").arg(i.row()) + name(w));
                Q_EMIT v->doubleClicked(i);
            }
        } else if (auto *t = qobject_cast<QTabWidget *>(w)) {
            if (t->count() == 0)
                return;
            const int i = int(m_random.bounded(quint32(t->count())));
            remember(QStringLiteral("tab %1 of ").arg(i) + name(w));
            t->setCurrentIndex(i);
        }
    }

    QRandomGenerator m_random;
    QString m_folder;
};

// A fair coin: bounded(2) is 0 or 1.
bool MonkeyDesktop::question(const QString &text, const QString &)
{
    const bool yes = m_monkey.random().bounded(2) == 0;
    remember(QStringLiteral("  question ") + text + (yes ? QStringLiteral(" → yes") : QStringLiteral(" → no")));
    return yes;
}

QString MonkeyDesktop::openFile(const QString &, const QString &, const QString &)
{
    const QString dir = m_monkey.folder();
    const QStringList choices{QString(),
                              dir + QStringLiteral("/photo.jpg"),
                              dir + QStringLiteral("/photo.bmp"),
                              dir + QStringLiteral("/notapicture.jpg"),
                              dir + QStringLiteral("/missing.jpg"),
                              dir + QStringLiteral("/photo.png")};
    const QString chosen = choices[int(m_monkey.random().bounded(quint32(choices.size())))];
    remember(QStringLiteral("  open file ") + chosen);
    return chosen;
}

// Choices: cancelled, a plain file, a path under a folder that does not exist, the folder itself,
// and a name without an extension.
QString MonkeyDesktop::saveFile(const QString &, const QString &, const QString &, const QString &)
{
    const QString dir = m_monkey.folder();
    const QStringList choices{QString(), dir + QStringLiteral("/out.xls"), dir + QStringLiteral("/no/such/out.xls"),
                              dir, dir + QStringLiteral("/out")};
    const QString chosen = choices[int(m_monkey.random().bounded(quint32(choices.size())))];
    remember(QStringLiteral("  save file ") + chosen);
    return chosen;
}

int MonkeyDesktop::runModal(QDialog &dialog)
{
    remember(QStringLiteral("  dialog ") + dialog.windowTitle());
    // Qt's print preview opens Qt's own print and page dialogs, which wait for an answer the
    // monkey cannot give: it is drawn, and closed.
    if (qobject_cast<QPrintPreviewDialog *>(&dialog)) {
        dialog.show();
        QCoreApplication::processEvents();
        dialog.reject();
        return dialog.result();
    }
    // Below depth 2 the monkey plays 0 to 11 steps inside the dialog, stopping early if a step
    // closes it. A dialog opened at depth 2 is closed without being played.
    if (m_monkey.depth < 2) {
        ++m_monkey.depth;
        dialog.show();
        const int steps = int(m_monkey.random().bounded(12));
        for (int i = 0; i < steps && dialog.isVisible(); ++i) {
            m_monkey.act(&dialog);
            QCoreApplication::processEvents();
        }
        --m_monkey.depth;
    }
    // A dialog that is still open is rejected, so runModal() always returns to its caller. The
    // result is whatever the dialog ended with.
    if (dialog.isVisible())
        dialog.reject();
    return dialog.result();
}

// Tiny 32 by 24 images in three formats give the photo paths real files. The save results are not
// checked.
void writePictures(const QString &dir)
{
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    image.save(dir + QStringLiteral("/photo.jpg"), "JPG");
    image.save(dir + QStringLiteral("/photo.bmp"), "BMP");
    image.save(dir + QStringLiteral("/photo.png"), "PNG");
    QFile junk(dir + QStringLiteral("/notapicture.jpg"));
    if (junk.open(QIODevice::WriteOnly))
        junk.write("this is not a picture");
}

// The offscreen platform's notes on every window would drown what matters.
void quietPlatformNotes(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text.startsWith(QLatin1String("This plugin does not support")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

} // namespace

int main(int argc, char *argv[])
{
    // Installed before the QApplication exists, so notes from starting the platform plugin are
    // filtered too.
    qInstallMessageHandler(quietPlatformNotes);
    // A platform the caller chose is kept; otherwise the offscreen one lets the monkey run without
    // a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Declared in main so the folder lives until the end of the run.
    QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    QApplication app(argc, argv);
    installChineseTexts(app);

    // Without --seed the clock gives the seed, and it is printed first so the run can be repeated.
    quint32 seed = quint32(QDateTime::currentMSecsSinceEpoch());
    double seconds = 60;
    int maxActions = -1;
    const QStringList args = app.arguments();
    // Options are read in pairs: an option without a value at the end is ignored, and an unknown
    // word skips itself and the word after it. A number that does not parse becomes 0.
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--seed"))
            seed = args[i + 1].toUInt();
        else if (args[i] == QLatin1String("--seconds"))
            seconds = args[i + 1].toDouble();
        else if (args[i] == QLatin1String("--actions"))
            maxActions = args[i + 1].toInt();
    }
    seedInUse = seed;
    std::printf("monkey: seed %u, %.0f s\n", seed, seconds);
    std::fflush(stdout);
    for (int s : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        std::signal(s, onFatalSignal);

    // The program folder is pointed at a temporary directory before the database is made and
    // opened. The database gets the demo fleet and an admin whose password is admin, stored with
    // the default key.
    QTemporaryDir home;
    qputenv("VELMORA_HOME", home.path().toUtf8());
    makeDatabase(Database::defaultPath(), QStringLiteral("admin"),
                 *storedPasswordForm(QStringLiteral("admin"), AppSettings::defaultPasswordKey()), true,
                 QDate::currentDate());
    QTemporaryDir files;
    writePictures(files.path());

    Monkey monkey(seed, files.path());
    MonkeyDesktop desktop(monkey);

    Database database;
    FleetLog formLog(database);
    MainWindow form(formLog);
    form.show();
    form.startDailyBackup();
    child<QComboBox>(form, "userNameBox")->setCurrentText(QStringLiteral("admin"));
    child<QLineEdit>(form, "passwordBox")->setText(QStringLiteral("admin"));
    // The monkey starts logged in, as admin, through the login form itself.
    child<PictureButton>(form, "loginButton")->clicked();
    remember(QStringLiteral("logged in"));

    // A hang is no event handled for ten seconds.
    std::atomic<int> lastSeen{-1};
    std::atomic<bool> done{false};
    // Every 500 ms the watchdog compares actionCount with its last reading. Twenty unchanged
    // readings in a row, about 10 s, print the recent actions and end the process with status 3
    // through _Exit, which runs no destructors or exit handlers.
    std::thread watchdog([&] {
        int still = 0;
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const int now = actionCount.load();
            still = now == lastSeen ? still + 1 : 0;
            lastSeen = now;
            if (still >= 20) {
                printRecent("hang (nothing happened for 10 s)");
                std::_Exit(3);
            }
        }
    });

    QElapsedTimer clock;
    clock.start();
    int actions = 0;
    // A negative maxActions means no limit on actions, only on time.
    while (clock.elapsed() < seconds * 1000 && (maxActions < 0 || actions < maxActions)) {
        // Something the monkey did may have hidden the main window, and it is shown again.
        if (!form.isVisible())
            form.show();
        // Mostly the main window; now and then another window that is open (help, drivers).
        QList<QWidget *> windows{&form};
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != &form && w->isVisible() && !qobject_cast<QMenu *>(w))
                windows << w;
        // The main window is one entry among the open windows: with one other window open each has
        // an even chance.
        QWidget *target = windows[int(monkey.random().bounded(quint32(windows.size())))];
        monkey.act(target);
        QCoreApplication::processEvents();
        ++actions;
        // act() remembers nothing when it finds nothing to touch. The heartbeat keeps actionCount
        // moving in that case, so a quiet loop is not taken for a hang.
        if (actions % 50 == 0)
            remember(QStringLiteral("(heartbeat)"));
    }
    // The watchdog is stopped before the report, so it cannot fire while the summary prints.
    done = true;
    watchdog.join();
    std::printf("monkey: seed %u clean: %d actions in %.0f s, %d error boxes\n", seed, actions,
                double(clock.elapsed()) / 1000, desktop.errorBoxes);
    for (const QString &t : desktop.errorTexts)
        std::printf("  error box: %s\n", qPrintable(t));
    return 0;
}
