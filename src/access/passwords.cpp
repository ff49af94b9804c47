/*
 * Trimmed text goes to code page 936, failing as empty, then Tmydes enciphers it to hex read as
 * Latin-1.
 */
#include "passwords.h"

#include "Des.h"
#include "cp936.h"
#include "textforms.h"

std::optional<QString> storedPasswordForm(const QString &typed, const QByteArray &key)
{
    const auto bytes = toCodePage936(trimText(typed));
    if (!bytes)
        return std::nullopt;
    Tmydes des;
    return QString::fromLatin1(des.EncryStrHex(*bytes, key));
}
