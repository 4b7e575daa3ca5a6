// SPDX-License-Identifier: MIT
// What Qt says while a picture is read stays off the standard error, whichever thread reads, as
// the windows read on workers: the handler that writes it there (here one that records in its
// place, set before any read as Qt's own is) gets nothing of a read, and still gets what other
// threads say meanwhile and what the reading thread says once its read is over.
#include "handoff/Task.h"
#include "picturefile/PictureFile.h"
#include "picturefile/QtMessageCatch.h"
#include "testsupport/PictureFixtures.h"

#include <QLoggingCategory>
#include <QtTest>

#include <functional>
#include <mutex>
#include <utility>

using picturefile::PictureLimits;
using picturefile::PictureReading;
using picturefile::QtMessageCatch;

namespace {

Q_LOGGING_CATEGORY(lcElsewhere, "elsewhere")

constexpr PictureLimits kRoomy{65535, qint64(1) << 28};

std::mutex g_recordedMutex;
QStringList g_recorded;

void record(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    const std::lock_guard<std::mutex> lock(g_recordedMutex);
    g_recorded << (qstrcmp(context.category, "default") == 0
                       ? text
                       : QString::fromLatin1(context.category) + QStringLiteral(": ") + text);
}

QStringList takeRecorded()
{
    const std::lock_guard<std::mutex> lock(g_recordedMutex);
    return std::exchange(g_recorded, {});
}

void onWorker(const std::function<void()>& work)
{
    handoff::Task task(work);
    QVERIFY(task.started());
    task.wait();
}

// Qt's PNG reader passes on libpng's warning of a text chunk whose check fails ("tEXt: CRC
// error"), from the headers on: the size alone too.
QByteArray pngWithWrongTextCheck()
{
    QByteArray rows;
    for (int y = 0; y < 2; ++y)
        rows += '\0' + QByteArray(2 * 3, char(90));
    return picturefixtures::pngFile(2, 2, 8, 2, rows,
                                    picturefixtures::pngChunk("tEXt", "Title", true));
}

enum Read { WholeFile, FileSize, Bytes, BytesSize, TwoStepsOnTwoWorkers };

} // namespace

class TestPictureMessages : public QObject {
    Q_OBJECT
    picturefixtures::FixtureFolder m_dir;
    QtMessageHandler m_testLog = nullptr;

    // The JPEG read in two steps, each on a worker of its own, its rows handed to `rowsDecoded`.
    picturefile::PictureFile readInTwoSteps(const QString& path,
                                            const picturefile::RowsDecoded& rowsDecoded)
    {
        PictureReading reading;
        onWorker([&] { reading = PictureReading::file(path, kRoomy); });
        picturefile::PictureFile file;
        onWorker([&] {
            const QSize size = reading.needsPixels() ? reading.size() : QSize();
            file = reading.finish(QImage(size, QImage::Format_RGB32), rowsDecoded);
        });
        return file;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_testLog = qInstallMessageHandler(record);
    }
    void cleanupTestCase() { qInstallMessageHandler(m_testLog); }

    void readsOfAFileQtWarnsOf_data()
    {
        QTest::addColumn<int>("read");
        QTest::newRow("the file") << int(WholeFile);
        QTest::newRow("the file's size") << int(FileSize);
        QTest::newRow("the bytes") << int(Bytes);
        QTest::newRow("the bytes' size") << int(BytesSize);
        QTest::newRow("the file in two steps on two workers") << int(TwoStepsOnTwoWorkers);
    }
    void readsOfAFileQtWarnsOf()
    {
        QFETCH(int, read);
        const QByteArray bytes = pngWithWrongTextCheck();
        const QString path = m_dir.write(bytes, QStringLiteral("warned.png"));
        picturefile::PictureFile file;
        if (read == TwoStepsOnTwoWorkers) {
            file = readInTwoSteps(path, {});
        } else {
            onWorker([&] {
                file = read == WholeFile  ? picturefile::ReadPictureFile(path, kRoomy)
                       : read == FileSize ? picturefile::ReadPictureFileSize(path)
                       : read == Bytes    ? picturefile::ReadPictureBytes(bytes, kRoomy)
                                          : picturefile::ReadPictureBytesSize(bytes);
            });
        }
        QCOMPARE(file.failure, picturefile::Failure::None);
        QCOMPARE(file.width, 2);
        QCOMPARE(takeRecorded(), QStringList());
    }

    // Whatever the decoding thread says while the rows are handed out is the read's too; asked
    // for, it is logged once the read is over, with the file it concerns.
    void warningsWhileTheRowsAreHandedOut()
    {
        const QString path = m_dir.write(
            picturefixtures::encodeJpeg(picturefixtures::gradientFixture(8, 8)), "rows.jpg");
        const auto warn = [](const QRgb* const*, int, int) {
            qWarning("said while decoding");
            qCCritical(lcElsewhere, "also said");
        };
        QVERIFY(readInTwoSteps(path, warn).ok());
        QCOMPARE(takeRecorded(), QStringList());

        QLoggingCategory::setFilterRules(QStringLiteral("picturefile.info=true"));
        QVERIFY(readInTwoSteps(path, warn).ok());
        QLoggingCategory::setFilterRules(QString());
        const QStringList logged = takeRecorded();
        QVERIFY2(!logged.isEmpty(), "nothing logged");
        for (const QString& line : logged)
            QVERIFY2(line.startsWith(QStringLiteral("picturefile: while reading ") + path
                                     + QStringLiteral(" Qt said: "))
                         && (line.endsWith(QLatin1String(": said while decoding"))
                             || line.endsWith(QLatin1String(": elsewhere: also said"))),
                     qPrintable(line));
    }

    // A catch takes what its own thread says, the innermost of two, and only while it lasts; what
    // other threads say meanwhile goes on as before. Beyond kKept messages it only counts.
    void aCatchIsItsThreadsAlone()
    {
        QtMessageCatch outer;
        qWarning("first");
        onWorker([] { qWarning("from a worker"); });
        QCOMPARE(takeRecorded(), QStringList{"from a worker"});
        {
            QtMessageCatch inner;
            qCWarning(lcElsewhere, "inner");
            QCOMPARE(inner.end(), QStringList{"elsewhere: inner"});
            qWarning("second");
        }
        for (int i = 0; i < QtMessageCatch::kKept; ++i)
            qInfo("more");
        QCOMPARE(outer.count(), 2 + QtMessageCatch::kKept);
        const QStringList kept = outer.end();
        QCOMPARE(kept.size(), QtMessageCatch::kKept);
        QCOMPARE(kept.mid(0, 2), (QStringList{"first", "second"}));
        QCOMPARE(takeRecorded(), QStringList());
        qWarning("after");
        QCOMPARE(takeRecorded(), QStringList{"after"});
    }
};

QTEST_GUILESS_MAIN(TestPictureMessages)
#include "tst_picture_messages.moc"
