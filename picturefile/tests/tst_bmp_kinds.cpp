// SPDX-License-Identifier: MIT
// Every kind of BMP that is read, written as a small picture from known pixel values and read
// back: each pixel must come out as its samples taken to 8 bits by the rule, worked out here on
// its own: a sample v of a mask whose bits, shifted down, make max becomes
// (v * 255 + max / 2) / max. Palettes of 1, 4 and 8 bits; 16-bit pixels plain (5-5-5) and in bit
// fields (5-6-5, 5-5-5, 4-4-4, 3-3-2); 24 bits; 32 bits plain and in bit fields (8-8-8 blue
// first, 10-10-10, 11-11-10); RLE8 and RLE4. Each is stored bottom-up and top-down, 13 pixels wide
// so that every row is padded, and each is also cut short: inside its last stored row, or
// run-length data that stops before its last row.
#include "picturefile/PictureFile.h"
#include "testsupport/PictureFixtures.h"

#include <QtTest>

#include <bit>

using namespace picturefixtures;
using picturefile::Damage;
using picturefile::kMissingPixelColour;
using picturefile::PictureFile;

namespace {

constexpr int kWidth = 13;
constexpr int kHeight = 3;
constexpr picturefile::PictureLimits kRoomy{65535, qint64(1) << 28};

struct Masks {
    quint32 red;
    quint32 green;
    quint32 blue;
};

// The 8-bit level of the sample that `mask` selects in `pixel`.
quint32 level(quint32 pixel, quint32 mask)
{
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const quint64 max = mask >> shift;
    const quint64 sample = (pixel & mask) >> shift;
    return quint32((sample * 255 + max / 2) / max);
}

QRgb colourOf(quint32 pixel, const Masks& masks)
{
    return qRgb(int(level(pixel, masks.red)), int(level(pixel, masks.green)),
                int(level(pixel, masks.blue)));
}

// The same numbers on every run.
class Numbers {
public:
    explicit Numbers(quint32 seed) : m_state(seed) { }
    quint32 next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return m_state ^ m_state >> 15;
    }

private:
    quint32 m_state;
};

QVector<uint32_t> paletteOf(int size, Numbers& numbers)
{
    QVector<uint32_t> palette;
    for (int i = 0; i < size; ++i)
        palette.append(numbers.next() & 0xffffff);
    return palette;
}

// The picture whose stored row `stored` (0 the first in the file) holds colour(x, stored).
QImage pictureOf(bool topDown, const std::function<QRgb(int x, int stored)>& colour)
{
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    for (int stored = 0; stored < kHeight; ++stored)
        for (int x = 0; x < kWidth; ++x)
            picture.setPixel(x, topDown ? stored : kHeight - 1 - stored, colour(x, stored));
    return picture;
}

struct Kind {
    const char* name;
    int bits;
    quint32 compression;
    Masks masks; // for 16 and 32 bits; plain files give theirs
    int channelBits;
};

} // namespace

class TestBmpKinds : public QObject {
    Q_OBJECT

    FixtureFolder m_dir;

    static void addRow(const QByteArray& name, const QByteArray& bytes, const QImage& expected,
                       Damage damage, qint64 count, int channelBits)
    {
        QTest::newRow(name.constData()) << bytes << expected << int(damage) << count << channelBits;
    }

    // A file of pixel values, whole and cut inside its last stored row.
    static void addRows(const Kind& kind, bool topDown)
    {
        Numbers numbers(quint32(kind.bits * 7919 + int(topDown)));
        const QVector<uint32_t> palette =
            kind.bits <= 8 ? paletteOf(1 << kind.bits, numbers) : QVector<uint32_t>();
        QList<quint32> values;
        QImage expected(kWidth, kHeight, QImage::Format_RGB32);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // The first two pixels hold every bit and none: white and black.
                quint32 value = y == 0 && x < 2 ? (x == 0 ? 0xffffffffu : 0u) : numbers.next();
                if (kind.bits < 32)
                    value &= (1u << kind.bits) - 1;
                values.append(value);
                QRgb colour = 0;
                if (kind.bits <= 8)
                    colour = 0xff000000u | palette[int(value)];
                else if (kind.bits == 24)
                    colour = 0xff000000u | value;
                else
                    colour = colourOf(value, kind.masks);
                expected.setPixel(x, y, colour);
            }
        }
        const QByteArray extra = kind.bits <= 8 ? bmpPalette(palette)
                                 : kind.compression == 3
                                     ? bmpMasks(kind.masks.red, kind.masks.green, kind.masks.blue)
                                     : QByteArray();
        const QByteArray whole =
            bmpFile(kWidth, topDown ? -kHeight : kHeight, kind.bits, kind.compression, extra,
                    bmpRows(kWidth, values, kind.bits, topDown));
        const QByteArray name = QByteArray(kind.name) + (topDown ? ", top-down" : ", bottom-up");
        addRow(name, whole, expected, Damage::None, 0, kind.channelBits);

        const int stride = (kWidth * kind.bits + 31) / 32 * 4;
        QImage cut = expected;
        const int lastStored = topDown ? kHeight - 1 : 0;
        for (int x = 0; x < kWidth; ++x)
            cut.setPixel(x, lastStored, kMissingPixelColour);
        addRow(name + ", cut inside its last row", whole.left(whole.size() - stride / 2), cut,
               Damage::MissingRows, kHeight - 1, kind.channelBits);
    }

    // Runs, absolute runs of odd and even lengths, jumps within a row and to the next, the end of
    // a row and the end of the data; and the same data stopping after the jump to the last row.
    static void addRunLengthRows(int bits, bool topDown)
    {
        Numbers numbers(quint32(bits * 104729 + int(topDown)));
        const QVector<uint32_t> palette = paletteOf(bits == 8 ? 40 : 16, numbers);
        auto index = [&] { return uchar(numbers.next() % quint32(palette.size())); };
        const uchar pair = bits == 8 ? index() : uchar(index() << 4 | index());
        BmpRunLengthWriter data(kWidth, kHeight, bits);
        data.run(4, pair).absolute({index(), index(), index()}).run(2, bits == 8 ? index() : 0x5a);
        data.absolute({index(), index(), index(), index()}).endOfLine();
        data.jump(2, 0).run(5, bits == 8 ? index() : 0x0f).jump(1, 1);
        const BmpRunLengthWriter stopped = data;
        data.run(2, bits == 8 ? index() : 0x33).endOfBitmap();

        const QByteArray name =
            QByteArray(bits == 8 ? "RLE8" : "RLE4") + (topDown ? ", top-down" : ", bottom-up");
        for (const BmpRunLengthWriter* writer : {&std::as_const(data), &stopped}) {
            qint64 missing = 0;
            const QImage expected = pictureOf(topDown, [&](int x, int stored) {
                const int i = writer->index(x, stored);
                missing += i < 0;
                return i < 0 ? kMissingPixelColour : 0xff000000u | palette[i];
            });
            const QByteArray bytes =
                bmpFile(kWidth, topDown ? -kHeight : kHeight, bits, bits == 8 ? 1 : 2,
                        bmpPalette(palette), writer->bytes(), uint32_t(palette.size()));
            addRow(writer == &data ? name : name + ", stopping before its last row", bytes,
                   expected, Damage::MissingPixels, missing, 8);
        }
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void kinds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QImage>("expected");
        QTest::addColumn<int>("damage");
        QTest::addColumn<qint64>("count"); // rows supplied, or pixels missing
        QTest::addColumn<int>("channelBits");
        const Kind kinds[] = {
            {"1-bit palette", 1, 0, {}, 8},
            {"4-bit palette", 4, 0, {}, 8},
            {"8-bit palette", 8, 0, {}, 8},
            {"16-bit plain", 16, 0, {0x7c00, 0x03e0, 0x001f}, 8},
            {"16-bit bit fields 5-6-5", 16, 3, {0xf800, 0x07e0, 0x001f}, 8},
            {"16-bit bit fields 5-5-5", 16, 3, {0x7c00, 0x03e0, 0x001f}, 8},
            {"16-bit bit fields 4-4-4", 16, 3, {0x0f00, 0x00f0, 0x000f}, 8},
            {"16-bit bit fields 3-3-2", 16, 3, {0x00e0, 0x001c, 0x0003}, 8},
            {"24-bit", 24, 0, {}, 8},
            {"32-bit plain", 32, 0, {0xff0000, 0x00ff00, 0x0000ff}, 8},
            {"32-bit bit fields 8-8-8 blue first", 32, 3, {0x000000ff, 0x0000ff00, 0x00ff0000}, 8},
            {"32-bit bit fields 10-10-10", 32, 3, {0x3ff00000, 0x000ffc00, 0x000003ff}, 10},
            {"32-bit bit fields 11-11-10", 32, 3, {0xffe00000, 0x001ffc00, 0x000003ff}, 11},
        };
        for (const Kind& kind : kinds) {
            addRows(kind, false);
            addRows(kind, true);
        }
        for (int bits : {8, 4}) {
            addRunLengthRows(bits, false);
            addRunLengthRows(bits, true);
        }
    }

    void kinds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QImage, expected);
        QFETCH(int, damage);
        QFETCH(qint64, count);
        QFETCH(int, channelBits);
        const PictureFile file =
            picturefile::ReadPictureFile(m_dir.write(bytes, QStringLiteral("kind.bmp")), kRoomy);
        QCOMPARE(int(file.failure), int(picturefile::Failure::None));
        QCOMPARE(file.image.format(), QImage::Format_RGB32);
        const QString difference = firstDifference(file.image, expected, 0);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        QCOMPARE(int(file.damage), damage);
        QCOMPARE(damage == int(Damage::MissingRows) ? file.suppliedRows : file.missingPixels,
                 count);
        QCOMPARE(file.channelBits, channelBits);
    }
};

QTEST_GUILESS_MAIN(TestBmpKinds)
#include "tst_bmp_kinds.moc"
