// SPDX-License-Identifier: MIT
// The background setting: one 260-byte record in 系统数据/bg.dat beside the program.
//   0      1    length L of the path, 0 … 252
//   1    252    the path, its first L bytes significant, code page 936
//   253    3    not significant
//   256    4    flag, little-endian: 1 the built-in picture, 0 the path
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

inline constexpr int BackgroundRecordSize = 260;
inline constexpr int BackgroundMaxPathBytes = 252;

struct BackgroundSetting {
    bool useDefault = true;
    QString path;
};

// The record for a setting; a path longer than 252 bytes is cut at the last whole character.
QByteArray encodeBackgroundRecord(const BackgroundSetting &setting);
// Empty when the bytes are shorter than one record.
std::optional<BackgroundSetting> decodeBackgroundRecord(const QByteArray &bytes);

QString backgroundSettingPath(); // the program's folder + 系统数据/bg.dat
// Writes the record, making 系统数据 first; the file appears whole or not at all. Raises
// AppError when it cannot be written.
void saveBackgroundSetting(const BackgroundSetting &setting);
// The picture the home page should show, as a private copy of the chosen file (see
// SafeFile::privateFolder) that can be opened by name without waiting on anything; empty for the
// built-in one (no file, a short file, flag 1) and for a picture that is not a regular file, cannot
// be read or is larger than BackgroundMaxPictureBytes.
inline constexpr qint64 BackgroundMaxPictureBytes = 64 * 1024 * 1024;
QString chosenBackground();
