// SPDX-License-Identifier: MIT
// The one door to the maker's server, for the notices and the version check: where a request
// goes, that only http(s) is spoken there, and how long and how much a request may take.
#pragma once

#include <QNetworkRequest>
#include <QString>
#include <QUrl>

// A web page's address: valid, and http or https.
bool isWebAddress(const QUrl &url);
// What the user is told when no program on the desktop opens a web address.
QString unopenedAddressMessage(const QUrl &url);

struct RequestLimits {
    int idleMs;     // without a byte
    int deadlineMs; // in all
    qint64 maxBody; // bytes of the body
};

class MakerServer {
public:
    // `baseUrl`: [server] base_url of the settings; empty when none is set.
    explicit MakerServer(const QString &baseUrl);

    // Whether requests may go out at all: a web address was set.
    bool isSet() const { return m_set; }
    // A request for `path` below the base address (the base's own path kept, one separator
    // between). The body comes uncompressed, so that the bound counts what arrives.
    QNetworkRequest request(const QString &path, const RequestLimits &limits) const;

private:
    QUrl m_base;
    bool m_set;
};
