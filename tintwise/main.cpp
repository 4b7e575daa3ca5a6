// SPDX-License-Identifier: MIT
#include "ProjectVersion.h"
#include "frmMain.h"

#include "NoDisplayGuard.h"

#include <QApplication>

#include <optional>

int main(int argc, char* argv[])
{
    std::optional<NoDisplayGuard> noDisplay(std::in_place, argv[0], 1);
    QApplication app(argc, argv);
    noDisplay.reset();
    QApplication::setApplicationName(QStringLiteral("Tintwise"));
    QApplication::setApplicationVersion(QString::fromLatin1(ProjectVersion::Text));
    frmMain window;
    window.show();
    return QApplication::exec();
}
