// SPDX-License-Identifier: MIT
#include "report/RunOutputs.h"

#include "picturefile/RegularFile.h"
#include "report/HtmlPage.h"
#include "report/MarkFiles.h"
#include "report/PathText.h"
#include "report/RunSettings.h"

#include <QCoreApplication>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checks a run's outputs against its inputs and against each other, then passes the accepted names
// to the output folders. The steps build on one another: claim takes the folders and the page,
// leaveOutOutputs drops earlier outputs from the inputs and indexes the rest, and checkTargets
// looks each output up in that index. commit then records the names, wrote adds each file as it
// appears, and finish closes the folders. Calling checkTargets before leaveOutOutputs would find
// both indexes empty and miss an output that falls on an input. The file sets m_replacedMarks and
// m_replacedMask carry what checkTargets found over to commit.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(RunOutputs)
};

using picturefile::SystemErrorText;

// These names serve as keys as well as message text: comparing a folder's option() with
// kMarksOption decides whether marks or mask names are built for it.
const QByteArray kMarksOption = "--marks";
const QByteArray kMaskOption = "--mask";
const QByteArray kPageOption = "--html";
const QByteArray kSettingsOption = "--settings";

// A settings record is a few hundred bytes.
constexpr qint64 kLargestSettings = 1 << 20;

OutputProblem wrong(const QString& text)
{
    return {text, 2, true};
}

QString option(const QByteArray& name)
{
    return QString::fromLatin1(name);
}

// The first bytes of the regular file at `path`, at most `size` of them.
QByteArray headOf(const QByteArray& path, qsizetype size)
{
    // A file that cannot be opened as a regular one yields an empty head, the same as an empty
    // file.
    picturefile::OpenedFile file = picturefile::OpenRegularFile(path);
    if (file.failure != picturefile::Failure::None)
        return QByteArray();
    QByteArray head(size, '\0');
    qsizetype got = 0;
    // One read may return fewer bytes than asked, so reading goes on until the head is full. With
    // size 100 and a first read of 60, the second asks for 40 at offset 60.
    while (got < size) {
        const ssize_t n = ::read(file.fd.get(), head.data() + got, size_t(size - got));
        // A signal interrupted the read before it got anything, so it is tried again rather than
        // taken for the end.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    // Cuts off the zero bytes that were never filled when the file ended early or a read failed.
    head.truncate(got);
    return head;
}

} // namespace

RunOutputs::RunOutputs(const ReportOptions& options)
    : m_workingFolder(currentFolder()), m_exactMarks(options.exactMarks),
      m_overwrite(options.overwrite), m_page(options.htmlFile), m_settings(options.settingsFile)
{
    // Both folders get the same stamp. The settings record leaves out the shard, so it is kept
    // beside it as text: index 2 of 5 becomes "2/5". trimmed() drops the record's closing newline.
    FolderStamp madeWith;
    madeWith.settings = runSettingsJson(options).trimmed();
    madeWith.shard =
        QByteArray::number(options.shard.index) + '/' + QByteArray::number(options.shard.count);
    if (!options.marksFolder.isEmpty())
        m_marks.emplace(options.marksFolder, kMarksOption, madeWith);
    if (!options.maskFolder.isEmpty())
        m_mask.emplace(options.maskFolder, kMaskOption, madeWith);
}

RunOutputs::~RunOutputs()
{
    // The lock file lies in the page's folder, so it is let go before folders made for the page
    // are taken back.
    m_pageLock.release();
    if (!m_committed)
        m_pageFolders.takeBack();
}

// Marks come before mask, and an option not given has no entry. The pointers lead into the
// optionals of this object, so they must not outlive it.
std::vector<OutputFolder*> RunOutputs::outputFolders()
{
    std::vector<OutputFolder*> folders;
    for (std::optional<OutputFolder>* folder : {&m_marks, &m_mask})
        if (*folder)
            folders.push_back(&**folder);
    return folders;
}

std::vector<FileIdentity> RunOutputs::folders() const
{
    std::vector<FileIdentity> identities;
    // A folder without an identity is skipped, so the result can be shorter than outputFolders().
    for (const std::optional<OutputFolder>* folder : {&m_marks, &m_mask})
        if (*folder && (*folder)->identity())
            identities.push_back(*(*folder)->identity());
    return identities;
}

// Takes marks, then mask, then the page, and stops at the first problem; what was taken by then
// stays held by its member.
OutputProblem RunOutputs::claim()
{
    if (m_marks) {
        if (OutputProblem problem = m_marks->claim())
            return problem;
    }
    if (m_mask) {
        // One folder for both would take two locks of one run, and mix two kinds of file.
        if (m_marks
            && (absolutePath(m_marks->path(), m_workingFolder)
                    == absolutePath(m_mask->path(), m_workingFolder)
                || (m_marks->identity() && m_marks->identity() == identityOf(m_mask->path()))))
            return wrong(
                Text::tr("%1 and %2 would both write to %3: give each its own folder")
                    .arg(option(kMarksOption), option(kMaskOption), displayPath(m_mask->path())));
        if (OutputProblem problem = m_mask->claim())
            return problem;
    }
    return claimPage();
}

// The page is written through a file beside it that takes its place at the end, so two runs
// would not mix their rows in it; the lock beside it tells the second that the page is not the
// one it would leave.
OutputProblem RunOutputs::claimPage()
{
    if (m_page.isEmpty())
        return {};
    struct stat status { };
    // stat follows links, so a link to a pipe or a device counts as one and gets no lock. A page
    // that does not exist yet goes on to be locked.
    if (::stat(m_page.constData(), &status) == 0 && !S_ISREG(status.st_mode))
        return {}; // written in place (a pipe, a device), or refused as a folder when opened
    // A bare name has slash -1 and needs no folder. For "/page.html" the slash is at 0, and the
    // minimum of 1 keeps "/" as the folder instead of an empty path.
    const qsizetype slash = m_page.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray() : m_page.left(std::max<qsizetype>(slash, 1));
    if (!folder.isEmpty()) {
        if (const int error = m_pageFolders.make(folder))
            return {Text::tr("The folder of %1 cannot be made: %2.")
                        .arg(displayPath(m_page), SystemErrorText(error)),
                    1};
    }
    // The folder has to exist by now, since the lock goes into it: "out/page.html" is locked by
    // "out/.page.html.tintwise-report.lock". With slash -1, left(0) is empty and mid(0) is the
    // whole name.
    const QByteArray lock =
        m_page.left(slash + 1) + '.' + m_page.mid(slash + 1) + ".tintwise-report.lock";
    int error = 0;
    switch (m_pageLock.take(lock, error)) {
    case OutputLock::Taken:
        return {};
    case OutputLock::HeldByAnother:
        return {Text::tr("%1 is being written by another run of tintwise-report: wait for it to "
                         "end, or write the page to another file.")
                    .arg(displayPath(m_page)),
                2};
    // Leaves the switch for the message below, which reports the error that take() set.
    case OutputLock::Failed:
        break;
    }
    return {Text::tr("%1 cannot be written: %2.").arg(displayPath(m_page), SystemErrorText(error)),
            1};
}

OutputProblem RunOutputs::leaveOutOutputs(WalkedInputs& inputs, const QByteArrayList& arguments)
{
    // Arguments are checked before any file is dropped, so a refusal here leaves the inputs as
    // they were.
    for (const QByteArray& argument : arguments) {
        const std::optional<FileIdentity> identity = identityOf(argument);
        for (OutputFolder* folder : outputFolders())
            if (identity && identity == folder->identity())
                return wrong(Text::tr("%1 is the folder of %2: a folder the run writes to is not "
                                      "searched for pictures")
                                 .arg(displayPath(argument), option(folder->option())));
    }
    QSet<FileIdentity> pageAndSettings;
    for (const QByteArray* file : {&m_page, &m_settings})
        if (const std::optional<FileIdentity> identity = identityOf(*file))
            pageAndSettings.insert(*identity);

    OutputProblem problem;
    // The predicate also fills the indexes: a file that is kept goes into m_inputs or
    // m_inputsNotThere, and one that is dropped goes into neither.
    std::erase_if(inputs.files, [&](const InputFile& file) {
        const std::optional<FileIdentity> identity = identityOf(file.path);
        if (!identity) {
            // Without a device and inode the path is the only thing to compare. The file stays
            // among the inputs.
            m_inputsNotThere.insert(absolutePath(file.path, m_workingFolder), file.path);
            return false;
        }
        for (OutputFolder* folder : outputFolders()) {
            if (!folder->identitiesOfOurs().contains(*identity))
                continue;
            // Only the first named file makes the message, but files of ours are dropped whether
            // named or found.
            if (file.named && !problem)
                problem = wrong(Text::tr("%1 was written by an earlier run into %2 (%3), and is "
                                         "not read as a picture")
                                    .arg(displayPath(file.path), displayPath(folder->path()),
                                         option(folder->option())));
            return true;
        }
        // Named, the page or the settings is refused by checkTargets, as a picture it would
        // be written over.
        if (!file.named && pageAndSettings.contains(*identity))
            return true;
        // Two inputs that are one file, such as hard links, share a key, and the later path is the
        // one a message shows.
        m_inputs.insert(*identity, file.path);
        return false;
    });
    return problem;
}

// Whether the target is there, and refused when it stands for an input.
OutputProblem RunOutputs::checkTarget(const Target& target, bool& there)
{
    struct stat status { };
    // lstat makes a link whose target is missing count as there, which stat would not.
    there = ::lstat(target.path.constData(), &status) == 0;
    const QByteArray* input = nullptr;
    if (there) {
        std::optional<FileIdentity> identity =
            FileIdentity{quint64(status.st_dev), quint64(status.st_ino)};
        // lstat described the link itself, whose inode is not that of the file it leads to, so the
        // identity is looked up anew.
        if (S_ISLNK(status.st_mode))
            identity = identityOf(target.path);
        const auto it = identity ? m_inputs.constFind(*identity) : m_inputs.constEnd();
        if (it != m_inputs.constEnd())
            input = &*it;
    }
    // Also tried when the target exists, since an input that had no identity during
    // leaveOutOutputs is known by path alone.
    if (!input && !m_inputsNotThere.isEmpty()) {
        const auto it = m_inputsNotThere.constFind(absolutePath(target.path, m_workingFolder));
        if (it != m_inputsNotThere.constEnd())
            input = &*it;
    }
    if (input)
        return wrong(
            Text::tr("%1 (%2) would be written over %3, a picture this run reads: write "
                     "it elsewhere")
                .arg(displayPath(target.path), option(target.option), displayPath(*input)));
    return {};
}

OutputProblem RunOutputs::checkFileNotOurs(const Target& target, bool ours)
{
    if (ours || m_overwrite)
        return {};
    return wrong(Text::tr("%1 (%2) would take the place of a file that tintwise-report did not "
                          "write: give --overwrite to replace it, or write elsewhere")
                     .arg(displayPath(target.path), option(target.option)));
}

OutputProblem RunOutputs::checkTargets(const std::vector<InputFile>& files)
{
    // The page and the settings: each a file of its own, and one of ours or no regular file.
    std::vector<Target> single;
    if (!m_page.isEmpty())
        single.push_back({m_page, kPageOption});
    if (!m_settings.isEmpty())
        single.push_back({m_settings, kSettingsOption});
    // Paths are compared for files not there yet, identities for one file under two names. The
    // check that the page has an identity matters: two missing files give two empty optionals,
    // which compare equal.
    if (single.size() == 2
        && (absolutePath(m_page, m_workingFolder) == absolutePath(m_settings, m_workingFolder)
            || (identityOf(m_page) && identityOf(m_page) == identityOf(m_settings))))
        return wrong(Text::tr("%1 and %2 would both write %3")
                         .arg(option(kPageOption), option(kSettingsOption), displayPath(m_page)));
    QHash<QByteArray, QByteArray> singlePaths; // from the root: the option
    for (const Target& target : single) {
        singlePaths.insert(absolutePath(target.path, m_workingFolder), target.option);
        bool there = false;
        if (OutputProblem problem = checkTarget(target, there))
            return problem;
        // An empty file holds nothing to lose (one a script made ready for the run, say).
        struct stat status { };
        // Missing files, links that lead nowhere, and anything but a regular file need no proof of
        // being ours.
        if (!there || ::stat(target.path.constData(), &status) != 0 || !S_ISREG(status.st_mode)
            || status.st_size == 0)
            continue;
        // The start of a page is enough to know it by, but JSON parses only when complete, so the
        // settings are read with a limit of 1048576 bytes.
        const bool ours =
            target.option == kPageOption
                ? isHtmlPageHead(headOf(target.path, kPageHeadBytes))
                : isRunSettingsJson(
                    picturefile::ReadRegularFile(target.path, kLargestSettings).bytes);
        if (OutputProblem problem = checkFileNotOurs(target, ours))
            return problem;
    }

    // The pictures' marks and masks.
    for (OutputFolder* folder : outputFolders()) {
        const bool marks = folder->option() == kMarksOption;
        QSet<QByteArray>& replaced = marks ? m_replacedMarks : m_replacedMask;
        for (const InputFile& file : files) {
            const QByteArray name = marks ? marksFileName(file.outputName, m_exactMarks)
                                          : maskFileName(file.outputName);
            const Target target{folder->pathOf(name), folder->option()};
            bool there = false;
            if (OutputProblem problem = checkTarget(target, there))
                return problem;
            if (!singlePaths.isEmpty()) {
                // Catches a page or settings file placed inside an output folder under the name of
                // a picture's marks or mask.
                const auto other =
                    singlePaths.constFind(absolutePath(target.path, m_workingFolder));
                if (other != singlePaths.constEnd())
                    return wrong(
                        Text::tr("%1 and %2 would both write %3")
                            .arg(option(target.option), option(*other), displayPath(target.path)));
            }
            if (!there)
                continue;
            const bool ours = folder->isOurs(name);
            if (OutputProblem problem = checkFileNotOurs(target, ours))
                return problem;
            // Reached for a file not ours only with --overwrite, as checkFileNotOurs returned a
            // problem otherwise. commit leaves the name out, and wrote records it once the file is
            // really replaced.
            if (!ours)
                replaced.insert(name);
        }
    }
    return {};
}

QString RunOutputs::commit(const std::vector<InputFile>& files)
{
    // Set before the folders are committed, so the page's folders stay even if one of them fails.
    m_committed = true;
    for (OutputFolder* folder : outputFolders()) {
        const bool marks = folder->option() == kMarksOption;
        const QSet<QByteArray>& replaced = marks ? m_replacedMarks : m_replacedMask;
        QByteArrayList names;
        names.reserve(qsizetype(files.size()));
        for (const InputFile& file : files) {
            // The names must be built exactly as in checkTargets, or the lookup in the replaced
            // set would miss.
            const QByteArray name = marks ? marksFileName(file.outputName, m_exactMarks)
                                          : maskFileName(file.outputName);
            if (!replaced.contains(name))
                names << name;
        }
        const QString problem = folder->commit(names);
        if (!problem.isEmpty())
            return problem;
    }
    return QString();
}

void RunOutputs::wrote(const InputFile& file, const PictureReport& report)
{
    // A picture whose file was not written is not reported to the folder.
    if (m_marks && report.marksWritten)
        m_marks->wrote(marksFileName(file.outputName, m_exactMarks));
    if (m_mask && report.maskWritten)
        m_mask->wrote(maskFileName(file.outputName));
}

QString RunOutputs::finish(std::vector<NotRemoved>& notRemoved)
{
    QString problem;
    // Each folder is finished even after another failed; the first problem is the one returned.
    for (OutputFolder* folder : outputFolders()) {
        const QString stamp = folder->finish(notRemoved);
        if (problem.isEmpty())
            problem = stamp;
    }
    return problem;
}
