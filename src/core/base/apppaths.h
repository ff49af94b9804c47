// SPDX-License-Identifier: MIT
// Where the program keeps its data and finds what it delivers.
#pragma once

#include <QString>

namespace AppPaths {

// The program's folder with a trailing separator: the folder that the environment variable
// VELMORA_HOME names; else, for an installed copy, the user's data folder
// (~/.local/share/velmora); else the executable's folder.
QString dataFolder();
// The program's SQLite database: syslib/syslib.mdb in the data folder.
QString databaseFile();
// Where the delivered files (help, the delivered database) are: the executable's folder for a
// build, <prefix>/share/velmora for an installed copy. Ends in a separator.
QString resourceFolder();
// An installed copy's first start, when the user's data folder does not exist yet: makes it
// with the installation's delivered database. Nothing else ever makes a database: not a
// build, not a start with VELMORA_HOME, not a later start. Returns whether the data folder
// holds its database afterwards. `executableFolder` defaults to the running program's.
bool prepareDataFolder();
bool prepareDataFolder(const QString &executableFolder);
// Makes sure the folder `name` exists inside `folder` (which ends in a separator). A failure to
// create it, e.g. because a file of that name is there, is ignored.
void ensureSubfolder(const QString &folder, const QString &name);

} // namespace AppPaths
