// SPDX-License-Identifier: MIT
// BMP files through Qt's reader, guarded by what the headers say (BmpLayout): the size is checked
// and the kind of file settled before the reader runs, and the pixels the file does not supply
// come out gray rather than as whatever the reader left in memory.
#include "picturefile/BmpLayout.h"
#include "picturefile/PictureSource.h"
#include "picturefile/QtReading.h"

#include <QImageReader>
#include <QIODevice>

#include <algorithm>

namespace picturefile {
namespace {

// The source as Qt's reader sees it, with its first bytes replaced by `head` (a header whose
// colour count was cut down to the palette the file holds).
class PatchedFile : public QIODevice {
public:
    PatchedFile(const PictureSource& source, QByteArray head)
        : m_source(source), m_head(std::move(head))
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_source.size(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 at = pos();
        const qint64 count = m_source.readAt(data, maxSize, at);
        if (count < 0)
            return -1;
        for (qint64 i = at; i < std::min<qint64>(at + count, m_head.size()); ++i)
            data[i - at] = m_head[i];
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const PictureSource& m_source;
    QByteArray m_head;
};

QByteArray patchedHead(const uchar* head, qint64 headSize, const BmpLayout& layout)
{
    QByteArray bytes(reinterpret_cast<const char*>(head), headSize);
    if (layout.paletteAdjusted) {
        for (int i = 0; i < 4; ++i)
            bytes[kBmpColourCountOffset + i] = char(layout.paletteSize >> (8 * i));
    }
    return bytes;
}

// Reads the file into `image`. A run-length file is read into the image passed in, which Qt's
// reader keeps when its size and format fit, so its prefilled pixels show which ones were left out.
bool readWithQt(const PictureSource& source, const QByteArray& head, const PictureLimits& limits,
                QImage& image, QString& error)
{
    PatchedFile file(source, head);
    QImageReader reader(&file, "bmp");
    reader.setAutoTransform(false);
    reader.setAllocationLimit(QtAllocationLimitMiB(limits));
    if (reader.read(&image))
        return true;
    error = reader.errorString();
    return false;
}

// Rows stored one after the other: a file cut short lacks the last rows stored, which Qt's
// reader leaves unwritten.
PictureFile readRows(const PictureSource& source, const QByteArray& head, const BmpLayout& layout,
                     const PictureLimits& limits, PictureFile result)
{
    QImage image;
    if (!readWithQt(source, head, limits, image, result.detail)) {
        result.failure = Failure::Undecodable;
        return result;
    }
    result.detail.clear();
    image.convertTo(QImage::Format_RGB32);
    if (image.isNull()) {
        result.failure = Failure::NotEnoughMemory;
        return result;
    }
    if (layout.rowsInFile < layout.height) {
        if (image.width() != layout.width || image.height() != layout.height) {
            // The reader saw another layout than the header check did: which rows it wrote is
            // unknown, so none of them is shown.
            result.failure = Failure::CutShort;
            return result;
        }
        // Stored rows run from the bottom up unless the header says otherwise.
        const int missing = int(layout.height - layout.rowsInFile);
        const int first = layout.topDown ? int(layout.rowsInFile) : 0;
        for (int y = first; y < first + missing; ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            std::fill(row, row + image.width(), kMissingPixelColour);
        }
        result.damage = Damage::MissingRows;
        result.suppliedRows = layout.rowsInFile;
    }
    result.image = std::move(image);
    return result;
}

// Run-length data may skip pixels (to the end of a row, by a jump, or by ending early), and Qt's
// reader leaves them unwritten. The file is read twice, into pictures prefilled with two different
// colour indices: a pixel that differs between the two is one the file does not supply.
PictureFile readRunLength(const PictureSource& source, const QByteArray& head,
                          const BmpLayout& layout, const PictureLimits& limits, PictureFile result)
{
    const QSize size(int(layout.width), int(layout.height));
    QImage first(size, QImage::Format_Indexed8);
    QImage second(size, QImage::Format_Indexed8);
    if (first.isNull() || second.isNull()) {
        result.failure = Failure::NotEnoughMemory;
        return result;
    }
    first.fill(0u);
    second.fill(255u);
    QString error;
    const bool firstRead = readWithQt(source, head, limits, first, error);
    const bool secondRead = readWithQt(source, head, limits, second, error);
    if (first.size() != size || second.size() != size || first.format() != QImage::Format_Indexed8
        || second.format() != QImage::Format_Indexed8 || firstRead != secondRead) {
        result.failure = Failure::CutShort;
        return result;
    }

    qint64 missing = 0;
    for (int y = 0; y < size.height(); ++y) {
        const uchar* a = first.constScanLine(y);
        const uchar* b = second.constScanLine(y);
        for (int x = 0; x < size.width(); ++x)
            missing += a[x] != b[x];
    }
    if (missing == qint64(size.width()) * size.height()) {
        result.failure = Failure::NoPixelData;
        return result;
    }

    QImage image = first.convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) {
        result.failure = Failure::NotEnoughMemory;
        return result;
    }
    if (missing > 0) {
        for (int y = 0; y < size.height(); ++y) {
            const uchar* a = first.constScanLine(y);
            const uchar* b = second.constScanLine(y);
            QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < size.width(); ++x) {
                if (a[x] != b[x])
                    row[x] = kMissingPixelColour;
            }
        }
        result.damage = Damage::MissingPixels;
        result.missingPixels = missing;
    }
    result.image = std::move(image);
    return result;
}

// The checks every BMP passes before its pixels are read, also for the size alone.
PictureFile checkHeader(const BmpLayout& layout)
{
    PictureFile result;
    result.format = PictureFormat::Bmp;
    if (!layout.valid) {
        result.failure = Failure::DamagedHeader;
    } else if (!layout.sizeValid) {
        result.failure = Failure::InvalidSize;
        result.width = layout.declaredWidth;
        result.height = layout.declaredHeight;
    } else {
        result.width = layout.width;
        result.height = layout.height;
        if (!layout.supported)
            result.failure = Failure::UnsupportedBmpKind;
    }
    return result;
}

} // namespace

PictureFile ReadBmpSize(const uchar* head, qint64 headSize, qint64 fileSize)
{
    return checkHeader(InspectBmp(head, headSize, fileSize));
}

PictureFile ReadBmp(const PictureSource& source, const uchar* head, qint64 headSize,
                    const PictureLimits& limits)
{
    const BmpLayout layout = InspectBmp(head, headSize, source.size());
    PictureFile result = checkHeader(layout);
    if (result.failure != Failure::None)
        return result;
    result.failure = CheckPictureSize(layout.width, layout.height, limits);
    if (result.failure != Failure::None)
        return result;
    if (layout.runLength ? layout.dataBytes == 0 : layout.rowsInFile == 0) {
        result.failure = Failure::NoPixelData;
        return result;
    }
    const QByteArray headBytes = patchedHead(head, headSize, layout);
    return layout.runLength ? readRunLength(source, headBytes, layout, limits, std::move(result))
                            : readRows(source, headBytes, layout, limits, std::move(result));
}

} // namespace picturefile
