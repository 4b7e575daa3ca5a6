// SPDX-License-Identifier: MIT
// The two searches, driven through the window's own buttons and settings.
#include "testsupport/SearchSettingRows.h"
#include "tintwise/frmMain.h"
#include "tintwise/marking/MarkPlane.h"
#include "tintwise/marking/MarkPlaneTesting.h"
#include "tintwise/modColorConvert2.h"
#include "tintwise/platform/Colour.h"
#include "tintwise/platform/MessageBox.h"
#include "tintwise/platform/MessageBoxTesting.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace {

constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kYellow = 0xFFFFFF00;
constexpr QRgb kCyan = 0xFF00FFFF;
constexpr QRgb kNoMark = 0; // in expectations: the pixel keeps its own colour

struct Settings {
    int colourRange = 0;
    int threshold = 1;
    bool checkZero = false;
};

void apply(frmMain& window, const Settings& settings)
{
    window.HScroll1->setValue(settings.colourRange);
    window.HSSatu->setValue(settings.threshold);
    window.Check1->setChecked(settings.checkZero);
}

void showPicture(frmMain& window, const QImage& picture)
{
    window.PicOrg->setPicture(picture.convertToFormat(QImage::Format_RGB32));
    window.PicPhoto->setPicture(window.PicOrg->picture());
}

// The search as the window is meant to run it, one GetPixel and SetPixel at a time: the oracle for
// the real scan.
QImage referenceScan(const QImage& picture, Search search, const Settings& settings)
{
    PictureBox source, target;
    source.setAutoRedraw(true);
    source.setAutoSize(true);
    source.setPicture(picture);
    target.setAutoRedraw(true);
    target.setAutoSize(true);
    target.setPicture(picture);
    for (int x = 0; x < picture.width(); ++x) {
        for (int y = 0; y < picture.height(); ++y) {
            const COLORREF c = GetPixel(source.hDC(), x, y);
            const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
            if (search == Mono) {
                if (settings.colourRange == 0) {
                    if (r == g && g == b)
                        SetPixel(target.hDC(), x, y, RGB(255, 0, 0));
                } else {
                    const int rng = frmMain::ChannelRange(r, g, b);
                    if (rng == 0)
                        SetPixel(target.hDC(), x, y, RGB(255, 0, 0));
                    else if (rng <= settings.colourRange)
                        SetPixel(target.hDC(), x, y, RGB(255, 255, 0));
                }
            } else {
                const int s = modColorConvert2::RGBToHSB(int16_t(r), int16_t(g), int16_t(b)).S;
                if (s == 0) {
                    if (settings.checkZero)
                        SetPixel(target.hDC(), x, y, RGB(255, 0, 0));
                } else if (s <= settings.threshold) {
                    SetPixel(target.hDC(), x, y, RGB(0, 255, 255));
                }
            }
        }
    }
    return target.bitmap();
}

// Names the first pixel that differs, with both colours.
bool sameImages(const QImage& actual, const QImage& expected, QString& difference)
{
    if (actual.size() != expected.size()) {
        difference = QStringLiteral("sizes differ");
        return false;
    }
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if (actual.pixel(x, y) != expected.pixel(x, y)) {
                difference = QStringLiteral("pixel (%1, %2): %3, expected %4")
                                 .arg(x)
                                 .arg(y)
                                 .arg(actual.pixel(x, y), 8, 16, QLatin1Char('0'))
                                 .arg(expected.pixel(x, y), 8, 16, QLatin1Char('0'));
                return false;
            }
    return true;
}

// Every command button, both frames and both scroll bars take input.
bool controlsEnabled(const frmMain& window)
{
    for (QPushButton* button : window.cmdBt)
        if (button && !button->isEnabled())
            return false;
    return window.Frame1->isEnabled() && window.Frame2->isEnabled() && window.HScroll1->isEnabled()
           && window.HSSatu->isEnabled();
}

} // namespace

class TestFindPixel : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        setMessageBoxHandler([this](const QString& text) { m_messages << text; });
    }
    void cleanup()
    {
        setMessageBoxHandler(nullptr);
        m_messages.clear();
    }

    // One test colour at the first pixel (0, 0) and at the last; the rest is pure red, which no
    // search marks.
    void marksOnePixel_data()
    {
        QTest::addColumn<int>("search");
        QTest::addColumn<int>("colourRange");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<bool>("checkZero");
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<QRgb>("mark");
        auto row = [](const char* name, Search s, int range, int threshold, bool zero, QRgb colour,
                      QRgb mark) {
            QTest::newRow(name) << int(s) << range << threshold << zero << colour << mark;
        };
        row("mono, range 0: gray is red", Mono, 0, 1, false, qRgb(50, 50, 50), kRed);
        row("mono, range 0: almost gray is left", Mono, 0, 1, false, qRgb(50, 50, 51), kNoMark);
        row("mono, range 0: black", Mono, 0, 1, false, qRgb(0, 0, 0), kRed);
        row("mono, range 0: white", Mono, 0, 1, false, qRgb(255, 255, 255), kRed);
        row("mono, range 3: channel range 3 is yellow", Mono, 3, 1, false, qRgb(100, 102, 103),
            kYellow);
        row("mono, range 3: channel range 4 is left", Mono, 3, 1, false, qRgb(100, 104, 100),
            kNoMark);
        row("mono, range 3: gray is still red", Mono, 3, 1, false, qRgb(7, 7, 7), kRed);
        row("mono, range 1: channel range 1 is yellow", Mono, 1, 1, false, qRgb(9, 8, 8), kYellow);
        row("mono, range 5: channel range 5 is yellow", Mono, 5, 1, false, qRgb(0, 5, 3), kYellow);
        row("low sat, no check 0%: gray is left", LowSaturation, 20, 20, false, qRgb(128, 128, 128),
            kNoMark);
        row("low sat, no check 0%: S 0 though channels differ is left", LowSaturation, 0, 20, false,
            qRgb(255, 254, 254), kNoMark);
        row("low sat, check 0%: gray is red", LowSaturation, 0, 1, true, qRgb(128, 128, 128), kRed);
        row("low sat, check 0%: S 0 though channels differ is red", LowSaturation, 0, 1, true,
            qRgb(255, 254, 254), kRed);
        row("low sat, threshold 12: S 13 is left", LowSaturation, 0, 12, false, qRgb(8, 7, 7),
            kNoMark);
        row("low sat, threshold 13: S 13 is cyan", LowSaturation, 0, 13, false, qRgb(8, 7, 7),
            kCyan);
        row("low sat, threshold 1: S 1 is cyan", LowSaturation, 0, 1, true, qRgb(255, 252, 252),
            kCyan);
        row("low sat, threshold 20: S 21 is left", LowSaturation, 0, 20, true, qRgb(200, 158, 158),
            kNoMark);
    }
    void marksOnePixel()
    {
        QFETCH(int, search);
        QFETCH(int, colourRange);
        QFETCH(int, threshold);
        QFETCH(bool, checkZero);
        QFETCH(QRgb, colour);
        QFETCH(QRgb, mark);

        QImage picture(3, 2, QImage::Format_RGB32);
        picture.fill(qRgb(255, 0, 0));
        picture.setPixel(0, 0, colour);
        picture.setPixel(2, 1, colour);

        frmMain window;
        showPicture(window, picture);
        apply(window, {colourRange, threshold, checkZero});
        window.cmdBt[search]->click();

        const QImage marked = window.PicPhoto->bitmap();
        const QRgb expected = mark == kNoMark ? (colour | 0xFF000000) : mark;
        QCOMPARE(marked.pixel(0, 0), expected);
        QCOMPARE(marked.pixel(2, 1), expected);
        QCOMPARE(marked.pixel(1, 0), qRgb(255, 0, 0));
        QCOMPARE(window.PicOrg->bitmap().pixel(0, 0), colour | 0xFF000000); // source untouched
    }

    // The whole scan against the one-pixel-at-a-time reference, on a picture wider than the block
    // of columns classified together and full of near-gray colours.
    void matchesReferenceScan_data() { addSearchSettingRows(); }
    void matchesReferenceScan()
    {
        QFETCH(int, search);
        QFETCH(int, colourRange);
        QFETCH(int, threshold);
        QFETCH(bool, checkZero);

        QImage picture(70, 23, QImage::Format_RGB32);
        QRandomGenerator random(1234);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const int base = random.bounded(256);
                auto near = [&] { return std::clamp(base + random.bounded(-8, 9), 0, 255); };
                picture.setPixel(x, y, qRgb(near(), near(), near()));
            }

        frmMain window;
        showPicture(window, picture);
        const Settings settings{colourRange, threshold, checkZero};
        apply(window, settings);
        window.cmdBt[search]->click();

        QString difference;
        QVERIFY2(sameImages(window.PicPhoto->bitmap(),
                            referenceScan(window.PicOrg->picture(), Search(search), settings),
                            difference),
                 qPrintable(difference));
    }

    void secondSearchClearsTheFirst()
    {
        QImage picture(2, 1, QImage::Format_RGB32);
        picture.setPixel(0, 0, qRgb(90, 90, 90));    // gray: marked by the mono search only
        picture.setPixel(1, 0, qRgb(200, 190, 190)); // S 5: marked by the low-saturation search
        frmMain window;
        showPicture(window, picture);
        apply(window, {0, 10, false});

        window.cmdBt[Mono]->click();
        QCOMPARE(window.PicPhoto->bitmap().pixel(0, 0), kRed);
        window.cmdBt[LowSaturation]->click();
        QCOMPARE(window.PicPhoto->bitmap().pixel(0, 0), qRgb(90, 90, 90));
        QCOMPARE(window.PicPhoto->bitmap().pixel(1, 0), kCyan);
    }

    // While the scan runs it yields after every column: events get through, the settings and
    // commands are out of reach, and the window refuses to close. Marks appear column after column.
    void scanYieldsWithControlsDisabled()
    {
        QImage picture(40, 3, QImage::Format_RGB32);
        picture.fill(qRgb(60, 60, 60));
        frmMain window;
        showPicture(window, picture);
        window.show();

        QList<int> markedPrefixes;
        bool everythingDisabled = true;
        bool busyThroughout = true;
        bool closeRefused = true;
        QTimer probe;
        probe.setInterval(0);
        connect(&probe, &QTimer::timeout, this, [&] {
            if (!window.Busy) {
                busyThroughout = false;
                return;
            }
            for (QPushButton* button : window.cmdBt)
                if (button && button->isEnabled())
                    everythingDisabled = false;
            const QList<QWidget*> settings{window.Frame1, window.Frame2, window.HScroll1,
                                           window.HSSatu, window.Check1};
            for (QWidget* control : settings)
                if (control->isEnabled())
                    everythingDisabled = false;
            if (markedPrefixes.isEmpty() && window.close())
                closeRefused = false;
            const QImage marks = window.PicPhoto->bitmap();
            int prefix = 0;
            while (prefix < marks.width() && marks.pixel(prefix, 2) == kRed)
                ++prefix;
            for (int x = prefix; x < marks.width(); ++x)
                if (marks.pixel(x, 0) == kRed)
                    prefix = -1; // a mark beyond the finished columns
            markedPrefixes << prefix;
        });
        probe.start();
        window.cmdBt[Mono]->click();
        probe.stop();

        QVERIFY(busyThroughout);
        QVERIFY(everythingDisabled);
        QCOMPARE(m_messages, QStringList{QStringLiteral("in process...")});
        QVERIFY(!markedPrefixes.contains(-1));
        // Column by column: each yield shows at most one more column than the one before. While
        // the classifying thread has not yet finished the first columns, the window keeps serving
        // events with nothing shown, so the first yields may see no column at all.
        markedPrefixes.removeAll(0);
        QVERIFY(!markedPrefixes.isEmpty());
        QCOMPARE(markedPrefixes.front(), 1);
        QCOMPARE(markedPrefixes.back(), 40);
        for (qsizetype i = 1; i < markedPrefixes.size(); ++i)
            QVERIFY2(markedPrefixes[i] - markedPrefixes[i - 1] <= 1
                         && markedPrefixes[i] >= markedPrefixes[i - 1],
                     qPrintable(QStringLiteral("yield %1 shows %2 columns after %3")
                                    .arg(i)
                                    .arg(markedPrefixes[i])
                                    .arg(markedPrefixes[i - 1])));

        QVERIFY(!window.Busy);
        QVERIFY(controlsEnabled(window));
        QVERIFY(window.close()); // the guard lets go once the scan is over
    }

    // When the marks cannot be held, the search says so and does nothing else: the picture shows
    // unmarked (the marks of an earlier search go, as at any search's start), nothing is left
    // disabled or busy, and the next search with memory to spare marks as usual.
    void noMemoryForTheMarks_data()
    {
        QTest::addColumn<int>("search");
        QTest::newRow("mono") << int(Mono);
        QTest::newRow("low saturation") << int(LowSaturation);
    }
    void noMemoryForTheMarks()
    {
        QFETCH(int, search);
        QImage earlier(4, 3, QImage::Format_RGB32);
        earlier.fill(qRgb(90, 90, 90));
        QImage picture(3, 2, QImage::Format_RGB32);
        picture.fill(qRgb(90, 90, 90)); // gray, saturation 0: both searches mark it
        frmMain window;
        showPicture(window, earlier);
        apply(window, {0, 1, true});
        window.cmdBt[Mono]->click();
        QCOMPARE(window.PicPhoto->bitmap().pixel(0, 0), kRed);
        showPicture(window, picture); // a new size: the marks need fresh memory

        simulateMarkPlaneOutOfMemory(true);
        window.cmdBt[search]->click();
        simulateMarkPlaneOutOfMemory(false);

        QCOMPARE(m_messages, QStringList{QStringLiteral("There is not enough memory to mark this "
                                                        "picture (3 x 2 pixels).")});
        QCOMPARE(window.PicPhoto->bitmap(), picture);
        QCOMPARE(window.PicPhoto->marks().shownColumns(), 0);
        QVERIFY(!window.Busy);
        QVERIFY(controlsEnabled(window));

        window.cmdBt[search]->click();
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(window.PicPhoto->bitmap().pixel(2, 1), kRed);
    }

    // With no picture opened the scan reads the blank source box: its white background has equal
    // channels, so an area of the working box as large as the source box turns red.
    void blankSourceSurface()
    {
        frmMain window;
        window.PicOrg->setBackColor(Qt::white);
        window.PicPhoto->setBackColor(Qt::white);
        const QSize source = window.PicOrg->size();
        window.cmdBt[Mono]->click();

        const QImage marks = window.PicPhoto->bitmap();
        QVERIFY(marks.width() > source.width() && marks.height() > source.height());
        QCOMPARE(marks.pixel(0, 0), kRed);
        QCOMPARE(marks.pixel(source.width() - 1, source.height() - 1), kRed);
        QCOMPARE(marks.pixel(source.width(), 0), qRgb(255, 255, 255));
        QCOMPARE(marks.pixel(0, source.height()), qRgb(255, 255, 255));
    }

private:
    QStringList m_messages;
};

QTEST_MAIN(TestFindPixel)
#include "tst_find_pixel.moc"
