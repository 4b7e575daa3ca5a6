// SPDX-License-Identifier: MIT
// The picture reader on its own: the shared table of files with the failure code of each refusal,
// the size-only read, the limits, and files that are no regular files.
#include "picturefile/JpegScanCount.h"
#include "picturefile/PictureSource.h"
#include "picturefile/RegularFile.h"
#include "testsupport/PictureFileTable.h"
#include "testsupport/PictureFixtures.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace picturefixtures;
using picturefile::Failure;
using picturefile::PictureFile;
using picturefile::PictureLimits;
using picturefile::PictureSource;
using picturefile::ReadPictureFile;
using picturefile::ReadPictureFileSize;

namespace {

// Roomy enough that the shared table's oversized headers get past both limits: 5000 x 5000 is
// 25,000,000 pixels against 268,435,456, so that row has to fail for its absent pixel data and not
// as too large.
constexpr PictureLimits kRoomy{65535, qint64(1) << 28};

} // namespace

class TestPictureFile : public QObject {
    Q_OBJECT

    picturefixtures::FixtureFolder m_dir;

    // The file name ends in "picture.jpg" whatever the bytes are, so the BMP and PNG rows also
    // show that the format is taken from the content.
    QString writeFile(const QByteArray& bytes) { return m_dir.write(bytes); }

    // The same bytes read from memory give what the file gave.
    static void sameAsFromMemory(const PictureFile& file, const PictureFile& memory)
    {
        QCOMPARE(memory.failure, file.failure);
        QCOMPARE(memory.format, file.format);
        QCOMPARE(memory.width, file.width);
        QCOMPARE(memory.height, file.height);
        QCOMPARE(memory.detail, file.detail);
        QCOMPARE(memory.decoderBytes, file.decoderBytes);
        QCOMPARE(memory.damage, file.damage);
        QCOMPARE(memory.damageCount, file.damageCount);
        QCOMPARE(memory.suppliedRows, file.suppliedRows);
        QCOMPARE(memory.missingPixels, file.missingPixels);
        const QString difference = firstDifference(memory.image, file.image, 0);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

private slots:
    // QtTest calls this before the other tests and skips them if it fails, so none runs without a
    // folder.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void sharedTable_data()
    {
        // Columns must exist before rows, because a row's values are matched to them by position.
        picturefiletable::addColumns();
        picturefiletable::addRows();
    }

    void sharedTable()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, failure);
        const PictureFile file = ReadPictureFile(writeFile(bytes), kRoomy);
        QCOMPARE(int(file.failure), failure);
        sameAsFromMemory(file, picturefile::ReadPictureBytes(bytes, kRoomy));
        picturefiletable::Outcome outcome;
        outcome.opened = file.ok();
        outcome.warned = file.damage != picturefile::Damage::None;
        outcome.image = file.image;
        // The reader words nothing: stand in for a program's message with the row's own word.
        QFETCH(QString, mention);
        if (!file.ok() || outcome.warned)
            outcome.message = mention.isEmpty() ? QStringLiteral("-") : mention;
        picturefiletable::checkRow(outcome, file);
        if (file.ok()) {
            QCOMPARE(file.image.format(), QImage::Format_RGB32);
            // The format promises opaque pixels; QImage::pixel() would hide any that are not.
            for (int y = 0; y < file.image.height(); ++y) {
                const QRgb* row = reinterpret_cast<const QRgb*>(file.image.constScanLine(y));
                for (int x = 0; x < file.image.width(); ++x)
                    QVERIFY2(qAlpha(row[x]) == 255, qPrintable(QString::number(row[x], 16)));
            }
        }
    }

    // The size alone comes from the headers, upright, whatever the pixel data hold.
    void sizeOnly_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size");
        JpegOptions turned;
        turned.app1.append(exifPayload(6, false));
        QTest::newRow("JPEG turned by Exif")
            << encodeJpeg(gradientFixture(5, 3), turned) << QSize(3, 5);
        QTest::newRow("PNG") << encodeWithQt(gradientFixture(7, 2), "PNG") << QSize(7, 2);
        QTest::newRow("BMP without pixels")
            << bmpFile(1921, -1080, 24, 0, {}, {}) << QSize(1921, 1080);
        QTest::newRow("JPEG of 3000 scans") << progressiveWithScans(3000) << QSize(16, 16);
    }

    void sizeOnly()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        const PictureFile file = ReadPictureFileSize(writeFile(bytes));
        QCOMPARE(file.failure, Failure::None);
        QVERIFY(file.image.isNull());
        QCOMPARE(QSize(int(file.width), int(file.height)), size);
        sameAsFromMemory(file, picturefile::ReadPictureBytesSize(bytes));
    }

    // Each program's own limits decide, from the header, before any pixel is allocated.
    void limits_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("maxSide");
        QTest::addColumn<qint64>("maxPixels");
        QTest::addColumn<int>("failure");
        const QByteArray jpeg = encodeJpeg(gradientFixture(8, 6));
        const QByteArray bmp = encodeBmp(gradientFixture(8, 6), 24, false);
        // Both limits are inclusive: 8 x 6 has a longest side of 8 and exactly 48 pixels.
        QTest::newRow("JPEG at the limit") << jpeg << 8 << qint64(48) << int(Failure::None);
        QTest::newRow("JPEG a pixel over") << jpeg << 8 << qint64(47) << int(Failure::TooLarge);
        // The 48 pixels are allowed here, so the side of 8 against 7 decides alone.
        QTest::newRow("BMP a side over") << bmp << 7 << qint64(48) << int(Failure::TooLarge);
        QTest::newRow("BMP at the limit") << bmp << 8 << qint64(48) << int(Failure::None);
        // Each side is within 65535, so the pixel count has to refuse it: 3,600,000,000 is above
        // 268,435,456, and also above what a signed 32-bit product could hold.
        QTest::newRow("JPEG declaring 60000 x 60000")
            << withDeclaredSize(jpeg, 60000, 60000) << 65535 << (qint64(1) << 28)
            << int(Failure::TooLarge);
    }

    void limits()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, maxSide);
        QFETCH(qint64, maxPixels);
        QFETCH(int, failure);
        const PictureFile file =
            ReadPictureFile(writeFile(bytes), PictureLimits{maxSide, maxPixels});
        QCOMPARE(int(file.failure), failure);
        QCOMPARE(file.ok(), failure == int(Failure::None));
    }

    // Scans are counted from the markers alone: marker-like bytes inside a segment or inside the
    // entropy-coded data do not count.
    void scanCount_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("scans");
        JpegOptions progressive;
        progressive.progressive = true;
        const QByteArray tenScans = encodeJpeg(gradientFixture(16, 16), progressive);
        QTest::newRow("baseline") << encodeJpeg(gradientFixture(40, 24)) << 1;
        // Searching for the raw bytes gives a true count here because entropy-coded data follow
        // each 0xFF data byte with a zero, so FF DA cannot arise inside a scan.
        QTest::newRow("progressive") << tenScans << int(tenScans.count("\xff\xda"));
        // With the limit of 100 passed below, counting stops at the first scan beyond it, hence
        // 101 and not 3000.
        QTest::newRow("3000 scans, counted to the limit") << progressiveWithScans(3000) << 101;
        JpegOptions decoy;
        // The length is given because the payload holds zero bytes, at which a plain string
        // literal would end.
        decoy.app1.append(QByteArray("\xff\xda\x00\x02\xff\xda\x00\x02", 8));
        QTest::newRow("start-of-scan bytes inside an APP1 segment")
            << encodeJpeg(gradientFixture(8, 8), decoy) << 1;
        const QByteArray baseline = encodeJpeg(gradientFixture(40, 24));
        // The last 40 bytes hold the end marker and the tail of the scan data; the scan has
        // already begun, so it counts.
        QTest::newRow("cut inside the scan") << baseline.left(baseline.size() - 40) << 1;
        QTest::newRow("cut before any scan") << baseline.left(baseline.indexOf("\xff\xda")) << 0;
    }

    void scanCount()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, scans);
        QFile file(writeFile(bytes));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The handle is valid only while the file is open, so the file must stay open during the
        // count.
        QCOMPARE(picturefile::CountJpegScans(PictureSource::file(file.handle(), file.size()), 100),
                 scans);
        QCOMPARE(picturefile::CountJpegScans(PictureSource::memory(bytes), 100), scans);
    }

    void notRegularFiles()
    {
        const QString pipe = m_dir.filePath(QStringLiteral("pipe.bmp"));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        // The temporary folder is not removed while a pipe is in it.
        const auto removePipe = qScopeGuard([&] { QFile::remove(pipe); });
        QCOMPARE(ReadPictureFile(pipe, kRoomy).special, picturefile::SpecialFile::NamedPipe);
        QCOMPARE(ReadPictureFileSize(pipe).failure, Failure::NotRegularFile);
        QCOMPARE(picturefile::ReadRegularFile(pipe, 100).failure, Failure::NotRegularFile);
        QCOMPARE(ReadPictureFile(m_dir.path(), kRoomy).special, picturefile::SpecialFile::Folder);
        QCOMPARE(ReadPictureFile(m_dir.filePath(QStringLiteral("absent")), kRoomy).failure,
                 Failure::Missing);
        QCOMPARE(ReadPictureFile(QString(), kRoomy).failure, Failure::NoPath);
    }

    void regularFileBytes()
    {
        const QString path = writeFile("twelve bytes");
        QCOMPARE(picturefile::ReadRegularFile(path, 12).bytes, QByteArray("twelve bytes"));
        // One byte over the limit is refused outright, not cut to 11 bytes.
        QCOMPARE(picturefile::ReadRegularFile(path, 11).failure, Failure::TooLarge);
    }

    // A name that is not valid UTF-8 opens by its bytes; through a QString it is lost.
    void opensByteNames()
    {
        const QByteArray name = QFile::encodeName(m_dir.path()) + "/caf\xe9.bmp";
        QFile file;
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        QVERIFY(fd >= 0);
        // The temporary folder is not removed while a name it cannot spell is in it.
        const auto removeFile = qScopeGuard([&] { ::unlink(name.constData()); });
        QVERIFY(file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
        file.write(encodeBmp(flatFixture(QSize(2, 1), kRed), 24, false));
        file.close();
        QVERIFY(ReadPictureFile(name, kRoomy).ok());
        QCOMPARE(int(ReadPictureFile(QFile::decodeName(name), kRoomy).failure),
                 int(Failure::Missing));
    }

    // A PNG of 16 bits a channel is read as its 8-bit reduction, each sample v at the nearest
    // level, (v * 255 + 32767) / 65535, and says so; an 8-bit one does not.
    void sixteenBitPng_data()
    {
        QTest::addColumn<QImage>("stored");
        QTest::addColumn<int>("channelBits");
        QTest::addColumn<QRgb>("expected"); // the first pixel
        QImage rgb16(1, 1, QImage::Format_RGBX64);
        // 255 is 0.992 of level 1, 128 is 0.498 of level 1, 0x7FFF is 127.498.
        rgb16.setPixelColor(0, 0, QColor::fromRgba64(QRgba64::fromRgba64(255, 128, 0x7FFF, 65535)));
        // Red: (255 * 255 + 32767) / 65535 = 97792 / 65535, which gives 1, where keeping just the
        // high byte would give 0. Green: 65407 / 65535 gives 0. Blue: 8388352 / 65535 gives 127.
        QTest::newRow("16-bit RGB") << rgb16 << 16 << qRgb(1, 0, 127);
        QImage gray16(1, 1, QImage::Format_Grayscale16);
        // The sample is 33024: (33024 * 255 + 32767) / 65535 gives 128, while its high byte alone
        // is 129.
        reinterpret_cast<quint16*>(gray16.scanLine(0))[0] = 0x8080 + 128; // 128.498
        QTest::newRow("16-bit gray") << gray16 << 16 << qRgb(128, 128, 128);
        QImage rgb8(1, 1, QImage::Format_RGB32);
        rgb8.fill(qRgb(1, 2, 3));
        QTest::newRow("8-bit RGB") << rgb8 << 8 << qRgb(1, 2, 3);
    }
    void sixteenBitPng()
    {
        QFETCH(QImage, stored);
        QFETCH(int, channelBits);
        QFETCH(QRgb, expected);
        const PictureFile file = ReadPictureFile(writeFile(encodeWithQt(stored, "PNG")), kRoomy);
        QVERIFY(file.ok());
        // channelBits reports the depth stored in the file, although the image handed back has 8
        // bits a channel either way.
        QCOMPARE(file.channelBits, channelBits);
        QCOMPARE(file.image.pixel(0, 0), expected);
    }
};

QTEST_GUILESS_MAIN(TestPictureFile)
#include "tst_picture_file.moc"
