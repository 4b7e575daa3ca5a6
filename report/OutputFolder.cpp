// SPDX-License-Identifier: MIT
#include "report/OutputFolder.h"

#include "picturefile/RegularFile.h"
#include "report/CheckedWrite.h"
#include "report/PathText.h"

#include <QCoreApplication>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(OutputFolder)
};

using picturefile::FileDescriptor;
using picturefile::SystemErrorText;

// A stamp names one file a picture; a run of ten million pictures stays well below this.
constexpr qint64 kLargestStamp = qint64(1) << 30;

// The folders that hold names below an output folder, each opened without following a link on the
// way: a folder of ours that was replaced by a link leads elsewhere, to files that are not ours.
// The last one stays open, since the names of a record come folder by folder.
class FoldersBelow {
public:
    explicit FoldersBelow(const QByteArray& folder) : m_folder(folder) { }

    // The folder that holds `name`, and the last part of the name: 0, or the errno that kept
    // it closed.
    int holding(const QByteArray& name, int& fd, QByteArray& leaf)
    {
        const qsizetype slash = name.lastIndexOf('/');
        leaf = name.mid(slash + 1);
        const QByteArray parent = slash < 0 ? QByteArray() : name.left(slash);
        if (!m_opened || parent != m_parent) {
            m_parent = parent;
            m_opened = true;
            m_error = open(parent);
        }
        fd = m_fd.get();
        return m_error;
    }

private:
    int open(const QByteArray& parent)
    {
        m_fd = FileDescriptor(::open(m_folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (m_fd.get() < 0)
            return errno;
        if (parent.isEmpty())
            return 0;
        for (const QByteArray& part : parent.split('/')) {
            FileDescriptor next(::openat(m_fd.get(), part.constData(),
                                         O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (next.get() < 0) {
                m_fd = FileDescriptor();
                return errno;
            }
            m_fd = std::move(next);
        }
        return 0;
    }

    QByteArray m_folder;
    QByteArray m_parent;
    bool m_opened = false;
    FileDescriptor m_fd;
    int m_error = 0;
};

// The file `name` when it is a regular file reached through folders only.
std::optional<FileIdentity> regularFileBelow(FoldersBelow& folders, const QByteArray& name)
{
    int fd = -1;
    QByteArray leaf;
    struct stat status { };
    if (folders.holding(name, fd, leaf) != 0
        || ::fstatat(fd, leaf.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0
        || !S_ISREG(status.st_mode))
        return std::nullopt;
    return FileIdentity{quint64(status.st_dev), quint64(status.st_ino)};
}

// Removes the regular file `name`: 0 when it is gone, or was no longer there as the file of ours
// it was; otherwise the errno that kept it.
int removeBelow(FoldersBelow& folders, const QByteArray& name)
{
    int fd = -1;
    QByteArray leaf;
    const int error = folders.holding(name, fd, leaf);
    if (error == ENOENT || error == ENOTDIR || error == ELOOP)
        return 0;
    if (error != 0)
        return error;
    struct stat status { };
    if (::fstatat(fd, leaf.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0
        || !S_ISREG(status.st_mode))
        return 0;
    if (::unlinkat(fd, leaf.constData(), 0) != 0 && errno != ENOENT)
        return errno;
    return 0;
}

} // namespace

OutputFolder::OutputFolder(const QByteArray& path, const QByteArray& option,
                           const FolderStamp& madeWith)
    : m_path(path), m_stamp(madeWith)
{
    m_stamp.holds = option;
    m_stamp.names.clear();
}

OutputFolder::~OutputFolder()
{
    m_lock.release();
    if (!m_committed)
        m_made.takeBack();
}

QByteArray OutputFolder::pathOf(const QByteArray& name) const
{
    return (m_path.endsWith('/') ? m_path : m_path + '/') + name;
}

OutputProblem OutputFolder::claim()
{
    const QString folder = displayPath(m_path);
    if (const int error = m_made.make(m_path))
        return {Text::tr("The folder %1 cannot be made: %2.").arg(folder, SystemErrorText(error)),
                1};
    int error = 0;
    switch (m_lock.take(pathOf(kFolderLockName), error)) {
    case OutputLock::Taken:
        break;
    case OutputLock::HeldByAnother:
        return {Text::tr("%1 is being written by another run of tintwise-report: wait for it to "
                         "end, or write to another folder.")
                    .arg(folder),
                2};
    case OutputLock::Failed:
        return {
            Text::tr("The folder %1 cannot be written: %2.").arg(folder, SystemErrorText(error)),
            1};
    }
    m_identity = identityOf(m_path);

    const QByteArray stampPath = pathOf(kStampFileName);
    const picturefile::FileBytes file = picturefile::ReadRegularFile(stampPath, kLargestStamp);
    if (file.failure == picturefile::Failure::Missing)
        return {};
    const std::optional<FolderStamp> stamp =
        file.failure == picturefile::Failure::None ? parseStamp(file.bytes) : std::nullopt;
    if (!stamp)
        return {Text::tr("%1 is not a record of tintwise-report that can be read, so the files in "
                         "%2 cannot be told apart: write to another folder, or remove %2 first.")
                    .arg(displayPath(stampPath), folder),
                2};
    FoldersBelow folders(m_path);
    for (const QByteArray& name : stamp->names) {
        const std::optional<FileIdentity> file = regularFileBelow(folders, name);
        if (!file || m_ours.contains(name))
            continue;
        m_recorded << name;
        m_ours.insert(name);
        m_identitiesOfOurs.insert(*file);
    }
    if (m_recorded.isEmpty())
        return {}; // nothing of an earlier run is left: the folder is as good as new
    const QString example = displayPath(pathOf(m_recorded.first()));
    if (stamp->holds != m_stamp.holds)
        return {Text::tr("%1 holds what %2 of another run wrote (%3, among others), not what %4 "
                         "writes: write to another folder, or remove %1 first.")
                    .arg(folder, QString::fromUtf8(stamp->holds), example,
                         QString::fromUtf8(m_stamp.holds)),
                2};
    if (stamp->shard != m_stamp.shard)
        return {Text::tr("%1 holds share %2 of a run (%3, among others), not share %4: give each "
                         "share its own folder, or remove %1 first.")
                    .arg(folder, QString::fromUtf8(stamp->shard), example,
                         QString::fromUtf8(m_stamp.shard)),
                2};
    if (stamp->settings != m_stamp.settings)
        return {Text::tr("%1 holds the outputs of a run with other settings (%2, among others; "
                         "that run: %3): write to another folder, or remove %1 first.")
                    .arg(folder, example, QString::fromUtf8(stamp->settings)),
                2};
    return {};
}

QString OutputFolder::commit(const QByteArrayList& names)
{
    m_committed = true;
    FolderStamp stamp = m_stamp;
    stamp.names = m_recorded;
    for (const QByteArray& name : names)
        if (!m_ours.contains(name))
            stamp.names << name;
    return writeWholeFile(pathOf(kStampFileName), stampText(stamp));
}

QString OutputFolder::finish(std::vector<NotRemoved>& notRemoved)
{
    FolderStamp stamp = m_stamp;
    stamp.names = m_written;
    const QSet<QByteArray> written(m_written.cbegin(), m_written.cend());
    FoldersBelow folders(m_path);
    for (const QByteArray& name : std::as_const(m_recorded)) {
        if (written.contains(name))
            continue;
        if (const int error = removeBelow(folders, name)) {
            notRemoved.push_back({pathOf(name), SystemErrorText(error)});
            stamp.names << name; // still ours
        }
    }
    return writeWholeFile(pathOf(kStampFileName), stampText(stamp));
}
