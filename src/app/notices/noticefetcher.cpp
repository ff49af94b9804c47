#include "app/notices/noticefetcher.h"

#include "app/notices/boundedreply.h"
#include "core/cp936.h"
#include "core/apppaths.h"
#include "core/textspans.h"
#include "core/textforms.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <stdexcept>

NoticeFetcher::NoticeFetcher(NoticeSlots slots, QString server, QObject *parent)
    : QThread(parent), Fmyip(std::move(slots)), m_server(std::move(server))
{
}

void NoticeFetcher::run()
{
    try {
        fetchall();
    } catch (...) {
        // A failed request ends the run; what was collected stays.
    }
    delete IdHTTP1;
    IdHTTP1 = nullptr;
}

QNetworkRequest NoticeFetcher::request(const QString &path) const
{
    QUrl url(m_server);
    QString base = url.path();
    while (base.endsWith(u'/'))
        base.chop(1);
    url.setPath(base + path);
    QNetworkRequest r(url);
    r.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    r.setRawHeader("Accept", "text/html,*/*,exe/exe");
    // A compressed reply could unpack to far more than the bound counts.
    r.setRawHeader("Accept-Encoding", "identity");
    r.setTransferTimeout(TimeoutMs);
    return r;
}

NoticeFetcher::Answer NoticeFetcher::send(QNetworkReply *raw)
{
    BoundedReply reply(raw, DeadlineMs, MaxBody);
    QEventLoop loop;
    connect(&reply, &BoundedReply::finished, &loop, &QEventLoop::quit);
    // The program may be closing: stop waiting as soon as it asks.
    QTimer watch;
    connect(&watch, &QTimer::timeout, &loop, [&] {
        if (isInterruptionRequested())
            reply.abort();
    });
    watch.start(50);
    if (!reply.isFinished())
        loop.exec();
    Answer answer;
    answer.ok = reply.breach() == BoundedReply::Breach::None && raw->error() == QNetworkReply::NoError;
    answer.answered = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    answer.error = raw->errorString();
    answer.body = reply.body();
    return answer;
}

QByteArray NoticeFetcher::finish(QNetworkReply *reply)
{
    Answer answer = send(reply);
    if (!answer.ok)
        throw std::runtime_error(answer.error.toStdString());
    return std::move(answer.body);
}

QByteArray NoticeFetcher::get(const QString &path)
{
    return finish(IdHTTP1->get(request(path)));
}

QByteArray NoticeFetcher::post(const QString &path)
{
    QNetworkRequest r = request(path);
    r.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded; charset=gb2312"));
    return finish(IdHTTP1->post(r, QByteArray("fjlq=65")));
}

bool NoticeFetcher::isonline()
{
    const QUrl url(m_server);
    if (m_server.isEmpty() || !url.isValid()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return false;
    // The server answers at all (any status) when it can be reached.
    const Answer answer = send(IdHTTP1->head(request(QString())));
    return answer.ok || answer.answered;
}

QString NoticeFetcher::gost2()
{
    return fromCodePage936(post(QStringLiteral("/dt/getmsg.asp")));
}

QString NoticeFetcher::getdv1()
{
    return fromCodePage936(post(QStringLiteral("/dt/getdv1.asp")));
}

QString NoticeFetcher::goadopen()
{
    return fromCodePage936(post(QStringLiteral("/dt/getadurl2.asp")));
}

void NoticeFetcher::fetchall()
{
    QStringList &slots = *Fmyip;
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
        slots[0] = QStringLiteral("127.0.0.0");
    } else {
        page = trimText(page.toLower());
        page = collectSpans(page, QStringLiteral("<body>"), QStringLiteral("</body>"));
        slots[0] = removeSpans(page, QStringLiteral("<"), QStringLiteral(">"));
    }
    slots[1] = gost2();
    slots[2] = getdv1();
    slots[3] = goadopen();
}
