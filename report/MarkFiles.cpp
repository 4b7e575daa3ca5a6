// SPDX-License-Identifier: MIT
#include "report/MarkFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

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

} // namespace

QImage maskOf(const MarkPlane& plane, int markColours, const std::array<uint8_t, 4>& levels)
{
    return markColours <= 1 ? oneBitMask(plane) : grayMask(plane, levels);
}

QString writePng(const QImage& image, const QString& folder, const QString& name)
{
    const QString target = QDir(folder).filePath(name + QStringLiteral(".png"));
    const QString native = QDir::toNativeSeparators(target);
    if (!QDir().mkpath(QFileInfo(target).path()))
        return Text::tr("The folder of %1 cannot be made.").arg(native);
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return Text::tr("%1 cannot be written: %2.").arg(native, file.errorString());
    QImageWriter writer(&file, "png");
    writer.setQuality(kPngQuality);
    if (!writer.write(image)) {
        file.cancelWriting();
        return Text::tr("%1 cannot be written: %2.").arg(native, writer.errorString());
    }
    if (!file.commit())
        return Text::tr("%1 cannot be written: %2.").arg(native, file.errorString());
    return QString();
}
