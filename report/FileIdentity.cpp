// SPDX-License-Identifier: MIT
#include "report/FileIdentity.h"

#include <QByteArrayList>

#include <cerrno>
#include <climits>

#include <sys/stat.h>
#include <unistd.h>

// Tells files apart by asking the system or by spelling names out. identityOf() needs an existing
// file, while absolutePath() reads no disk and takes its base folder from the caller.
std::optional<FileIdentity> identityOf(const QByteArray& path)
{
    struct stat status { };
    if (path.isEmpty() || ::stat(path.constData(), &status) != 0)
        return std::nullopt;
    return FileIdentity{quint64(status.st_dev), quint64(status.st_ino)};
}

QByteArray currentFolder()
{
    QByteArray folder(PATH_MAX, '\0');
    // ERANGE means the buffer is too small, so it doubles; another error gives "/".
    while (::getcwd(folder.data(), size_t(folder.size())) == nullptr) {
        if (errno != ERANGE)
            return QByteArrayLiteral("/");
        folder.resize(folder.size() * 2);
    }
    folder.truncate(qstrlen(folder.constData()));
    return folder;
}

QByteArray absolutePath(const QByteArray& path, const QByteArray& folder)
{
    const QByteArray whole = path.startsWith('/') ? path : folder + '/' + path;
    QByteArrayList names;
    for (const QByteArray& name : whole.split('/')) {
        if (name.isEmpty() || name == ".")
            continue;
        if (name == "..") {
            // At the root ".." stays there: "../../b" in "/x" gives "/b".
            if (!names.isEmpty())
                names.removeLast();
            continue;
        }
        names << name;
    }
    return '/' + names.join('/');
}
