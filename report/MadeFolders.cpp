// SPDX-License-Identifier: MIT
#include "report/MadeFolders.h"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

// Creates the path prefix by prefix, "/a" then "/a/b", and records just the folders it created,
// parents first, so that takeBack can remove them from the end.
int MadeFolders::make(const QByteArray& path)
{
    for (qsizetype end = path.indexOf('/', 1);; end = path.indexOf('/', end + 1)) {
        const QByteArray folder = end < 0 ? path : path.left(end);
        if (!folder.isEmpty() && !folder.endsWith('/')) {
            if (::mkdir(folder.constData(), 0777) == 0) {
                m_made << folder;
            } else {
                // Kept before stat can overwrite errno. A folder already there is accepted but not
                // recorded, so takeBack leaves it.
                const int error = errno;
                struct stat status { };
                if (::stat(folder.constData(), &status) != 0)
                    return error;
                if (!S_ISDIR(status.st_mode))
                    return ENOTDIR;
            }
        }
        if (end < 0)
            return 0;
    }
}

void MadeFolders::takeBack()
{
    while (!m_made.isEmpty())
        ::rmdir(m_made.takeLast().constData());
}
