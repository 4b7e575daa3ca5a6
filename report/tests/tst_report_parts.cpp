// SPDX-License-Identifier: MIT
// Parts of tintwise-report in process: names shown to a person, lists of names, the shard of a
// path, a batch stopped by its output, and Qt's messages on its standard error.
#include "report/BatchRun.h"
#include "report/InputList.h"
#include "report/PathText.h"
#include "report/QtMessageLines.h"

#include <QLoggingCategory>
#include <QTemporaryFile>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <mutex>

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
        calls.report = [&](const InputFile&) {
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
        runBatch(files, 1, calls);
        QCOMPARE(delivered, 1);
    }

    // Qt's messages, which the program does not word itself, come out as its own lines: its name
    // first, then the category and the message, on one line whatever the message holds.
    void qtMessagesAsItsOwnLines()
    {
        QTemporaryFile standardError;
        QVERIFY(standardError.open());
        const int kept = ::dup(STDERR_FILENO);
        QVERIFY(kept >= 0);
        QCOMPARE(::dup2(standardError.handle(), STDERR_FILENO), STDERR_FILENO);
        const QtMessageHandler previous = writeQtMessagesAsOwnLines();
        qWarning("without a category");
        qCCritical(lcSomewhere, "two\nlines");
        qInstallMessageHandler(previous);
        ::dup2(kept, STDERR_FILENO);
        ::close(kept);
        QVERIFY(standardError.seek(0));
        QCOMPARE(standardError.readAll(),
                 QByteArray("tintwise-report: without a category\n"
                            "tintwise-report: somewhere.inside: two lines\n"));
    }
};

QTEST_APPLESS_MAIN(TestReportParts)
#include "tst_report_parts.moc"
