// SPDX-License-Identifier: MIT
// What a user waits for: the real tintwise binary in an X server, from the click on a Find Pixel
// button until that button is drawn enabled again, next to OpenCV's single-threaded
// cvtColor(BGR2HSV) + inRange on the same photo with its output buffers kept, run interleaved
// with the searches. Settings as a user sets them: colour range 2, threshold 10 %, "check 0%"
// ticked. Reports wall and CPU time (program and X server) as ratios to the OpenCV run just
// before, with their spread, and the peak memory of the program after Open and both searches, as a
// multiple of the decoded photo and next to that of a process that does the OpenCV work.
//
// Then Open, again and again, alternating between the photo and its mirror image: each timed from
// the Return in the file dialog until the new picture's top-left corner is on the screen, run
// interleaved with libjpeg-turbo decoding the same file into a warm buffer (one thread), and
// reported as the median ratio with its range, with the CPU time of the program and of the X
// server. The program's peak memory is reset before each of these Opens and read after it: the
// peak of opening a 24-megapixel picture over another one, marks included after the first.
//
// Run by e2e_xvfb.sh, which starts the X server:
//   bench_e2e_xvfb <tintwise binary> [--size 6000x4000] [--runs 7] [--xserver-pid PID]
//                  [--perf FILE]
// With --perf FILE, `perf record` samples the program and the X server during the counted searches
// (and only then) into FILE, for `perf report -i FILE`.
// With --write-photos DIR it only writes the two photos (photo.jpg, mirror.jpg) into DIR.
#include "bench/BenchPhoto.h"
#include "bench/JpegPeer.h"
#include "testsupport/XDriver.h"
#include "tintwise/marking/PictureLoading.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <X11/keysym.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <dlfcn.h>
#include <unistd.h>
#include <vector>

using namespace XDriver;

namespace {

// OpenCV's saturation is 0..255: 10 % is 25.5, so the band is 0..25 with "check 0%" ticked.
const cv::Scalar kLow(0, 0, 0), kHigh(180, 25, 255);

// CPU seconds a process has used so far, to the nanosecond: the time on a processor of each of its
// threads (/proc/PID/task/*/schedstat). The searches start and end no thread (the pools keep
// theirs), so the difference over one search is exact; /proc/PID/stat counts in 10 ms ticks, too
// coarse for a search of 20 ms.
double processCpu(qint64 pid)
{
    if (pid <= 0)
        return 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    qint64 nanoseconds = 0;
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (stat.open(QIODevice::ReadOnly))
            nanoseconds += stat.readAll().split(' ').value(0).toLongLong();
    }
    return double(nanoseconds) * 1e-9;
}

// A click of the left button where the pointer is, or the Return key, sent from this process
// through the X test extension: starting xdotool costs more than a search, so it cannot time one.
// The library is asked for at run time; it has no development package here.
class FakeInput {
public:
    FakeInput() : m_display(XOpenDisplay(nullptr))
    {
        if (void* library = dlopen("libXtst.so.6", RTLD_NOW)) {
            m_button = reinterpret_cast<Button>(dlsym(library, "XTestFakeButtonEvent"));
            m_key = reinterpret_cast<Key>(dlsym(library, "XTestFakeKeyEvent"));
        }
    }
    ~FakeInput()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool ok() const { return m_display && m_button && m_key; }
    void click()
    {
        m_button(m_display, 1, True, 0);
        m_button(m_display, 1, False, 0);
        XFlush(m_display);
    }
    void pressReturn()
    {
        const unsigned code = XKeysymToKeycode(m_display, XK_Return);
        m_key(m_display, code, True, 0);
        m_key(m_display, code, False, 0);
        XFlush(m_display);
    }

private:
    using Button = int (*)(Display*, unsigned, Bool, unsigned long);
    using Key = int (*)(Display*, unsigned, Bool, unsigned long);
    Display* m_display;
    Button m_button = nullptr;
    Key m_key = nullptr;
};

// Resets the peak resident memory (VmHWM) of a process to its present resident memory.
bool resetPeakResident(qint64 pid)
{
    QFile clear(QStringLiteral("/proc/%1/clear_refs").arg(pid));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

double threadCpu()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Timing {
    double wall = 0;
    double cpu = 0; // the program's, plus the X server's for the searches
};

struct OpenCvRun {
    cv::Mat bgr, hsv, mask;
    Timing once()
    {
        QElapsedTimer clock;
        clock.start();
        const double cpu0 = threadCpu();
        cv::cvtColor(bgr, hsv, cv::COLOR_BGR2HSV);
        cv::inRange(hsv, kLow, kHigh, mask);
        return {double(clock.nsecsElapsed()) * 1e-9, threadCpu() - cpu0};
    }
};

int openCvPeak(const char* photo)
{
    cv::setNumThreads(1);
    OpenCvRun run;
    run.bgr = cv::imread(photo, cv::IMREAD_COLOR);
    if (run.bgr.empty())
        return 1;
    run.once();
    run.once();
    std::printf("%.1f\n", peakResidentMB());
    return 0;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

QString spread(const std::vector<double>& values)
{
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return QStringLiteral("%1x (%2-%3)")
        .arg(median(values), 0, 'f', 2)
        .arg(*low, 0, 'f', 2)
        .arg(*high, 0, 'f', 2);
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(' ', 0, 2)
                                          : QString();
}

int fail(const char* what)
{
    std::fprintf(stderr, "FAIL: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 3 && QByteArray(argv[1]) == "--opencv-peak")
        return openCvPeak(argv[2]);
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        return fail("usage: bench_e2e_xvfb <tintwise> [--size WxH] [--runs N] [--xserver-pid PID] "
                    "[--perf FILE]");
    auto option = [&](const char* name, const QString& fallback) {
        const qsizetype at = args.indexOf(QString::fromLatin1(name));
        return at > 0 && at + 1 < args.size() ? args[at + 1] : fallback;
    };
    const QSize size(option("--size", "6000x4000").section('x', 0, 0).toInt(),
                     option("--size", "6000x4000").section('x', 1, 1).toInt());
    const int runs = option("--runs", "7").toInt();
    const qint64 xserver = option("--xserver-pid", "0").toLongLong();
    const QString loadBefore = loadAverage();

    QTemporaryDir temporary;
    const QDir dir(option("--write-photos", temporary.path()));
    const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
    const QString mirror = dir.filePath(QStringLiteral("mirror.jpg"));
    {
        const QImage picture = benchPhoto(size);
        if (!picture.save(photo, "JPG", 92)
            || !picture.mirrored(true, false).save(mirror, "JPG", 92))
            return fail("could not write the photos");
    }
    if (args.contains(QStringLiteral("--write-photos")))
        return 0; // for profiling by hand
    // What the top-left corner of the viewport shows once each photo is open.
    const QRect corner(0, 0, 200, 100);
    const QImage photoCorner = LoadPicture(photo).image.copy(corner);
    const QImage mirrorCorner = LoadPicture(mirror).image.copy(corner);
    if (photoCorner.isNull() || photoCorner == mirrorCorner)
        return fail("the photos cannot be told apart on the screen");
    JpegPeer peer;
    peer.decode(photo); // warm: its buffer exists from here on

    cv::setNumThreads(1);
    OpenCvRun openCv;
    openCv.bgr = cv::imread(photo.toStdString(), cv::IMREAD_COLOR);
    openCv.once(); // warm: its output buffers exist from here on

    QProcess tintwise;
    tintwise.setWorkingDirectory(dir.path());
    tintwise.start(args[1], {});
    if (!tintwise.waitForStarted())
        return fail("tintwise did not start");
    const qint64 pid = tintwise.processId();
    QString window;
    if (!waitUntil([&] { return !(window = windowNamed("^Tintwise$")).isEmpty(); }))
        return fail("no window titled Tintwise");
    QRect client;
    if (!waitUntil([&] { return (client = geometryOf(window)).width() > 0; }))
        return fail("no window geometry");
    auto at = [&](int x, int y) { return client.topLeft() + QPoint(x, y); };

    FakeInput fake;
    if (!fake.ok())
        return fail("no X test extension");

    // One Open: the Open button, the name typed into the dialog, and then the clock runs from the
    // Return that closes the dialog until the picture's corner is drawn. A Return that only takes
    // the completer's suggestion leaves the dialog open; then the clock starts again.
    auto dialogOpen = [] { return !windowNamed("^Open$").isEmpty(); };
    auto timedOpen = [&](const QString& path, const QImage& shownCorner, Timing& timing,
                         double& xCpu) {
        clickAt(at(30, 21));
        QString dialog;
        if (!waitUntil([&] { return !(dialog = windowNamed("^Open$")).isEmpty(); }))
            return false;
        xdotool({"windowfocus", "--sync", dialog});
        xdotool({"key", "--delay", "50", "ctrl+a", "BackSpace"});
        xdotool({"type", "--delay", "50", QFileInfo(path).fileName()});
        QThread::msleep(300); // the completer has caught up with the typing
        auto shown = [&] { return screenshot(QRect(at(0, 64), corner.size())) == shownCorner; };
        for (int attempt = 0; attempt < 4; ++attempt) {
            const double cpu0 = processCpu(pid), x0 = processCpu(xserver);
            QElapsedTimer clock;
            clock.start();
            fake.pressReturn();
            bool drawn = waitUntil(shown, 3000, 2);
            if (!drawn && dialogOpen())
                continue;
            drawn = drawn || waitUntil(shown, 120000, 2);
            timing.wall = double(clock.nsecsElapsed()) * 1e-9;
            timing.cpu = processCpu(pid) - cpu0;
            xCpu = processCpu(xserver) - x0;
            return drawn;
        }
        return false;
    };

    const QImage strip = screenshot(QRect(at(0, 0), QSize(755, 64)));
    Timing firstOpen;
    double firstOpenX = 0;
    const JpegPeer::Run firstPeer = peer.decode(photo);
    if (!timedOpen(photo, photoCorner, firstOpen, firstOpenX))
        return fail("the photo was not opened and shown");
    // Colour range 2, threshold 10 %, "check 0%" ticked: arrow clicks as a user makes them.
    for (int i = 0; i < 2; ++i)
        clickAt(at(60 + 81 + 94 - 8, 3 + 18 + 11));
    for (int i = 0; i < 9; ++i)
        clickAt(at(363 + 93 + 94 - 8, 3 + 18 + 11));
    clickAt(at(363 + 9 + 8, 3 + 23 + 8));
    QThread::msleep(300);
    if (screenshot(QRect(at(0, 0), QSize(755, 64))) == strip)
        return fail("the settings did not change");

    struct Search {
        const char* name;
        QRect button;
        std::vector<double> wall, cpu, ms;
    };
    Search searches[2] = {
        {"mono search", QRect(at(60 + 201, 3 + 15), QSize(88, 28)), {}, {}, {}},
        {"low-saturation search", QRect(at(363 + 228, 3 + 15), QSize(88, 28)), {}, {}, {}}};

    // One search: click, see the button drawn disabled, then drawn enabled again. An enabled
    // button's caption is drawn in black, a disabled one's in gray.
    auto drawnEnabled = [](const QRect& button) {
        const QImage shot = screenshot(button);
        int darkest = 255;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                darkest = std::min(darkest, qGray(shot.pixel(x, y)));
        return darkest < 80;
    };
    auto runSearch = [&](Search& s, Timing& timing, double& xCpu) {
        xdotool({"mousemove", QString::number(s.button.center().x()),
                 QString::number(s.button.center().y())});
        QThread::msleep(200); // the hover is drawn before the clock starts
        const double cpu0 = processCpu(pid), x0 = processCpu(xserver);
        QElapsedTimer clock;
        clock.start();
        fake.click();
        const bool started = waitUntil([&] { return !drawnEnabled(s.button); }, 5000, 1);
        const bool ended = started && waitUntil([&] { return drawnEnabled(s.button); }, 300000, 1);
        timing.wall = double(clock.nsecsElapsed()) * 1e-9;
        timing.cpu = processCpu(pid) - cpu0;
        xCpu = processCpu(xserver) - x0;
        if (!ended)
            std::fprintf(stderr, "%s: %s after %.0f ms\n", s.name,
                         started ? "not drawn enabled again" : "never drawn disabled",
                         timing.wall * 1e3);
        return ended;
    };
    for (Search& s : searches) { // a first search each, not counted
        Timing t;
        double xCpu = 0;
        if (!runSearch(s, t, xCpu))
            return fail("the first search did not run");
        std::fprintf(stderr, "%s: first search %.0f ms\n", s.name, t.wall * 1e3);
    }

    QProcess perf;
    const QString perfFile = option("--perf", QString());
    if (!perfFile.isEmpty()) {
        perf.start(QStringLiteral("perf"), {"record", "-F", "4999", "-g", "-o", perfFile, "-p",
                                            QStringLiteral("%1,%2").arg(pid).arg(xserver)});
        if (!perf.waitForStarted())
            return fail("perf did not start (scripts/deps.sh --bench installs it)");
        QThread::msleep(1000); // perf is attached before the first counted search
    }
    std::vector<double> cvWall, cvCpu;
    for (int run = 0; run < runs; ++run)
        for (Search& s : searches) {
            const Timing cv = openCv.once();
            Timing t;
            double xCpu = 0;
            if (!runSearch(s, t, xCpu))
                return fail("a search did not end with its button drawn enabled");
            cvWall.push_back(cv.wall);
            cvCpu.push_back(cv.cpu);
            s.wall.push_back(t.wall / cv.wall);
            s.cpu.push_back((t.cpu + xCpu) / cv.cpu);
            s.ms.push_back(t.wall * 1e3);
        }
    if (!perfFile.isEmpty()) {
        perf.terminate(); // SIGTERM: perf writes its file and ends
        perf.waitForFinished(60000);
    }
    const double programPeak = peakResidentMB(QString::number(pid));

    // Open over the picture on the screen, alternating between the two photos, the marks of the
    // last search still shown before the first of these.
    std::vector<double> openWall, openCpu, openMs, peerMs, openPeak;
    for (int run = 0; run < runs; ++run) {
        const bool mirrored = run % 2 == 0;
        const QString& path = mirrored ? mirror : photo;
        const JpegPeer::Run decoded = peer.decode(path);
        if (!decoded.ok)
            return fail("the peer could not decode the photo");
        if (!resetPeakResident(pid))
            return fail("the program's peak memory cannot be reset");
        Timing t;
        double xCpu = 0;
        if (!timedOpen(path, mirrored ? mirrorCorner : photoCorner, t, xCpu))
            return fail("an Open did not end with the new photo drawn");
        openPeak.push_back(peakResidentMB(QString::number(pid)));
        openWall.push_back(t.wall / decoded.wall);
        openCpu.push_back((t.cpu + xCpu) / decoded.cpu);
        openMs.push_back(t.wall * 1e3);
        peerMs.push_back(decoded.wall * 1e3);
    }

    QProcess peak;
    peak.start(QCoreApplication::applicationFilePath(), {"--opencv-peak", photo});
    peak.waitForFinished(120000);
    const double openCvPeakMB = peak.readAllStandardOutput().trimmed().toDouble();

    std::printf("photo %dx%d, %d interleaved runs; load average %s before, %s after\n",
                size.width(), size.height(), runs, qPrintable(loadBefore),
                qPrintable(loadAverage()));
    std::printf(
        "OpenCV cvtColor+inRange, one thread, warm buffers: median %.1f ms wall, %.1f ms CPU\n",
        median(cvWall) * 1e3, median(cvCpu) * 1e3);
    for (const Search& s : searches)
        std::printf("%-22s median %.1f ms wall; / OpenCV: wall %s, CPU (program + X server) %s\n",
                    s.name, median(s.ms), qPrintable(spread(s.wall)), qPrintable(spread(s.cpu)));
    const double photoMB = double(size.width()) * size.height() * 4 / (1024.0 * 1024.0);
    std::printf("first Open (no picture before): %.0f ms wall, %.2fx the peer's %.0f ms\n",
                firstOpen.wall * 1e3, firstOpen.wall / firstPeer.wall, firstPeer.wall * 1e3);
    std::printf("libjpeg-turbo decode into a warm buffer, one thread: median %.1f ms wall\n",
                median(peerMs));
    std::printf("%-22s median %.1f ms wall; / peer: wall %s, CPU (program + X server) %s\n",
                "Open over a picture", median(openMs), qPrintable(spread(openWall)),
                qPrintable(spread(openCpu)));
    std::vector<double> peakRatios;
    for (double peakMB : openPeak)
        peakRatios.push_back(peakMB / photoMB);
    std::printf("peak memory of an Open over a picture: median %.0f MB = %s the decoded photo\n",
                median(openPeak), qPrintable(spread(peakRatios)));
    // The first of those Opens is the only one over a picture with marks shown (and a mark plane).
    if (!openPeak.empty())
        std::printf("  of which the first, over the marks of the last search: %.0f MB = %.2fx\n",
                    openPeak.front(), openPeak.front() / photoMB);
    std::printf("peak memory after Open and both searches: %.0f MB = %.2fx the decoded photo "
                "(%.0f MB); OpenCV process (imread, cvtColor, inRange): %.0f MB, ratio %.2fx\n",
                programPeak, programPeak / photoMB, photoMB, openCvPeakMB,
                programPeak / openCvPeakMB);
    tintwise.kill();
    tintwise.waitForFinished();
    return 0;
}
