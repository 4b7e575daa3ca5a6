// SPDX-License-Identifier: MIT
// The smoke test's eyes on the X screen, with the panel's top-left corner on screen at <x> <y>.
// With --scale <factor> first, the program runs at that screen scale factor: the panel's layout
// grows by it, and the canvas holds one pixel per screen pixel of its grown place.
//   cindral_screen_check <x> <y>
//       the canvas (800 x 600 at 10, 10) must be white before any Open, and the column of buttons
//       and readouts right of it must show something (text, frames);
//   cindral_screen_check --picture <file.bmp>
//       writes the smoke test's picture: 64 x 48 pixels, the left half gray, the right half green;
//   cindral_screen_check --wait <x> <y> shown|marked
//       waits (at most two minutes, the sanitizer builds are slow) until the canvas shows that
//       picture with its gray half unmarked (shown) or marked red by Gen (marked), the green half
//       untouched either way.
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSet>
#include <QThread>

#include <cstdio>
#include <cstring>

namespace {

double scale = 1;

// A position or length of the panel file's layout on the screen.
int scaled(int logical)
{
    return qRound(logical * scale);
}

constexpr QRgb kGray = 0xff808080;
constexpr QRgb kGreen = 0xff28a028;
constexpr QRgb kRed = 0xffff0000;

QImage screenshot()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
        QImage::Format_RGB32);
}

int writePicture(const char* path)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(kGreen);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < 32; ++x)
            picture.setPixel(x, y, kGray);
    if (!picture.save(QString::fromLocal8Bit(path), "BMP")) {
        std::fprintf(stderr, "could not write %s\n", path);
        return 1;
    }
    return 0;
}

int waitFor(int left, int top, const char* state)
{
    const bool marked = std::strcmp(state, "marked") == 0;
    if (!marked && std::strcmp(state, "shown") != 0) {
        std::fprintf(stderr, "unknown state %s\n", state);
        return 2;
    }
    const QPoint canvas(left + scaled(10), top + scaled(10));
    const QPoint inGray[] = {{0, 0}, {31, 47}, {15, 24}};
    const QPoint inGreen[] = {{32, 0}, {63, 47}, {48, 24}};
    QDeadlineTimer deadline(120000);
    QImage screen;
    for (;;) {
        screen = screenshot();
        bool all = true;
        for (QPoint p : inGray)
            all = all && screen.pixel(canvas + p) == (marked ? kRed : kGray);
        for (QPoint p : inGreen)
            all = all && screen.pixel(canvas + p) == kGreen;
        if (all) {
            std::printf("the canvas shows the picture %s\n", state);
            return 0;
        }
        if (deadline.hasExpired())
            break;
        QThread::msleep(100);
    }
    std::fprintf(stderr,
                 "the canvas does not show the picture %s: #%06x in the gray half, #%06x in "
                 "the green half\n",
                 state, screen.pixel(canvas + inGray[2]) & 0xffffff,
                 screen.pixel(canvas + inGreen[2]) & 0xffffff);
    return 1;
}

int checkPanel(int left, int top)
{
    const QImage screen = screenshot();
    const QRect canvas(left + scaled(10), top + scaled(10), scaled(800), scaled(600));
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

    const QRect controls(left + scaled(825), top + scaled(10), scaled(160), scaled(440));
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

} // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && std::strcmp(argv[1], "--scale") == 0) {
        scale = QByteArray(argv[2]).toDouble();
        argc -= 2;
        argv += 2;
        if (scale <= 0) {
            std::fprintf(stderr, "the scale factor is not a positive number\n");
            return 2;
        }
    }
    if (argc == 3 && std::strcmp(argv[1], "--picture") == 0)
        return writePicture(argv[2]);
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("QT_SCALE_FACTOR"); // the screen is read one pixel per screen pixel
    QGuiApplication app(argc, argv);
    if (argc == 3)
        return checkPanel(QByteArray(argv[1]).toInt(), QByteArray(argv[2]).toInt());
    if (argc == 5 && std::strcmp(argv[1], "--wait") == 0)
        return waitFor(QByteArray(argv[2]).toInt(), QByteArray(argv[3]).toInt(), argv[4]);
    std::fprintf(stderr,
                 "usage: cindral_screen_check [--scale <factor>] <x> <y> | --picture <file.bmp> | "
                 "[--scale <factor>] --wait <x> <y> shown|marked\n");
    return 2;
}
