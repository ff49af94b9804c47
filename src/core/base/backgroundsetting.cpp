// SPDX-License-Identifier: MIT
#include "core/base/backgroundsetting.h"

#include "core/base/apppaths.h"
#include "core/base/cp936.h"
#include "core/base/error.h"
#include "core/base/safefile.h"
#include "core/base/textforms.h"

#include <QFileInfo>

#include <stdexcept>

// The record starts as 260 zero bytes, so unused path bytes and bytes 253 to 255 stay zero. Each
// character is converted on its own and added only while the total stays within 252 bytes. A path
// of 130 two-byte characters (260 bytes) keeps its first 126 (252 bytes) and drops the rest. A
// character that code page 936 cannot hold raises AppError only if it comes before that cut.
QByteArray encodeBackgroundRecord(const BackgroundSetting &setting)
{
    QByteArray record(BackgroundRecordSize, '\0');
    QByteArray path;
    if (!setting.useDefault) {
        const QString text = trimText(setting.path);
        // Whole characters only: a path cut inside a character would name nothing at all.
        for (qsizetype i = 0; i < text.size(); ++i) {
            // A high surrogate followed by another unit is converted together with it as one
            // character, and the `i += n - 1` below steps over the low half.
            const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            const auto bytes = toCodePage936(text.mid(i, n));
            if (!bytes)
                throw AppError(QStringLiteral("图片路径中含有无法保存的字符：%1").arg(text));
            if (path.size() + bytes->size() > BackgroundMaxPathBytes)
                break;
            path += *bytes;
            i += n - 1;
        }
    }
    // The length fits in one byte because the loop above keeps the path at 252 bytes or fewer.
    record[0] = char(path.size());
    for (qsizetype i = 0; i < path.size(); ++i)
        record[1 + i] = path[i];
    // The flag is written least significant byte first at offset 256, the order
    // decodeBackgroundRecord reads it in.
    const quint32 flag = setting.useDefault ? 1 : 0;
    for (int k = 0; k < 4; ++k)
        record[256 + k] = char((flag >> (8 * k)) & 0xFF);
    return record;
}

std::optional<BackgroundSetting> decodeBackgroundRecord(const QByteArray &bytes)
{
    if (bytes.size() < BackgroundRecordSize)
        return std::nullopt;
    quint32 flag = 0;
    for (int k = 0; k < 4; ++k)
        flag |= quint32(quint8(bytes[256 + k])) << (8 * k);
    BackgroundSetting s;
    // Any nonzero flag, not only 1, counts as the built-in picture.
    s.useDefault = flag != 0;
    if (!s.useDefault) {
        // A damaged length byte is clamped, so 255 reads only the 252 path bytes and never the
        // three unused bytes before the flag.
        const int length = std::min(int(quint8(bytes[0])), BackgroundMaxPathBytes);
        s.path = trimText(fromCodePage936(bytes.mid(1, length)));
    }
    return s;
}

QString backgroundSettingPath()
{
    return AppPaths::dataFolder() + QStringLiteral("系统数据/bg.dat");
}

void saveBackgroundSetting(const BackgroundSetting &setting)
{
    // Encoding comes first, so a path that cannot be stored raises AppError before the folder or
    // the file is touched.
    const QByteArray record = encodeBackgroundRecord(setting);
    AppPaths::ensureSubfolder(AppPaths::dataFolder(), QStringLiteral("系统数据"));
    const FileOutcome saved =
        SafeFile::writeAtomically(backgroundSettingPath(), record, SafeFile::Existing::ReplaceAny);
    if (!saved.ok())
        throw AppError(QStringLiteral("无法写入 %1：%2").arg(backgroundSettingPath(), saved.reason()));
}

QString chosenBackground()
{
    // Neither the record nor the picture is opened in a way that could wait on a FIFO or a device.
    QByteArray bytes;
    // Every failure from here on returns empty, which the caller takes as the built-in picture.
    if (!SafeFile::read(backgroundSettingPath(), bytes, BackgroundRecordSize, SafeFile::Beyond::Ignore).ok())
        return {};
    const auto setting = decodeBackgroundRecord(bytes);
    if (!setting || setting->useDefault)
        return {};
    // The caller opens the picture by name: it gets a private copy of what was read here, which
    // nothing can swap for a FIFO in between.
    QByteArray picture;
    const QString folder = SafeFile::privateFolder();
    if (folder.isEmpty() || !SafeFile::read(setting->path, picture, BackgroundMaxPictureBytes).ok())
        return {};
    QString suffix = QFileInfo(setting->path).suffix().left(8);
    // Up to eight characters of the suffix are kept, and only ASCII letters and digits among them.
    // `.JPG` stays JPG, `.jpég` becomes jpg, and a name without a suffix gives plain `background`.
    suffix.removeIf([](QChar c) { return !(c.isLetterOrNumber() && c.unicode() < 0x80); });
    const QString copy = folder + QLatin1String("background") + (suffix.isEmpty() ? QString() : u'.' + suffix);
    // The same name is written on every call, so each call replaces the previous copy.
    if (!SafeFile::writeAtomically(copy, picture, SafeFile::Existing::ReplaceAny).ok())
        return {};
    return copy;
}
