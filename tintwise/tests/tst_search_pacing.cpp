// SPDX-License-Identifier: MIT
// How a search paces its yields and its repaints: a yield runs the event loop whenever it may have
// something to do and is skipped only for a short while after the loop was found quiet; a repaint
// goes out at most once a frame, with everything drawn since the last one.
#include "tintwise/platform/EventYield.h"
#include "tintwise/platform/PictureBox.h"
#include "tintwise/platform/RepaintPacer.h"

#include <QTest>

#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class TestSearchPacing : public QObject {
    Q_OBJECT
private slots:
    // Each step: the time of a yield, whether the event loop has work then, and whether the yield
    // must run it.
    void yieldsWhileWorkIsFound()
    {
        struct Step {
            Clock::duration at;
            bool work;
            bool runs;
        };
        const std::vector<Step> steps{
            {0us, true, true},     // the first yield always runs
            {1us, true, true},     // it found work: the next runs too
            {2us, false, true},    // and this one finds the loop quiet
            {3us, true, false},    // skipped: quiet less than 500 us ago
            {501us, true, false},  // still within the interval
            {502us, true, true},   // the interval is over: the waiting event is served
            {503us, false, true},  // found work before, so this runs, and finds nothing
            {504us, false, false}, // quiet again
            {2000us, false, true},
        };
        const Clock::time_point start{};
        bool work = false;
        int runs = 0;
        EventYield yield(500us, [&] {
            ++runs;
            return work;
        });
        for (size_t i = 0; i < steps.size(); ++i) {
            work = steps[i].work;
            const int before = runs;
            yield.yield(start + steps[i].at);
            QVERIFY2((runs > before) == steps[i].runs,
                     qPrintable(QStringLiteral("step %1").arg(i)));
        }
        yield.yieldNow(start + 2001us); // whatever the last one found
        QCOMPARE(runs, 7);
    }

    // By default the yield runs this thread's event loop: a posted event is delivered.
    void runsTheEventLoop()
    {
        bool delivered = false;
        QMetaObject::invokeMethod(
            this, [&] { delivered = true; }, Qt::QueuedConnection);
        EventYield yield;
        yield.yield(Clock::now());
        QVERIFY(delivered);
    }

    void frameOfTheScreen_data()
    {
        QTest::addColumn<double>("perSecond");
        QTest::addColumn<qint64>("microseconds");
        QTest::newRow("60 Hz") << 60.0 << qint64(16667);
        QTest::newRow("144 Hz") << 144.0 << qint64(6944);
        QTest::newRow("above 240 Hz") << 1000.0 << qint64(4167);
        QTest::newRow("below 24 Hz") << 10.0 << qint64(41667);
        QTest::newRow("not told") << 0.0 << qint64(16667);
        QTest::newRow("not a number") << std::nan("") << qint64(16667);
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << qint64(16667);
    }
    void frameOfTheScreen()
    {
        QFETCH(double, perSecond);
        QFETCH(qint64, microseconds);
        QCOMPARE(qint64(RepaintPacer::frameOf(perSecond).count()), microseconds);
    }

    // What was drawn between two refreshes is repainted at the first one that is due; a refresh
    // empties the box's dirty area, so what is left in it was not refreshed yet.
    void refreshesOnceAFrame()
    {
        PictureBox box;
        RepaintPacer pacer(box, 10ms);
        const Clock::time_point start{};
        auto draw = [&](int x) { box.hDC()->markDirty(QRect(x, 0, 1, 4)); };

        draw(0);
        pacer.refresh(start); // the first refresh goes out at once
        draw(1);
        pacer.refresh(start + 1ms);
        draw(2);
        pacer.refresh(start + 9ms);
        QCOMPARE(box.hDC()->takeDirty(), QRect(1, 0, 2, 4)); // columns 1 and 2 wait
        draw(1);
        draw(2);
        pacer.refresh(start + 10ms); // a frame later: both go out together
        QCOMPARE(box.hDC()->takeDirty(), QRect());
        draw(3);
        pacer.refreshNow(start + 11ms); // the last one, due or not
        QCOMPARE(box.hDC()->takeDirty(), QRect());
    }
};

QTEST_MAIN(TestSearchPacing)
#include "tst_search_pacing.moc"
