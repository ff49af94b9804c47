// SPDX-License-Identifier: MIT
#include "app/notices/makerserver.h"

// Used by MakerServer to decide whether a base address counts as set, and by VersionCheck before
// it opens a download page.
bool isWebAddress(const QUrl &url)
{
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

QString unopenedAddressMessage(const QUrl &url)
{
    return QStringLiteral("没有能打开网址的程序。请在浏览器中打开：%1").arg(url.toDisplayString());
}

// m_set is false for an empty setting and for any address that is not a valid http or https one,
// for instance one without a scheme.
MakerServer::MakerServer(const QString &baseUrl) : m_base(baseUrl), m_set(!baseUrl.isEmpty() && isWebAddress(m_base))
{}

QNetworkRequest MakerServer::request(const QString &path, const RequestLimits &limits) const
{
    QUrl url = m_base;
    QString base = url.path();
    // Trailing separators are dropped so that a base path "/srv/" and the path "/getip.asp" join
    // as "/srv/getip.asp", with one separator.
    while (base.endsWith(u'/'))
        base.chop(1);
    url.setPath(base + path);
    QNetworkRequest request(url);
    request.setTransferTimeout(limits.idleMs);
    // Redirects are followed unless they lead from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setRawHeader("Accept-Encoding", "identity");
    return request;
}
