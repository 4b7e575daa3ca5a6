// SPDX-License-Identifier: MIT
#include "report/PartFiles.h"

#include <QByteArrayList>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>

#include <dirent.h>
#include <ftw.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kMark[] = ".tintwise-part-";
constexpr qsizetype kMarkSize = sizeof(kMark) - 1;
constexpr qsizetype kNameMax = NAME_MAX;
constexpr qsizetype kLongestNumber = 10; // a pid or a serial: at most 2^32 - 1

// Who writes the part files of this process: the host's name (the bytes a name may hold, any
// other as '_') and the inode of its process-id namespace, which tells apart the writers that
// share a host's name but not its pids (containers). Unknown when the namespace is not to be
// read: no part file is then taken as dead.
struct Writer {
    QByteArray id;
    bool known = false;
};

const Writer& thisWriter()
{
    static const Writer writer = [] {
        char host[HOST_NAME_MAX + 1] = {};
        ::gethostname(host, sizeof host - 1);
        QByteArray name(host);
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-')
                c = '_';
        if (name.isEmpty())
            name = "_";
        char link[64] = {};
        const ssize_t size = ::readlink("/proc/self/ns/pid", link, sizeof link - 1);
        // "pid:[4026531836]"
        const QByteArray text = size > 0 ? QByteArray(link, size) : QByteArray();
        const qsizetype open = text.indexOf('[');
        const qsizetype close = text.indexOf(']');
        const QByteArray inode =
            open >= 0 && close > open + 1 ? text.mid(open + 1, close - open - 1) : QByteArray();
        bool number = false;
        inode.toULongLong(&number);
        return Writer{name + '-' + (number ? inode : QByteArray("0")), number};
    }();
    return writer;
}

// The part of a target's name that its part files hold: all of it, unless the whole part file's
// name would then be longer than the system allows, with room left for the longest pid and serial.
QByteArray stemOf(const QByteArray& targetName)
{
    const qsizetype room =
        kNameMax - 1 - kMarkSize - thisWriter().id.size() - 2 * (1 + kLongestNumber);
    return targetName.left(std::max<qsizetype>(room, 1));
}

bool allDigits(const QByteArray& text)
{
    return !text.isEmpty()
           && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct PartName {
    QByteArray stem;
    QByteArray writer;
    qint64 pid = 0;
};

// A name as one of our part files' names, or false when it is not one.
bool readPartName(const QByteArray& fileName, PartName& part)
{
    if (!fileName.startsWith('.'))
        return false;
    const qsizetype mark = fileName.lastIndexOf(kMark);
    if (mark < 2)
        return false;
    // The host's name may hold '-': the namespace, pid and serial are the last three fields.
    QByteArrayList fields = fileName.mid(mark + kMarkSize).split('-');
    if (fields.size() < 4)
        return false;
    const QByteArray serial = fields.takeLast();
    const QByteArray pid = fields.takeLast();
    const QByteArray space = fields.takeLast();
    if (!allDigits(serial) || !allDigits(pid) || !allDigits(space) || pid.size() > kLongestNumber)
        return false;
    part.stem = fileName.mid(1, mark - 1);
    part.writer = fields.join('-') + '-' + space;
    part.pid = pid.toLongLong();
    return true;
}

bool writerIsGone(const PartName& part)
{
    const Writer& writer = thisWriter();
    if (!writer.known || part.writer != writer.id || part.pid <= 0 || part.pid > INT_MAX
        || part.pid == ::getpid())
        return false;
    return ::kill(pid_t(part.pid), 0) != 0 && errno == ESRCH;
}

void removeRegularFile(const char* path)
{
    struct stat status { };
    if (::lstat(path, &status) == 0 && S_ISREG(status.st_mode))
        ::unlink(path);
}

int removeIfDead(const char* path, const struct stat* status, int kind, struct FTW* where)
{
    PartName part;
    if (kind == FTW_F && S_ISREG(status->st_mode) && readPartName(path + where->base, part)
        && writerIsGone(part))
        ::unlink(path);
    return 0; // on to the next
}

} // namespace

QByteArray partFileName(const QByteArray& targetName, qint64 pid, unsigned serial)
{
    return '.' + stemOf(targetName) + kMark + thisWriter().id + '-' + QByteArray::number(pid) + '-'
           + QByteArray::number(serial);
}

void removeDeadPartFilesOf(const QByteArray& folder, const QByteArray& targetName)
{
    DIR* const listing = ::opendir(folder.constData());
    if (!listing)
        return;
    const QByteArray stem = stemOf(targetName);
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        PartName part;
        if (readPartName(name, part) && part.stem == stem && writerIsGone(part))
            removeRegularFile((folder + '/' + name).constData());
    }
    ::closedir(listing);
}

void removeDeadPartFilesUnder(const QByteArray& folder)
{
    // As FOLDER/. the folder is followed when it is itself a link; nothing below it is.
    ::nftw((folder + "/.").constData(), removeIfDead, 16, FTW_PHYS);
}
