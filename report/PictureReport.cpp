// SPDX-License-Identifier: MIT
#include "report/PictureReport.h"

#include "picturefile/SizeText.h"
#include "report/MarkFiles.h"
#include "report/PictureCost.h"
#include "report/WorkerMemory.h"
#include "tintwise/marking/MarkPlane.h"
#include "tintwise/marking/PictureLoading.h"
#include "tintwise/marking/PictureLoadingLimits.h"

#include <QCoreApplication>

#include <optional>
#include <vector>

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(PictureReport)
};

// Only the counts, no codes and no plane: the rows are counted as the decoder hands them over,
// while they are still in the cache (counts do not depend on where a pixel ends up).
class RowCounter {
public:
    explicit RowCounter(const ReportSearch& search) : m_search(search) { }

    void count(const QRgb* const* rows, int count, int width)
    {
        for (int r = 0; r < count; ++r)
            m_search.classifier().count(rows[r], width, m_byCode);
        m_pixels += qint64(count) * width;
    }
    // The counts of the picture: those of the rows handed over when they were the whole picture
    // (a JPEG), else counted from the picture now.
    std::array<qint64, 4> of(const QImage& picture)
    {
        if (m_pixels != qint64(picture.width()) * picture.height()) {
            m_byCode = {};
            m_pixels = 0;
            for (int y = 0; y < picture.height(); ++y) {
                const QRgb* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
                count(&row, 1, picture.width());
            }
        }
        return m_byCode;
    }

private:
    const ReportSearch& m_search;
    std::array<qint64, 4> m_byCode{};
    qint64 m_pixels = 0;
};

// Everything the outputs take from the classified rows, one row at a time, top to bottom, with no
// plane of codes for the whole picture: the counts, the thumbnail's samples and marks, the mask's
// row, and last the marks drawn onto the row itself (the picture is this report's own, and the
// window paints its marks over its bitmap alike).
std::array<qint64, 4> classifyByRows(QImage& picture, const ReportSearch& search,
                                     ThumbnailPicture* thumbnailPicture,
                                     ThumbnailMarks* thumbnailMarks, QImage* mask, bool drawMarks)
{
    std::array<qint64, 4> byCode{};
    const int width = picture.width();
    std::vector<MarkTable::Code> codes(static_cast<size_t>(width));
    const MarkPlane::Palette palette = search.table().palette();
    const std::array<uint8_t, 4> levels = search.maskLevels();
    for (int y = 0; y < picture.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        search.classifier().classify(row, width, codes.data());
        if (thumbnailPicture)
            thumbnailPicture->addRow(y, row);
        if (thumbnailMarks)
            thumbnailMarks->addRow(y, codes.data(), byCode);
        else
            ReportSearch::tally(codes.data(), width, byCode);
        if (mask)
            setMaskRow(*mask, y, codes.data(), levels);
        if (drawMarks)
            MarkPlane::drawCodesOver(row, codes.data(), width, palette);
    }
    return byCode;
}

QString beyondTheBudget(const picturefile::PictureFile& header, qint64 cost, qint64 budget)
{
    return Text::tr("The picture (%1 x %2 pixels) needs about %3 of memory to be read, more than "
                    "--memory lets the pictures take (%4).")
        .arg(header.width)
        .arg(header.height)
        .arg(picturefile::DataSizeText(cost), picturefile::DataSizeText(budget));
}

} // namespace

PictureReport reportPicture(const InputFile& input, const ReportSearch& search,
                            const PictureOutputs& outputs, WorkerMemory& memory)
{
    PictureReport report;
    report.path = input.path;
    // The picture's cost from its headers, reserved before any of its memory is asked for.
    const picturefile::PictureFile header = picturefile::ReadPictureFileSize(input.path);
    const qint64 cost = pictureCost(header, outputs, search.markColours());
    if (cost > memory.budget()) {
        memory.done(QImage());
        report.refusal = beyondTheBudget(header, cost, memory.budget());
        return report;
    }
    memory.holdFor(cost, header.format == picturefile::PictureFormat::Jpeg
                             ? QSize(int(header.width), int(header.height))
                             : QSize());
    // Whatever this report does with the picture, its memory is the next one's.
    QImage picture;
    struct KeepForNext {
        WorkerMemory& memory;
        QImage& picture;
        ~KeepForNext() { memory.done(std::move(picture)); }
    } keep{memory, picture};

    const bool countsOnly = outputs.marksFolder.isEmpty() && outputs.maskFolder.isEmpty();
    // Counting alone is done as the rows are decoded; a thumbnail takes the codes row by row,
    // upright, from the picture.
    RowCounter counter(search);
    picturefile::RowsDecoded countRows;
    if (countsOnly && !outputs.thumbnail)
        countRows = [&counter](const QRgb* const* rows, int count, int width) {
            counter.count(rows, count, width);
        };
    picturefile::PictureReading reading =
        picturefile::PictureReading::file(input.path, TintwisePictureLimits());
    LoadedPicture loaded = LoadedFrom(
        reading.needsPixels() ? reading.finish(memory.pixelsFor(reading.size()), countRows)
                              : reading.finish());
    if (!loaded.ok()) {
        report.refusal = loaded.error;
        return report;
    }
    picture = std::move(loaded.image);
    report.damage = loaded.warning;
    report.channelBits = loaded.channelBits;
    report.width = picture.width();
    report.height = picture.height();

    if (countsOnly && !outputs.thumbnail) {
        report.counts = search.countsOf(counter.of(picture));
        report.classified = true;
        return report;
    }

    std::optional<ThumbnailPicture> thumbnailPicture;
    std::optional<ThumbnailMarks> thumbnailMarks;
    if (outputs.thumbnail) {
        thumbnailPicture.emplace(picture.size());
        thumbnailMarks.emplace(picture.size());
    }
    QImage mask;
    if (!outputs.maskFolder.isEmpty()) {
        mask = maskFor(picture.size(), search.markColours());
        if (mask.isNull())
            report.writeProblems << NotEnoughMemoryMessage(picture.width(), picture.height());
    }
    report.counts = search.countsOf(
        classifyByRows(picture, search, thumbnailPicture ? &*thumbnailPicture : nullptr,
                       thumbnailMarks ? &*thumbnailMarks : nullptr, mask.isNull() ? nullptr : &mask,
                       !outputs.marksFolder.isEmpty()));
    report.classified = true;
    if (thumbnailMarks)
        report.thumbnail =
            makeThumbnail(*thumbnailPicture, *thumbnailMarks, search.table().palette());

    if (!mask.isNull()) {
        const QString problem = writePng(mask, outputs.maskFolder, input.outputName);
        report.maskWritten = problem.isEmpty();
        if (!problem.isEmpty())
            report.writeProblems << problem;
        mask = QImage();
    }
    if (!outputs.marksFolder.isEmpty()) {
        const QString problem = outputs.exactMarks
                                    ? writePng(picture, outputs.marksFolder, input.outputName)
                                    : writeJpeg(picture, outputs.marksFolder, input.outputName);
        report.marksWritten = problem.isEmpty();
        if (!problem.isEmpty())
            report.writeProblems << problem;
    }
    return report;
}
