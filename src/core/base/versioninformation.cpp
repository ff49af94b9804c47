// SPDX-License-Identifier: MIT
#include "core/base/versioninformation.h"

#include "core/base/textforms.h"

VersionInformation parseVersionInformation(const QByteArray &text)
{
    VersionInformation info;
    // A '\r' left by CRLF line ends is at most U+0020, so trimText removes it.
    for (const QByteArray &rawLine : text.split('\n')) {
        const QString line = trimText(QString::fromUtf8(rawLine));
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        // Keys match in any case, so "Version=" counts.
        const QString key = trimText(line.left(eq)).toLower();
        const QString value = trimText(line.mid(eq + 1));
        if (key == QLatin1String("version")) {
            // Only a value readNumber accepts sets ok. A later valid version line replaces an
            // earlier one.
            if (const auto v = readNumber(value)) {
                info.version = *v;
                info.versionText = value;
                info.ok = true;
            }
        } else if (key == QLatin1String("url")) {
            // An unparsable URL leaves downloadPage invalid.
            info.downloadPage = QUrl(value, QUrl::StrictMode);
        }
    }
    return info;
}
