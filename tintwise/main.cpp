// SPDX-License-Identifier: MIT
#include "ProjectVersion.h"
#include "frmMain.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tintwise"));
    QApplication::setApplicationVersion(QString::fromLatin1(ProjectVersion::Text));
    frmMain window;
    window.show();
    return QApplication::exec();
}
