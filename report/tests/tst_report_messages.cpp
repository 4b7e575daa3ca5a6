// SPDX-License-Identifier: MIT
// The real tintwise-report's standard error holds its own lines only, one a problem, each naming
// the program and the file: over files that make Qt's picture readers, libpng or libjpeg talk
// (warnings of damaged chunks, errors in the pixel data), read on several workers at once, nothing
// of what they say reaches it, so that a script can take each line for one problem of one file.
#include "report/tests/ReportProcess.h"
#include "testsupport/PictureFixtures.h"

#include <QRegularExpression>
#include <QtTest>

namespace {

using picturefixtures::pngChunk;
using picturefixtures::pngFile;

// 4 x 4 of 8-bit RGB, mid gray, each row led by its filter byte (none).
QByteArray grayRows()
{
    QByteArray rows;
    for (int y = 0; y < 4; ++y)
        rows += '\0' + QByteArray(4 * 3, char(128));
    return rows;
}

QByteArray grayPng(const QByteArray& chunks = {})
{
    return pngFile(4, 4, 8, 2, grayRows(), chunks);
}

} // namespace

class TestReportMessages : public QObject {
    Q_OBJECT
private slots:
    void onlyItsOwnLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Qt's PNG reader passes libpng's warnings on as its own (qt.gui.imageio); the files open.
        QTest::newRow("PNG, a text chunk whose check fails")
            << grayPng(pngChunk("tEXt", QByteArray("Comment\0noted", 13), true));
        QTest::newRow("PNG, a gamma of 0") << grayPng(pngChunk("gAMA", QByteArray(4, '\0')));
        QTest::newRow("PNG, rendering intent 9") << grayPng(pngChunk("sRGB", "\x09"));
        QTest::newRow("PNG, a transparency chunk too long")
            << grayPng(pngChunk("tRNS", QByteArray(7, '\0')));
        QTest::newRow("PNG, more pixel data than the picture holds")
            << pngFile(4, 4, 8, 2, grayRows() + QByteArray(50, '\0'));
        // libpng's errors, which stop the reading.
        QByteArray wrongPixelCheck = grayPng();
        wrongPixelCheck[wrongPixelCheck.indexOf("IEND") - 5] ^= 1; // the last byte of IDAT's CRC
        QTest::newRow("PNG, pixel data whose check fails") << wrongPixelCheck;
        QTest::newRow("PNG cut short in its pixel data") << grayPng().chopped(20);
        QTest::newRow("PNG, a chunk type that is no name") << grayPng(pngChunk("a1b!", "xx"));
        // libjpeg's warnings and errors, and a BMP that lacks rows.
        const QByteArray jpeg =
            picturefixtures::encodeJpeg(picturefixtures::gradientFixture(32, 24));
        QTest::newRow("JPEG cut short") << jpeg.left(jpeg.size() * 6 / 10);
        QByteArray badMarker = jpeg;
        badMarker[jpeg.size() - 60] = char(0xff);
        badMarker[jpeg.size() - 59] = char(0xd3); // a restart marker where none may be
        QTest::newRow("JPEG, a marker inside its data") << badMarker;
        const QByteArray bmp =
            picturefixtures::encodeBmp(picturefixtures::gradientFixture(3, 4), 8, false);
        QTest::newRow("BMP 8-bit cut short") << bmp.chopped(6);
    }
    void onlyItsOwnLines()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        QStringList arguments{"--mono", "--format=csv", "--jobs=4"};
        for (int i = 1; i <= 4; ++i) {
            const QString name = QStringLiteral("crafted-%1.png").arg(i);
            writeFile(dir.filePath(name), bytes);
            arguments << name;
        }
        writeFile(dir.filePath(QStringLiteral("good.bmp")),
                  picturefixtures::encodeBmp(picturefixtures::gradientFixture(3, 4), 24, false));
        arguments << QStringLiteral("good.bmp");

        const ReportRun run = runReport(arguments, dir.path());
        QVERIFY2(run.exitCode == 0 || run.exitCode == 1, run.err.constData());
        QCOMPARE(run.outLines().size(), 2 + 4 - run.err.count("refused"));
        static const QRegularExpression problemLine(QStringLiteral(
            "^tintwise-report: crafted-[1-4]\\.png: (refused|damaged, classified as read): "));
        const QList<QByteArray> lines = run.errLines();
        for (const QByteArray& line : lines)
            QVERIFY2(problemLine.match(QString::fromLocal8Bit(line)).hasMatch(), line.constData());
        QVERIFY2(lines.size() <= 4, run.err.constData());
    }
};

QTEST_GUILESS_MAIN(TestReportMessages)
#include "tst_report_messages.moc"
