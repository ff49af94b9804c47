// Tmylib: path helpers shared by every window.
#pragma once

#include <QString>

class Tmylib {
public:
    // The program's folder with a trailing separator: the folder that the environment variable
    // VELMORA_HOME names; else, for an installed copy, the user's data folder
    // (~/.local/share/velmora); else the executable's folder.
    static QString getpath();
    // Where the delivered files (help, the delivered database) are: the executable's folder for a
    // build, <prefix>/share/velmora for an installed copy. Ends in a separator.
    static QString resourcePath();
    // An installed copy's first start, when the user's data folder does not exist yet: makes it
    // with the installation's delivered database. Nothing else ever makes a database: not a
    // build, not a start with VELMORA_HOME, not a later start. Returns whether the data folder
    // holds its database afterwards. `executableFolder` defaults to the running program's.
    static bool prepareDataFolder();
    static bool prepareDataFolder(const QString &executableFolder);
    // Makes sure the folder `sub` exists inside `s` (which ends in a separator). A failure to
    // create it, e.g. because a file of that name is there, is ignored.
    static void mycreate(const QString &s, const QString &sub);
    // Every stretch from a `Before` marker to the end of the next `After` marker, markers included,
    // joined by blank lines.
    static QString copyab(const QString &Src, const QString &Before, const QString &After);
    // Each stretch from a `bef` marker to the next `ed` marker replaced by one blank.
    static QString dels1tos2(const QString &Src, const QString &bef, const QString &ed);
};
