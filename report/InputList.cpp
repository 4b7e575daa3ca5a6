// SPDX-License-Identifier: MIT
#include "report/InputList.h"

#include "picturefile/RegularFile.h"
#include "report/PathText.h"

#include <QCoreApplication>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Reads a list of names from a file or the standard input, splits it, and narrows walked inputs to
// one share. readList returns raw bytes for namesInList to cut; keepShard drops the files and
// problems whose paths hash to another share. `problem` is written only on failure, so the caller
// has to pass it in empty.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(InputList)
};

// All that is left to read on `fd`; errno in `error` when a read fails.
QByteArray readAll(int fd, int& error)
{
    QByteArray all;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = errno;
            return all;
        }
        if (got == 0)
            return all;
        all.append(buffer, got);
    }
}

} // namespace

QByteArrayList namesInList(const QByteArray& list, char separator)
{
    QByteArrayList names = list.split(separator);
    // Doubled separators and the one at the end leave empty pieces: "a,,b," split at a comma gives
    // a and b.
    names.removeAll(QByteArray());
    return names;
}

QByteArray readList(const QByteArray& path, QString& problem)
{
    int error = 0;
    if (path == "-") {
        const QByteArray list = readAll(STDIN_FILENO, error);
        if (error != 0)
            problem = Text::tr("The standard input cannot be read: %1.")
                          .arg(picturefile::SystemErrorText(error));
        return list;
    }
    int fd;
    do {
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        problem = Text::tr("The list %1 cannot be opened: %2.")
                      .arg(displayPath(path), picturefile::SystemErrorText(errno));
        return QByteArray();
    }
    // The errno is kept in `error` before close can overwrite it. After a failed read the bytes
    // gathered so far are still returned.
    const QByteArray list = readAll(fd, error);
    ::close(fd);
    if (error != 0)
        problem = Text::tr("The list %1 cannot be read: %2.")
                      .arg(displayPath(path), picturefile::SystemErrorText(error));
    return list;
}

int shardOfPath(const QByteArray& path, int count)
{
    quint64 hash = 14695981039346656037ULL;
    for (const char byte : path) {
        // The cast keeps the result the same where char is signed; a byte of 0x80 or more would
        // otherwise be sign-extended into the upper bits.
        hash ^= uchar(byte);
        hash *= 1099511628211ULL;
    }
    return int(hash % quint64(std::max(count, 1))) + 1;
}

// Runs with `index` from 1 to `count` together keep each input exactly once, provided they spell
// the paths alike: "a.png" and "./a.png" may fall into different shares.
void keepShard(WalkedInputs& inputs, int index, int count)
{
    std::erase_if(inputs.files,
                  [&](const InputFile& file) { return shardOfPath(file.path, count) != index; });
    std::erase_if(inputs.problems, [&](const WalkProblem& problem) {
        return shardOfPath(problem.path, count) != index;
    });
}
