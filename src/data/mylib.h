// Tmylib: path helpers shared by every window.
#pragma once

#include <QString>

class Tmylib {
public:
    // The program's folder with a trailing separator: the executable's folder, or the folder that
    // the environment variable VELMORA_HOME names.
    static QString getpath();
    // Makes sure the folder `sub` exists inside `s` (which ends in a separator). A failure to
    // create it, e.g. because a file of that name is there, is ignored.
    static void mycreate(const QString &s, const QString &sub);
    // Every stretch from a `Before` marker to the end of the next `After` marker, markers included,
    // joined by blank lines.
    static QString copyab(const QString &Src, const QString &Before, const QString &After);
    // Each stretch from a `bef` marker to the next `ed` marker replaced by one blank.
    static QString dels1tos2(const QString &Src, const QString &bef, const QString &ed);
};
