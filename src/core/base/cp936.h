// SPDX-License-Identifier: MIT
// Conversion between Unicode text and the bytes of code page 936 (GBK), through glibc's iconv.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Empty when the text holds a character code page 936 cannot represent.
std::optional<QByteArray> toCodePage936(const QString &text);
// Bytes that are not valid GBK come out as U+FFFD.
QString fromCodePage936(const QByteArray &bytes);
