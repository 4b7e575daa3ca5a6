// SPDX-License-Identifier: MIT
// PNG files through libpng, which is told before the first row how every row is to come out:
// 8 bits a channel, three channels and a filler byte in the order of a Format_RGB32 word, all
// seven interlace passes merged. So libpng writes every byte of every row of the picture itself.
//
// Transparency is ignored: every pixel keeps the colour channels stored in the file, whatever its
// alpha sample or the tRNS chunk says, a fully transparent pixel included. A search looks at the
// colours the file holds; what a viewer would blend them with is no part of the file.
//
// Memory: the picture's 4 bytes a pixel, for every layout (interlaced 16-bit files included: the
// reduction to 8 bits happens on each row of each pass, before libpng merges it into the
// picture), plus 8 bytes a row for the row addresses and libpng's own buffers of a few rows.
#include "picturefile/PngReading.h"

#include "picturefile/LargeImage.h"
#include "picturefile/PictureSource.h"

#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <new>

#include <png.h>

// libpng's own reduction of 16-bit samples is taken only because it gives the rounding
// PictureFile::channelBits promises; tst_png_kinds checks it on every one of the 65536 values.
#ifndef PNG_READ_SCALE_16_TO_8_SUPPORTED
#error "libpng is built without png_set_scale_16"
#endif

namespace picturefile {
namespace {

// libpng takes memory for each chunk before the pixel data at the length the chunk declares,
// before it finds that the file ends sooner: a file of 65 bytes that declares a text chunk of 2 GB
// costs 2 GB and seconds. Such a chunk cannot be read whole, so the file could not open anyway;
// it is refused from the chunk lengths, before libpng runs. Each chunk is a 4-byte length, a
// 4-byte type, the data and a 4-byte check; the first IDAT chunk starts the pixel data, and a
// file cut short there is left to libpng.
bool chunksBeforePixelsFit(const PictureSource& source)
{
    qint64 at = 8; // after the signature
    for (;;) {
        uchar head[8];
        if (source.readAt(head, sizeof head, at) != qint64(sizeof head))
            return true; // the end of the file, or a read error: libpng reports either
        if (std::memcmp(head + 4, "IDAT", 4) == 0)
            return true;
        const quint32 length = qFromBigEndian<quint32>(head);
        if (length > 0x7fffffffu || at + 12 + qint64(length) > source.size())
            return false;
        at += 12 + qint64(length);
    }
}

// The end chunk, the same in every file: no data, so always the same check value.
constexpr uchar kEndChunk[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};

// Where libpng's bytes come from, and why it stopped.
struct Input {
    const PictureSource* source;
    qint64 at;
    int readErrno; // a read that failed
    char error[128];
};

// libpng's read function: `length` bytes from where the last read ended, or an error.
void onRead(png_structp png, png_bytep data, size_t length)
{
    Input* input = static_cast<Input*>(png_get_io_ptr(png));
    const qint64 got = input->source->readAt(data, qint64(length), input->at);
    if (got < 0) {
        input->readErrno = errno;
        png_error(png, "Read error");
    }
    if (got < qint64(length)) {
        // Some writers leave off the last bytes of the file, part of the end chunk's check value;
        // they are supplied, so such a file opens.
        uchar before[8];
        const bool inEndCheck = got > 0 && length == 4 && input->at >= 8
                                && input->source->readAt(before, 8, input->at - 8) == 8
                                && std::memcmp(before, kEndChunk, 8) == 0;
        if (!inEndCheck)
            png_error(png, "File ends too soon");
        std::memcpy(data + got, kEndChunk + 8 + got, std::size_t(4 - got));
    }
    input->at += got;
}

[[noreturn]] void onError(png_structp png, png_const_charp message)
{
    Input* input = static_cast<Input*>(png_get_error_ptr(png));
    std::strncpy(input->error, message, sizeof input->error - 1);
    png_longjmp(png, 1);
}

// Warnings are dropped: they are about what libpng stepped over without a change to any pixel
// (a bad check value of an ancillary chunk, compressed data past the last row, a chunk out of
// place). A palette index past the palette, the one warning about pixels, is found by
// MissingEntries below.
void onWarning(png_structp, png_const_charp)
{
}

// libpng's structures, destroyed however the reading ends.
struct Reader {
    Input input{};
    png_structp png = nullptr;
    png_infop info = nullptr;

    explicit Reader(const PictureSource& source)
    {
        input.source = &source;
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &input, onError, onWarning);
        if (png) {
            info = png_create_info_struct(png);
            png_set_read_fn(png, &input, onRead);
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
            // The fuzz build reads past bad check values, so that mutated pixel data reaches the
            // decoder instead of stopping at its chunk's check value.
            png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#endif
        }
    }
    ~Reader()
    {
        png_destroy_read_struct(&png, &info, nullptr);
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
};

struct Header {
    png_uint_32 width;
    png_uint_32 height;
    int bitDepth;
    int colourType;
};

// Reads the chunks before the pixels. Returns false with the reason in reader.input. Only
// trivially destructible locals live in this frame, which libpng may longjmp into.
bool readHeader(Reader& reader, Header& header)
{
    if (setjmp(png_jmpbuf(reader.png)))
        return false;
    png_read_info(reader.png, reader.info);
    png_get_IHDR(reader.png, reader.info, &header.width, &header.height, &header.bitDepth,
                 &header.colourType, nullptr, nullptr, nullptr);
    return true;
}

// A palette shorter than the bit depth allows is filled up with an unused colour, so that a pixel
// naming an entry the file does not give can be told from every other once the rows are read.
struct MissingEntries {
    bool filled = false;
    QRgb marker = 0;
};

// Every row into `rows` as 0xffRRGGBB words. Returns false with the reason in reader.input, or
// with `layoutOk` false when libpng would deliver another layout. Only trivially destructible
// locals live in this frame.
bool readRows(Reader& reader, const Header& header, png_bytep* rows, MissingEntries& missing,
              bool& layoutOk)
{
    png_structp png = reader.png;
    png_infop info = reader.info;
    if (setjmp(png_jmpbuf(png)))
        return false;

    if (header.colourType == PNG_COLOR_TYPE_PALETTE) {
        png_colorp stored = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &stored, &count);
        const int entries = 1 << header.bitDepth;
        if (count < entries) {
            png_color full[256];
            std::copy(stored, stored + count, full);
            auto inPalette = [&](QRgb c) {
                return std::any_of(full, full + count, [c](const png_color& e) {
                    return qRgb(e.red, e.green, e.blue) == (c | 0xff000000);
                });
            };
            while (inPalette(missing.marker))
                ++missing.marker;
            std::fill(full + count, full + entries,
                      png_color{png_byte(qRed(missing.marker)), png_byte(qGreen(missing.marker)),
                                png_byte(qBlue(missing.marker))});
            png_set_PLTE(png, info, full, entries);
            missing.filled = true;
        }
        png_set_palette_to_rgb(png);
    }
    if (header.colourType == PNG_COLOR_TYPE_GRAY && header.bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (header.bitDepth == 16)
        png_set_scale_16(png); // (v * 255 + 32767) / 65535, to the nearest level
    png_set_strip_alpha(png);  // the alpha of a palette's tRNS as well; gray and RGB tRNS unused
    png_set_gray_to_rgb(png);
    // Format_RGB32 keeps each pixel as the native 32-bit value 0xffRRGGBB.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    png_set_bgr(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
#else
    png_set_filler(png, 0xff, PNG_FILLER_BEFORE);
#endif
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t(header.width) * 4
        || png_get_bit_depth(png, info) != 8 || png_get_channels(png, info) != 4) {
        layoutOk = false;
        return false;
    }
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

// Pixels of `missing.marker` become kMissingPixelColour; returns how many there were.
qint64 markMissingEntries(QImage& image, const MissingEntries& missing)
{
    if (!missing.filled)
        return 0;
    const QRgb marker = missing.marker | 0xff000000;
    qint64 count = 0;
    for (int y = 0; y < image.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (row[x] == marker) {
                row[x] = kMissingPixelColour;
                ++count;
            }
        }
    }
    return count;
}

// A libpng failure as the PictureFile says it.
void setFailure(PictureFile& result, const Input& input, Failure otherwise)
{
    if (input.readErrno != 0) {
        result.failure = Failure::CannotRead;
        result.systemError = input.readErrno;
    } else {
        result.failure = otherwise;
        if (otherwise == Failure::Undecodable)
            result.detail = QString::fromLatin1(input.error);
    }
}

// Reads the header, and the pixels unless headerOnly.
PictureFile readPng(const PictureSource& source, const PictureLimits* limits)
{
    PictureFile result;
    result.format = PictureFormat::Png;
    if (!chunksBeforePixelsFit(source)) {
        result.failure = Failure::DamagedHeader;
        return result;
    }
    Reader reader(source);
    if (!reader.png || !reader.info) {
        result.failure = Failure::NotEnoughMemory;
        return result;
    }
    Header header{};
    if (!readHeader(reader, header)) {
        setFailure(result, reader.input, Failure::DamagedHeader);
        return result;
    }
    result.width = header.width;
    result.height = header.height;
    if (!limits)
        return result;
    result.failure = CheckPictureSize(result.width, result.height, *limits);
    if (result.failure != Failure::None)
        return result;

    const int width = int(header.width);
    const int height = int(header.height);
    QImage image = allocateOnLargePages(QSize(width, height), QImage::Format_RGB32);
    std::unique_ptr<png_bytep[]> rows(new (std::nothrow) png_bytep[std::size_t(height)]);
    if (image.isNull() || !rows) {
        result.failure = Failure::NotEnoughMemory;
        return result;
    }
    uchar* const bits = image.bits();
    for (int y = 0; y < height; ++y)
        rows[std::size_t(y)] = bits + qsizetype(y) * image.bytesPerLine();

    MissingEntries missing;
    bool layoutOk = true;
    if (!readRows(reader, header, rows.get(), missing, layoutOk)) {
        setFailure(result, reader.input,
                   layoutOk ? Failure::Undecodable : Failure::UnsupportedLayout);
        return result;
    }
    if (header.bitDepth == 16)
        result.channelBits = 16;
    result.missingPixels = markMissingEntries(image, missing);
    if (result.missingPixels > 0)
        result.damage = Damage::MissingPixels;
    result.image = std::move(image);
    return result;
}

} // namespace

PictureFile ReadPng(const PictureSource& source, const PictureLimits& limits)
{
    return readPng(source, &limits);
}

PictureFile ReadPngSize(const PictureSource& source)
{
    return readPng(source, nullptr);
}

} // namespace picturefile
