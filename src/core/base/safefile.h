// SPDX-License-Identifier: MIT
// Files by paths the program does not fully control: opened without blocking, used only when they
// are regular files, written through a temporary beside them and replaced whole or not at all.
#pragma once

#include <QByteArray>
#include <QString>

enum class FileProblem {
    None,
    Missing,     // nothing by that name
    NotRegular,  // a FIFO, a device, a socket, a folder; or a link where none is taken
    NotWritable, // the user may not write it
    TooLarge,    // more bytes than the reader takes
    Exists,      // something already has the name that a new file was to take
    Failed,      // the system refused a step; `detail` says which and why
};

struct FileOutcome {
    FileProblem problem = FileProblem::None;
    QString step;   // the system call that failed: "create", "write", "fsync", "rename", …
    QString detail; // the system's words, for the end of a message

    bool ok() const { return problem == FileProblem::None; }
    // A short Chinese reason: the detail, or what the problem is.
    QString reason() const;
};

namespace SafeFile {

// What reading does with a file longer than the bound.
enum class Beyond { Refuse, Ignore };

// The bytes of the regular file at `path` (a link to one is followed), at most `maxBytes`; with
// Beyond::Ignore only its first `maxBytes` bytes. Opened without blocking, checked on the opened
// descriptor, so a FIFO or a device swapped in is never read.
FileOutcome read(const QString &path, QByteArray &bytes, qint64 maxBytes, Beyond beyond = Beyond::Refuse);

// Whether `path` is, right now, a regular file that can be opened for reading: for a file that
// another reader (e.g. QSettings) opens by name afterwards.
FileOutcome checkReadable(const QString &path);

// What a write does with whatever already has the target's name.
enum class Existing {
    // Replace only a regular file (not a link) that the user may write, keeping its permissions.
    ReplaceRegular,
    // The program's own file: replace any entry but a folder (a link is replaced, never followed).
    ReplaceAny,
};

// Writes `bytes` to a new `.velmora-XXXXXX` beside `path` (permissions as the umask gives a new
// file), syncs it and renames it over `path`. Every step is checked; on any failure the temporary
// is removed and `path` is as it was.
FileOutcome writeAtomically(const QString &path, const QByteArray &bytes, Existing existing);

// A new empty file beside `path`, `.velmora-XXXXXX`, made with O_EXCL so that it is this caller's
// alone; `mode` as the umask lets it. Its name, or empty with `outcome` saying why.
QString createTemporaryBeside(const QString &path, int mode, FileOutcome &outcome);

// Gives the finished `temporary` the name `path` only while nothing has that name (Exists
// otherwise): never replaces. On success the temporary's name is gone; on failure it stays.
FileOutcome publishNew(const QString &temporary, const QString &path);

// Whether both paths name one file (same device and inode, links followed); false when either is missing.
bool sameFile(const QString &a, const QString &b);

// A folder only this user can enter: XDG_RUNTIME_DIR when it is one (a folder of this user with
// no access for others, not a link), else a private temporary folder kept until the program ends.
// Ends in '/'; empty when none could be made.
QString privateFolder();

} // namespace SafeFile
