// SPDX-License-Identifier: MIT
// A picture box's bitmap: any picture comes in as 32-bit pixels, and the mark plane shows marks over
// the bitmap without changing it.
#include "tintwise/platform/PictureBox.h"

#include <QTest>

class TestPictureBox : public QObject {
    Q_OBJECT
private slots:
    // A picture of any format comes in as 32-bit pixels, so pixel access and the scan read whole
    // rows of them.
    void pictureOfAnyFormatReadsAs32Bit_data()
    {
        QTest::addColumn<QImage>("picture");
        QImage rgb888(3, 2, QImage::Format_RGB888);
        rgb888.fill(qRgb(200, 100, 50));
        QImage gray(3, 2, QImage::Format_Grayscale8);
        gray.fill(qRgb(77, 77, 77));
        QImage indexed(3, 2, QImage::Format_Indexed8);
        indexed.setColorTable({qRgb(1, 2, 3)});
        indexed.fill(0);
        QTest::newRow("24-bit") << rgb888;
        QTest::newRow("8-bit gray") << gray;
        QTest::newRow("palette") << indexed;
    }
    void pictureOfAnyFormatReadsAs32Bit()
    {
        QFETCH(QImage, picture);
        PictureBox box;
        box.setAutoRedraw(true);
        box.setAutoSize(true);
        box.setPicture(picture);
        QCOMPARE(box.picture().format(), QImage::Format_RGB32);
        const QRgb colour = picture.pixel(2, 1);
        QCOMPARE(GetPixel(box.hDC(), 2, 1), RGB(qRed(colour), qGreen(colour), qBlue(colour)));
        QCOMPARE(box.bitmap().convertToFormat(QImage::Format_RGB32),
                 picture.convertToFormat(QImage::Format_RGB32));
    }

    // Marks are seen only in the shown columns, over a bitmap they leave unchanged; a pixel set
    // over a mark wins; clearing the drawing takes the marks away.
    void planeOverBitmap()
    {
        PictureBox box;
        box.setAutoRedraw(true);
        box.setAutoSize(true);
        QImage picture(4, 2, QImage::Format_RGB32);
        picture.fill(qRgb(10, 20, 30));
        box.setPicture(picture);

        MarkPlane::Palette palette{};
        palette[1] = qRgb(255, 0, 0);
        QVERIFY(box.marks().prepare(QSize(3, 2), palette));
        std::fill_n(box.marks().codes(), box.marks().bytesPerLine() * 2, uint8_t(1));
        box.marks().show(2);

        QCOMPARE(GetPixel(box.hDC(), 1, 1), RGB(255, 0, 0));
        QCOMPARE(GetPixel(box.hDC(), 2, 1), RGB(10, 20, 30)); // written, not shown yet
        QCOMPARE(box.bitmap().pixel(0, 0), qRgb(255, 0, 0));
        QCOMPARE(box.bitmap().pixel(2, 0), qRgb(10, 20, 30));
        QCOMPARE(box.baseBitmap(), picture);

        SetPixel(box.hDC(), 0, 0, RGB(1, 2, 3));
        QCOMPARE(GetPixel(box.hDC(), 0, 0), RGB(1, 2, 3));
        QCOMPARE(GetPixel(box.hDC(), 0, 1), RGB(255, 0, 0));

        box.Cls();
        QCOMPARE(GetPixel(box.hDC(), 0, 1), RGB(10, 20, 30));
        QCOMPARE(GetPixel(box.hDC(), 0, 0), RGB(10, 20, 30));
        QCOMPARE(box.bitmap(), picture);
    }
};

QTEST_MAIN(TestPictureBox)
#include "tst_picture_box.moc"
