// SPDX-License-Identifier: MIT
// Decoding into memory the caller gives, and reading a picture's file again: kept pixel buffers,
// the allocator a JPEG's pixels are asked of, the fingerprint of what the decoder read, and the
// same picture decoded again from the bytes read back.
#include "picturefile/JpegDecoder.h"
#include "picturefile/LargeImage.h"
#include "testsupport/PictureFixtures.h"

#include <QFile>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <memory>

using namespace picturefixtures;
using picturefile::DecodeJpegBytes;
using picturefile::Failure;
using picturefile::FingerprintHasher;
using picturefile::LargeBuffer;
using picturefile::PictureFile;
using picturefile::PictureLimits;
using picturefile::ReadPictureFile;
using picturefile::ReadSameSource;

namespace {

constexpr PictureLimits kRoomy{65535, qint64(1) << 28};
constexpr uchar kScribble = 0xab; // what a kept buffer holds before a decoder writes it

// An allocator that hands out images over one kept buffer, scribbled over first, and counts
// what it was asked for.
struct KeptAllocator {
    std::shared_ptr<LargeBuffer> buffer = LargeBuffer::allocate(4 << 20);
    QList<QSize> asked;

    picturefile::PixelAllocator allocator()
    {
        return [this](QSize size, QImage::Format format) {
            asked.append(size);
            QImage image = buffer->image(size, format);
            if (!image.isNull())
                std::memset(image.bits(), kScribble, size_t(image.sizeInBytes()));
            return image;
        };
    }
};

QByteArray replacedByte(QByteArray bytes, qsizetype at)
{
    bytes[at] = char(bytes[at] ^ 0x01);
    return bytes;
}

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
    void cleanup() { picturefile::SimulateJpegReadErrorAfter(-1); }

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

    // The decoder writes every pixel of the memory it is given, in each layout it produces.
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
        KeptAllocator kept;
        const PictureFile given = ReadPictureFile(path, kRoomy, kept.allocator());
        const PictureFile fresh = ReadPictureFile(path, kRoomy);
        QVERIFY(given.ok());
        QCOMPARE(kept.asked, QList<QSize>{size});
        QVERIFY(kept.buffer->holds(given.image));
        const QString difference = firstDifference(given.image, fresh.image, 0);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // No memory given, or memory of another shape, is a picture that cannot be held.
    void allocatorWithoutMemory_data()
    {
        QTest::addColumn<QSize>("given");
        QTest::newRow("none") << QSize();
        QTest::newRow("a row short") << QSize(40, 23);
    }
    void allocatorWithoutMemory()
    {
        QFETCH(QSize, given);
        const QString path = m_dir.write(encodeJpeg(gradientFixture(40, 24)));
        const PictureFile file =
            ReadPictureFile(path, kRoomy, [given](QSize, QImage::Format format) {
                return given.isEmpty() ? QImage() : QImage(given, format);
            });
        QCOMPARE(file.failure, Failure::NotEnoughMemory);
        QVERIFY(file.image.isNull());
    }

    // Refusals found in the headers, the scan count or the scans of a progressive file come before
    // the memory is asked for.
    void refusedBeforeTheMemoryIsAskedFor_data()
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
    }
    void refusedBeforeTheMemoryIsAskedFor()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, failure);
        KeptAllocator kept;
        const PictureFile file = ReadPictureFile(m_dir.write(bytes), kRoomy, kept.allocator());
        QCOMPARE(int(file.failure), failure);
        QVERIFY(kept.asked.isEmpty());
    }

    // A read error part-way through a file, after rows went into the memory given, fails the whole
    // picture with the system's reason.
    void readErrorAfterRowsWereWritten()
    {
        const QImage noise = noiseFixture(300, 300);
        const QByteArray bytes = encodeJpeg(noise);
        QVERIFY(bytes.size() > 3 * 64 * 1024);
        const QString path = m_dir.write(bytes);
        KeptAllocator kept;
        const uchar* const firstRow = kept.buffer->data();
        picturefile::SimulateJpegReadErrorAfter(64 * 1024);
        const PictureFile file = ReadPictureFile(path, kRoomy, kept.allocator());
        QCOMPARE(file.failure, Failure::CannotRead);
        QCOMPARE(file.systemError, EIO);
        QCOMPARE(kept.asked.size(), 1);
        QVERIFY(firstRow[0] != kScribble || firstRow[1] != kScribble); // the top row was written
        QVERIFY(!file.source.isValid());
    }

    // What the decoder read is read back only while the file still holds it; decoded again, those
    // bytes give the very same picture, damage and all.
    void readsTheSameSourceAgain_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("later"); // what the file holds when it is read again
        QTest::addColumn<bool>("same");
        const QByteArray whole = encodeJpeg(noiseFixture(200, 200));
        const QByteArray cut = whole.left(whole.size() * 6 / 10);
        QTest::newRow("unchanged") << whole << whole << true;
        QTest::newRow("cut short, unchanged") << cut << cut << true;
        QTest::newRow("bytes added past the picture") << whole << whole + "tail" << true;
        QTest::newRow("a byte changed in the scan")
            << whole << replacedByte(whole, whole.size() / 2) << false;
        QTest::newRow("a byte changed in the header") << whole << replacedByte(whole, 30) << false;
        QTest::newRow("cut short, then grown") << cut << whole << false;
        QTest::newRow("cut shorter") << whole << whole.left(whole.size() - 100) << false;
        QTest::newRow("removed") << whole << QByteArray("<none>") << false;
    }
    void readsTheSameSourceAgain()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, later);
        QFETCH(bool, same);
        const QString path = m_dir.write(bytes);
        const PictureFile first = ReadPictureFile(path, kRoomy);
        QVERIFY(first.ok());
        QVERIFY(first.source.isValid());

        QFile file(path);
        if (later == "<none>") {
            QVERIFY(file.remove());
        } else {
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(file.write(later), later.size());
            file.close();
        }
        const picturefile::SourceBytes again = ReadSameSource(path, first.source);
        QCOMPARE(!again.isEmpty(), same);
        if (!same)
            return;
        QCOMPARE(again.bytes(), bytes.left(first.source.bytes));
        KeptAllocator kept;
        const PictureFile decoded = DecodeJpegBytes(again.bytes(), kRoomy, kept.allocator());
        QVERIFY(kept.buffer->holds(decoded.image));
        const QString difference = firstDifference(decoded.image, first.image, 0);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        QCOMPARE(decoded.damage, first.damage);
        QCOMPARE(decoded.detail, first.detail);
    }

    // The hash of a stream does not depend on how it is cut into pieces, and a changed bit shows.
    void fingerprintIgnoresHowTheBytesArrive_data()
    {
        QTest::addColumn<int>("piece");
        for (int piece : {1, 7, 31, 32, 33, 4096, 100000})
            QTest::newRow(qPrintable(QStringLiteral("pieces of %1").arg(piece))) << piece;
    }
    void fingerprintIgnoresHowTheBytesArrive()
    {
        QFETCH(int, piece);
        const QByteArray bytes = encodeJpeg(noiseFixture(100, 100)).left(9999);
        FingerprintHasher whole;
        whole.add(bytes.constData(), size_t(bytes.size()));
        FingerprintHasher pieces;
        for (qsizetype at = 0; at < bytes.size(); at += piece)
            pieces.add(bytes.constData() + at,
                       size_t(std::min<qsizetype>(piece, bytes.size() - at)));
        QCOMPARE(pieces.result(false), whole.result(false));
        QCOMPARE(whole.result(false).bytes, qint64(9999));

        for (qsizetype at : {qsizetype(0), qsizetype(5000), bytes.size() - 1}) {
            const QByteArray changed = replacedByte(bytes, at);
            FingerprintHasher other;
            other.add(changed.constData(), size_t(changed.size()));
            QVERIFY(other.result(false).hash != whole.result(false).hash);
        }
    }
};

QTEST_GUILESS_MAIN(TestPictureMemory)
#include "tst_picture_memory.moc"
