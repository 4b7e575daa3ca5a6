// SPDX-License-Identifier: MIT
// Decoding into memory the caller gives: kept pixel buffers, a picture read in two steps with its
// pixels written into the memory given in the second, and the bytes read of a JPEG file kept, from
// which the same picture is decoded again.
#include "handoff/Task.h"
#include "picturefile/JpegDecoder.h"
#include "picturefile/JpegDecoderTesting.h"
#include "picturefile/LargeImage.h"
#include "testsupport/PictureFixtures.h"

#include <QFile>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <memory>

using namespace picturefixtures;
using picturefile::Failure;
using picturefile::LargeBuffer;
using picturefile::PictureFile;
using picturefile::PictureLimits;
using picturefile::PictureReading;
using picturefile::ReadPictureFile;

namespace {

constexpr PictureLimits kRoomy{65535, qint64(1) << 28};
constexpr uchar kScribble = 0xab; // what a kept buffer holds before a decoder writes it

// Images over one kept buffer, scribbled over first.
struct KeptMemory {
    std::shared_ptr<LargeBuffer> buffer = LargeBuffer::allocate(4 << 20);

    QImage pixels(QSize size)
    {
        QImage image = buffer->image(size, QImage::Format_RGB32);
        if (!image.isNull())
            std::memset(image.bits(), kScribble, size_t(image.sizeInBytes()));
        return image;
    }
};

// The first start-of-scan marker after the first one, with its scan parameters made invalid for a
// progressive file (a DC scan that claims the AC coefficients too).
QByteArray withBadLaterScan(QByteArray jpeg)
{
    const qsizetype second = jpeg.indexOf("\xff\xda", jpeg.indexOf("\xff\xda") + 2);
    Q_ASSERT(second > 0);
    const int components = uchar(jpeg[second + 4]);
    const qsizetype ss = second + 5 + 2 * components;
    jpeg[ss] = 0;
    jpeg[ss + 1] = 63;
    return jpeg;
}

} // namespace

class TestPictureMemory : public QObject {
    Q_OBJECT

    FixtureFolder m_dir;

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void cleanup()
    {
        picturefile::SimulateJpegReadErrorAfter(-1);
        picturefile::LimitJpegDecoderMemory(-1);
    }

    // Images over a kept buffer share its memory and keep it alive; a smaller picture after a larger
    // one lands at the same place, a larger one than the buffer holds is not made.
    void pixelBufferOutlivesItsImages()
    {
        std::shared_ptr<LargeBuffer> buffer = LargeBuffer::allocate(3 << 20);
        QVERIFY(buffer);
        QVERIFY(buffer->capacity() >= 3 << 20);
        QImage large = buffer->image(QSize(1024, 768), QImage::Format_RGB32);
        QVERIFY(!large.isNull());
        QCOMPARE(large.bytesPerLine(), 4096);
        QVERIFY(buffer->holds(large));
        QCOMPARE(large.constBits(), buffer->data());
        QCOMPARE(buffer.use_count(), 2);
        large.fill(Qt::red);
        const QImage copy = large.copy();
        QVERIFY(!buffer->holds(copy));
        large = QImage();
        QCOMPARE(buffer.use_count(), 1);

        const QImage small = buffer->image(QSize(3, 2), QImage::Format_Indexed8);
        QCOMPARE(small.bytesPerLine(), 4); // rows padded to 32 bits as QImage pads them
        QVERIFY(buffer->holds(small));
        QVERIFY(buffer->image(QSize(2048, 2048), QImage::Format_RGB32).isNull());
        QVERIFY(!buffer->fits(QSize(2048, 2048), QImage::Format_RGB32));
        QVERIFY(!LargeBuffer::allocate(0));
    }

    // Faulting a buffer's pages in from the end leaves alone what is in it and what the writer
    // writes meanwhile from the start, and stops when it goes, finished or not.
    void faultingInKeepsTheContent()
    {
        const qsizetype bytes = 24 << 20;
        std::shared_ptr<LargeBuffer> buffer = LargeBuffer::allocate(bytes);
        QVERIFY(buffer);
        uchar* const data = buffer->data();
        std::memset(data + bytes / 2, 0x5a, size_t(bytes / 2)); // there before
        {
            picturefile::FaultInFromTheEnd faultIn(buffer, bytes);
            for (qsizetype at = 0; at < bytes / 2; at += 4096) // written meanwhile, page by page
                std::memset(data + at, int(at / 4096 % 251), 4096);
        }
        for (qsizetype at = 0; at < bytes / 2; at += 4096)
            QCOMPARE(int(data[at + 4095]), int(at / 4096 % 251));
        QCOMPARE(int(data[bytes / 2]), 0x5a);
        QCOMPARE(int(data[bytes - 1]), 0x5a);
        {
            picturefile::FaultInFromTheEnd stoppedAtOnce(buffer, bytes);
        }
        {
            picturefile::FaultInFromTheEnd nothing(nullptr, bytes);
        }
    }

    // The decoder writes every pixel of the memory it is given, in each layout it produces, once
    // the first step has told the size.
    void decodesIntoTheMemoryGiven_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size");
        JpegOptions turned;
        turned.app1.append(exifPayload(6, false));
        JpegOptions progressive;
        progressive.progressive = true;
        JpegOptions cmyk;
        cmyk.kind = JpegKind::Cmyk;
        QTest::newRow("baseline") << encodeJpeg(gradientFixture(40, 24)) << QSize(40, 24);
        QTest::newRow("turned by Exif")
            << encodeJpeg(gradientFixture(40, 24), turned) << QSize(24, 40);
        QTest::newRow("progressive")
            << encodeJpeg(gradientFixture(40, 24), progressive) << QSize(40, 24);
        QTest::newRow("CMYK") << encodeJpeg(gradientFixture(5, 3), cmyk) << QSize(5, 3);
    }
    void decodesIntoTheMemoryGiven()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        const QString path = m_dir.write(bytes);
        KeptMemory kept;
        PictureReading reading = PictureReading::file(path, kRoomy);
        QVERIFY(reading.needsPixels());
        QCOMPARE(reading.size(), size);
        const PictureFile given = reading.finish(kept.pixels(size));
        const PictureFile fresh = ReadPictureFile(path, kRoomy);
        QVERIFY(given.ok());
        QVERIFY(kept.buffer->holds(given.image));
        const QString difference = firstDifference(given.image, fresh.image, 0);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // A JPEG's size read tells the memory its decoder takes besides the picture: with room for
    // that and for libjpeg's tables the file decodes, with no more than that it does not (the
    // tables come on top). A file of one scan takes none.
    void decoderMemoryIsWhatTheSizeReadTells_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("heldWhole");
        const QImage picture = gradientFixture(1030, 790); // an odd number of blocks either way
        JpegOptions progressive;
        progressive.progressive = true;
        JpegOptions subsampled = progressive;
        subsampled.subsampled = true;
        JpegOptions baselineSubsampled;
        baselineSubsampled.subsampled = true;
        JpegOptions gray = progressive;
        gray.kind = JpegKind::Grayscale;
        JpegOptions cmyk = progressive;
        cmyk.kind = JpegKind::Cmyk;
        QTest::newRow("baseline") << encodeJpeg(picture) << false;
        QTest::newRow("baseline 4:2:0") << encodeJpeg(picture, baselineSubsampled) << false;
        QTest::newRow("progressive 4:4:4") << encodeJpeg(picture, progressive) << true;
        QTest::newRow("progressive 4:2:0") << encodeJpeg(picture, subsampled) << true;
        QTest::newRow("progressive gray") << encodeJpeg(picture, gray) << true;
        QTest::newRow("progressive CMYK") << encodeJpeg(picture, cmyk) << true;
    }
    void decoderMemoryIsWhatTheSizeReadTells()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, heldWhole);
        constexpr qint64 kTables = 64 * 1024; // libjpeg takes 27 to 57 kB here
        const QString path = m_dir.write(bytes);
        const PictureFile header = picturefile::ReadPictureFileSize(path);
        QCOMPARE(header.failure, Failure::None);
        QCOMPARE(header.decoderBytes > 0, heldWhole);
        picturefile::LimitJpegDecoderMemory(header.decoderBytes + kTables);
        QCOMPARE(ReadPictureFile(path, kRoomy).failure, Failure::None);
        if (heldWhole) {
            picturefile::LimitJpegDecoderMemory(header.decoderBytes);
            QCOMPARE(ReadPictureFile(path, kRoomy).failure, Failure::DecoderOutOfMemory);
        }
    }

    // No memory given, or memory of another shape, is a picture that cannot be held.
    void secondStepWithoutMemory_data()
    {
        QTest::addColumn<QSize>("given");
        QTest::newRow("none") << QSize();
        QTest::newRow("a row short") << QSize(40, 23);
    }
    void secondStepWithoutMemory()
    {
        QFETCH(QSize, given);
        const QString path = m_dir.write(encodeJpeg(gradientFixture(40, 24)));
        PictureReading reading = PictureReading::file(path, kRoomy);
        QVERIFY(reading.needsPixels());
        const PictureFile file =
            reading.finish(given.isEmpty() ? QImage() : QImage(given, QImage::Format_RGB32));
        QCOMPARE(file.failure, Failure::NotEnoughMemory);
        QVERIFY(file.image.isNull());
    }

    // Refusals found in the headers, the scan count or the scans of a progressive file come in the
    // first step, before any memory is asked for; a PNG is read whole there.
    void refusedInTheFirstStep_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("failure");
        JpegOptions progressive;
        progressive.progressive = true;
        const QByteArray jpeg = encodeJpeg(gradientFixture(40, 24));
        QTest::newRow("too large")
            << withDeclaredSize(jpeg, 60000, 60000) << int(Failure::TooLarge);
        QTest::newRow("too many scans") << progressiveWithScans(300) << int(Failure::TooManyScans);
        QTest::newRow("a later scan damaged")
            << withBadLaterScan(encodeJpeg(gradientFixture(40, 24), progressive))
            << int(Failure::Undecodable);
        QTest::newRow("cut inside the header")
            << jpeg.left(jpeg.indexOf("\xff\xda")) << int(Failure::Undecodable);
        QTest::newRow("PNG, read whole")
            << encodeWithQt(gradientFixture(40, 24), "PNG") << int(Failure::None);
    }
    void refusedInTheFirstStep()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, failure);
        QByteArray read;
        PictureReading reading = PictureReading::file(m_dir.write(bytes), kRoomy, &read);
        QVERIFY(!reading.needsPixels());
        QCOMPARE(reading.size(), QSize());
        const PictureFile file = reading.finish();
        QCOMPARE(int(file.failure), failure);
        QCOMPARE(file.ok(), failure == int(Failure::None));
        if (file.ok())
            QVERIFY(read.isEmpty()); // only a JPEG's bytes are kept
    }

    // A read error part-way through a file, after rows went into the memory given, fails the whole
    // picture with the system's reason.
    void readErrorAfterRowsWereWritten()
    {
        const QImage noise = noiseFixture(300, 300);
        const QByteArray bytes = encodeJpeg(noise);
        QVERIFY(bytes.size() > 3 * 64 * 1024);
        const QString path = m_dir.write(bytes);
        KeptMemory kept;
        const uchar* const firstRow = kept.buffer->data();
        picturefile::SimulateJpegReadErrorAfter(64 * 1024);
        PictureReading reading = PictureReading::file(path, kRoomy);
        QVERIFY(reading.needsPixels());
        const PictureFile file = reading.finish(kept.pixels(reading.size()));
        QCOMPARE(file.failure, Failure::CannotRead);
        QCOMPARE(file.systemError, EIO);
        QVERIFY(firstRow[0] != kScribble || firstRow[1] != kScribble); // the top row was written
    }

    // The bytes read of a JPEG file are kept, as they were read: the start of the file, up to where
    // the decoder stopped. Decoded again, they give the very same picture, damage and all.
    void keepsTheBytesItRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        JpegOptions progressive;
        progressive.progressive = true;
        const QByteArray whole = encodeJpeg(noiseFixture(200, 200));
        QTest::newRow("whole") << whole;
        QTest::newRow("cut short") << whole.left(whole.size() * 6 / 10);
        QTest::newRow("bytes past the picture") << whole + QByteArray(200000, 'x');
        QTest::newRow("progressive") << encodeJpeg(noiseFixture(200, 200), progressive);
    }
    void keepsTheBytesItRead()
    {
        QFETCH(QByteArray, bytes);
        QByteArray read;
        const PictureFile first = PictureReading::file(m_dir.write(bytes), kRoomy, &read).finish();
        QVERIFY(first.ok());
        QVERIFY(!read.isEmpty());
        QCOMPARE(read, bytes.left(read.size()));
        if (bytes.endsWith("xxxx")) // the decoder stops after the last row
            QVERIFY(read.size() < bytes.size());

        KeptMemory kept;
        PictureReading again = PictureReading::bytes(read, kRoomy);
        QVERIFY(again.needsPixels());
        const PictureFile decoded = again.finish(kept.pixels(again.size()));
        QVERIFY(kept.buffer->holds(decoded.image));
        const QString difference = firstDifference(decoded.image, first.image, 0);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        QCOMPARE(decoded.damage, first.damage);
        QCOMPARE(decoded.detail, first.detail);
    }

    // The two steps on two threads, one after the other, each handed over through the pool and
    // waited for from here: nothing inside either waits for another thread.
    void theStepsRunOnTwoThreads()
    {
        JpegOptions progressive;
        progressive.progressive = true;
        const QByteArray bytes = encodeJpeg(noiseFixture(200, 160), progressive);
        const QString path = m_dir.write(bytes);
        KeptMemory kept;
        PictureReading reading;
        QByteArray read;
        QSize size;
        handoff::Task([&] {
            reading = PictureReading::file(path, kRoomy, &read);
            size = reading.size();
        });
        QCOMPARE(size, QSize(200, 160));
        QImage pixels = kept.pixels(size);
        PictureFile decoded;
        handoff::Task([&] { decoded = reading.finish(std::move(pixels)); });
        QVERIFY(kept.buffer->holds(decoded.image));
        const QString difference =
            firstDifference(decoded.image, ReadPictureFile(path, kRoomy).image, 0);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        QCOMPARE(read, bytes.left(read.size()));
    }
};

QTEST_GUILESS_MAIN(TestPictureMemory)
#include "tst_picture_memory.moc"
