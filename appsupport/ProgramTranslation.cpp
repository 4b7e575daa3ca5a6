// SPDX-License-Identifier: MIT
#include "appsupport/ProgramTranslation.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

// Loads the program's translation first, then lets the language found choose those of the bundled
// libraries and Qt; without it, nothing is installed and the result is false.
bool InstallProgramTranslation(const QString& directory, const QString& name)
{
    auto program = std::make_unique<QTranslator>(QCoreApplication::instance());
    if (!program->load(QLocale(), name, QStringLiteral("_"), directory))
        return false;
    // Taken from the loaded file, since it may not be the user's first language.
    const QLocale language(program->language());
    // Installing takes no ownership; the application object, as parent, deletes the released
    // translator.
    QCoreApplication::installTranslator(program.release());
    const QString libraries = QStringLiteral(":/libraries");
    for (const QString& library : QDir(libraries).entryList(QDir::Dirs)) {
        auto translation = std::make_unique<QTranslator>(QCoreApplication::instance());
        // A library without this language is skipped, and its unreleased translator is deleted
        // here.
        if (translation->load(language, library, QStringLiteral("_"), libraries + u'/' + library))
            QCoreApplication::installTranslator(translation.release());
    }

    // Qt's own texts only next to a translation of ours, so that a window never mixes two
    // languages other than English.
    auto qt = std::make_unique<QTranslator>(QCoreApplication::instance());
    if (qt->load(language, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt.release());
    return true;
}
