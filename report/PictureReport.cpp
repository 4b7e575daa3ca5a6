// SPDX-License-Identifier: MIT
#include "report/PictureReport.h"

#include "picturefile/LargeImage.h"
#include "report/MarkFiles.h"
#include "tintwise/marking/MarkPlane.h"
#include "tintwise/marking/PictureLoading.h"
#include "tintwise/marking/PictureLoadingLimits.h"

#include <optional>
#include <vector>

namespace {

// Classifies the whole picture into a plane of marks, as the window's search fills its plane, and
// shows every column of it.
bool classifyIntoPlane(const QImage& picture, const ReportSearch& search, MarkPlane& plane)
{
    if (!plane.prepare(picture.size(), search.table().palette()))
        return false;
    classifyArea(picture, picture.rect(), search.classifier(), plane.codes(), plane.bytesPerLine());
    plane.show(picture.width());
    return true;
}

// The counts and a thumbnail's marks, one row of codes at a time, upright, no plane.
std::array<qint64, 4> countByRows(const QImage& picture, const ReportSearch& search,
                                  ThumbnailMarks& marks)
{
    std::array<qint64, 4> byCode{};
    std::vector<MarkTable::Code> codes(size_t(picture.width()));
    for (int y = 0; y < picture.height(); ++y) {
        search.classifier().classify(reinterpret_cast<const QRgb*>(picture.constScanLine(y)),
                                     picture.width(), codes.data());
        marks.addRow(y, codes.data(), byCode);
    }
    return byCode;
}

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

// Each worker keeps the memory of its last picture for its next one: a run over photos of one
// size allocates (and the system clears) each worker's picture once, not once a photo.
thread_local QImage t_spare;

QImage reusedOrNew(QSize size, QImage::Format format)
{
    QImage spare = std::move(t_spare);
    t_spare = QImage();
    if (spare.size() == size && spare.format() == format && spare.isDetached())
        return spare;
    spare = QImage(); // the old memory goes before the new is asked for
    return picturefile::allocateOnLargePages(size, format);
}

} // namespace

PictureReport reportPicture(const InputFile& input, const ReportSearch& search,
                            const PictureOutputs& outputs)
{
    PictureReport report;
    report.path = input.path;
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
        reading.needsPixels()
            ? reading.finish(reusedOrNew(reading.size(), QImage::Format_RGB32), countRows)
            : reading.finish());
    if (!loaded.ok()) {
        report.refusal = loaded.error;
        return report;
    }
    QImage picture = std::move(loaded.image);
    report.damage = loaded.warning;
    report.channelBits = loaded.channelBits;
    report.width = picture.width();
    report.height = picture.height();
    // Whatever this report does with the picture, its memory is the next one's.
    struct KeepForNext {
        QImage& picture;
        ~KeepForNext() { t_spare = std::move(picture); }
    } keep{picture};

    std::optional<ThumbnailMarks> thumbnailMarks;
    if (outputs.thumbnail)
        thumbnailMarks.emplace(picture.size());
    const auto makeThumbnailOf = [&](const QImage& unmarked) {
        if (thumbnailMarks)
            report.thumbnail = makeThumbnail(unmarked, *thumbnailMarks, search.table().palette());
    };

    if (countsOnly) {
        report.counts = search.countsOf(
            thumbnailMarks ? countByRows(picture, search, *thumbnailMarks) : counter.of(picture));
        report.classified = true;
        makeThumbnailOf(picture);
        return report;
    }

    MarkPlane plane;
    if (!classifyIntoPlane(picture, search, plane)) {
        report.refusal = NotEnoughMemoryMessage(picture.width(), picture.height());
        return report;
    }
    std::array<qint64, 4> byCode{};
    for (int y = 0; y < picture.height(); ++y) {
        if (thumbnailMarks)
            thumbnailMarks->addRow(y, plane.codesOfRow(y), byCode);
        else
            ReportSearch::tally(plane.codesOfRow(y), picture.width(), byCode);
    }
    report.counts = search.countsOf(byCode);
    report.classified = true;
    makeThumbnailOf(picture); // before the marks are drawn onto it

    if (!outputs.maskFolder.isEmpty()) {
        const QImage mask = maskOf(plane, search.markColours(), search.maskLevels());
        const QString problem = mask.isNull()
                                    ? NotEnoughMemoryMessage(picture.width(), picture.height())
                                    : writePng(mask, outputs.maskFolder, input.outputName);
        report.maskWritten = problem.isEmpty();
        if (!problem.isEmpty())
            report.writeProblems << problem;
    }
    if (!outputs.marksFolder.isEmpty()) {
        // The picture is this report's own: the marks go straight onto it, as the window paints
        // them over its bitmap.
        plane.drawOver(picture, QPoint(0, 0));
        const QString problem = outputs.exactMarks
                                    ? writePng(picture, outputs.marksFolder, input.outputName)
                                    : writeJpeg(picture, outputs.marksFolder, input.outputName);
        report.marksWritten = problem.isEmpty();
        if (!problem.isEmpty())
            report.writeProblems << problem;
    }
    return report;
}
