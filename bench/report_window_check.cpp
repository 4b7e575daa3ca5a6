// SPDX-License-Identifier: MIT
// Checks tintwise-report's CSV against the window, file for file, for bench/report_vs_tools.sh:
// each file opened with the window's Open and searched with its Find Pixel button (offscreen), its
// marks counted by colour and compared with the row's red and other counts.
//   report_window_check REPORT.csv --mono RANGE | --low-saturation THRESHOLD CHECK_ZERO(0|1)
#include "testsupport/MarkCounts.h"
#include "testsupport/OpenEnd.h"
#include "testsupport/TintwiseHarness.h"
#include "tintwise/frmMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QScrollBar>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 4)
        return 2;
    const bool mono = std::strcmp(argv[2], "--mono") == 0;
    const int setting = std::atoi(argv[3]);
    const bool checkZero = !mono && argc > 4 && std::atoi(argv[4]) != 0;
    QFile csv(QString::fromLocal8Bit(argv[1]));
    if (!csv.open(QIODevice::ReadOnly))
        return 2;
    TintwiseHarness harness; // the warnings of damaged files are kept, not shown
    int equal = 0, different = 0;
    csv.readLine(); // the header
    while (!csv.atEnd()) {
        const QList<QByteArray> row = csv.readLine().trimmed().split(',');
        frmMain window;
        harness.openPath = QString::fromUtf8(row.value(0));
        window.cmdBt[0]->click();
        waitForOpen(window);
        window.HScroll1->setValue(mono ? setting : 0);
        window.HSSatu->setValue(mono ? 1 : setting);
        window.Check1->setChecked(checkZero);
        window.cmdBt[mono ? 1 : 5]->click();
        const auto [red, other] = countMarks(window.PicPhoto->marks());
        if (red == row.value(3).toLongLong() && other == row.value(5).toLongLong()) {
            ++equal;
        } else {
            ++different;
            std::printf("%s: window %lld red, %lld other; report %s, %s\n",
                        row.value(0).constData(), red, other, row.value(3).constData(),
                        row.value(5).constData());
        }
    }
    std::printf("%d files equal to the window's marks, %d different\n", equal, different);
    return different == 0 ? 0 : 1;
}
