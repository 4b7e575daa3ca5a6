// SPDX-License-Identifier: MIT
// JPEG files through libjpeg, with an error manager that turns fatal errors into a status and
// counts warnings: a truncated file makes libjpeg warn and fill the rest of the picture with its
// own gray, so any warning marks the picture damaged. The picture is decoded straight into
// Format_RGB32 rows (libjpeg's BGRA output), then turned upright by its EXIF orientation.
#include "PictureDecode.h"

#include "RunTime.h"

#include <QByteArray>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace rt {
namespace {

// Turns JPEG bytes into either an oriented size or an upright picture. Both entry points fill a
// Job and pass it to Run, which makes the libjpeg calls and leaves size, orientation and failure
// flags in the Job. The callbacks reach the ErrorManager by casting cinfo->err, which works only
// while pub stays its first member. The callers then turn flags, message texts and the warning
// count into a status and a reason.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    int warnings;
    char firstWarning[JMSG_LENGTH_MAX];
    char fatal[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->fatal);
    // libjpeg requires that error_exit does not return, so control goes back to the setjmp in Run.
    std::longjmp(err->jump, 1);
}

void OnMessage(j_common_ptr cinfo, int level)
{
    if (level >= 0)
        return;  // trace messages
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    // Later warnings are counted, but only the first one's text is kept for the user.
    if (err->warnings++ == 0)
        (*cinfo->err->format_message)(cinfo, err->firstWarning);
}

// Replaces libjpeg's default, which prints to stderr.
void OnOutput(j_common_ptr) {}

int OrientationOf(const jpeg_decompress_struct& cinfo)
{
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next) {
        if (m->marker == JPEG_APP0 + 1) {
            const int o = ExifOrientationFromApp1(m->data, m->data_length);
            // 1 also stands for a segment without a readable orientation, such as XMP, which
            // shares APP1, so the search goes on to the next segment.
            if (o != 1)
                return o;
        }
    }
    return 1;
}

// Everything that lives across setjmp is plain data or a pointer set before it.
struct Job {
    const QByteArray* bytes;
    bool headerOnly;
    // The image and the row buffer belong to Run's caller, so they are still freed normally after
    // a longjmp, which runs no destructors in Run.
    QImage* image;        // decode target, allocated inside
    std::vector<JSAMPLE>* cmykRow;
    int width, height, orientation;
    // Set with tooLarge or outOfMemory, a false result leaves err.fatal empty, so callers test
    // these flags first.
    bool tooLarge;
    bool outOfMemory;
};

// Returns true on success; on false `err.fatal` holds the reason.
bool Run(Job& job, ErrorManager& err)
{
    jpeg_decompress_struct cinfo;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    err.pub.emit_message = OnMessage;
    err.pub.output_message = OnOutput;
    err.warnings = 0;
    err.firstWarning[0] = err.fatal[0] = '\0';
    // Returns 0 when set and nonzero after OnError jumps here; it must come before the first
    // libjpeg call that can fail.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(job.bytes->constData()),
                 static_cast<unsigned long>(job.bytes->size()));
    // Must precede jpeg_read_header, which otherwise discards APP1 segments and leaves marker_list
    // empty. The limit is large enough for a whole segment.
    jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);
    job.width = static_cast<int>(cinfo.image_width);
    job.height = static_cast<int>(cinfo.image_height);
    // The saved markers live in cinfo's memory, so they are read before any destroy.
    job.orientation = OrientationOf(cinfo);
    if (job.headerOnly) {
        jpeg_destroy_decompress(&cinfo);
        return true;
    }
    // The limit is 67108864 pixels: 8192 x 8192 passes, 10000 x 7000 does not. The product is
    // taken in 64 bits because two JPEG sides can overflow an int.
    if (int64_t(job.width) * job.height > kMaxPixelBytes / 4) {
        job.tooLarge = true;
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // libjpeg converts YCCK to CMYK but neither of them to RGB, so the loop below does that step.
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_start_decompress(&cinfo);
    *job.image = QImage(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height),
                        QImage::Format_RGB32);
    if (job.image->isNull()) {
        job.outOfMemory = true;
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    job.image->fill(0xFF000000);
    if (cmyk)
        job.cmykRow->resize(size_t(cinfo.output_width) * 4);
    // Adobe writes CMYK inverted (255 = no ink); others write it plain.
    const bool inverted = cinfo.saw_Adobe_marker;
    while (cinfo.output_scanline < cinfo.output_height) {
        // Taken before the read, because jpeg_read_scanlines advances output_scanline.
        const int y = static_cast<int>(cinfo.output_scanline);
        auto* row = reinterpret_cast<QRgb*>(job.image->scanLine(y));
        if (!cmyk) {
            JSAMPROW rows[1] = {reinterpret_cast<JSAMPLE*>(row)};
            jpeg_read_scanlines(&cinfo, rows, 1);
            continue;
        }
        JSAMPLE* cmykRow = job.cmykRow->data();
        JSAMPROW rows[1] = {cmykRow};
        jpeg_read_scanlines(&cinfo, rows, 1);
        for (JDIMENSION x = 0; x < cinfo.output_width; ++x) {
            // Plain samples 255, 0, 0, 127 become 0, 255, 255, 128, which gives red 0 and green
            // and blue 128.
            int c = cmykRow[4 * x], m = cmykRow[4 * x + 1], yl = cmykRow[4 * x + 2], k = cmykRow[4 * x + 3];
            if (!inverted)
                c = 255 - c, m = 255 - m, yl = 255 - yl, k = 255 - k;
            // Now 255 = no ink: channel = (255 - ink) x (255 - black) / 255, rounded.
            row[x] = qRgb((c * k + 127) / 255, (m * k + 127) / 255, (yl * k + 127) / 255);
        }
    }
    // Reads on to the end-of-image marker, so warnings raised after the last row count as damage
    // too.
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

}  // namespace

bool IsJpeg(const QByteArray& bytes)
{
    // The size test guards the indexing, and uchar is needed because a signed char holding 0xFF
    // would compare as -1.
    return bytes.size() >= 3 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8 && uchar(bytes[2]) == 0xFF;
}

int32_t ReadJpegHeader(const QByteArray& bytes, PictureHeader& header, std::string& error)
{
    ErrorManager err;
    QImage unused;
    std::vector<JSAMPLE> row;
    Job job{&bytes, true, &unused, &row, 0, 0, 1, false, false};
    if (!Run(job, err)) {
        error = std::string("The JPG header cannot be read: ") + err.fatal;
        return kRtErrDecode;
    }
    // A stored 4000 x 3000 picture with orientation 6 is reported as 3000 x 4000.
    const bool swap = OrientationSwapsAxes(job.orientation);
    header.width = swap ? job.height : job.width;
    header.height = swap ? job.width : job.height;
    return 0;
}

int32_t DecodeJpeg(const QByteArray& bytes, DecodedPicture& picture, std::string& error)
{
    ErrorManager err;
    QImage image;
    std::vector<JSAMPLE> row;
    Job job{&bytes, false, &image, &row, 0, 0, 1, false, false};
    if (!Run(job, err)) {
        if (job.tooLarge) {
            error = "The picture is too large (" + std::to_string(job.width) + " x "
                + std::to_string(job.height) + " pixels).";
            return kRtErrTooLarge;
        }
        if (job.outOfMemory) {
            error = "Not enough memory for the picture.";
            return kRtErrOutOfMemory;
        }
        error = std::string("The JPG data cannot be decoded: ") + err.fatal;
        return kRtErrDecode;
    }
    picture.image = ApplyExifOrientation(image, job.orientation);
    // The decoded image is not null here, so a null result means the turned copy could not be
    // allocated.
    if (picture.image.isNull()) {
        error = "Not enough memory for the picture.";
        return kRtErrOutOfMemory;
    }
    // Damage is still a success: the status is 0, the picture is usable and error carries the
    // explanation.
    picture.damaged = err.warnings > 0;
    if (picture.damaged)
        error = std::string("The file is damaged (") + err.firstWarning + "); what could not be decoded is shown gray.";
    return 0;
}

}  // namespace rt
