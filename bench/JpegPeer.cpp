// SPDX-License-Identifier: MIT
#include "bench/JpegPeer.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace {

// Counts the calling thread alone, so work on other threads stays out; only the difference of two
// readings is used.
double threadCpu()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

} // namespace

JpegPeer::Run JpegPeer::decode(const QString& path)
{
    Run run;
    QElapsedTimer clock;
    // Both clocks start before the file is opened, so reading, header parsing and any growth of
    // the buffer count towards the run.
    clock.start();
    const double cpu0 = threadCpu();
    std::FILE* file = std::fopen(path.toLocal8Bit().constData(), "rb");
    // ok becomes true only at the very end, so a file that cannot be opened returns false with
    // zero times.
    if (!file)
        return run;
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors); // a benchmark photo is never damaged: errors end the run
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, file);
    jpeg_read_header(&cinfo, TRUE);
    // Set after the header is read, which fills in the default, and before decompression starts,
    // which fixes the output format. Four bytes a pixel follow from it: 6000 x 4000 needs 24000
    // bytes a row, 96000000 in all.
    cinfo.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&cinfo);
    const size_t stride = size_t(cinfo.output_width) * 4;
    const size_t bytes = stride * cinfo.output_height;
    if (m_buffer.size() < bytes)
        m_buffer.resize(bytes); // the first run (not counted) faults the buffer in
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[16];
        // Copied because output_scanline advances with each read below, while the row pointers
        // count from the start of the batch.
        const JDIMENSION first = cinfo.output_scanline;
        const JDIMENSION count = std::min<JDIMENSION>(16, cinfo.output_height - first);
        for (JDIMENSION r = 0; r < count; ++r)
            rows[r] = m_buffer.data() + stride * (first + r);
        // The library may return fewer rows than asked for, so the rest of the batch is requested
        // again from the first unfilled row.
        for (JDIMENSION done = 0; done < count;)
            done += jpeg_read_scanlines(&cinfo, rows + done, count - done);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(file);
    run.cpu = threadCpu() - cpu0;
    run.wall = double(clock.nsecsElapsed()) * 1e-9;
    run.ok = true;
    return run;
}
