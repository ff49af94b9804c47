// SPDX-License-Identifier: MIT
#include "core/base/passwords.h"

#include "core/base/appsettings.h"
#include "core/base/cp936.h"
#include "core/base/descipher.h"
#include "core/base/error.h"
#include "core/base/textforms.h"

#include <sodium.h>
#include <stdexcept>

namespace {

// The leading text of each Argon2id string that crypto_pwhash_str makes; the two stored forms are
// told apart by this prefix alone.
const QLatin1String HashPrefix("$argon2id$");

// The bytes both forms are made from.
std::optional<QByteArray> passwordBytes(const QString &typed)
{
    return toCodePage936(trimText(typed));
}

void ensureSodium()
{
    // Initialised once, on the first call; sodium_init returns 1 when it has already run, which
    // still counts as ready.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw AppError(QStringLiteral("无法初始化密码散列库（libsodium），请重新启动程序"));
}

} // namespace

bool isStorablePassword(const QString &typed)
{
    return passwordBytes(typed).has_value();
}

std::optional<QString> storedPasswordForm(const QString &typed)
{
    const auto bytes = passwordBytes(typed);
    // A blank password gets no new stored form, though isStorablePassword accepts it.
    if (!bytes || bytes->isEmpty())
        return std::nullopt;
    ensureSodium();
    char hash[crypto_pwhash_STRBYTES];
    // Any nonzero return is reported to the user as too little memory.
    if (crypto_pwhash_str(hash, bytes->constData(), static_cast<unsigned long long>(bytes->size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw AppError(QStringLiteral("内存不足，无法保存密码，请关闭其他程序后重试"));
    // The hash string is plain ASCII, so Latin-1 keeps it unchanged.
    return QString::fromLatin1(hash);
}

std::optional<QString> encipheredPasswordForm(const QString &typed, const QByteArray &key)
{
    const auto bytes = passwordBytes(typed);
    if (!bytes)
        return std::nullopt;
    DesCipher des;
    return QString::fromLatin1(des.encryptToHex(*bytes, key));
}

bool isHashedPasswordForm(const QString &stored)
{
    return trimText(stored).startsWith(HashPrefix);
}

bool passwordMatches(const QString &typed, const QString &stored, const QByteArray &key)
{
    const QString form = trimText(stored);
    // Anything without the prefix, an empty stored form included, is taken as the enciphered form.
    if (!form.startsWith(HashPrefix)) {
        const auto enciphered = encipheredPasswordForm(typed, key);
        // The stored text must match character for character, so it has to be the uppercase
        // hexadecimal that encryptToHex writes.
        return enciphered && *enciphered == form;
    }
    const auto bytes = passwordBytes(typed);
    if (!bytes)
        return false;
    ensureSodium();
    const QByteArray hash = form.toLatin1();
    return crypto_pwhash_str_verify(hash.constData(), bytes->constData(),
                                    static_cast<unsigned long long>(bytes->size()))
           == 0;
}

QString passwordKeyRefusal(const AppSettings &settings)
{
    // Empty means the key is usable and nothing stops the program.
    if (settings.problem.isEmpty())
        return {};
    return settings.problem
           + QStringLiteral("。程序不能改用内置密钥，否则已保存的密码无法核对，因此停止运行。"
                            "请把它改为制作数据库时所用的六位数字密钥（或删去这一项以使用默认密钥）后重新启动。");
}
