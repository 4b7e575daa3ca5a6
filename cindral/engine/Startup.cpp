// SPDX-License-Identifier: MIT
// The process entry of programs built on the engine: makes the Qt application, hands over to the
// program's WinMain, and ends the engine before the application goes. The exit status is WinMain's
// result (so -1 becomes 255). A program that carries an icon in its resources as
// ":/program/icon.svg" gets it as the icon of its windows, one that carries the name of its desktop
// entry as ":/program/desktop-file-name" gives it to the desktop, and one that carries translations
// of its texts as ":/program/translation_<language>.qm" is shown in the user's language when it has
// one.
#include "appsupport/NoDisplayGuard.h"
#include "appsupport/ProgramTranslation.h"
#include "cindral/engine/RunTime.h"

#include <QApplication>
#include <QFile>
#include <QIcon>

#include <optional>

int main(int argc, char** argv)
{
    // Without a display the engine cannot start, and the program ends as WinMain does then: -1.
    std::optional<NoDisplayGuard> noDisplay(std::in_place, argv[0], 255);
    QApplication app(argc, argv);
    noDisplay.reset();
    if (const QString icon = QStringLiteral(":/program/icon.svg"); QFile::exists(icon))
        QApplication::setWindowIcon(QIcon(icon));
    if (QFile name(QStringLiteral(":/program/desktop-file-name")); name.open(QIODevice::ReadOnly))
        QGuiApplication::setDesktopFileName(QString::fromUtf8(name.readAll()));
    InstallProgramTranslation(QStringLiteral(":/program"), QStringLiteral("translation"));
    char commandLine[] = "";
    const int result = WinMain(&app, nullptr, commandLine, 1);
    ShutdownRunTime();
    return result;
}
