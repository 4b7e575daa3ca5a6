// SPDX-License-Identifier: MIT
#include "report/JpegWriting.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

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

// A fatal error: keep libjpeg's text and go back to the setjmp in jpegOf.
void stop(j_common_ptr info)
{
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, errors->text);
    std::longjmp(errors->jump, 1);
}

} // namespace

QByteArray jpegOf(const QImage& picture, int quality, QString& problem)
{
    jpeg_compress_struct compress{};
    ErrorManager errors{};
    compress.err = jpeg_std_error(&errors.manager);
    // Set after jpeg_std_error, which fills in the default handler that ends the process.
    errors.manager.error_exit = stop;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Has to come before the first call that can fail, or stop would jump to an unset buffer.
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&compress);
        std::free(buffer);
        problem = QString::fromLocal8Bit(errors.text);
        return QByteArray();
    }
    jpeg_create_compress(&compress);
    // libjpeg allocates the buffer and may replace it as it grows; the pointer and size are final
    // only after jpeg_finish_compress.
    jpeg_mem_dest(&compress, &buffer, &size);
    compress.image_width = JDIMENSION(picture.width());
    compress.image_height = JDIMENSION(picture.height());
    // Format_RGB32 is 0xffRRGGBB in native order: blue, green, red, unused on a little-endian
    // machine.
    compress.input_components = 4;
    compress.in_color_space =
        QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    jpeg_set_defaults(&compress);
    jpeg_set_quality(&compress, quality, TRUE);
    // Full-resolution colour for each component; jpeg_set_defaults would overwrite these factors
    // if it came later.
    for (int i = 0; i < compress.num_components; ++i)
        compress.comp_info[i].h_samp_factor = compress.comp_info[i].v_samp_factor = 1;
    jpeg_start_compress(&compress, TRUE);
    for (int y = 0; y < picture.height(); ++y) {
        JSAMPROW row[1] = {const_cast<JSAMPLE*>(picture.constScanLine(y))};
        jpeg_write_scanlines(&compress, row, 1);
    }
    jpeg_finish_compress(&compress);
    jpeg_destroy_compress(&compress);
    const QByteArray bytes(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    return bytes;
}
