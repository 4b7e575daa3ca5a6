// SPDX-License-Identifier: MIT
#include "appsupport/NoDisplayGuard.h"
#include "appsupport/ProgramTranslation.h"
#include "tintwise/frmMain.h"
#include "tintwise/platform/Application.h"

#include <QApplication>

#include <optional>

int main(int argc, char* argv[])
{
    // The guard covers just the QApplication constructor: it is built in place before that line
    // and destroyed by the reset after it, so it is gone before the window exists.
    std::optional<NoDisplayGuard> noDisplay(std::in_place, argv[0], 1);
    QApplication app(argc, argv);
    noDisplay.reset();
    QApplication::setApplicationName(QString::fromLatin1(App::ProductName));
    QApplication::setApplicationVersion(QString::fromLatin1(App::VersionText));
    // The desktop matches the window to the program's desktop entry by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.colourless.Tintwise"));
    // Installed before the window is built, so texts looked up in its constructor can already be
    // translated.
    InstallProgramTranslation(QStringLiteral(":/i18n"), QStringLiteral("tintwise"));
    frmMain window;
    window.show();
    return QApplication::exec();
}
