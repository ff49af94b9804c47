// SPDX-License-Identifier: MIT
// The notice fetcher against a loopback server, its text routines, and what the home page shows.
#include "core/services/fleetlog.h"
#include "app/homepage.h"
#include "app/mainwindow.h"
#include "app/notices/noticefetcher.h"
#include "core/base/apppaths.h"
#include "core/base/cp936.h"
#include "core/storage/database.h"
#include "core/base/textspans.h"
#include "support/children.h"
#include "support/httpstub.h"
#include "support/scripteddesktop.h"
#include "support/testhome.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A server that answers all four requests.
void answerAll(HttpStub &server, const QByteArray &ipPage, const QByteArray &version, const QByteArray &ad)
{
    server.replies.insert("/", HttpStub::ok("root"));
    server.replies.insert("/getip.asp", HttpStub::ok(ipPage));
    // The news reply is stored in code page 936, so fetchesAllFour and slowServerIsWaitedFor check
    // that the fetcher decodes it back to the same text, CR LF included.
    server.replies.insert("/dt/getmsg.asp", HttpStub::ok(*toCodePage936(QStringLiteral("今日油价下调\r\n第二行"))));
    server.replies.insert("/dt/getdv1.asp", HttpStub::ok(version));
    server.replies.insert("/dt/getadurl2.asp", HttpStub::ok(ad));
}

// The four notices in their order, once the fetcher has finished.
QStringList run(const QString &base, int waitMs = 30000)
{
    // The fetcher lives only inside this function, so the whole wait happens here. The result goes
    // into an optional so that a missing signal can be told apart from a run that ended with empty
    // notices.
    NoticeFetcher fetcher(base);
    std::optional<Notices> got;
    QObject::connect(&fetcher, &NoticeFetcher::finished, [&](const Notices &n) { got = n; });
    fetcher.start();
    // A finished signal sent synchronously from start() comes back as a one-item failure list.
    // Every test that calls run therefore also checks that the fetcher finishes later, from the
    // event loop.
    if (got)
        return {QStringLiteral("finished inside start()")};
    // qWaitFor spins the event loop, which the stub server needs in order to answer. A run that
    // outlives waitMs comes back as a one-item list, so indexing past slot 0 would fail the test.
    if (!QTest::qWaitFor([&] { return got.has_value(); }, waitMs))
        return {QStringLiteral("still running")};
    // The slots are in this order: IP address, news, latest version, advert URL. The tests index
    // into them by these positions.
    return {got->ipAddress, got->news, got->latestVersion, got->advertUrl};
}

void writeIni(const TestHome &home, const QString &base)
{
    // The file name is appended straight to home.path(), so this works only when that path ends in
    // a separator.
    QFile ini(home.path() + QStringLiteral("velmora.ini"));
    ini.open(QIODevice::WriteOnly);
    ini.write("[server]\nbase_url=" + base.toUtf8() + "\n");
}

} // namespace

// Each private slot is a QtTest case. A slot ending in _data fills a table, and the case of the
// same name runs once per row, reading that row with QFETCH.
class TstNoticeFetcher : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void collectsMarkedSpans_data();
    void collectsMarkedSpans();
    void removesMarkedSpans_data();
    void removesMarkedSpans();
    void longTextsKeepWholePositions();
    void fetchesAllFour();
    void ipPage_data();
    void ipPage();
    void failingPostEndsTheRun();
    void offlineRequestsNothing_data();
    void offlineRequestsNothing();
    void silentServerDoesNotHoldTheRun();
    void serversWithoutEnd_data();
    void serversWithoutEnd();
    void slowServerIsWaitedFor();
    void homePageLines_data();
    void homePageLines();
    void closingWhileFetching();
};

void TstNoticeFetcher::collectsMarkedSpans_data()
{
    // clang-format off
    QTest::addColumn<QString>("src");
    QTest::addColumn<QString>("result");
    QTest::newRow("one body") << "<html><body>1.2.3.4</body></html>" << "<body>1.2.3.4</body>";
    // Each span keeps its markers. Spans are joined by a blank line (CR LF twice), and text
    // between them is dropped.
    QTest::newRow("two bodies") << "<body>a</body>x<body>b</body>" << "<body>a</body>\r\n\r\n<body>b</body>";
    // With no markers the result is a prefix of the text: eight characters in, the first seven
    // out. With only the end marker present, the prefix runs one character past that marker.
    QTest::newRow("no markers") << "10.0.0.7" << "10.0.0.";
    QTest::newRow("end marker only: the first j characters") << "abc</body>def" << "abc</body>d";
    QTest::newRow("empty") << "" << "";
    // clang-format on
}

void TstNoticeFetcher::collectsMarkedSpans()
{
    QFETCH(QString, src);
    QFETCH(QString, result);
    QCOMPARE(collectSpans(src, QStringLiteral("<body>"), QStringLiteral("</body>")), result);
}

void TstNoticeFetcher::removesMarkedSpans_data()
{
    // clang-format off
    QTest::addColumn<QString>("src");
    QTest::addColumn<QString>("result");
    // Each closed span, markers included, becomes a single blank, and the whole result is trimmed.
    QTest::newRow("tags around") << "<body>1.2.3.4</body>" << "1.2.3.4";
    QTest::newRow("tag inside") << "a<b>c" << "a c";
    // An opening marker with no closing marker after it is left in place, together with everything
    // after it.
    QTest::newRow("no end marker") << "a<b" << "a<b";
    // Only the span that closes is replaced. The trailing "<z" has no end marker and stays.
    QTest::newRow("second without end") << "x<i>y<z" << "x y<z";
    // The trim comes after the replacement, so blanks from both the text and the replaced tags
    // disappear at the ends.
    QTest::newRow("blanks trimmed") << "  <p> 10.0.0.7 </p> " << "10.0.0.7";
    // clang-format on
}

void TstNoticeFetcher::removesMarkedSpans()
{
    QFETCH(QString, src);
    QFETCH(QString, result);
    QCOMPARE(removeSpans(src, QStringLiteral("<"), QStringLiteral(">")), result);
}

void TstNoticeFetcher::longTextsKeepWholePositions()
{
    // With 70000 characters of filler, both markers sit past position 65535. Each routine must
    // find them there and keep the whole filler in front.
    const QString filler(70000, u'x');
    QCOMPARE(
        collectSpans(filler + QStringLiteral("<body>ip</body>"), QStringLiteral("<body>"), QStringLiteral("</body>")),
        QStringLiteral("<body>ip</body>"));
    QCOMPARE(removeSpans(filler + QStringLiteral("<b>y"), QStringLiteral("<"), QStringLiteral(">")),
             filler + QStringLiteral(" y"));
}

void TstNoticeFetcher::fetchesAllFour()
{
    HttpStub server;
    // The address inside the body tags has blanks around it, and slot 0 expects it trimmed.
    answerAll(server, "<html><body> 10.0.0.7 </body></html>", "1.2", "http://ad.example/x");
    const QStringList slots = run(server.base());
    QCOMPARE(slots[0], QStringLiteral("10.0.0.7"));
    QCOMPARE(slots[1], QStringLiteral("今日油价下调\r\n第二行"));
    QCOMPARE(slots[2], QStringLiteral("1.2"));
    QCOMPARE(slots[3], QStringLiteral("http://ad.example/x"));
    // The stub records requests in the order they arrive. The fetcher sends them one after
    // another: HEAD on the root, GET for the IP page, then three POSTs.
    QCOMPARE(server.requests, (QStringList{"HEAD /", "GET /getip.asp", "POST /dt/getmsg.asp", "POST /dt/getdv1.asp",
                                           "POST /dt/getadurl2.asp"}));
    // Index 2 is the body of the POST to /dt/getmsg.asp, compared byte for byte.
    QCOMPARE(server.bodies[2], QByteArray("fjlq=65"));
}

void TstNoticeFetcher::ipPage_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("ip");
    // The body tags match regardless of case, and the address between them is trimmed.
    QTest::newRow("upper-case body, blanks") << QByteArray("<HTML><BODY>  10.0.0.7  </BODY></HTML>") << "10.0.0.7";
    // A bare address goes through the same prefix rule as collectsMarkedSpans' "no markers" row,
    // so it loses its last character.
    QTest::newRow("bare address loses its last digit") << QByteArray("10.0.0.7") << "10.0.0.";
    QTest::newRow("blank page") << QByteArray("  \r\n ") << "127.0.0.0";
    QTest::newRow("empty page") << QByteArray() << "127.0.0.0";
    // clang-format on
}

void TstNoticeFetcher::ipPage()
{
    QFETCH(QByteArray, page);
    QFETCH(QString, ip);
    HttpStub server;
    answerAll(server, page, "1.1", "");
    QCOMPARE(run(server.base())[0], ip);
}

void TstNoticeFetcher::failingPostEndsTheRun()
{
    HttpStub server;
    answerAll(server, "<body>1.2.3.4</body>", "9", "http://ad.example/");
    // Only the news POST fails. The run stops there, so the three later slots stay empty and
    // exactly HEAD, GET and that POST reach the server.
    server.replies.insert("/dt/getmsg.asp", HttpStub::status("500 Internal Server Error"));
    const QStringList slots = run(server.base());
    QCOMPARE(slots[0], QStringLiteral("1.2.3.4"));
    QVERIFY(slots[1].isEmpty() && slots[2].isEmpty() && slots[3].isEmpty());
    QCOMPARE(server.requests.size(), 3);

    // A failing /getip.asp does not end it.
    HttpStub second;
    answerAll(second, "", "1.2", "");
    // A 404 on the IP page gives the fallback address, and the run still goes on to the POSTs, as
    // slot 2 shows.
    second.replies.insert("/getip.asp", HttpStub::status("404 Not Found"));
    const QStringList more = run(second.base());
    QCOMPARE(more[0], QStringLiteral("127.0.0.0"));
    QCOMPARE(more[2], QStringLiteral("1.2"));
}

void TstNoticeFetcher::offlineRequestsNothing_data()
{
    // clang-format off
    QTest::addColumn<int>("kind"); // 0 no server configured, 1 unreachable, 2 not a web address
    QTest::newRow("no server configured") << 0;
    QTest::newRow("unreachable") << 1;
    QTest::newRow("not a web address") << 2;
    // clang-format on
}

void TstNoticeFetcher::offlineRequestsNothing()
{
    QFETCH(int, kind);
    QString base;
    if (kind == 1) {
        // The listener exists only to obtain a free local port. It is destroyed when this block
        // ends, so nothing is listening there when the fetcher connects.
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost);
        base = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    } else if (kind == 2) {
        base = QStringLiteral("file:///etc");
    }
    const QStringList slots = run(base);
    // All three cases still finish, with four empty slots, IP included. This differs from a failed
    // IP page, which yields 127.0.0.0.
    QCOMPARE(slots, QStringList(4, QString()));
}

void TstNoticeFetcher::silentServerDoesNotHoldTheRun()
{
    HttpStub server;
    answerAll(server, "<body>1.2.3.4</body>", "1.2", "");
    // neverAnswer keeps the connection open without ever replying.
    server.replies.insert("/dt/getmsg.asp", server.neverAnswer);
    QElapsedTimer clock;
    clock.start();
    const QStringList slots = run(server.base());
    QCOMPARE(slots[0], QStringLiteral("1.2.3.4"));
    QVERIFY(slots[1].isEmpty());
    // 20 s is below run's 30 s wait, so the run must end on the fetcher's own request time-out,
    // not on the test giving up.
    QVERIFY(clock.elapsed() < 20000);
}

void TstNoticeFetcher::serversWithoutEnd_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<bool>("headerOnly");
    QTest::newRow("endless body") << QByteArray("endless body") << false;
    QTest::newRow("drip") << QByteArray("drip") << false;
    QTest::newRow("huge header") << QByteArray("huge header") << true;
    QTest::newRow("never answering") << QByteArray("hang") << false;
    // clang-format on
}

void TstNoticeFetcher::serversWithoutEnd()
{
    QFETCH(QByteArray, kind);
    QFETCH(bool, headerOnly);
    HttpStub server;
    server.replies.insert("/", HttpStub::ok("root"));
    // The "*" reply serves every path without an entry of its own. The root is answered normally,
    // so the HEAD succeeds and the GET for the IP page meets the endless reply.
    server.replies.insert("*", kind);
    // Generous: each request has a deadline, and the run ends at the first failed notice.
    const QStringList slots = run(server.base(), 120000);
    // Slot 0 holds the fallback address because the IP page never completed.
    QCOMPARE(slots.value(0), QStringLiteral("127.0.0.0"));
    QVERIFY(slots[1].isEmpty() && slots[2].isEmpty() && slots[3].isEmpty());
    // The news POST fails too, which ends the run, so the version POST must never be sent.
    QCOMPARE(server.requests.mid(0, 2), (QStringList{"HEAD /", "GET /getip.asp"}));
    QVERIFY(!server.requests.contains(QStringLiteral("POST /dt/getdv1.asp")));
    // What went out on a connection is what was read plus what the sockets hold. A header Qt
    // reads on its own, unseen until it ends, so there only the time-outs hold it: well before
    // the stream's end.
    // An endless body is left out: the stub serves from this very event loop, and in a slow
    // (sanitizer) build it can queue its whole stream before the client's abort is handled. That
    // the run ended, with the right slots, is what shows the bound held.
    if (kind == "endless body")
        return;
    // For a header-only stream, the bound is half the stub's header cap. Otherwise it is twice the
    // fetcher's body limit plus 16 MiB of slack for socket buffers.
    const qint64 bound = headerOnly ? server.headerStreamCap / 2 : 2 * NoticeFetcher::Limits.maxBody + 16 * 1024 * 1024;
    QVERIFY2(server.mostSentOnOneConnection < bound, QByteArray::number(server.mostSentOnOneConnection));
}

void TstNoticeFetcher::slowServerIsWaitedFor()
{
    HttpStub server;
    answerAll(server, "<body>1.2.3.4</body>", "1.2", "http://ad.example/");
    // The 1.5 s delay is well inside the 5 s request time-out, so the reply must still be waited
    // for and used.
    server.delaysMs.insert("/dt/getmsg.asp", 1500);
    const QStringList slots = run(server.base());
    QCOMPARE(slots[1], QStringLiteral("今日油价下调\r\n第二行"));
    // Slot 3 being filled shows the run went on normally after the slow reply.
    QCOMPARE(slots[3], QStringLiteral("http://ad.example/"));
}

void TstNoticeFetcher::homePageLines_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<QByteArray>("ad");
    QTest::addColumn<bool>("notice");
    QTest::addColumn<bool>("opened");
    // By these rows the running version is 1.1: "1.1" gives no notice, while "1.2" and "4.0" do.
    // The blanks around the advert URL are trimmed before it is opened.
    QTest::newRow("same version, web ad") << QByteArray("1.1") << QByteArray(" https://ad.example/p ") << false << true;
    QTest::newRow("newer version, no ad") << QByteArray("1.2") << QByteArray("") << true << false;
    // "V1.2" is not read as a number, so no notice line is added.
    QTest::newRow("V prefix is no number") << QByteArray("V1.2") << QByteArray("") << false << false;
    // A file address as the advert is never opened, yet the version notice still shows.
    QTest::newRow("file address ignored") << QByteArray("4.0") << QByteArray("file:///bin/sh") << true << false;
    // clang-format on
}

void TstNoticeFetcher::homePageLines()
{
    QFETCH(QByteArray, version);
    QFETCH(QByteArray, ad);
    QFETCH(bool, notice);
    QFETCH(bool, opened);
    TestHome home;
    ScriptedDesktop desktop;
    HttpStub server;
    answerAll(server, "<body>10.0.0.7</body>", version, ad);
    // MainWindow reads its server base from this ini, so building the form starts the fetch by
    // itself.
    writeIni(home, server.base());
    Database database;
    FleetLog formLog(database);
    MainWindow form(formLog);
    QTRY_VERIFY_WITH_TIMEOUT(!child<QPlainTextEdit>(form, "noticeBox")->toPlainText().isEmpty(), 20000);
    // Expected lines: the IP with its prefix, the news split at its CR LF into two lines, the
    // optional update notice, then an empty entry because the text ends in a newline.
    QStringList expected{QStringLiteral("你的IP：10.0.0.7"), QStringLiteral("今日油价下调"), QStringLiteral("第二行")};
    if (notice)
        expected << QStringLiteral("发现本软件最新版本V") + QString::fromLatin1(version)
                        + QStringLiteral(" ,请点击工具栏上的升级检测按钮进行下载，请务必下载最新版本");
    expected << QString();
    QCOMPARE(child<QPlainTextEdit>(form, "noticeBox")->toPlainText().split(u'\n'), expected);
    // ScriptedDesktop records the URLs it is asked to open instead of opening them.
    QCOMPARE(desktop.opened.size(), opened ? 1 : 0);
    if (opened)
        QCOMPARE(desktop.opened[0], QUrl(QStringLiteral("https://ad.example/p")));
}

void TstNoticeFetcher::closingWhileFetching()
{
    TestHome home;
    ScriptedDesktop desktop;
    HttpStub server;
    answerAll(server, "<body>1.2.3.4</body>", "1.2", "");
    // The news POST never answers, so the fetch is still running when the window goes away.
    server.replies.insert("/dt/getmsg.asp", server.neverAnswer);
    writeIni(home, server.base());
    QElapsedTimer clock;
    {
        Database database;
        FleetLog formLog(database);
        MainWindow form(formLog);
        // The test waits until the hanging POST has been sent, so the teardown at the end of this
        // block happens mid-request.
        QTRY_VERIFY(server.requests.contains(QStringLiteral("POST /dt/getmsg.asp")));
        // The clock starts just before the block's end, so it times only the destruction of the
        // form, log and database.
        clock.start();
    }
    QVERIFY(clock.elapsed() < 4500); // well before the 5 s request time-out
    QVERIFY(desktop.opened.isEmpty());
}

QTEST_MAIN(TstNoticeFetcher)
#include "tst_noticefetcher.moc"
