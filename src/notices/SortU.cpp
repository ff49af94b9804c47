/*
 * A worker thread queries a configured HTTP server and fills the four strings behind Fmyip. Slot 0
 * gets text from one GET page, and slots 1 to 3 get the decoded answers of three POST requests.
 * run creates the network manager inside fetchall, in this thread, and deletes it afterwards, so
 * requests and replies stay in the worker. Each request blocks in finish on a local event loop
 * until the reply ends, exceeds MaxBody or the thread is asked to stop. Any failure throws and
 * ends the run.
 */
#include "SortU.h"

#include "cp936.h"
#include "mylib.h"
#include "textforms.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <stdexcept>

TSortThread::TSortThread(NoticeSlots slots, QString server, QObject *parent)
    : QThread(parent), Fmyip(std::move(slots)), m_server(std::move(server))
{
}

void TSortThread::run()
{
    try {
        fetchall();
    } catch (...) {
        // A failed request ends the run; what was collected stays.
    }
    delete IdHTTP1;
    IdHTTP1 = nullptr;
}

QNetworkRequest TSortThread::request(const QString &path) const
{
    QUrl url(m_server);
    QString base = url.path();
    // Trailing slashes are trimmed so the joined path has one slash: a server path "/app/" plus
    // "/getip.asp" gives "/app/getip.asp".
    while (base.endsWith(u'/'))
        base.chop(1);
    url.setPath(base + path);
    QNetworkRequest r(url);
    r.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    r.setRawHeader("Accept", "text/html,*/*,exe/exe");
    r.setTransferTimeout(TimeoutMs);
    return r;
}

QByteArray TSortThread::finish(QNetworkReply *reply)
{
    QEventLoop loop;
    QByteArray body;
    bool tooLong = false;
    connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        body += reply->readAll();
        // Aborting ends the reply with an error. tooLong makes it a failure even if the error were
        // cleared.
        if (body.size() > MaxBody) {
            tooLong = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The program may be closing: stop waiting as soon as it asks.
    QTimer watch;
    connect(&watch, &QTimer::timeout, &loop, [&] {
        if (isInterruptionRequested())
            reply->abort();
    });
    watch.start(50);
    // A reply that finished before the loop started would never signal finished again, so the loop
    // is skipped.
    if (!reply->isFinished())
        loop.exec();
    // This picks up any data that arrived after the last readyRead.
    body += reply->readAll();
    const bool failed = reply->error() != QNetworkReply::NoError || tooLong;
    const QString error = reply->errorString();
    reply->deleteLater();
    if (failed)
        throw std::runtime_error(error.toStdString());
    return body;
}

QByteArray TSortThread::get(const QString &path)
{
    return finish(IdHTTP1->get(request(path)));
}

QByteArray TSortThread::post(const QString &path)
{
    QNetworkRequest r = request(path);
    // The content type from request is replaced to add the charset; the body is a fixed form
    // field.
    r.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded; charset=gb2312"));
    return finish(IdHTTP1->post(r, QByteArray("fjlq=65")));
}

bool TSortThread::isonline()
{
    const QUrl url(m_server);
    if (m_server.isEmpty() || !url.isValid()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return false;
    // The server answers at all (any status) when it can be reached.
    QNetworkRequest r = request(QString());
    QNetworkReply *reply = IdHTTP1->head(r);
    try {
        finish(reply);
        return true;
    } catch (...) {
        // An HTTP error status still counts as reachable. Only failures that produced no status at
        // all return false.
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    }
}

QString TSortThread::gost2()
{
    return fromCodePage936(post(QStringLiteral("/dt/getmsg.asp")));
}

QString TSortThread::getdv1()
{
    return fromCodePage936(post(QStringLiteral("/dt/getdv1.asp")));
}

QString TSortThread::goadopen()
{
    return fromCodePage936(post(QStringLiteral("/dt/getadurl2.asp")));
}

void TSortThread::fetchall()
{
    QStringList &slots = *Fmyip;
    // Slot 0 is cleared first, so a run that stops at isonline leaves it empty.
    slots[0].clear();
    IdHTTP1 = new QNetworkAccessManager;
    if (!isonline() || isInterruptionRequested())
        return;
    QString page;
    try {
        page = fromCodePage936(get(QStringLiteral("/getip.asp")));
    } catch (...) {
        page.clear();
    }
    if (trimText(page).isEmpty()) {
        // A blank or failed page sets slot 0 to a fixed address instead.
        slots[0] = QStringLiteral("127.0.0.0");
    } else {
        page = trimText(page.toLower());
        page = Tmylib::copyab(page, QStringLiteral("<body>"), QStringLiteral("</body>"));
        slots[0] = Tmylib::dels1tos2(page, QStringLiteral("<"), QStringLiteral(">"));
    }
    slots[1] = gost2();
    slots[2] = getdv1();
    slots[3] = goadopen();
}
