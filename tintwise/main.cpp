// SPDX-License-Identifier: MIT
#include "frmMain.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tintwise"));
    QApplication::setApplicationVersion(QStringLiteral("0.8.0.3"));
    frmMain window;
    window.show();
    return QApplication::exec();
}
