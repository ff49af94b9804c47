// The stored form of a typed password, as login and user administration compare it.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Trims the text, converts it to code page 936 and enciphers it under the key. Empty when the
// text holds a character that code page 936 cannot represent.
std::optional<QString> storedPasswordForm(const QString &typed, const QByteArray &key);
