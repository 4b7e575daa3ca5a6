// SPDX-License-Identifier: MIT
// A picture box's pixels without the widget: the bitmap against the picture, clearing, growing,
// painting, and pixel access through a device context.
#include "testsupport/PictureFixtures.h"
#include "tintwise/platform/DeviceContext.h"
#include "tintwise/platform/PictureSurface.h"

#include <QPainter>
#include <QTest>

namespace {

// With auto-redraw, holding `picture` as its bitmap.
void showPicture(PictureSurface& surface, const QImage& picture)
{
    // Auto-redraw has to be on before the reset, since without it reset leaves no persistent
    // bitmap. The empty size does no harm: a picture that is set decides the bitmap's size itself.
    surface.setAutoRedraw(true);
    surface.setPicture(picture);
    surface.reset(QSize());
}

// Maps code 1 to red and leaves every other entry zero, so tests fill the plane's codes with 1 to
// get a visible mark.
MarkPlane::Palette redMarks()
{
    MarkPlane::Palette palette{};
    palette[1] = qRgb(255, 0, 0);
    return palette;
}

} // namespace

class TestPictureSurface : public QObject {
    Q_OBJECT
private slots:
    void resetGivesThePictureABlankOrNothing()
    {
        PictureSurface surface;
        surface.setBackColor(QColor(1, 2, 3));
        surface.reset(QSize(3, 2));
        QVERIFY(surface.baseBitmap().isNull()); // no persistent bitmap without auto-redraw

        surface.setAutoRedraw(true);
        surface.reset(QSize(3, 2));
        QCOMPARE(surface.baseBitmap(), picturefixtures::flatFixture(QSize(3, 2), qRgb(1, 2, 3)));

        const QImage picture = picturefixtures::flatFixture(QSize(4, 4), qRgb(9, 9, 9));
        surface.setPicture(picture);
        surface.reset(QSize(3, 2));
        // Equal addresses prove the sharing. constBits() is used because bits() would detach the
        // image and give it a new address.
        QCOMPARE(surface.baseBitmap().constBits(), picture.constBits()); // shared, not copied
    }

    // The first write must give the bitmap its own pixels, because until then it shares them with
    // the caller's image and with surface.picture().
    void drawingLeavesThePictureAsItWas()
    {
        PictureSurface surface;
        const QImage picture = picturefixtures::flatFixture(QSize(2, 2), qRgb(10, 20, 30));
        showPicture(surface, picture);
        DeviceContext dc(surface);
        QCOMPARE(SetPixel(&dc, 1, 1, RGB(1, 2, 3)), RGB(1, 2, 3));
        QCOMPARE(GetPixel(&dc, 1, 1), RGB(1, 2, 3));
        QCOMPARE(picture.pixel(1, 1), qRgb(10, 20, 30));
        QCOMPARE(surface.picture().pixel(1, 1), qRgb(10, 20, 30));
        // One pixel was written, so the dirty area is 1 by 1 at that spot. Taking it also empties
        // it, hence the null rectangle on the second call.
        QCOMPARE(dc.takeDirty(), QRect(1, 1, 1, 1));
        QCOMPARE(dc.takeDirty(), QRect());
    }

    void pixelAccessOutsideTheBitmap_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::newRow("left of it") << QPoint(-1, 0);
        QTest::newRow("above it") << QPoint(0, -1);
        // The bitmap is 3 by 2, so x runs 0 to 2 and y runs 0 to 1; 3 and 2 are the first values
        // outside.
        QTest::newRow("one past the right edge") << QPoint(3, 0);
        QTest::newRow("one past the bottom edge") << QPoint(0, 2);
    }
    void pixelAccessOutsideTheBitmap()
    {
        QFETCH(QPoint, at);
        PictureSurface surface;
        showPicture(surface, picturefixtures::flatFixture(QSize(3, 2), qRgb(10, 20, 30)));
        DeviceContext dc(surface);
        QCOMPARE(GetPixel(&dc, at.x(), at.y()), CLR_INVALID);
        QCOMPARE(SetPixel(&dc, at.x(), at.y(), RGB(1, 2, 3)), CLR_INVALID);
        QCOMPARE(dc.takeDirty(), QRect());
        // A refused write must return before touching the pixels, or the bitmap would detach from
        // the picture for nothing.
        QCOMPARE(surface.baseBitmap().constBits(), surface.picture().constBits()); // not copied
    }

    // A clear overwrites a bitmap of its own in place, marks and drawing gone.
    void clearKeepsTheBitmapsMemory()
    {
        PictureSurface surface;
        const QImage picture = picturefixtures::flatFixture(QSize(4, 2), qRgb(10, 20, 30));
        showPicture(surface, picture);
        DeviceContext dc(surface);
        // This write detaches the bitmap from the picture. Without it there would be no memory of
        // its own for the clear to keep.
        SetPixel(&dc, 0, 0, RGB(1, 2, 3));
        QVERIFY(surface.marks().prepare(QSize(4, 2), redMarks()));
        // The count is in bytes over both rows, any row padding included.
        std::fill_n(surface.marks().codes(), surface.marks().bytesPerLine() * 2, uint8_t(1));
        surface.marks().show(4);
        const uchar* own = surface.baseBitmap().constBits();
        QVERIFY(own != picture.constBits());

        surface.clear(QSize());
        QCOMPARE(surface.baseBitmap().constBits(), own);
        QCOMPARE(surface.bitmap(), picture);
        QCOMPARE(surface.marks().shownColumns(), 0);
    }

    void withoutAPictureTheBitmapFollowsTheSize()
    {
        PictureSurface surface;
        surface.setAutoRedraw(true);
        surface.setBackColor(Qt::white);
        surface.reset(QSize(2, 2));
        DeviceContext dc(surface);
        SetPixel(&dc, 1, 1, RGB(1, 2, 3));
        // Growing from 2 by 2 to 3 by 4 keeps the drawn pixel and fills the new area with the back
        // colour. The device context made before the growth must see the new bitmap.
        surface.fitTo(QSize(3, 4));
        QCOMPARE(surface.baseBitmap().size(), QSize(3, 4));
        QCOMPARE(GetPixel(&dc, 1, 1), RGB(1, 2, 3));
        QCOMPARE(GetPixel(&dc, 2, 3), RGB(255, 255, 255));

        surface.setPicture(picturefixtures::flatFixture(QSize(2, 2), qRgb(5, 5, 5)));
        surface.reset(QSize());
        surface.fitTo(QSize(5, 5)); // a picture keeps its own size
        QCOMPARE(surface.baseBitmap().size(), QSize(2, 2));
    }

    // Painting shows the marks over the bitmap and the back colour where the bitmap ends.
    void paintsWhatIsSeen()
    {
        PictureSurface surface;
        surface.setBackColor(QColor(0, 0, 255));
        showPicture(surface, picturefixtures::flatFixture(QSize(2, 1), qRgb(10, 20, 30)));
        QVERIFY(surface.marks().prepare(QSize(2, 1), redMarks()));
        std::fill_n(surface.marks().codes(), surface.marks().bytesPerLine(), uint8_t(1));
        surface.marks().show(1);

        // One column wider than the bitmap, and black, a colour none of the expected pixels has,
        // so an unpainted pixel would fail. Column 0 is marked, column 1 has a mark not yet shown,
        // and column 2 lies past the bitmap.
        QImage screen = picturefixtures::flatFixture(QSize(3, 1), qRgb(0, 0, 0));
        {
            // The inner scope ends the painter before the image's pixels are read.
            QPainter painter(&screen);
            surface.paint(painter, QRect(0, 0, 3, 1));
        }
        QCOMPARE(screen.pixel(0, 0), qRgb(255, 0, 0));
        QCOMPARE(screen.pixel(1, 0), qRgb(10, 20, 30));
        QCOMPARE(screen.pixel(2, 0), qRgb(0, 0, 255));
    }
};

// No widget is created here, and painting on a QImage needs no GUI application.
QTEST_GUILESS_MAIN(TestPictureSurface)
#include "tst_picture_surface.moc"
