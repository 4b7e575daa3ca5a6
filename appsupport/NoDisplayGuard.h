// SPDX-License-Identifier: MIT
#pragma once
// Qt ends a program with abort() (status 134, and a core dump) when it cannot open any display, or
// cannot start the window system plugin it was asked for.
// While a NoDisplayGuard lives, around the making of the application object, that ends the program
// instead with one line on standard error and the given exit status. Qt's other messages meanwhile
// are held back, and passed on as usual when the guard goes.
#include <QString>

class NoDisplayGuard {
public:
    // programPath: argv[0]; the message names the program by its file name.
    NoDisplayGuard(const char* programPath, int exitStatus);
    ~NoDisplayGuard();
    NoDisplayGuard(const NoDisplayGuard&) = delete;
    NoDisplayGuard& operator=(const NoDisplayGuard&) = delete;
};

// The line the guard prints, without its end of line: the program's name, what failed (no display,
// or a window system plugin that Qt could not find or load) and Qt's first held-back message as
// the reason when there is one.
QString NoDisplayMessage(const QString& programName, const QString& reason);
