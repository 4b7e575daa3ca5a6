// SPDX-License-Identifier: MIT
// Writes the seed corpora of the fuzz targets, one folder per target under the folder named by
// FUZZ_SEED_DIR: the crafted files of the picture reader's shared table and a few well-formed
// pictures of every kind, the Exif blocks of all orientations, the panel files the programs ship,
// and tintwise-report command lines (arguments separated by NUL bytes). Each seed is named by the
// SHA-1 of its bytes, as libFuzzer names what it keeps.
#include "testsupport/PictureFileTable.h"
#include "testsupport/PictureFixtures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QtTest>

#include <string_view>

using namespace picturefixtures;

class WriteSeeds : public QObject {
    Q_OBJECT

    QDir m_out;

    void write(const char* target, const QByteArray& bytes)
    {
        QVERIFY(m_out.mkpath(QString::fromLatin1(target)));
        const QString name =
            QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
        QFile file(m_out.filePath(QString::fromLatin1(target) + QLatin1Char('/') + name));
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.fileName()));
        QCOMPARE(file.write(bytes), bytes.size());
    }

private slots:
    void initTestCase()
    {
        const QString folder = qEnvironmentVariable("FUZZ_SEED_DIR");
        QVERIFY2(!folder.isEmpty(), "FUZZ_SEED_DIR names no folder");
        m_out = QDir(folder);
    }

    void pictures_data()
    {
        picturefiletable::addColumns();
        picturefiletable::addRows();
        auto row = [](const char* name, const QByteArray& bytes) {
            QTest::newRow(name) << bytes << 0 << QImage() << 0 << QString() << 0;
        };
        const QImage gradient = gradientFixture(24, 16);
        JpegOptions progressive;
        progressive.progressive = true;
        row("JPEG, progressive", encodeJpeg(gradient, progressive));
        JpegOptions gray;
        gray.kind = JpegKind::Grayscale;
        row("JPEG, grayscale", encodeJpeg(gradient, gray));
        JpegOptions exifBig;
        exifBig.app1.append(exifPayload(6, true));
        row("JPEG, Exif big-endian", encodeJpeg(gradient, exifBig));
        row("PNG", encodeWithQt(gradient, "PNG"));
        PngPicture grayAlpha16 =
            pngPicture(3, PngGrayAlpha, 16, {0, 0, 0x1234, 0x8000, 0xffff, 0xffff});
        grayAlpha16.interlaced = true;
        row("PNG 16-bit gray and alpha, interlaced", encodePng(grayAlpha16));
        PngPicture palette4 = pngPicture(5, PngPalette, 4, {0, 1, 2, 1, 0, 2, 2, 1, 0, 0});
        palette4.palette = {0x102030, 0x405060, 0x708090};
        palette4.trns = {0, 128};
        row("PNG 4-bit palette with tRNS", encodePng(palette4));
        row("BMP 8-bit", encodeBmp(gradientFixture(5, 3), 8, false));
        row("BMP 24-bit, top-down", encodeBmp(gradientFixture(5, 3), 24, true));
    }

    void pictures()
    {
        QFETCH(QByteArray, bytes);
        // Seeds stay small: libFuzzer works on inputs of up to 100 KB here.
        if (bytes.size() > 100 * 1024)
            QSKIP("larger than the targets' inputs");
        write("picture", bytes);
        write("picture_size", bytes);
        if (bytes.startsWith("\xff\xd8"))
            write("scan_count", bytes);
    }

    void exifBlocks()
    {
        for (int orientation = 0; orientation <= 9; ++orientation)
            for (bool bigEndian : {false, true})
                write("exif", exifPayload(orientation, bigEndian));
    }

    void panelFiles()
    {
        for (const char* name : {"cindral/cindral.uir", "cindral/cindral_dbg.uir"}) {
            QFile file(QStringLiteral(COLOURLESS_SOURCE_DIR "/") + QString::fromLatin1(name));
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            write("panel", file.readAll());
        }
        // The smallest panel with one control of each kind: small inputs run fastest.
        write("panel", R"(<ui version="4.0"><widget class="QWidget" name="P">
<property name="panelId" stdset="0"><number>1</number></property>
<property name="callback" stdset="0"><string>pnlc</string></property>
<widget class="CanvasControl" name="C"><property name="geometry"><rect><x>0</x><y>0</y>
<width>4</width><height>3</height></rect></property>
<property name="ctrlId" stdset="0"><number>2</number></property></widget>
<widget class="QSpinBox" name="N"><property name="ctrlId" stdset="0"><number>6</number></property>
</widget>
<widget class="QPushButton" name="B"><property name="ctrlId" stdset="0"><number>3</number>
</property><property name="callback" stdset="0"><string>cmdOpen</string></property>
<property name="fileDrop" stdset="0"><bool>true</bool></property></widget>
</widget></ui>
)");
    }

    void commandLines()
    {
        using namespace std::literals;
        const std::string_view lines[] = {
            "--mono\0photo.jpg"sv,
            "-m\0-r\0"
            "3\0--format=json\0a.jpg\0b.bmp"sv,
            "--low-saturation\0--threshold=12\0--check-zero\0--format\0table\0folder"sv,
            "-lzt5\0--marks\0out\0--mask=masks\0-j\0"
            "4\0--\0-x.jpg"sv,
            "--help"sv,
            "--version"sv,
            "--mon\0--ran=2\0x"sv,
            "--jobs=1025\0--format=xml"sv,
            "--mono\0--memory=512M\0-leading.jpg\0--memory\0"
            "4g\0--x.jpg"sv,
        };
        for (const std::string_view line : lines)
            write("report_options", QByteArray(line.data(), qsizetype(line.size())));
    }
};

QTEST_GUILESS_MAIN(WriteSeeds)
#include "WriteSeeds.moc"
