// SPDX-License-Identifier: MIT
#include "report/InputFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(InputFiles)
};

QString pathText(const fs::path& path)
{
    return QFile::decodeName(path.native().c_str());
}

QString joined(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

void walkFolder(const QString& folder, const QString& below, WalkedInputs& walked)
{
    const QString here = below.isEmpty() ? folder : joined(folder, below);
    std::error_code error;
    fs::directory_iterator entries(fs::path(QFile::encodeName(here).toStdString()), error);
    std::vector<fs::directory_entry> sorted;
    for (; !error && entries != fs::directory_iterator(); entries.increment(error))
        sorted.push_back(*entries);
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
        const QString name = pathText(entry.path().filename());
        const QString path = below.isEmpty() ? name : joined(below, name);
        std::error_code kind;
        if (entry.is_symlink(kind)) {
            if (!entry.is_directory(kind) && isPictureName(name))
                walked.files.push_back({joined(folder, path), path});
            continue;
        }
        if (entry.is_directory(kind))
            walkFolder(folder, path, walked);
        else if (isPictureName(name))
            walked.files.push_back({joined(folder, path), path});
    }
}

} // namespace

bool isPictureName(const QString& fileName)
{
    for (const char* extension : {".jpg", ".jpeg", ".bmp"})
        if (fileName.endsWith(QLatin1String(extension), Qt::CaseInsensitive)
            && fileName.size() > qsizetype(qstrlen(extension)))
            return true;
    return false;
}

WalkedInputs walkInputs(const QStringList& arguments)
{
    WalkedInputs walked;
    for (const QString& argument : arguments) {
        std::error_code error;
        if (!argument.isEmpty()
            && fs::is_directory(QFile::encodeName(argument).toStdString(), error))
            walkFolder(argument, QString(), walked);
        else
            walked.files.push_back({argument, QFileInfo(argument).fileName()});
    }
    return walked;
}

bool findSameOutputName(const std::vector<InputFile>& files, const InputFile*& first,
                        const InputFile*& second)
{
    QHash<QString, const InputFile*> seen;
    for (const InputFile& file : files) {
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
