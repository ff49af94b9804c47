// SPDX-License-Identifier: MIT
#include "app/notices/versioncheck.h"

#include "app/notices/boundedreply.h"
#include "app/notices/makerserver.h"
#include "core/base/textforms.h"
#include "ui/desktop.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

VersionCheck::VersionCheck(QObject *parent) : QObject(parent), m_network(new QNetworkAccessManager(this))
{}

// Static, so the texts can be had without a running check; Newer has no text because report() asks
// a question instead.
QString VersionCheck::message(Outcome outcome)
{
    switch (outcome) {
    case Outcome::NoServer:
        return QStringLiteral("尚未设置升级服务器，无法检测新版本");
    case Outcome::HostUnreachable:
        return QStringLiteral("无法连接升级服务器，请检查网络");
    case Outcome::ConnectionLost:
        return QStringLiteral("与升级服务器的连接已中断");
    case Outcome::NoInformationFile:
        return QStringLiteral("升级服务器上没有升级信息文件");
    case Outcome::Unreadable:
        return QStringLiteral("升级信息文件无法识别");
    case Outcome::UpToDate:
        return QStringLiteral("当前已是最新版本，无需升级");
    case Outcome::Newer:
        return {};
    }
    return {};
}

bool VersionCheck::start(const QString &serverBase, bool silent)
{
    // While a check runs, a told request makes it told, but a silent one never makes it silent;
    // neither starts a second request.
    if (m_reply) {
        if (!silent)
            m_silent = false;
        return false;
    }
    m_silent = silent;
    // The server is built from the base given on each call, so a changed setting is used by the
    // next check.
    const MakerServer server(serverBase);
    if (!server.isSet()) {
        // With no server the outcome is reported at once, inside this call, and true is returned
        // because a check was made and ended.
        report(Outcome::NoServer);
        return true;
    }
    const QNetworkRequest request = server.request(QStringLiteral("/myup/dide.inf"), Limits);
    // A non-null m_reply is what isRunning() reports and what the guard above tests.
    m_reply = new BoundedReply(m_network->get(request), Limits.deadlineMs, Limits.maxBody, this);
    // Queued: the answer may open a box, which should not run inside the network code's call.
    connect(
        m_reply, &BoundedReply::finished, this, [this, reply = m_reply] { done(reply); }, Qt::QueuedConnection);
    return true;
}

void VersionCheck::done(BoundedReply *bounded)
{
    bounded->deleteLater();
    // Cleared before reporting, so a check started while the question or message box is open, or
    // from a receiver of finished(), is not refused.
    m_reply = nullptr;
    const QNetworkReply *reply = bounded->reply();
    // 0 when no HTTP status came, i.e. no answer got as far as a status line.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Past the deadline is told as a time-out is; a reply past the bound is no file we can read.
    switch (bounded->breach()) {
    case BoundedReply::Breach::None:
        break;
    case BoundedReply::Breach::Deadline:
        // A deadline hit before any status reads as an unreachable host; one hit after, say,
        // status 200 reads as a lost connection.
        report(status == 0 ? Outcome::HostUnreachable : Outcome::ConnectionLost);
        return;
    case BoundedReply::Breach::TooLarge:
        report(Outcome::Unreadable);
        return;
    }
    // Only reached without a breach; a reply aborted for a breach would otherwise be read as a
    // cancelled request.
    switch (reply->error()) {
    case QNetworkReply::NoError:
        break;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        report(Outcome::HostUnreachable);
        return;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        // A cancelled request, such as one ended by BoundedReply::abort(), is told like a
        // time-out.
        report(status == 0 ? Outcome::HostUnreachable : Outcome::ConnectionLost);
        return;
    case QNetworkReply::RemoteHostClosedError:
        report(Outcome::ConnectionLost);
        return;
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::ContentGoneError:
        report(Outcome::NoInformationFile);
        return;
    // Every other error, an HTTP error status other than 404 or 410 among them, is taken as a file
    // that cannot be read.
    default:
        report(Outcome::Unreadable);
        return;
    }
    const Information info = parse(bounded->body());
    if (!info.ok) {
        report(Outcome::Unreadable);
        return;
    }
    // Strictly greater: the same version as this program's counts as up to date.
    report(info.version > ProgramVersion ? Outcome::Newer : Outcome::UpToDate, info);
}

void VersionCheck::report(Outcome outcome)
{
    // For outcomes that carry no information, an empty Information is passed.
    report(outcome, Information());
}

void VersionCheck::report(Outcome outcome, const Information &info)
{
    // A newer version is always asked about, whether or not the check is silent.
    if (outcome == Outcome::Newer) {
        const bool yes = Desktop::instance().question(
            QStringLiteral("发现新版本V%1，是否现在升级？").arg(info.versionText), QStringLiteral("升级检测"));
        // Only a page to read: nothing downloaded is ever run from here.
        if (yes && isWebAddress(info.downloadPage) && !Desktop::instance().openUrl(info.downloadPage))
            Desktop::instance().message(unopenedAddressMessage(info.downloadPage), QStringLiteral("升级检测"));
    } else if (!m_silent) {
        Desktop::instance().message(message(outcome), QStringLiteral("升级检测"));
    }
    // Emitted for every outcome, after any box has been closed.
    Q_EMIT finished(outcome);
}
