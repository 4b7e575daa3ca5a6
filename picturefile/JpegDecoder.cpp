// SPDX-License-Identifier: MIT
#include "picturefile/JpegDecoder.h"
#include "picturefile/JpegDecoderTesting.h"

#include "picturefile/ExifOrientation.h"
#include "picturefile/JpegScanCount.h"
#include "picturefile/LargeImage.h"
#include "picturefile/PictureSource.h"

#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include <unistd.h>

// jpeglib.h needs FILE and size_t declared first.
#include <jerror.h>
#include <jpeglib.h>

namespace picturefile {
namespace {

// Format_RGB32 keeps each pixel as the native 32-bit value 0xffRRGGBB; libjpeg's extended
// colour spaces name the bytes in memory order.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr J_COLOR_SPACE kRgb32ColourSpace = JCS_EXT_BGRX;
#else
constexpr J_COLOR_SPACE kRgb32ColourSpace = JCS_EXT_XRGB;
#endif

constexpr std::size_t kReadBufferSize = 64 * 1024;
constexpr int kBandRows = 16;

// ---- errors and warnings ------------------------------------------------------------------------

struct ErrorManager {
    jpeg_error_mgr pub; // first member: libjpeg sees a jpeg_error_mgr*
    std::jmp_buf jump;
    int warnings;
    bool tooManyScans;
    int readErrno;
    char firstWarning[JMSG_LENGTH_MAX];
    char fatal[JMSG_LENGTH_MAX];
};

ErrorManager* errorManager(j_common_ptr cinfo)
{
    return reinterpret_cast<ErrorManager*>(cinfo->err);
}

// A fatal error: keep libjpeg's text and return to the setjmp of the step that is running
// (readUpToTheRows or readTheRows).
[[noreturn]] void onFatalError(j_common_ptr cinfo)
{
    ErrorManager* err = errorManager(cinfo);
    (*cinfo->err->format_message)(cinfo, err->fatal);
    std::longjmp(err->jump, 1);
}

// Level -1 is a warning (damaged data that libjpeg works around); other levels are trace output.
void onMessage(j_common_ptr cinfo, int level)
{
    if (level >= 0)
        return;
    ErrorManager* err = errorManager(cinfo);
    if (err->warnings == 0)
        (*cinfo->err->format_message)(cinfo, err->firstWarning);
    ++err->warnings;
    ++cinfo->err->num_warnings;
}

void onOutputMessage(j_common_ptr)
{
}

// Called by libjpeg between units of work; a file with too many scans is stopped here, before the
// scan past the limit is decoded.
void onProgress(j_common_ptr cinfo)
{
    if (!cinfo->is_decompressor)
        return;
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxJpegScans) {
        ErrorManager* err = errorManager(cinfo);
        err->tooManyScans = true;
        std::longjmp(err->jump, 1);
    }
}

// ---- reading the file ---------------------------------------------------------------------------

// Test seam: once this many bytes of a file were read, the next read fails (-1: never).
std::atomic<qint64> g_readErrorAfter{-1};
// Test seam: libjpeg's working memory for a file, when not -1.
std::atomic<qint64> g_decoderMemory{-1};

// Reads a file open on `fd`, or bytes already in memory when `memory` is set. What is read from
// the file is appended to `bytesRead` when it is set.
struct FileSource {
    jpeg_source_mgr pub; // first member: libjpeg sees a jpeg_source_mgr*
    int fd;
    const JOCTET* memory;
    std::size_t memorySize;
    bool startOfFile;
    bool endOfFile;
    qint64 readSoFar;
    QByteArray* bytesRead;
    JOCTET buffer[kReadBufferSize];
};

// Keeps what was read; a copy that cannot grow is dropped whole, so a kept copy is never partial.
void keepRead(FileSource& src, qsizetype count)
{
    if (!src.bytesRead || count <= 0)
        return;
    try {
        src.bytesRead->append(reinterpret_cast<const char*>(src.buffer), count);
    } catch (const std::bad_alloc&) {
        src.bytesRead->clear();
        src.bytesRead->squeeze();
        src.bytesRead = nullptr;
    }
}

FileSource* fileSource(j_decompress_ptr cinfo)
{
    return reinterpret_cast<FileSource*>(cinfo->src);
}

void onInitSource(j_decompress_ptr)
{
}
void onTermSource(j_decompress_ptr)
{
}

// At the end of the file libjpeg is handed an end-of-image marker, so a file cut short decodes
// as far as it goes and the rest comes out gray, with a warning.
boolean onFillInputBuffer(j_decompress_ptr cinfo)
{
    FileSource* src = fileSource(cinfo);
    if (src->memory && src->startOfFile && src->memorySize > 0) {
        src->pub.next_input_byte = src->memory;
        src->pub.bytes_in_buffer = src->memorySize;
        src->startOfFile = false;
        return TRUE;
    }
    ssize_t count = 0;
    if (!src->endOfFile && !src->memory) {
        const qint64 failAfter = g_readErrorAfter.load(std::memory_order_relaxed);
        if (failAfter >= 0 && src->readSoFar >= failAfter) {
            errno = EIO;
            count = -1;
        } else {
            do {
                count = ::read(src->fd, src->buffer, kReadBufferSize);
            } while (count < 0 && errno == EINTR);
        }
        if (count < 0) {
            errorManager(reinterpret_cast<j_common_ptr>(cinfo))->readErrno = errno;
            ERREXIT(cinfo, JERR_FILE_READ);
        }
        src->readSoFar += count;
        keepRead(*src, qsizetype(count));
    }
    if (count == 0) {
        if (src->startOfFile)
            ERREXIT(cinfo, JERR_INPUT_EMPTY);
        if (!src->endOfFile)
            WARNMS(cinfo, JWRN_JPEG_EOF);
        src->endOfFile = true;
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        count = 2;
    }
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = std::size_t(count);
    src->startOfFile = false;
    return TRUE;
}

void onSkipInputData(j_decompress_ptr cinfo, long count)
{
    FileSource* src = fileSource(cinfo);
    while (count > 0 && std::size_t(count) > src->pub.bytes_in_buffer) {
        count -= long(src->pub.bytes_in_buffer);
        onFillInputBuffer(cinfo);
        // Past the end there is only the end-of-image marker: keep it rather than skip it.
        if (src->endOfFile)
            return;
    }
    if (count > 0) {
        src->pub.next_input_byte += count;
        src->pub.bytes_in_buffer -= std::size_t(count);
    }
}

// ---- pixels -------------------------------------------------------------------------------------

// CMYK to RGB without a colour profile: each channel is the product of the light its ink and the
// black ink let through, R = (255 - C) * (255 - K) / 255, rounded to nearest. Adobe's files store
// the inks inverted (255 - ink), so there R = C' * K' / 255 on the stored values.
inline int product255(int a, int b)
{
    const int t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

void cmykRowToRgb32(uchar* row, int width, bool inverted)
{
    QRgb* out = reinterpret_cast<QRgb*>(row);
    for (int x = 0; x < width; ++x) {
        const uchar* p = row + 4 * x;
        int c = p[0], m = p[1], y = p[2], k = p[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        out[x] = qRgb(product255(c, k), product255(m, k), product255(y, k));
    }
}

// Where the stored row `sy` of a picture `width` x `height` goes for the orientations that keep
// rows as rows (1 to 4), and whether it is mirrored.
int uprightRow(int orientation, int sy, int height)
{
    return orientation == 3 || orientation == 4 ? height - 1 - sy : sy;
}

bool mirroredRow(int orientation)
{
    return orientation == 2 || orientation == 3;
}

// Orientations 5 to 8 swap width and height: stored pixel (sx, sy) lands at
//   5: (sy, sx)   6: (H-1-sy, sx)   7: (H-1-sy, W-1-sx)   8: (sy, W-1-sx)
// in the shown picture. A band of stored rows becomes a run of columns, written one shown row
// (a short contiguous run) at a time.
void placeBand(QImage& shown, int orientation, const QRgb* band, int rows, int firstRow, int width,
               int height)
{
    const bool columnsReversed = orientation == 6 || orientation == 7;
    const bool rowsReversed = orientation == 7 || orientation == 8;
    for (int sx = 0; sx < width; ++sx) {
        const int dy = rowsReversed ? width - 1 - sx : sx;
        QRgb* line = reinterpret_cast<QRgb*>(shown.scanLine(dy));
        if (columnsReversed) {
            QRgb* dst = line + (height - 1 - firstRow);
            for (int r = 0; r < rows; ++r)
                dst[-r] = band[std::size_t(r) * width + sx];
        } else {
            QRgb* dst = line + firstRow;
            for (int r = 0; r < rows; ++r)
                dst[r] = band[std::size_t(r) * width + sx];
        }
    }
}

int orientationFromMarkers(j_decompress_ptr cinfo)
{
    for (jpeg_saved_marker_ptr m = cinfo->marker_list; m != nullptr; m = m->next) {
        if (m->marker != JPEG_APP0 + 1)
            continue;
        const int orientation = ExifOrientationFromApp1(m->data, m->data_length);
        if (orientation != 0)
            return orientation;
    }
    return kOrientationUpright;
}

// The memory libjpeg takes for the coefficients of the whole picture, once the headers are read:
// a file of more than one scan (progressive, or its components in scans of their own) is held
// whole, every component's blocks of 64 coefficients of 2 bytes, padded to whole sampling units,
// as its coefficient controller asks for them. A single-scan file is decoded a row of blocks at a
// time and holds none.
qint64 coefficientBufferBytes(const jpeg_decompress_struct& cinfo)
{
    if (!cinfo.progressive_mode && cinfo.comps_in_scan >= cinfo.num_components)
        return 0;
    const auto roundUp = [](qint64 value, qint64 step) { return (value + step - 1) / step * step; };
    qint64 bytes = 0;
    for (int ci = 0; ci < cinfo.num_components; ++ci) {
        const jpeg_component_info& component = cinfo.comp_info[ci];
        bytes += roundUp(component.width_in_blocks, component.h_samp_factor)
                 * roundUp(component.height_in_blocks, component.v_samp_factor)
                 * qint64(sizeof(JBLOCK));
    }
    return bytes;
}

// ---- the decoder ----------------------------------------------------------------------------

// Everything with a destructor lives here, outside the frames that libjpeg may longjmp into.
struct DecodeState {
    PictureLimits limits;
    RowsDecoded rowsDecoded;
    bool headerOnly = false;
    QImage image;
    std::unique_ptr<QRgb[]> band;
    Failure failure = Failure::None;
    qint64 width = 0; // upright
    qint64 height = 0;
    int orientation = kOrientationUpright;
    qint64 coefficientBytes = 0;
    bool cmyk = false;
    bool invertedCmyk = false;
};

// The first step: the headers, the size checked, and jpeg_start_decompress, which for a
// progressive or multi-scan file reads every scan into libjpeg's coefficient buffer. Returns true
// when the rows can be read (or, for headerOnly, the size is known), false with the reason in
// state.failure or in the error manager. Only trivially destructible locals live in this frame.
bool readUpToTheRows(jpeg_decompress_struct& cinfo, ErrorManager& err, FileSource& source,
                     jpeg_progress_mgr& progress, DecodeState& state)
{
    if (setjmp(err.jump))
        return false;

    jpeg_create_decompress(&cinfo);
    cinfo.src = &source.pub;
    cinfo.progress = &progress;
    const qint64 memoryLimit = g_decoderMemory.load(std::memory_order_relaxed);
    cinfo.mem->max_memory_to_use = long(memoryLimit >= 0 ? memoryLimit : kMaxJpegDecoderBytes);
    jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);

    const int width = int(cinfo.image_width);
    const int height = int(cinfo.image_height);
    state.orientation = orientationFromMarkers(&cinfo);
    const bool swapsSides = state.orientation >= 5;
    state.width = swapsSides ? height : width;
    state.height = swapsSides ? width : height;
    state.coefficientBytes = coefficientBufferBytes(cinfo);
    if (state.headerOnly)
        return true;
    state.failure = CheckPictureSize(width, height, state.limits);
    if (state.failure != Failure::None)
        return false;
    state.cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    state.invertedCmyk = state.cmyk && cinfo.saw_Adobe_marker;
    cinfo.out_color_space = state.cmyk ? JCS_CMYK : kRgb32ColourSpace;

    jpeg_start_decompress(&cinfo);
    if (int(cinfo.output_width) != width || int(cinfo.output_height) != height
        || cinfo.output_components != 4) {
        state.failure = Failure::UnsupportedLayout;
        return false;
    }
    return true;
}

// The second step: every row into state.image, which is the upright size. Returns true when the
// picture is complete, false with the reason as above.
bool readTheRows(jpeg_decompress_struct& cinfo, ErrorManager& err, DecodeState& state)
{
    if (setjmp(err.jump))
        return false;

    const int width = int(cinfo.output_width);
    const int height = int(cinfo.output_height);
    const int orientation = state.orientation;
    const bool swapsSides = orientation >= 5;
    if (swapsSides)
        state.band.reset(new (std::nothrow) QRgb[std::size_t(kBandRows) * width]);
    if (state.image.isNull() || (swapsSides && !state.band)) {
        state.image = QImage();
        state.failure = Failure::NotEnoughMemory;
        return false;
    }

    uchar* const bits = state.image.bits();
    const qsizetype stride = state.image.bytesPerLine();
    JSAMPROW rows[kBandRows];
    while (int(cinfo.output_scanline) < height) {
        const int first = int(cinfo.output_scanline);
        const int count = std::min(kBandRows, height - first);
        for (int r = 0; r < count; ++r) {
            rows[r] = swapsSides
                          ? reinterpret_cast<JSAMPROW>(state.band.get() + std::size_t(r) * width)
                          : bits + stride * uprightRow(orientation, first + r, height);
        }
        for (int done = 0; done < count;) {
            const JDIMENSION got =
                jpeg_read_scanlines(&cinfo, rows + done, JDIMENSION(count - done));
            if (got == 0) {
                state.failure = Failure::DecoderStopped;
                return false;
            }
            done += int(got);
        }
        for (int r = 0; r < count; ++r) {
            if (state.cmyk)
                cmykRowToRgb32(rows[r], width, state.invertedCmyk);
            if (mirroredRow(orientation)) {
                QRgb* row = reinterpret_cast<QRgb*>(rows[r]);
                std::reverse(row, row + width);
            }
        }
        if (state.rowsDecoded) {
            const QRgb* decoded[kBandRows];
            for (int r = 0; r < count; ++r)
                decoded[r] = reinterpret_cast<const QRgb*>(rows[r]);
            state.rowsDecoded(decoded, count, width);
        }
        if (swapsSides)
            placeBand(state.image, orientation, state.band.get(), count, first, width, height);
    }
    // Whatever follows the last row (trailing markers, more scans) is not read: the picture is
    // complete, and a crafted tail must not cost decoding time.
    return true;
}

} // namespace

// libjpeg's state and the source between the two steps.
struct JpegDecoding::State {
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    jpeg_progress_mgr progress{};
    std::unique_ptr<FileSource> source;
    DecodeState decode;
    bool created = false;

    State()
    {
        jpeg_std_error(&err.pub);
        err.pub.error_exit = onFatalError;
        err.pub.emit_message = onMessage;
        err.pub.output_message = onOutputMessage;
        cinfo.err = &err.pub;
        progress.progress_monitor = onProgress;
    }
    ~State()
    {
        if (created)
            jpeg_destroy_decompress(&cinfo);
    }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // The picture, or why there is none.
    PictureFile result(bool decoded)
    {
        PictureFile result;
        result.format = PictureFormat::Jpeg;
        result.width = decode.width;
        result.height = decode.height;
        if (decode.headerOnly)
            result.decoderBytes = decode.coefficientBytes;
        if (!decoded) {
            if (decode.failure != Failure::None) {
                result.failure = decode.failure;
            } else if (err.tooManyScans) {
                result.failure = Failure::TooManyScans;
            } else if (err.pub.msg_code == JERR_FILE_READ && err.readErrno != 0) {
                result.failure = Failure::CannotRead;
                result.systemError = err.readErrno;
            } else if (err.pub.msg_code == JERR_NO_BACKING_STORE
                       || err.pub.msg_code == JERR_OUT_OF_MEMORY) {
                result.failure = Failure::DecoderOutOfMemory;
            } else {
                result.failure = Failure::Undecodable;
                result.detail = QString::fromLatin1(err.fatal);
            }
            return result;
        }
        result.image = std::move(decode.image);
        if (err.warnings > 0) {
            result.damage = Damage::JpegData;
            result.damageCount = err.warnings;
            result.detail = QString::fromLatin1(err.firstWarning);
        }
        return result;
    }
};

JpegDecoding::JpegDecoding() = default;
JpegDecoding::~JpegDecoding() = default;
JpegDecoding::JpegDecoding(JpegDecoding&&) noexcept = default;
JpegDecoding& JpegDecoding::operator=(JpegDecoding&&) noexcept = default;

namespace {

// A JPEG refused before libjpeg ran, for `failure`.
PictureFile refusal(Failure failure)
{
    PictureFile result;
    result.format = PictureFormat::Jpeg;
    result.failure = failure;
    return result;
}

// Sets up the state for reading `source`; false when there is no memory for it.
bool prepare(JpegDecoding::State& state, const PictureSource& source, QByteArray* bytesRead)
{
    state.source = std::unique_ptr<FileSource>(new (std::nothrow) FileSource{});
    if (!state.source)
        return false;
    FileSource& src = *state.source;
    src.fd = source.fd();
    if (const QByteArray* memory = source.bytes()) {
        src.memory = reinterpret_cast<const JOCTET*>(memory->constData());
        src.memorySize = std::size_t(memory->size());
    } else if (bytesRead) {
        bytesRead->clear();
        try {
            bytesRead->reserve(qsizetype(source.size()));
            src.bytesRead = bytesRead;
        } catch (const std::bad_alloc&) {
            // Without room for the copy the picture still opens; nothing is kept of it.
        }
    }
    src.startOfFile = true;
    src.pub.init_source = onInitSource;
    src.pub.fill_input_buffer = onFillInputBuffer;
    src.pub.skip_input_data = onSkipInputData;
    src.pub.resync_to_restart = jpeg_resync_to_restart;
    src.pub.term_source = onTermSource;
    return true;
}

} // namespace

JpegDecoding JpegDecoding::start(const PictureSource& source, const PictureLimits& limits,
                                 QByteArray* bytesRead)
{
    JpegDecoding decoding;
    // Counted first, so that a file of too many scans costs a walk over its markers, not the
    // decoding of as many scans as are allowed. The progress monitor keeps the limit as well.
    if (CountJpegScans(source, kMaxJpegScans) > kMaxJpegScans) {
        decoding.m_refusal = refusal(Failure::TooManyScans);
        return decoding;
    }
    decoding.m_state = std::make_unique<State>();
    State& state = *decoding.m_state;
    state.decode.limits = limits;
    if (!prepare(state, source, bytesRead)) {
        decoding.m_refusal = refusal(Failure::NotEnoughMemory);
        decoding.m_state.reset();
        return decoding;
    }
    state.created = true; // jpeg_create_decompress cannot fail without a longjmp it survives
    if (!readUpToTheRows(state.cinfo, state.err, *state.source, state.progress, state.decode)) {
        decoding.m_refusal = state.result(false);
        decoding.m_state.reset();
    }
    return decoding;
}

QSize JpegDecoding::size() const
{
    return m_state ? QSize(int(m_state->decode.width), int(m_state->decode.height)) : QSize();
}

PictureFile JpegDecoding::finish(QImage pixels, const RowsDecoded& rowsDecoded)
{
    if (!m_state)
        return m_refusal;
    State& state = *m_state;
    if (pixels.size() != size() || pixels.format() != QImage::Format_RGB32)
        pixels = QImage();
    state.decode.image = std::move(pixels);
    state.decode.rowsDecoded = rowsDecoded;
    const bool decoded = readTheRows(state.cinfo, state.err, state.decode);
    PictureFile result = state.result(decoded);
    m_state.reset();
    return result;
}

PictureFile ReadJpegSize(const PictureSource& source)
{
    JpegDecoding::State state;
    state.decode.headerOnly = true;
    if (!prepare(state, source, nullptr))
        return refusal(Failure::NotEnoughMemory);
    state.created = true;
    return state.result(
        readUpToTheRows(state.cinfo, state.err, *state.source, state.progress, state.decode));
}

void SimulateJpegReadErrorAfter(qint64 bytes)
{
    g_readErrorAfter.store(bytes, std::memory_order_relaxed);
}

void LimitJpegDecoderMemory(qint64 bytes)
{
    g_decoderMemory.store(bytes, std::memory_order_relaxed);
}

} // namespace picturefile
