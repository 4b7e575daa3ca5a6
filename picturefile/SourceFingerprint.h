// SPDX-License-Identifier: MIT
#pragma once
// What a decoder read of a file, counted and hashed, so that the file can be read again later and
// known to give the same picture: the same bytes through the same decoder give the same pixels.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace picturefile {

struct SourceFingerprint {
    qint64 bytes = 0;        // how many bytes the decoder read from the start of the file
    quint64 hash = 0;        // FingerprintHasher over those bytes
    bool reachedEnd = false; // the decoder read to the end of the file: its size was `bytes`
    bool isValid() const { return bytes > 0; }
    friend bool operator==(const SourceFingerprint&, const SourceFingerprint&) = default;
};

// A 64-bit hash of a byte stream, the same however the stream is cut into pieces. It tells a file
// that was changed from the one that was read, not a crafted collision from the real thing: four
// lanes take 8-byte words in turn (lane = rotl(lane + word * P2, 31) * P1, P1 and P2 odd 64-bit
// constants), and the lanes, the length and the bytes past the last 32-byte stripe are folded
// into one value with xor-shift-multiply rounds at the end.
class FingerprintHasher {
public:
    void add(const void* data, std::size_t size);
    SourceFingerprint result(bool reachedEnd) const;

private:
    // Takes the whole 32-byte stripes at the start of the data; returns how many bytes they were.
    std::size_t stripes(const unsigned char* data, std::size_t size);

    quint64 m_lanes[4] = {0x9E3779B185EBCA87ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull,
                          0x85EBCA77C2B2AE63ull};
    unsigned char m_pending[32];
    std::size_t m_pendingSize = 0;
    qint64 m_total = 0;
};

class LargeBuffer;

// A file's bytes read back into memory of their own, on large pages: a photo's file is several MB,
// and faulting that in 4 KB pages can cost more than reading it.
class SourceBytes {
public:
    SourceBytes() = default;
    SourceBytes(std::shared_ptr<LargeBuffer> memory, qsizetype size);
    bool isEmpty() const { return m_size == 0; }
    // The bytes, without a copy: valid while this object lives.
    QByteArray bytes() const;

private:
    std::shared_ptr<LargeBuffer> m_memory;
    qsizetype m_size = 0;
};

// The first `fingerprint.bytes` bytes of the regular file at `path` when they are still the bytes
// fingerprinted (and, when the decoder read the whole file, the file has not grown); otherwise
// nothing. Reading them again through the decoder gives the picture it gave before.
SourceBytes ReadSameSource(const QString& path, const SourceFingerprint& fingerprint);

} // namespace picturefile
