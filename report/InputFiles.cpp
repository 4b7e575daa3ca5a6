// SPDX-License-Identifier: MIT
#include "report/InputFiles.h"

#include "picturefile/RegularFile.h"
#include "report/FolderStamp.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Flattens the command-line arguments into one list of files by a depth-first walk. walkInputs
// hands a directory argument to walkFolder, which calls itself for subfolders and appends to one
// shared WalkedInputs. Before looking at a folder's entries, it adds the names in that folder's
// stamp to a set carried down the recursion, so a stamp also covers files in deeper folders. A
// folder that fails becomes a problem and the walk goes on with the next one. findSameOutputName
// then works on such a list.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(InputFiles)
};

fs::path nativePath(const QByteArray& bytes)
{
    return fs::path(std::string(bytes.constData(), size_t(bytes.size())));
}

QByteArray bytesOf(const fs::path& path)
{
    return QByteArray::fromStdString(path.native());
}

// `folder` must not be empty: "" and "x.png" would give the absolute "/x.png". The `ours` set
// matches byte for byte, so both its entries and the lookups are spelled through here.
QByteArray joined(const QByteArray& folder, const QByteArray& name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// The part after the last slash; a trailing slash is not a part.
QByteArray fileNameOf(const QByteArray& path)
{
    QByteArray trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith('/'))
        trimmed.chop(1);
    const qsizetype slash = trimmed.lastIndexOf('/');
    return slash < 0 ? trimmed : trimmed.mid(slash + 1);
}

// The files the stamp of an output folder of ours names, as the walk spells them, or false when
// the folder has a stamp that cannot be read.
bool addFilesOfOurs(const QByteArray& here, QSet<QByteArray>& ours)
{
    const picturefile::FileBytes file =
        picturefile::ReadRegularFile(joined(here, kStampFileName), qint64(1) << 30);
    // No stamp is the ordinary case, a folder with nothing to leave out; only one that is there
    // but unreadable counts as failure.
    if (file.failure == picturefile::Failure::Missing)
        return true;
    const std::optional<FolderStamp> stamp =
        file.failure == picturefile::Failure::None ? parseStamp(file.bytes) : std::nullopt;
    if (!stamp)
        return false;
    for (const QByteArray& name : stamp->names)
        ours.insert(joined(here, name));
    return true;
}

// `folder` stays the argument while `below` grows: with "in", "a" and the entry b.png, the path is
// "in/a/b.png" and the output name "a/b.png".
void walkFolder(const QByteArray& folder, const QByteArray& below, const WalkSettings& settings,
                QSet<QByteArray>& ours, WalkedInputs& walked)
{
    const QByteArray here = below.isEmpty() ? folder : joined(folder, below);
    if (!settings.leftOut.empty()) {
        // Compared by identity, not by path, so another spelling of the same folder is recognised
        // too.
        const std::optional<FileIdentity> identity = identityOf(here);
        if (identity
            && std::find(settings.leftOut.begin(), settings.leftOut.end(), *identity)
                   != settings.leftOut.end())
            return;
    }
    if (!addFilesOfOurs(here, ours)) {
        walked.problems.push_back(
            {here, Text::tr("The folder holds a record of tintwise-report (%1) that cannot be "
                            "read, so its pictures cannot be told from the files it wrote.")
                       .arg(QLatin1String(kStampFileName))});
        return;
    }
    std::error_code error;
    fs::directory_iterator entries(nativePath(here), error);
    std::vector<fs::directory_entry> sorted;
    for (; !error && entries != fs::directory_iterator(); entries.increment(error))
        sorted.push_back(*entries);
    // An error part way through drops the entries already read: the folder gives a problem, not a
    // partial list.
    if (error) {
        walked.problems.push_back(
            {here, Text::tr("The folder cannot be read: %1.")
                       .arg(QString::fromLocal8Bit(error.message().c_str()))});
        return;
    }
    std::sort(sorted.begin(), sorted.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b) {
                  return a.path().filename().native() < b.path().filename().native();
              });
    for (const fs::directory_entry& entry : sorted) {
        const QByteArray name = bytesOf(entry.path().filename());
        if (!settings.hidden && name.startsWith('.'))
            continue;
        const QByteArray path = below.isEmpty() ? name : joined(below, name);
        std::error_code kind;
        // Asked first because is_directory follows links. A link to a picture is taken; a dangling
        // one is too, if its name fits.
        if (entry.is_symlink(kind)) {
            if (!entry.is_directory(kind) && isPictureName(name)
                && !ours.contains(joined(folder, path)))
                walked.files.push_back({joined(folder, path), path});
            continue;
        }
        if (entry.is_directory(kind))
            walkFolder(folder, path, settings, ours, walked);
        else if (isPictureName(name) && !ours.contains(joined(folder, path)))
            walked.files.push_back({joined(folder, path), path});
    }
}

} // namespace

bool isPictureName(const QByteArray& fileName)
{
    for (const char* extension : {".jpg", ".jpeg", ".png", ".bmp"}) {
        const qsizetype length = qsizetype(qstrlen(extension));
        // Strictly longer, so a file called just ".png" is no picture.
        if (fileName.size() > length
            && fileName.right(length).compare(extension, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

WalkedInputs walkInputs(const QByteArrayList& arguments, const WalkSettings& settings)
{
    WalkedInputs walked;
    for (const QByteArray& argument : arguments) {
        std::error_code error;
        // With an error code this returns false for a missing path instead of throwing, so the
        // argument falls through to the file branch.
        if (!argument.isEmpty() && fs::is_directory(nativePath(argument), error)) {
            QSet<QByteArray> ours;
            walkFolder(argument, QByteArray(), settings, ours, walked);
        } else
            walked.files.push_back({argument, fileNameOf(argument), true});
    }
    return walked;
}

bool findSameOutputName(const std::vector<InputFile>& files, const InputFile*& first,
                        const InputFile*& second)
{
    QHash<QByteArray, const InputFile*> seen;
    for (const InputFile& file : files) {
        // File arguments a/x.png and b/x.png both have the output name x.png, so they collide
        // here. The pointers handed back point into `files`; without a collision they are left
        // unset.
        const auto it = seen.constFind(file.outputName);
        if (it != seen.constEnd()) {
            first = *it;
            second = &file;
            return true;
        }
        seen.insert(file.outputName, &file);
    }
    return false;
}
