// SPDX-License-Identifier: MIT
// Parts of tintwise-report in process: names shown to a person, lists of names, the shard of a
// path, the percentages, a worker's memory within the budget, a batch stopped by its output or
// held to its budget, and Qt's messages on its standard error.
#include "handoff/Task.h"
#include "report/BatchRun.h"
#include "report/InputList.h"
#include "report/PathText.h"
#include "report/QtMessageLines.h"
#include "report/ReportRows.h"
#include "testsupport/StandardStreams.h"

#include <QLoggingCategory>
#include <QTemporaryFile>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace {
Q_LOGGING_CATEGORY(lcSomewhere, "somewhere.inside")
} // namespace

class TestReportParts : public QObject {
    Q_OBJECT
private slots:
    void displayPath_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("shown");
        auto row = [](const char* name, const QByteArray& bytes, bool valid, const QString& shown) {
            QTest::newRow(name) << bytes << valid << shown;
        };
        row("plain", "photos/a.jpg", true, QStringLiteral("photos/a.jpg"));
        row("UTF-8 kept", "caf\xc3\xa9 \xe2\x82\xac.jpg", true, QStringLiteral("café €.jpg"));
        row("Latin-1 byte", "caf\xe9.jpg", false, QStringLiteral("caf\\xE9.jpg"));
        row("line feed, tab, return", "a\nb\tc\r", true, QStringLiteral("a\\nb\\tc\\r"));
        row("other control characters", QByteArray("\x01\x7f", 2), true,
            QStringLiteral("\\x01\\x7F"));
        row("C1 control character", "\xc2\x85", true, QStringLiteral("\\xC2\\x85"));
        row("backslash", "a\\n", true, QStringLiteral("a\\\\n"));
        row("overlong slash", "\xc0\xaf", false, QStringLiteral("\\xC0\\xAF"));
        row("surrogate", "\xed\xa0\x80", false, QStringLiteral("\\xED\\xA0\\x80"));
        row("cut short", "a\xe2\x82", false, QStringLiteral("a\\xE2\\x82"));
        row("above U+10FFFF", "\xf4\x90\x80\x80", false, QStringLiteral("\\xF4\\x90\\x80\\x80"));
        row("four bytes", "\xf0\x9f\x93\xb7", true, QString::fromUtf8("\xf0\x9f\x93\xb7"));
    }
    void displayPath()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QFETCH(QString, shown);
        QCOMPARE(isValidUtf8(bytes), valid);
        QCOMPARE(::displayPath(bytes), shown);
        QVERIFY(!::displayPath(bytes).contains(QLatin1Char('\n')));
    }

    void namesInList_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<char>("separator");
        QTest::addColumn<QByteArrayList>("names");
        QTest::newRow("lines, last one unended") << QByteArray("a\nb c\n\nd") << '\n'
                                                 << QByteArrayList{"a", "b c", "d"};
        QTest::newRow("a carriage return stays") << QByteArray("a\r\n") << '\n'
                                                 << QByteArrayList{"a\r"};
        QTest::newRow("NUL-ended, line feeds kept")
            << QByteArray("a\nb\0c\0", 6) << '\0' << QByteArrayList{"a\nb", "c"};
        QTest::newRow("empty") << QByteArray() << '\n' << QByteArrayList{};
    }
    void namesInList()
    {
        QFETCH(QByteArray, list);
        QFETCH(char, separator);
        QFETCH(QByteArrayList, names);
        QCOMPARE(::namesInList(list, separator), names);
    }

    // The share of a path is FNV-1a of its bytes: fixed values, the same on every machine.
    void shardOfPath()
    {
        // FNV-1a 64 of "" is 0xcbf29ce484222325, of "a" 0xaf63dc4c8601ec8c.
        QCOMPARE(::shardOfPath("", 1000), int(0xcbf29ce484222325ULL % 1000) + 1);
        QCOMPARE(::shardOfPath("a", 7), int(0xaf63dc4c8601ec8cULL % 7) + 1);
        QCOMPARE(::shardOfPath("anything", 1), 1);
    }

    // Every percentage the report writes (CSV, JSON, table and page) is rounded as the window
    // rounds: to the nearest hundredth, an exact half to the even one.
    void percentText_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<qint64>("pixels");
        QTest::addColumn<QString>("text");
        const qint64 largest = qint64(16384) * 16384;
        QTest::newRow("1 of 800: 0.125, down to even") << qint64(1) << qint64(800) << "0.12";
        QTest::newRow("3 of 800: 0.375, up to even") << qint64(3) << qint64(800) << "0.38";
        QTest::newRow("1 of 20000: 0.005, down to 0") << qint64(1) << qint64(20000) << "0.00";
        QTest::newRow("3 of 20000: 0.015, up to even") << qint64(3) << qint64(20000) << "0.02";
        QTest::newRow("1 of 32 of the largest: 3.125") << largest / 32 << largest << "3.12";
        QTest::newRow("one pixel above that half") << largest / 32 + 1 << largest << "3.13";
        QTest::newRow("one pixel below it") << largest / 32 - 1 << largest << "3.12";
        QTest::newRow("1 of 3: not a half") << qint64(1) << qint64(3) << "33.33";
        QTest::newRow("2 of 3: not a half") << qint64(2) << qint64(3) << "66.67";
        QTest::newRow("none") << qint64(0) << qint64(800) << "0.00";
        QTest::newRow("every pixel") << qint64(800) << qint64(800) << "100.00";
        QTest::newRow("one pixel short of every one") << largest - 1 << largest << "100.00";
        QTest::newRow("no pixels") << qint64(0) << qint64(0) << "0.00";
    }
    void percentText()
    {
        QFETCH(qint64, count);
        QFETCH(qint64, pixels);
        QFETCH(QString, text);
        QCOMPARE(::percentText(count, pixels), text);
    }

    // A worker keeps its last picture for a next one of the same size, inside its share: the
    // share shrinks to the kept picture's memory after each picture, grows to the next one's
    // cost, and the kept picture goes (with its share) for a picture of another size.
    void workerKeepsItsPictureWithinItsShare()
    {
        handoff::Budget budget(10000);
        const QSize size(10, 10); // 400 bytes
        {
            WorkerMemory memory(budget);
            memory.holdFor(1000, size);
            QCOMPARE(budget.taken(), qint64(1000));
            QImage first = memory.pixelsFor(size);
            QVERIFY(!first.isNull());
            const uchar* bits = first.constBits();
            memory.done(std::move(first));
            QCOMPARE(budget.taken(), qint64(400));
            memory.holdFor(1500, size);
            QCOMPARE(budget.taken(), qint64(1500));
            const QImage second = memory.pixelsFor(size);
            QCOMPARE(second.constBits(), bits); // the same memory again
            memory.done(second);
            QCOMPARE(budget.taken(), qint64(400));
            memory.holdFor(300, QSize(9, 10)); // another size: the kept picture goes
            QCOMPARE(budget.taken(), qint64(300));
            memory.done(QImage());
            QCOMPARE(budget.taken(), qint64(0));
            memory.holdFor(700, QSize());
        }
        QCOMPARE(budget.taken(), qint64(0)); // all given back when the worker is gone
    }

    // A worker that needs more than is free lets its kept picture and its share go before it
    // waits, so that two workers never wait for each other's shares.
    void workerWaitsWithNothingHeld()
    {
        handoff::Budget budget(1000);
        const QSize size(10, 10); // 400 bytes
        WorkerMemory memory(budget);
        memory.holdFor(500, size);
        memory.done(memory.pixelsFor(size));
        QCOMPARE(budget.taken(), qint64(400));
        QVERIFY(budget.take(600)); // another worker's
        std::atomic<bool> served{false};
        handoff::Task waiting([&] {
            memory.holdFor(800, size);
            served = true;
        });
        while (budget.waiting() < 1 && !served)
            std::this_thread::yield();
        QVERIFY(!served);
        QCOMPARE(budget.taken(), qint64(600)); // its own share given back while it waits
        budget.giveBack(600);
        waiting.wait();
        QVERIFY(served);
        QCOMPARE(budget.taken(), qint64(800));
        memory.done(QImage());
    }

    // Workers of a batch never hold more than its budget at once, whatever the pictures cost,
    // and every picture is reported in its turn.
    void batchStaysWithinItsBudget()
    {
        constexpr qint64 kBudget = 100;
        std::vector<InputFile> files;
        for (const int cost : {60, 60, 10, 100, 30, 30, 30, 90, 10, 10, 45, 55, 70, 5})
            files.push_back({QByteArray::number(cost), QByteArray()});
        std::atomic<qint64> held{0};
        std::atomic<qint64> most{0};
        BatchCalls calls;
        calls.report = [&](const InputFile& file, WorkerMemory& memory) {
            const qint64 cost = file.path.toLongLong();
            memory.holdFor(cost, QSize());
            const qint64 now = held += cost;
            for (qint64 seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {
            }
            for (int step = 0; step < 50; ++step) // the other workers ask meanwhile
                std::this_thread::yield();
            held -= cost;
            memory.done(QImage());
            PictureReport report;
            report.path = file.path;
            return report;
        };
        QByteArrayList delivered;
        calls.deliver = [&](PictureReport&& report) {
            delivered << report.path;
            return true;
        };
        runBatch(files, 4, kBudget, calls);
        QVERIFY2(most.load() <= kBudget, qPrintable(QString::number(most.load())));
        QByteArrayList expected;
        for (const InputFile& file : files)
            expected << file.path;
        QCOMPARE(delivered, expected);
    }

    // A delivery that fails stops the batch: nothing more is delivered, and runBatch returns once
    // the worker has finished what it holds.
    void stoppedByDelivery()
    {
        std::vector<InputFile> files(6);
        std::mutex mutex;
        std::condition_variable stopped;
        bool refused = false;
        std::atomic<int> reported{0};
        int delivered = 0;
        BatchCalls calls;
        calls.report = [&](const InputFile&, WorkerMemory&) {
            // Every picture after the first waits until the first has been refused.
            if (reported++ > 0) {
                std::unique_lock lock(mutex);
                stopped.wait(lock, [&] { return refused; });
            }
            return PictureReport();
        };
        calls.deliver = [&](PictureReport&&) {
            ++delivered;
            {
                const std::lock_guard lock(mutex);
                refused = true;
            }
            stopped.notify_all();
            return false;
        };
        runBatch(files, 1, qint64(1) << 30, calls);
        QCOMPARE(delivered, 1);
    }

    // Qt's messages, which the program does not word itself, come out as its own lines: its name
    // first, then the category and the message, on one line whatever the message holds.
    void qtMessagesAsItsOwnLines()
    {
        const QByteArray written = standardstreams::writtenBy([] {
                                       const QtMessageHandler previous =
                                           writeQtMessagesAsOwnLines();
                                       qWarning("without a category");
                                       qCCritical(lcSomewhere, "two\nlines");
                                       qInstallMessageHandler(previous);
                                   }).err;
        QCOMPARE(written, QByteArray("tintwise-report: without a category\n"
                                     "tintwise-report: somewhere.inside: two lines\n"));
    }
};

QTEST_APPLESS_MAIN(TestReportParts)
#include "tst_report_parts.moc"
