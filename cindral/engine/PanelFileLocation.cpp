// SPDX-License-Identifier: MIT
#include "cindral/engine/PanelFileLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#ifndef CINDRAL_DATA_FROM_BIN
#error "CINDRAL_DATA_FROM_BIN: the data folder relative to the program folder, set by the build"
#endif

namespace rt {

// Tests the candidate paths in order of preference and returns the first that exists; the
// one-argument overload supplies the running program's folder, name and built-in data path.
QString PanelFilePath(const QString& name, const QString& executableDir,
                      const QString& executableName, const QString& dataFromBin)
{
    if (QDir::isAbsolutePath(name))
        return name;
    const QDir programDir(executableDir);
    const QString besideProgram = programDir.filePath(name);
    if (QFileInfo::exists(besideProgram))
        return besideProgram;

    const QDir dataDir(programDir.filePath(dataFromBin));
    const QFileInfo requested(name);
    const QString stem = requested.completeBaseName();
    // The program's name must extend the requested stem: cindral_dbg qualifies for cindral.uir,
    // while cindral itself or an unrelated name goes straight to the shared file.
    if (executableName != stem && executableName.startsWith(stem)) {
        const QString suffix = requested.suffix().isEmpty() ? QString() : u'.' + requested.suffix();
        // Keeps any subfolder of the request, so panels/cindral.uir becomes
        // panels/cindral_dbg.uir; cleanPath later removes the "./" of a bare name.
        const QString own = dataDir.filePath(requested.path() + u'/' + executableName + suffix);
        if (QFileInfo::exists(own))
            return QDir::cleanPath(own);
    }
    const QString shared = dataDir.filePath(name);
    if (QFileInfo::exists(shared))
        return QDir::cleanPath(shared);
    return besideProgram;
}

QString PanelFilePath(const QString& name)
{
    // Both application paths need an existing QCoreApplication.
    return PanelFilePath(name, QCoreApplication::applicationDirPath(),
                         QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
                         QStringLiteral(CINDRAL_DATA_FROM_BIN));
}

} // namespace rt
