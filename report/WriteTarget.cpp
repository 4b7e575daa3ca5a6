// SPDX-License-Identifier: MIT
#include "report/WriteTarget.h"

#include "report/PathNames.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kMostLinks = 40; // as the system follows them

WriteTarget refused(int error)
{
    WriteTarget target;
    target.error = error;
    return target;
}

WriteTarget written(WriteTarget::Kind kind, const QByteArray& path)
{
    WriteTarget target;
    target.kind = kind;
    target.path = path;
    return target;
}

// The folder from the root with every link in it followed; empty, errno set, when it is not there
// or is no folder.
QByteArray realFolder(const QByteArray& folder)
{
    // Given a null buffer, realpath allocates the result itself, so it is copied and then released
    // with free.
    char* const real = ::realpath(folder.constData(), nullptr);
    if (!real)
        return QByteArray();
    QByteArray path(real);
    std::free(real);
    struct stat status { };
    if (::stat(path.constData(), &status) != 0)
        return QByteArray();
    if (!S_ISDIR(status.st_mode)) {
        // The stat above succeeded and left no error behind, so errno is set by hand:
        // writeTargetOf reads it after an empty result.
        errno = ENOTDIR;
        return QByteArray();
    }
    return path;
}

// N when `path` (from the root, its folders followed) is this process's descriptor N:
// /proc/<pid>/fd/N, or /proc/<pid>/task/<tid>/fd/N; otherwise -1.
int ownDescriptor(const QByteArray& path)
{
    // The closing slash keeps process 12 from matching /proc/123/. A name given through /proc/self
    // matches too, since realFolder has already turned it into the number.
    const QByteArray own = "/proc/" + QByteArray::number(qint64(::getpid())) + '/';
    if (!path.startsWith(own))
        return -1;
    QByteArray rest = path.mid(own.size());
    if (rest.startsWith("task/")) {
        // The search starts after the five characters of "task/": "task/77/fd/1" is cut down to
        // "fd/1".
        const qsizetype slash = rest.indexOf('/', 5);
        if (slash < 0)
            return -1;
        rest = rest.mid(slash + 1);
    }
    if (!rest.startsWith("fd/"))
        return -1;
    bool number = false;
    const int descriptor = rest.mid(3).toInt(&number);
    // Writing the number out again and comparing rejects spellings toInt accepts but the system
    // does not use, such as "01" or "+1".
    return number && descriptor >= 0 && rest.mid(3) == QByteArray::number(descriptor) ? descriptor
                                                                                      : -1;
}

// The system's own rule for links in sticky folders that everyone may write to.
bool mayFollow(const struct stat& link, const QByteArray& folder)
{
    struct stat status { };
    if (::stat(folder.constData(), &status) != 0)
        return false;
    const bool everyones = (status.st_mode & S_ISVTX) != 0 && (status.st_mode & S_IWOTH) != 0;
    return !everyones || link.st_uid == ::geteuid() || link.st_uid == status.st_uid;
}

} // namespace

// Each turn resolves the folder in full but looks at the last name unresolved, so that a link
// there is seen, checked by mayFollow and followed one step; the loop ends at the first name that
// is no link.
WriteTarget writeTargetOf(const QByteArray& given)
{
    QByteArray current = given;
    for (int links = 0;; ++links) {
        const QByteArray name = nameOf(current);
        if (name.isEmpty() || name == "." || name == "..")
            return refused(EISDIR);
        const QByteArray folder = realFolder(folderOf(current));
        if (folder.isEmpty()) {
            const int error = errno;
            // Only the name as given may lack its folder; once a link has been followed, a missing
            // folder is an error.
            if (links == 0 && (error == ENOENT || error == ENOTDIR))
                return written(WriteTarget::NoFolder, QByteArray());
            return refused(error);
        }
        const QByteArray path = joined(folder, name);
        // Tested before lstat, because descriptor entries look like links there, yet their text
        // may be no path at all, as for a pipe.
        if (path.startsWith("/proc/")) {
            const int descriptor = ownDescriptor(path);
            const int flags = descriptor >= 0 ? ::fcntl(descriptor, F_GETFL) : -1;
            if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY)
                return written(WriteTarget::InPlace, path);
            WriteTarget target = written(WriteTarget::Descriptor, path);
            target.descriptor = descriptor;
            return target;
        }
        struct stat status { };
        if (::lstat(path.constData(), &status) != 0)
            return errno == ENOENT ? written(WriteTarget::Replaced, path) : refused(errno);
        if (S_ISDIR(status.st_mode))
            return refused(EISDIR);
        if (!S_ISLNK(status.st_mode))
            return written(S_ISREG(status.st_mode) ? WriteTarget::Replaced : WriteTarget::InPlace,
                           path);
        // Links 0 to 39 have been followed by now, so the 41st is the one refused.
        if (links == kMostLinks)
            return refused(ELOOP);
        if (!mayFollow(status, folder))
            return refused(EACCES);
        char target[PATH_MAX];
        const ssize_t size = ::readlink(path.constData(), target, sizeof target);
        if (size < 0)
            return refused(errno);
        // readlink cuts a long target short without an error, so a full buffer may hold only part
        // of it.
        if (size_t(size) == sizeof target)
            return refused(ENAMETOOLONG);
        const QByteArray named(target, size);
        // A relative target counts from the link's own folder, not the working directory: "../b"
        // found in /x/y leads to /x/b.
        current = named.startsWith('/') ? named : joined(folder, named);
    }
}
