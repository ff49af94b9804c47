// SPDX-License-Identifier: MIT
// The command line: `velmora list PLATE --all | --from yyyy-mm-dd --to yyyy-mm-dd`, `velmora drivers
// --from … --to …`, `velmora backup FILE`, `velmora restore FILE`.
#pragma once

#include <QStringList>
#include <QTextStream>

// True when the arguments ask for a command rather than the window.
bool isCommandLine(int argc, char *argv[]);
// Runs the command; the exit status. Listings go to `out`, complaints to `err`.
int runCommandLine(const QStringList &arguments, QTextStream &out, QTextStream &err);
