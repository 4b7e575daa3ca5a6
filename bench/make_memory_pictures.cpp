// SPDX-License-Identifier: MIT
// One picture for each of tintwise-report's reader paths, all of one size, for
// bench/report_memory.sh: a baseline and a progressive JPEG (quality 90, 4:2:0), PNGs of 8 and 16
// bits a channel, plain and interlaced (Adam7), a 24-bit BMP and a run-length BMP (RLE8, runs of
// 255 pixels: about 2 MB at 16384 x 16384).
//   make_memory_pictures FOLDER WIDTHxHEIGHT
#include "testsupport/PictureFixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QtEndian>

#include <zlib.h>

#include <cstdio>

using namespace picturefixtures;

namespace {

// A picture with some colour to classify: channels from the position, gray where they meet.
QRgb pixelAt(int x, int y)
{
    // Each channel wraps at 256: (300, 10) gives 44, 10, 54. All three are equal only where x and
    // y are both multiples of 256, and there the pixel is black.
    return qRgb(x & 0xff, y & 0xff, (x + y) & 0xff);
}

QImage pattern(QSize size, QImage::Format format)
{
    // Drawn in RGB32 whatever format is asked for, because its rows can be filled as QRgb; the
    // conversion comes last.
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            row[x] = pixelAt(x, y);
    }
    return format == QImage::Format_RGB32 ? picture : picture.convertToFormat(format);
}

bool writeWithQt(const QImage& picture, const QString& path, const char* format, bool progressive)
{
    QImageWriter writer(path, format);
    // The QByteArray makes this a comparison of the text; two plain char pointers would be
    // compared by address.
    writer.setQuality(format == QByteArray("jpeg") ? 90 : 80);
    writer.setProgressiveScanWrite(progressive);
    if (writer.write(picture))
        return true;
    std::fprintf(stderr, "make_memory_pictures: %s: %s\n", qPrintable(path),
                 qPrintable(writer.errorString()));
    return false;
}

// Writes one PNG chunk: length, type, data, check. The length counts the data alone, while the CRC
// covers type and data. The 13 bytes of IHDR thus give length 13, a CRC over 17 bytes and 25 bytes
// in the file.
void putChunk(QFile& file, const char* type, const QByteArray& data)
{
    QByteArray chunk(type, 4);
    chunk += data;
    uchar length[4], check[4];
    qToBigEndian<quint32>(quint32(data.size()), length);
    qToBigEndian<quint32>(
        quint32(crc32(0, reinterpret_cast<const Bytef*>(chunk.constData()), uInt(chunk.size()))),
        check);
    file.write(reinterpret_cast<const char*>(length), 4);
    file.write(chunk);
    file.write(reinterpret_cast<const char*>(check), 4);
}

// An Adam7 PNG of the pattern, RGB of 8 or 16 bits a sample, written by hand: Qt writes no
// interlaced PNG.
bool writeInterlacedPng(QSize size, int bits, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write("\x89PNG\r\n\x1a\n", 8);
    // Bytes 10 and 11, the compression and filter methods, stay 0, the one value PNG defines for
    // each.
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(size.width()), header.data());
    qToBigEndian<quint32>(quint32(size.height()), header.data() + 4);
    header[8] = char(bits);
    header[9] = 2;  // RGB
    header[12] = 1; // Adam7
    putChunk(file, "IHDR", header);

    // One zlib stream runs through all seven passes. A reader joins the IDAT chunks before
    // inflating, so a chunk may end anywhere, even within a row.
    z_stream stream{};
    deflateInit(&stream, 1);
    QByteArray out(1 << 20, '\0');
    // Feeds one piece of input and writes whatever comes out. A completely filled buffer may mean
    // that more is waiting, hence the loop. Without a flush zlib often keeps the input to itself
    // and produces nothing, and no empty chunk is written then.
    const auto deflateSome = [&](QByteArray& in, int flush) {
        stream.next_in = reinterpret_cast<Bytef*>(in.data());
        stream.avail_in = uInt(in.size());
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = uInt(out.size());
            deflate(&stream, flush);
            const qsizetype produced = out.size() - qsizetype(stream.avail_out);
            if (produced > 0)
                putChunk(file, "IDAT", out.left(produced));
        } while (stream.avail_out == 0);
    };
    // First x, first y, step in x, step in y of each pass. On an 8 x 8 picture the passes take 1,
    // 1, 2, 4, 8, 16 and 32 pixels, together 64, so none is drawn twice.
    static const int kPass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                    {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    const int sampleBytes = bits / 8;
    for (const auto& pass : kPass) {
        for (int y = pass[1]; y < size.height(); y += pass[3]) {
            QByteArray row(1, '\0'); // filter: none
            for (int x = pass[0]; x < size.width(); x += pass[2]) {
                const QRgb p = pixelAt(x, y);
                for (const int v : {qRed(p), qGreen(p), qBlue(p)}) {
                    // At 16 bits the byte is doubled, so 0x2c becomes 0x2c2c and 255 becomes
                    // 65535, the full range; equal bytes also make the byte order irrelevant.
                    row += char(v);
                    if (sampleBytes == 2)
                        row += char(v);
                }
            }
            // A pass without columns has no rows in the file, not even filter bytes: at a width of
            // 4 the second pass, which starts at x = 4, leaves only the filter byte here.
            if (row.size() > 1)
                deflateSome(row, Z_NO_FLUSH);
        }
    }
    QByteArray none;
    // Empty input with Z_FINISH drains what zlib still holds and ends the stream; this must come
    // before deflateEnd, which drops any pending output.
    deflateSome(none, Z_FINISH);
    deflateEnd(&stream);
    putChunk(file, "IEND", QByteArray());
    return file.error() == QFile::NoError;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const QList<QByteArray> sides = QByteArray(argv[2]).split('x');
    // A missing or unreadable side becomes 0, so "640" gives 640 x 0 and is refused below as
    // empty.
    const QSize size(sides.value(0).toInt(), sides.value(1).toInt());
    if (!QDir().mkpath(folder.path()) || size.isEmpty())
        return 2;
    // The &= does not short-circuit, so after a failure the remaining files are still tried and
    // the exit code is 1.
    bool ok = true;
    {
        // The block frees this picture before the 16-bit one is made; at 16384 x 16384 it takes 1
        // GiB, and RGBX64 needs twice that.
        const QImage picture = pattern(size, QImage::Format_RGB32);
        ok &= writeWithQt(picture, folder.filePath("jpeg-baseline.jpg"), "jpeg", false);
        ok &= writeWithQt(picture, folder.filePath("jpeg-progressive.jpg"), "jpeg", true);
        ok &= writeWithQt(picture, folder.filePath("png-8.png"), "png", false);
        ok &= writeWithQt(picture, folder.filePath("bmp-24.bmp"), "bmp", false);
    }
    ok &= writeWithQt(pattern(size, QImage::Format_RGBX64), folder.filePath("png-16.png"), "png",
                      false);
    ok &= writeInterlacedPng(size, 8, folder.filePath("png-8-interlaced.png"));
    ok &= writeInterlacedPng(size, 16, folder.filePath("png-16-interlaced.png"));
    QFile runLength(folder.filePath("bmp-rle8.bmp"));
    const QByteArray runLengthBytes = runLengthBmp(size.width(), size.height());
    ok &= runLength.open(QIODevice::WriteOnly | QIODevice::Truncate)
          && runLength.write(runLengthBytes) == runLengthBytes.size();
    return ok ? 0 : 1;
}
