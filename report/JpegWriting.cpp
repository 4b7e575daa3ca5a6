// SPDX-License-Identifier: MIT
#include "report/JpegWriting.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

// jpeglib.h needs FILE and size_t declared first.
#include <jerror.h>
#include <jpeglib.h>

namespace {

// Compresses an image to JPEG bytes in memory with libjpeg. jpegOf feeds the rows one by one and
// copies the result out; a fatal error goes through stop, which jumps back into jpegOf to clean up
// and return empty bytes with the reason. `manager` has to stay the first member, since stop casts
// its address to the whole struct.
struct ErrorManager {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char text[JMSG_LENGTH_MAX];
};

// A fatal error: keep libjpeg's text and go back to the setjmp in jpegInPieces.
void stop(j_common_ptr info)
{
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, errors->text);
    std::longjmp(errors->jump, 1);
}

constexpr std::size_t kPieceBytes = 64 * 1024;

// Hands the compressed bytes to the sink a buffer at a time.
struct SinkDestination {
    jpeg_destination_mgr manager; // first member: libjpeg sees a jpeg_destination_mgr*
    const PieceSink* sink;
    bool refused;
    JOCTET buffer[kPieceBytes];
};

SinkDestination* destinationOf(j_compress_ptr info)
{
    return reinterpret_cast<SinkDestination*>(info->dest);
}

void startDestination(j_compress_ptr info)
{
    SinkDestination* destination = destinationOf(info);
    destination->manager.next_output_byte = destination->buffer;
    destination->manager.free_in_buffer = kPieceBytes;
}

// A full buffer goes to the sink; a piece it refuses ends the encoding.
boolean emptyDestination(j_compress_ptr info)
{
    SinkDestination* destination = destinationOf(info);
    if (!(*destination->sink)(reinterpret_cast<const char*>(destination->buffer),
                              qsizetype(kPieceBytes))) {
        destination->refused = true;
        ERREXIT(info, JERR_FILE_WRITE);
    }
    startDestination(info);
    return TRUE;
}

void finishDestination(j_compress_ptr info)
{
    SinkDestination* destination = destinationOf(info);
    const std::size_t left = kPieceBytes - destination->manager.free_in_buffer;
    if (left > 0
        && !(*destination->sink)(reinterpret_cast<const char*>(destination->buffer),
                                 qsizetype(left))) {
        destination->refused = true;
        ERREXIT(info, JERR_FILE_WRITE);
    }
}

} // namespace

bool jpegInPieces(const QImage& picture, int quality, const PieceSink& sink, QString& problem)
{
    jpeg_compress_struct compress{};
    ErrorManager errors{};
    compress.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = stop;
    // Outside the frame that libjpeg may jump back into, so that what the callbacks write to it
    // is there after the jump; in libjpeg's words when it is not there.
    auto* destination = static_cast<SinkDestination*>(std::calloc(1, sizeof(SinkDestination)));
    if (!destination) {
        problem = QStringLiteral("Insufficient memory");
        return false;
    }
    destination->sink = &sink;
    destination->manager.init_destination = startDestination;
    destination->manager.empty_output_buffer = emptyDestination;
    destination->manager.term_destination = finishDestination;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&compress);
        if (!destination->refused)
            problem = QString::fromLocal8Bit(errors.text);
        std::free(destination);
        return false;
    }
    jpeg_create_compress(&compress);
    compress.dest = &destination->manager;
    compress.image_width = JDIMENSION(picture.width());
    compress.image_height = JDIMENSION(picture.height());
    // Format_RGB32 is 0xffRRGGBB in native order: blue, green, red, unused on a little-endian
    // machine.
    compress.input_components = 4;
    compress.in_color_space =
        QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    jpeg_set_defaults(&compress);
    jpeg_set_quality(&compress, quality, TRUE);
    for (int i = 0; i < compress.num_components; ++i)
        compress.comp_info[i].h_samp_factor = compress.comp_info[i].v_samp_factor = 1;
    jpeg_start_compress(&compress, TRUE);
    for (int y = 0; y < picture.height(); ++y) {
        JSAMPROW row[1] = {const_cast<JSAMPLE*>(picture.constScanLine(y))};
        jpeg_write_scanlines(&compress, row, 1);
    }
    jpeg_finish_compress(&compress);
    jpeg_destroy_compress(&compress);
    std::free(destination);
    return true;
}

QByteArray jpegOf(const QImage& picture, int quality, QString& problem)
{
    QByteArray bytes;
    const bool encoded = jpegInPieces(
        picture, quality,
        [&bytes](const char* data, qsizetype size) {
            bytes.append(data, size);
            return true;
        },
        problem);
    return encoded ? bytes : QByteArray();
}
