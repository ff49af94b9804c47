// SPDX-License-Identifier: MIT
// The command line: `velmora list PLATE --all | --from yyyy-mm-dd --to yyyy-mm-dd`, `velmora import
// FILE …`, `velmora drivers --from … --to …`, `velmora fleet --from … --to …`, `velmora backup FILE`,
// `velmora restore FILE`, `velmora --help`, `velmora --version`.
#pragma once

#include <QStringList>
#include <QTextStream>

// What the program's arguments (its own name left out) ask for, decided before any application
// object exists, so that no display is needed for anything but the window.
enum class Launch {
    Window,  // none, or only Qt's own options (-platform NAME, -style NAME, -reverse …)
    Command, // one of the commands
    Help,    // --help or -h: the usage on standard output, status 0
    Version, // --version or -v: the version on standard output, status 0
    Unknown  // any other command or option: the usage on standard error, status 2
};
Launch launchOf(const QStringList &arguments);
// Whether the command draws a report's pages (a PDF), which takes a QGuiApplication for its fonts.
bool drawsPages(const QStringList &arguments);
// Answers Help, Version and Unknown; the exit status.
int answerWithoutWindow(Launch launch, QTextStream &out, QTextStream &err);
// Runs the command; the exit status. Listings go to `out`, complaints to `err`.
int runCommandLine(const QStringList &arguments, QTextStream &out, QTextStream &err);
