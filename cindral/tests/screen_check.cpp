// SPDX-License-Identifier: MIT
// Checks the X screen for cindral's panel: `cindral_screen_check <x> <y>` with the panel's
// top-left corner on screen. The canvas (800 x 600 at 10, 10) must be white before any Open, and
// the column of buttons and readouts right of it must show something (text, frames).
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSet>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: cindral_screen_check <x> <y>\n");
        return 2;
    }
    const int left = QByteArray(argv[1]).toInt();
    const int top = QByteArray(argv[2]).toInt();
    const QImage screen = app.primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);

    const QRect canvas(left + 10, top + 10, 800, 600);
    if (!screen.rect().contains(canvas)) {
        std::fprintf(stderr, "the canvas at %d, %d lies off the %d x %d screen\n", canvas.x(),
                     canvas.y(), screen.width(), screen.height());
        return 1;
    }
    for (int y = canvas.top(); y <= canvas.bottom(); ++y)
        for (int x = canvas.left(); x <= canvas.right(); ++x)
            if ((screen.pixel(x, y) & 0xffffff) != 0xffffff) {
                std::fprintf(stderr, "canvas pixel %d, %d is #%06x, not white\n", x - canvas.left(),
                             y - canvas.top(), screen.pixel(x, y) & 0xffffff);
                return 1;
            }

    const QRect controls(left + 825, top + 10, 160, 440);
    QSet<QRgb> colours;
    for (int y = controls.top(); y <= controls.bottom(); ++y)
        for (int x = controls.left(); x <= controls.right(); ++x)
            colours.insert(screen.pixel(x, y));
    if (colours.size() < 3) {
        std::fprintf(stderr, "the controls right of the canvas show only %d colours\n",
                     int(colours.size()));
        return 1;
    }
    std::printf("panel found: white canvas, controls in %d colours\n", int(colours.size()));
    return 0;
}
