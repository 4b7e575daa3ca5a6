// SPDX-License-Identifier: MIT
#include "report/MarkFiles.h"

#include "report/CheckedWrite.h"
#include "report/JpegWriting.h"
#include "report/PathText.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageWriter>

namespace {

// Turns a plane of mark codes into a mask image, and puts finished images on disk as PNG or JPEG.
// Both writers build the target path, encode the whole picture in memory and only then hand the
// bytes to writeWholeFile, so a failed encoding returns before the disk is touched. An empty
// string means success; any other is a message for the user, with the path escaped by displayPath.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(MarkFiles)
};

// PNG quality 80 is zlib level 1 in Qt's writer: a 24-megapixel picture is written in a fraction
// of the time the default level takes, for a file about a tenth larger.
constexpr int kPngQuality = 80;

// Hands what a QImageWriter writes to a sink in pieces of 64 KiB (PNG's chunks come a few bytes
// at a time). Once the sink refuses a piece the rest is thrown away, not refused: Qt's writer
// would print libpng's own message for it on the standard error, and the sink's owner reports
// the failed write.
class SinkDevice : public QIODevice {
public:
    explicit SinkDevice(const PieceSink& sink) : m_sink(sink)
    {
        m_piece.reserve(kPiece);
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    // Hands over what is left; false when the sink refused any piece.
    bool finish() { return handOver(); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (!m_refused) {
            m_piece.append(data, qsizetype(size));
            if (m_piece.size() >= kPiece)
                handOver();
        }
        return size;
    }

private:
    static constexpr qsizetype kPiece = 64 * 1024;

    bool handOver()
    {
        m_refused =
            m_refused || (!m_piece.isEmpty() && !m_sink(m_piece.constData(), m_piece.size()));
        m_piece.resize(0); // keeps its memory for the next piece
        return !m_refused;
    }

    const PieceSink& m_sink;
    QByteArray m_piece;
    bool m_refused = false;
};

// Encodes `image` as a PNG into `device`; empty on success, otherwise the writer's reason.
QString writePngTo(const QImage& image, QIODevice* device)
{
    QImageWriter writer(device, "png");
    writer.setQuality(kPngQuality);
    return writer.write(image) ? QString() : writer.errorString();
}

// Writes folder/name.suffix as `encode` hands it over, piece by piece; `encode` returns empty on
// success, otherwise the encoder's reason.
QString writeEncoded(const QByteArray& folder, const QByteArray& name, const char* suffix,
                     const std::function<QString(const PieceSink&)>& encode)
{
    const QByteArray target = (folder.endsWith('/') ? folder : folder + '/') + name + suffix;
    // The run removed the part files that killed runs left in the folder when it started.
    return writeFileInPieces(
        target,
        [&](const PieceSink& sink) {
            const QString problem = encode(sink);
            return problem.isEmpty()
                       ? QString()
                       : Text::tr("%1 cannot be written: %2.").arg(displayPath(target), problem);
        },
        DeadPartFiles::LeftAlone);
}

} // namespace

QImage maskFor(QSize size, int markColours)
{
    QImage mask(size, markColours <= 1 ? QImage::Format_Mono : QImage::Format_Grayscale8);
    if (!mask.isNull() && mask.format() == QImage::Format_Mono)
        mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    return mask;
}

void setMaskRow(QImage& mask, int y, const MarkTable::Code* codes,
                const std::array<uint8_t, 4>& levels)
{
    const int width = mask.width();
    uchar* out = mask.scanLine(y);
    if (mask.format() == QImage::Format_Mono) {
        for (int x = 0; x < width; x += 8) {
            uchar byte = 0;
            for (int bit = 0; bit < 8 && x + bit < width; ++bit)
                byte |= uchar(codes[x + bit] != 0) << (7 - bit);
            out[x / 8] = byte;
        }
        return;
    }
    for (int x = 0; x < width; ++x)
        out[x] = levels[codes[x] & 3];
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
    return writeEncoded(folder, name, ".jpg", [&image](const PieceSink& sink) {
        QString problem;
        jpegInPieces(image, kMarksJpegQuality, sink, problem);
        return problem;
    });
}

QByteArray pngOf(const QImage& image, QString& problem)
{
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    problem = writePngTo(image, &buffer);
    return problem.isEmpty() ? encoded : QByteArray();
}

QString writePng(const QImage& image, const QByteArray& folder, const QByteArray& name)
{
    return writeEncoded(folder, name, ".png", [&image](const PieceSink& sink) {
        SinkDevice device(sink);
        const QString problem = writePngTo(image, &device);
        device.finish();
        return problem;
    });
}
