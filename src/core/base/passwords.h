// SPDX-License-Identifier: MIT
// The stored forms of a password, how a typed one is checked against them, and the refusal to
// start under a password key that velmora.ini spells wrongly.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

struct AppSettings;

// A password is the trimmed text in code page 936. Older files store it enciphered under the
// password key (DesCipher, uppercase hexadecimal), which anyone holding the key can read back; a
// password set now is stored as an Argon2id string (libsodium's crypto_pwhash_str), salted, so
// two users with the same password store different strings.

// Whether code page 936 can represent the password.
bool isStorablePassword(const QString &typed);

// The form a password set now is stored in: the Argon2id string. Empty when the text is blank or
// holds a character code page 936 cannot represent. Throws AppError when the hash
// cannot be made (too little memory).
std::optional<QString> storedPasswordForm(const QString &typed);
// For callers that still pass the password key: a new form does not use it.
inline std::optional<QString> storedPasswordForm(const QString &typed, const QByteArray & /*key*/)
{
    return storedPasswordForm(typed);
}

// The enciphered form older files hold. Empty when code page 936 cannot represent the text.
std::optional<QString> encipheredPasswordForm(const QString &typed, const QByteArray &key);

// Whether a stored form is the Argon2id string rather than the enciphered form.
bool isHashedPasswordForm(const QString &stored);

// Whether `typed` is the password `stored` holds, in either form; blanks around `stored` do not
// count (older versions left some). `key` reads the enciphered form. False for a password code
// page 936 cannot represent.
bool passwordMatches(const QString &typed, const QString &stored, const QByteArray &key);

// What stops the program when velmora.ini names an unusable password key: with the built-in key
// instead, the passwords stored under the file's key could not be checked. Empty when the key is
// fine.
QString passwordKeyRefusal(const AppSettings &settings);
