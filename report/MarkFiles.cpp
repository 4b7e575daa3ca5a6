// SPDX-License-Identifier: MIT
#include "report/MarkFiles.h"

#include "report/CheckedWrite.h"
#include "report/JpegWriting.h"
#include "report/PathText.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageWriter>

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(MarkFiles)
};

// PNG quality 80 is zlib level 1 in Qt's writer: a 24-megapixel picture is written in a fraction
// of the time the default level takes, for a file about a tenth larger.
constexpr int kPngQuality = 80;

QImage oneBitMask(const MarkPlane& plane)
{
    QImage mask(plane.size(), QImage::Format_Mono);
    if (mask.isNull())
        return mask;
    mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    const int width = plane.size().width();
    for (int y = 0; y < plane.size().height(); ++y) {
        const uint8_t* codes = plane.codesOfRow(y);
        uchar* bits = mask.scanLine(y);
        for (int x = 0; x < width; x += 8) {
            uchar byte = 0;
            for (int bit = 0; bit < 8 && x + bit < width; ++bit)
                byte |= uchar(codes[x + bit] != 0) << (7 - bit);
            bits[x / 8] = byte;
        }
    }
    return mask;
}

QImage grayMask(const MarkPlane& plane, const std::array<uint8_t, 4>& levels)
{
    QImage mask(plane.size(), QImage::Format_Grayscale8);
    if (mask.isNull())
        return mask;
    const int width = plane.size().width();
    for (int y = 0; y < plane.size().height(); ++y) {
        const uint8_t* codes = plane.codesOfRow(y);
        uchar* gray = mask.scanLine(y);
        for (int x = 0; x < width; ++x)
            gray[x] = levels[codes[x] & 3];
    }
    return mask;
}

// Writes an encoded picture as folder/name.suffix, or says why the encoder gave none.
QString writeEncoded(const QByteArray& folder, const QByteArray& name, const char* suffix,
                     const QByteArray& encoded, const QString& problem)
{
    const QByteArray target = (folder.endsWith('/') ? folder : folder + '/') + name + suffix;
    if (!problem.isEmpty())
        return Text::tr("%1 cannot be written: %2.").arg(displayPath(target), problem);
    return writeWholeFile(target, encoded);
}

} // namespace

QImage maskOf(const MarkPlane& plane, int markColours, const std::array<uint8_t, 4>& levels)
{
    return markColours <= 1 ? oneBitMask(plane) : grayMask(plane, levels);
}

QByteArray marksFileName(const QByteArray& name, bool exact)
{
    return name + (exact ? ".png" : ".jpg");
}

QByteArray maskFileName(const QByteArray& name)
{
    return name + ".png";
}

QString writeJpeg(const QImage& image, const QByteArray& folder, const QByteArray& name)
{
    QString problem;
    const QByteArray encoded = jpegOf(image, kMarksJpegQuality, problem);
    return writeEncoded(folder, name, ".jpg", encoded, problem);
}

QByteArray pngOf(const QImage& image, QString& problem)
{
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(kPngQuality);
    if (!writer.write(image)) {
        problem = writer.errorString();
        return QByteArray();
    }
    return encoded;
}

QString writePng(const QImage& image, const QByteArray& folder, const QByteArray& name)
{
    QString problem;
    const QByteArray encoded = pngOf(image, problem);
    return writeEncoded(folder, name, ".png", encoded, problem);
}
