// SPDX-License-Identifier: MIT
// Starts the real tintwise binary in a real X server, opens a small picture through its dialog
// with the keyboard and mouse (xdotool), runs the mono search and reads the marks back from a
// screenshot, reads the caption and pans, runs the low-saturation search, which takes those marks
// away again, sets both scroll bars with the keyboard and opens again with Ctrl+O, then closes the
// window as a window manager would and expects exit status 0 (in a
// sanitizer build, a report makes it non-zero). Run under xvfb-run; the program's path is the
// first argument, and a screen scale factor for the program (QT_SCALE_FACTOR) the optional second:
// the window and its controls grow by it, the picture keeps one pixel per screen pixel.
#include "testsupport/XDriver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

using namespace XDriver;

int fail(const char* what)
{
    std::fprintf(stderr, "FAIL: %s\n", what);
    // What the screen showed, for whoever reads the failure.
    const QString saved = QDir::temp().filePath(QStringLiteral("tintwise_smoke_failure.png"));
    if (screenshot().save(saved))
        std::fprintf(stderr, "screenshot: %s\n", qPrintable(saved));
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return fail("usage: smoke_xvfb <tintwise binary> [scale factor]");
    const QString factorText = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("1");
    const double factor = factorText.toDouble();
    if (factor <= 0)
        return fail("the scale factor is not a positive number");
    // A position or size of the form's layout on the screen.
    auto scaled = [factor](QPoint logical) { return (QPointF(logical) * factor).toPoint(); };

    // The picture: a gray left half, which the mono search marks red, and a green right half.
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("smoke photo.jpg"));
    QImage picture(200, 120, QImage::Format_RGB32);
    picture.fill(qRgb(40, 160, 40));
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < 96; ++x)
            picture.setPixel(x, y, qRgb(128, 128, 128));
    if (!picture.save(photo, "JPG", 100))
        return fail("could not write the picture");

    QProcess tintwise;
    tintwise.setProcessChannelMode(QProcess::ForwardedChannels); // sanitizer reports show up
    tintwise.setWorkingDirectory(dir.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), factorText);
    tintwise.setProcessEnvironment(environment);
    tintwise.start(QString::fromLocal8Bit(argv[1]), {});
    if (!tintwise.waitForStarted())
        return fail("tintwise did not start");
    auto stop = qScopeGuard([&] {
        tintwise.kill();
        tintwise.waitForFinished();
    });

    QString window;
    if (!waitUntil([&] { return !(window = windowNamed("^Tintwise$")).isEmpty(); }))
        return fail("no window titled Tintwise");
    QRect client;
    if (!waitUntil([&] { return (client = geometryOf(window)).width() > 0; }))
        return fail("no window geometry");
    if (client.size() != QSize(scaled({755, 594}).x(), scaled({755, 594}).y()))
        return fail("the window is not of the design size");

    auto clickIn = [&](QPoint inClient) { clickAt(client.topLeft() + scaled(inClient)); };

    clickIn({30, 21}); // Open
    if (!openThroughDialog(QFileInfo(photo).fileName()))
        return fail("the Open dialog did not appear or did not close");

    // The picture under the strip, one picture pixel per screen pixel.
    const QPoint inPicture = client.topLeft() + scaled({0, 64});
    auto pixelAt = [&](const QImage& shot, int x, int y) {
        return shot.pixel(inPicture + QPoint(x, y));
    };
    auto near = [](QRgb c, int r, int g, int b) {
        return std::abs(qRed(c) - r) < 12 && std::abs(qGreen(c) - g) < 12
               && std::abs(qBlue(c) - b) < 12;
    };
    if (!waitUntil([&] { return near(pixelAt(screenshot(), 150, 60), 40, 160, 40); }))
        return fail("the picture is not shown under the strip");

    clickIn({60 + 201 + 44, 3 + 15 + 14}); // Find Pixel, inside the mono/gray frame
    if (!waitUntil([&] {
            const QImage shot = screenshot();
            return pixelAt(shot, 10, 10) == qRgb(255, 0, 0)
                   && pixelAt(shot, 90, 110) == qRgb(255, 0, 0)
                   && near(pixelAt(shot, 150, 60), 40, 160, 40)
                   && near(pixelAt(shot, 100, 60), 40, 160, 40);
        }))
        return fail(
            "the gray half is not marked red, or the green half was marked, or the picture is "
            "not shown one pixel per screen pixel");

    // The inspector: the caption names the unmarked colour under the pointer.
    xdotool({"mousemove", "--sync", QString::number(inPicture.x() + 20),
             QString::number(inPicture.y() + 30)});
    if (!waitUntil([&] {
            return xdotool({"getwindowname", window})
                .startsWith("Tintwise - X:20 Y:30 R:128 G:128 B:128");
        }))
        return fail("the caption does not show the pixel under the pointer");

    // Panning: a left-button drag by (-5, -5) screen pixels and one more moves the picture by as
    // much; at a scale factor of 2 or 1.5 that is no whole logical position, and the last step
    // stays within the same logical one. The last marked row and the last column move up and left
    // by 6, and the viewport shows below and right of them.
    const QPoint grab = inPicture + QPoint(20, 30);
    auto to = [](QPoint p) {
        return QStringList{"mousemove", "--sync", QString::number(p.x()), QString::number(p.y())};
    };
    xdotool(QStringList{"mousedown", "1"} + to(grab - QPoint(5, 5)) + to(grab - QPoint(6, 6))
            + QStringList{"mouseup", "1"});
    auto isRed = [](QRgb c) { return c == qRgb(255, 0, 0); };
    if (!waitUntil([&] {
            const QImage shot = screenshot();
            return isRed(pixelAt(shot, 10, 113)) && !isRed(pixelAt(shot, 10, 114))
                   && near(pixelAt(shot, 193, 60), 40, 160, 40)
                   && !near(pixelAt(shot, 194, 60), 40, 160, 40);
        }))
        return fail("the picture did not move by the screen pixels of the drag");

    // Find Pixel, inside the low-saturation frame. With its settings as they start (1%, "check 0%"
    // off) it marks neither half: the red marks of the gray half go. The buttons are disabled until
    // the first search has gone over every column, so a click may come too early: it is repeated.
    bool secondSearchRan = false;
    for (int attempt = 0; attempt < 5 && !secondSearchRan; ++attempt) {
        clickIn({363 + 228 + 44, 3 + 15 + 14});
        secondSearchRan = waitUntil(
            [&] {
                const QImage shot = screenshot();
                return near(pixelAt(shot, 10, 10), 128, 128, 128)
                       && near(pixelAt(shot, 10, 113), 128, 128, 128)
                       && near(pixelAt(shot, 193, 60), 40, 160, 40);
            },
            5000);
    }
    if (!secondSearchRan)
        return fail(
            "the low-saturation search left marks on the gray half, or marked the green half");

    // The keyboard. Reset clicked takes the focus; Tab goes on to the colour range's scroll bar,
    // Right steps it (its label changes), three more Tabs reach the saturation threshold's bar,
    // whose label follows Right too. Ctrl+O then brings up the Open dialog.
    auto labelShot = [&](QPoint at, QSize size) {
        return screenshot(
            QRect(client.topLeft() + scaled(at),
                  QSize(scaled({size.width(), 0}).x(), scaled({0, size.height()}).y())));
    };
    const QPoint rangeLabel(243, 27), thresholdLabel(558, 27);
    const QSize labelSize(20, 14);
    const QImage rangeBefore = labelShot(rangeLabel, labelSize);
    const QImage thresholdBefore = labelShot(thresholdLabel, labelSize);
    clickIn({30, 44}); // Reset
    xdotool({"windowfocus", "--sync", window});
    xdotool({"key", "--delay", "50", "Tab", "Right"});
    if (!waitUntil([&] { return labelShot(rangeLabel, labelSize) != rangeBefore; }))
        return fail("Tab and Right did not change the colour range");
    xdotool({"key", "--delay", "50", "Tab", "Tab", "Tab", "Right"});
    if (!waitUntil([&] { return labelShot(thresholdLabel, labelSize) != thresholdBefore; }))
        return fail("Tab and Right did not change the saturation threshold");
    xdotool({"key", "ctrl+o"});
    if (!openThroughDialog(QFileInfo(photo).fileName()))
        return fail("Ctrl+O did not bring up the Open dialog, or it did not close");
    // Opened again, the photo is shown from its corner as at first: the drag's offset is gone.
    // Until then Open is still at work, and a close would be refused with "in process...".
    if (!waitUntil([&] { return near(pixelAt(screenshot(), 196, 60), 40, 160, 40); }))
        return fail("the photo opened again with Ctrl+O is not shown from its corner");

    // Quit: the window closed, the program ends with status 0.
    if (!requestClose(window))
        return fail("could not ask the window to close");
    if (!tintwise.waitForFinished(120000))
        return fail("tintwise did not end after its window was closed");
    if (tintwise.exitStatus() != QProcess::NormalExit || tintwise.exitCode() != 0) {
        std::fprintf(stderr, "tintwise ended with status %d (%s)\n", tintwise.exitCode(),
                     tintwise.exitStatus() == QProcess::NormalExit ? "exited" : "crashed");
        return fail("tintwise did not end with status 0");
    }

    std::printf("PASS: opened, ran both searches, inspected and closed in a real X server\n");
    return 0;
}
