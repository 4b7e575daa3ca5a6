// SPDX-License-Identifier: MIT
#include "report/PictureReport.h"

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

// Only the counts (and a thumbnail's marks, when `marks` is given): one row of codes at a time,
// no plane.
std::array<qint64, 4> countByRows(const QImage& picture, const ReportSearch& search,
                                  ThumbnailMarks* marks)
{
    std::array<qint64, 4> byCode{};
    std::vector<MarkTable::Code> codes(size_t(picture.width()));
    for (int y = 0; y < picture.height(); ++y) {
        search.classifier().classify(reinterpret_cast<const QRgb*>(picture.constScanLine(y)),
                                     picture.width(), codes.data());
        if (marks)
            marks->addRow(y, codes.data(), byCode);
        else
            ReportSearch::tally(codes.data(), picture.width(), byCode);
    }
    return byCode;
}

} // namespace

PictureReport reportPicture(const InputFile& input, const ReportSearch& search,
                            const PictureOutputs& outputs)
{
    PictureReport report;
    report.path = input.path;
    LoadedPicture loaded = LoadPicture(input.path);
    if (!loaded.ok()) {
        report.refusal = loaded.error;
        return report;
    }
    QImage picture = std::move(loaded.image);
    report.damage = loaded.warning;
    report.channelBits = loaded.channelBits;
    report.width = picture.width();
    report.height = picture.height();

    std::optional<ThumbnailMarks> thumbnailMarks;
    if (outputs.thumbnail)
        thumbnailMarks.emplace(picture.size());
    const auto makeThumbnailOf = [&](const QImage& unmarked) {
        if (thumbnailMarks)
            report.thumbnail = makeThumbnail(unmarked, *thumbnailMarks, search.table().palette());
    };

    if (outputs.marksFolder.isEmpty() && outputs.maskFolder.isEmpty()) {
        report.counts = search.countsOf(
            countByRows(picture, search, thumbnailMarks ? &*thumbnailMarks : nullptr));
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
        if (!problem.isEmpty())
            report.writeProblems << problem;
    }
    return report;
}
