// SPDX-License-Identifier: MIT
// The version check against a loopback HTTP server: every outcome, silent and told.
#include "core/services/fleetlog.h"
#include "app/mainwindow.h"
#include "app/notices/versioncheck.h"
#include "core/storage/database.h"
#include "support/children.h"
#include "support/httpstub.h"
#include "support/scripteddesktop.h"
#include "support/testhome.h"

#include <QFile>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

namespace {

// One reply for every path.
struct CannedServer : HttpStub {
    // An empty reply is turned into closeUnanswered, so the stub closes the connection without
    // answering. The "connection lost" row relies on this.
    void setReply(const QByteArray &r) { replies.insert("*", r.isEmpty() ? closeUnanswered : r); }
};

QByteArray http(const char *status, const QByteArray &body)
{
    // Builds a complete response: Content-Length is taken from the body, and Connection: close
    // ends the exchange after one reply.
    return QByteArray("HTTP/1.1 ") + status + "\r\nContent-Type: text/plain\r\nContent-Length: "
           + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

} // namespace

class TstVersionCheck : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parse_data();
    void parse();
    void outcomes_data();
    void outcomes();
    void newerVersionOpensOnlyWebPages_data();
    void newerVersionOpensOnlyWebPages();
    void oneCheckAtATime();
    void serversWithoutEnd_data();
    void serversWithoutEnd();
    void toldCheckDuringASilentOne();
    void progressTurnsWhileChecking();
};

void TstVersionCheck::parse_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("version");
    QTest::newRow("both lines") << QByteArray("version=4.1\nurl=https://x.example/d\n") << true << 4.1;
    // Keys match regardless of case, blanks around key and value are trimmed, and a CR LF line end
    // is accepted.
    QTest::newRow("blanks and CR LF") << QByteArray(" Version = 5 \r\n") << true << 5.0;
    // A url line alone is not enough: the version line is required for ok.
    QTest::newRow("no version") << QByteArray("url=https://x.example/d") << false << 0.0;
    QTest::newRow("not a number") << QByteArray("version=four") << false << 0.0;
    QTest::newRow("html") << QByteArray("<html>hello</html>") << false << 0.0;
    // clang-format on
}

void TstVersionCheck::parse()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    QFETCH(double, version);
    const auto info = VersionCheck::parse(text);
    QCOMPARE(info.ok, ok);
    // The version is compared only on rows where parsing succeeds.
    if (ok)
        QCOMPARE(info.version, version);
}

void TstVersionCheck::outcomes_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("base"); // 0 the server, 1 none configured, 2 a closed port
    QTest::addColumn<int>("outcome");
    using O = VersionCheck::Outcome;
    QTest::newRow("up to date") << http("200 OK", "version=4.0\n") << 0 << int(O::UpToDate);
    // An older version on the server also counts as up to date, so no downgrade is offered.
    QTest::newRow("older on the server") << http("200 OK", "version=3.9\n") << 0 << int(O::UpToDate);
    QTest::newRow("no information file") << http("404 Not Found", "") << 0 << int(O::NoInformationFile);
    QTest::newRow("unreadable") << http("200 OK", "<html></html>") << 0 << int(O::Unreadable);
    // The empty reply becomes closeUnanswered in setReply, and that reads as a lost connection.
    QTest::newRow("connection lost") << QByteArray() << 0 << int(O::ConnectionLost);
    QTest::newRow("no server configured") << QByteArray() << 1 << int(O::NoServer);
    // The closed port from below gives HostUnreachable, not ConnectionLost.
    QTest::newRow("host unreachable") << QByteArray() << 2 << int(O::HostUnreachable);
    // clang-format on
}

void TstVersionCheck::outcomes()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, base);
    QFETCH(int, outcome);
    CannedServer server;
    server.setReply(reply);
    QString url = server.base();
    if (base == 1)
        url.clear();
    if (base == 2) {
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost);
        url = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    }
    // Each row runs twice, told and silent, with a fresh check and desktop each time. Both runs
    // must reach the same outcome.
    for (bool silent : {false, true}) {
        ScriptedDesktop desktop;
        VersionCheck check;
        QSignalSpy done(&check, &VersionCheck::finished);
        QVERIFY(check.start(url, silent));
        // finished may already have been sent inside start(), as when no server is set, so the
        // test waits only if it has not yet arrived.
        QVERIFY(done.count() == 1 || done.wait(10000));
        QCOMPARE(int(done.first().first().value<VersionCheck::Outcome>()), outcome);
        if (silent) {
            QVERIFY(desktop.shown.isEmpty());
        } else {
            // A told check shows exactly one message: the text message() gives for the outcome.
            QCOMPARE(desktop.texts(), QStringList{VersionCheck::message(VersionCheck::Outcome(outcome))});
            QCOMPARE(desktop.shown[0].title, QStringLiteral("升级检测"));
        }
    }
    // The information file is fetched with a GET on a fixed path under the base.
    if (base == 0)
        QCOMPARE(server.requests.first(), QStringLiteral("GET /myup/dide.inf"));
}

void TstVersionCheck::newerVersionOpensOnlyWebPages_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("url");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("opened");
    QTest::newRow("yes, https") << QByteArray("https://velmora.example/download") << true << true;
    QTest::newRow("no") << QByteArray("https://velmora.example/download") << false << false;
    QTest::newRow("yes, a local program") << QByteArray("file:///usr/bin/xterm") << true << false;
    // clang-format on
}

void TstVersionCheck::newerVersionOpensOnlyWebPages()
{
    QFETCH(QByteArray, url);
    QFETCH(bool, answer);
    QFETCH(bool, opened);
    CannedServer server;
    // The server's 4.1 is newer than the 4.0 that outcomes treats as up to date, so the check asks
    // the user.
    server.setReply(http("200 OK", "version=4.1\nurl=" + url + "\n"));
    ScriptedDesktop desktop;
    // The queued answer is the user's reply to the question box.
    desktop.answers.enqueue(answer);
    VersionCheck check;
    QSignalSpy done(&check, &VersionCheck::finished);
    check.start(server.base(), true); // silent still asks when there is something newer
    QVERIFY(done.wait(10000));
    QCOMPARE(desktop.texts(), QStringList{"发现新版本V4.1，是否现在升级？"});
    QCOMPARE(desktop.shown[0].kind, QStringLiteral("question"));
    QCOMPARE(desktop.opened.size(), opened ? 1 : 0);
    if (opened)
        QCOMPARE(desktop.opened[0], QUrl(QString::fromLatin1(url)));
}

void TstVersionCheck::oneCheckAtATime()
{
    CannedServer server;
    server.setReply(http("200 OK", "version=4.0\n"));
    ScriptedDesktop desktop;
    VersionCheck check;
    QSignalSpy done(&check, &VersionCheck::finished);
    QVERIFY(check.start(server.base(), false));
    QVERIFY(check.isRunning());
    // A second start while one check is running is refused and queues nothing.
    QVERIFY(!check.start(server.base(), false));
    QVERIFY(done.wait(10000));
    // The short extra wait gives a stray second finished signal time to arrive before the count is
    // checked.
    QTest::qWait(50);
    QCOMPARE(done.count(), 1);
    QVERIFY(!check.isRunning());
}

void TstVersionCheck::serversWithoutEnd_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<bool>("headerOnly");
    using O = VersionCheck::Outcome;
    // Each kind of endless server ends in its own outcome: endless body gives Unreadable, drip
    // gives ConnectionLost, and a huge header or no answer gives HostUnreachable.
    QTest::newRow("endless body") << QByteArray("endless body") << int(O::Unreadable) << false;
    QTest::newRow("drip") << QByteArray("drip") << int(O::ConnectionLost) << false;
    QTest::newRow("huge header") << QByteArray("huge header") << int(O::HostUnreachable) << true;
    QTest::newRow("never answering") << QByteArray("hang") << int(O::HostUnreachable) << false;
    // clang-format on
}

void TstVersionCheck::serversWithoutEnd()
{
    QFETCH(QByteArray, kind);
    QFETCH(bool, headerOnly);
    QFETCH(int, outcome);
    CannedServer server;
    server.setReply(kind);
    ScriptedDesktop desktop;
    VersionCheck check;
    QSignalSpy done(&check, &VersionCheck::finished);
    QVERIFY(check.start(server.base(), false));
    QVERIFY(done.wait(120000)); // generous: the check has a deadline of its own
    QCOMPARE(int(done.first().first().value<VersionCheck::Outcome>()), outcome);
    QCOMPARE(desktop.texts(), QStringList{VersionCheck::message(VersionCheck::Outcome(outcome))});
    QCOMPARE(desktop.shown[0].title, QStringLiteral("升级检测"));
    // Once finished, the check is no longer running, so a new one can start.
    QVERIFY(!check.isRunning());
    // What went out on a connection is what was read plus what the sockets hold. A header Qt
    // reads on its own, unseen until it ends, so there only the time-outs hold it: well before
    // the stream's end.
    const qint64 bound = headerOnly ? server.headerStreamCap / 2 : 2 * VersionCheck::Limits.maxBody + 16 * 1024 * 1024;
    QVERIFY2(server.mostSentOnOneConnection < bound, QByteArray::number(server.mostSentOnOneConnection));
}

void TstVersionCheck::toldCheckDuringASilentOne()
{
    // The start-up's silent check is still on a dripping server when the user asks: the answer
    // comes to the user when it ends.
    CannedServer server;
    // drip keeps the silent check busy long enough for the told request to arrive during it.
    server.setReply(server.drip);
    ScriptedDesktop desktop;
    VersionCheck check;
    QSignalSpy done(&check, &VersionCheck::finished);
    QVERIFY(check.start(server.base(), true));
    // The told request is made only after the silent check's GET has reached the server.
    QTRY_VERIFY(!server.requests.isEmpty());
    QVERIFY(!check.start(server.base(), false));
    QVERIFY(done.wait(120000));
    QCOMPARE(done.count(), 1);
    // The refused told start still has an effect: the running check ends with the ConnectionLost
    // message shown, once.
    QCOMPARE(desktop.texts(), QStringList{VersionCheck::message(VersionCheck::Outcome::ConnectionLost)});
}

// The start-up's check against a server that keeps silent shows in the status bar until it ends.
void TstVersionCheck::progressTurnsWhileChecking()
{
    TestHome home;
    ScriptedDesktop desktop;
    HttpStub server;
    server.replies.insert("/myup/dide.inf", server.neverAnswer);
    QFile ini(home.path() + QStringLiteral("velmora.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[server]\nbase_url=" + server.base().toUtf8() + "\n");
    ini.close();
    Database database;
    FleetLog formLog(database);
    MainWindow form(formLog);
    const QProgressBar *progress = child<QProgressBar>(form, "progressBar");
    // A maximum of 0 puts the QProgressBar in busy mode while the start-up check runs.
    QCOMPARE(progress->maximum(), 0);
    QTRY_VERIFY(server.requests.contains(QStringLiteral("GET /myup/dide.inf")));
    // The answer the server never gives ends the check at its deadline.
    QTRY_COMPARE_WITH_TIMEOUT(progress->maximum(), 100, VersionCheck::Limits.deadlineMs + 10000);
    QVERIFY(desktop.texts().isEmpty()); // silent: only a newer version is told
}

QTEST_MAIN(TstVersionCheck)
#include "tst_versioncheck.moc"
