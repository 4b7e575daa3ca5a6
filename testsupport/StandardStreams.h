// SPDX-License-Identifier: MIT
#pragma once
// What code run in the test's own process writes to the process's standard output and error:
// each goes to a temporary file in its place while `run` runs (the C streams flushed on either
// side), then both are put back.
#include <QByteArray>
#include <QTemporaryFile>

#include <cstdio>
#include <functional>

#include <unistd.h>

namespace standardstreams {

struct Written {
    QByteArray out;
    QByteArray err;
};

inline Written writtenBy(const std::function<void()>& run)
{
    QTemporaryFile out, err;
    if (!out.open() || !err.open())
        qFatal("no temporary files for the standard output and error");
    std::fflush(stdout);
    std::fflush(stderr);
    const int savedOut = ::dup(STDOUT_FILENO);
    const int savedErr = ::dup(STDERR_FILENO);
    if (savedOut < 0 || savedErr < 0 || ::dup2(out.handle(), STDOUT_FILENO) < 0
        || ::dup2(err.handle(), STDERR_FILENO) < 0)
        qFatal("the standard output and error cannot be redirected");
    run();
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(savedOut, STDOUT_FILENO);
    ::dup2(savedErr, STDERR_FILENO);
    ::close(savedOut);
    ::close(savedErr);
    Written written;
    out.seek(0);
    err.seek(0);
    written.out = out.readAll();
    written.err = err.readAll();
    return written;
}

} // namespace standardstreams
