// SPDX-License-Identifier: MIT
#include "app/notices/noticefetcher.h"

#include "app/notices/boundedreply.h"
#include "core/base/cp936.h"
#include "core/base/textforms.h"
#include "core/base/textspans.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

NoticeFetcher::NoticeFetcher(const QString &server, QObject *parent)
    : QObject(parent), m_server(server), m_network(new QNetworkAccessManager(this))
{}

void NoticeFetcher::start()
{
    // A second call does nothing, so each fetcher makes one round of requests at most.
    if (m_started)
        return;
    m_started = true;
    if (!m_server.isSet()) {
        // Queued so that finished() reaches its receivers after start() has returned, even when
        // nothing is requested.
        QMetaObject::invokeMethod(this, &NoticeFetcher::finish, Qt::QueuedConnection);
        return;
    }
    send(Step::Reach);
}

void NoticeFetcher::send(Step step)
{
    // Indexed by the Step's value: Reach (0) asks for the base address itself, Address (1) for
    // getip.asp, and so on, so this order must follow the enum's.
    static const char *const paths[] = {"", "/getip.asp", "/dt/getmsg.asp", "/dt/getdv1.asp", "/dt/getadurl2.asp"};
    QNetworkRequest request = m_server.request(QLatin1String(paths[int(step)]), Limits);
    request.setRawHeader("Accept", "text/html,*/*,exe/exe");
    QNetworkReply *reply;
    switch (step) {
    case Step::Reach:
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        // Reach only probes with HEAD; no body is wanted, just some answer.
        reply = m_network->head(request);
        break;
    case Step::Address:
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        reply = m_network->get(request);
        break;
    default:
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QStringLiteral("application/x-www-form-urlencoded; charset=gb2312"));
        // The three notice pages are all posted the same form field.
        reply = m_network->post(request, QByteArray("fjlq=65"));
        break;
    }
    // Parented to the fetcher, so the bounded reply, and the network reply it took over, go when
    // the fetcher is destroyed mid-round.
    auto *bounded = new BoundedReply(reply, Limits.deadlineMs, Limits.maxBody, this);
    // The step is captured by value, so each answer is handled as the step that sent it.
    connect(bounded, &BoundedReply::finished, this, [this, step, bounded] { received(step, bounded); });
}

void NoticeFetcher::received(Step step, BoundedReply *bounded)
{
    // Deleted later, not now, because this runs from inside the bounded reply's own finished()
    // emission.
    bounded->deleteLater();
    QNetworkReply *raw = bounded->reply();
    const bool ok = bounded->breach() == BoundedReply::Breach::None && raw->error() == QNetworkReply::NoError;
    // A breached or failed reply gives empty text; a good body is decoded from code page 936.
    const QString text = ok ? fromCodePage936(bounded->body()) : QString();
    switch (step) {
    case Step::Reach:
        // The server answers at all (any status) when it can be reached.
        if (ok || raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
            return send(Step::Address);
        return finish();
    case Step::Address:
        // An address page that cannot be had still lets the notices come.
        if (trimText(text).isEmpty()) {
            // An empty or blank address page gives this fixed address, and the notices are still
            // asked for.
            m_notices.ipAddress = QStringLiteral("127.0.0.0");
        } else {
            // The text is lower-cased before the markers are looked for, so "<BODY>" matches as
            // "<body>" does.
            const QString body =
                collectSpans(trimText(text.toLower()), QStringLiteral("<body>"), QStringLiteral("</body>"));
            m_notices.ipAddress = removeSpans(body, QStringLiteral("<"), QStringLiteral(">"));
        }
        return send(Step::News);
    case Step::News:
    case Step::LatestVersion:
    case Step::Advert:
        // A failed request ends the round; what was collected stays.
        if (!ok)
            return finish();
        (step == Step::News            ? m_notices.news
         : step == Step::LatestVersion ? m_notices.latestVersion
                                       : m_notices.advertUrl) = text;
        if (step == Step::Advert)
            return finish();
        return send(step == Step::News ? Step::LatestVersion : Step::Advert);
    }
}

void NoticeFetcher::finish()
{
    Q_EMIT finished(m_notices);
}
