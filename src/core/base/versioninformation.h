// SPDX-License-Identifier: MIT
// The version check's information file, /myup/dide.inf: plain text, one setting a line:
//   version=4.1
//   url=https://example.org/velmora/download.html
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

struct VersionInformation {
    bool ok = false; // false when the text holds no version number
    double version = 0;
    QString versionText;
    QUrl downloadPage;
};

VersionInformation parseVersionInformation(const QByteArray &text);
