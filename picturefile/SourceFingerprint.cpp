// SPDX-License-Identifier: MIT
#include "picturefile/SourceFingerprint.h"

#include "picturefile/LargeImage.h"
#include "picturefile/RegularFile.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace picturefile {
namespace {

// Hashes the bytes a decoder consumed, and later reloads a file only if those bytes are unchanged.
// FingerprintHasher feeds whole 32-byte stripes to four lanes and holds the remainder until more
// data comes; its result folds everything together without altering that state. ReadSameSource
// compares sizes first, then reads into a LargeBuffer, hashes it afresh and hands it over only on
// a match.
constexpr quint64 kP1 = 0x9E3779B185EBCA87ull;
constexpr quint64 kP2 = 0xC2B2AE3D27D4EB4Full;
constexpr quint64 kP3 = 0x165667B19E3779F9ull;

// `bits` must lie in 1 to 63: with 0 the right shift would be by 64, which is undefined.
inline quint64 rotl(quint64 value, int bits)
{
    return (value << bits) | (value >> (64 - bits));
}

inline quint64 word(const unsigned char* data)
{
    quint64 value; // little-endian on the machines this runs on; either way the same each time
    // Copied because `data` may not be aligned for a quint64.
    std::memcpy(&value, data, sizeof value);
    return value;
}

inline quint64 round(quint64 lane, quint64 value)
{
    return rotl(lane + value * kP2, 31) * kP1;
}

inline quint64 mix(quint64 hash)
{
    hash ^= hash >> 33;
    hash *= kP2;
    hash ^= hash >> 29;
    hash *= kP3;
    hash ^= hash >> 32;
    return hash;
}

} // namespace

// The lanes are kept in locals: stores through the byte pointer could otherwise alias them.
std::size_t FingerprintHasher::stripes(const unsigned char* data, std::size_t size)
{
    quint64 a = m_lanes[0], b = m_lanes[1], c = m_lanes[2], d = m_lanes[3];
    std::size_t done = 0;
    for (; size - done >= 32; done += 32) {
        a = round(a, word(data + done));
        b = round(b, word(data + done + 8));
        c = round(c, word(data + done + 16));
        d = round(d, word(data + done + 24));
    }
    m_lanes[0] = a;
    m_lanes[1] = b;
    m_lanes[2] = c;
    m_lanes[3] = d;
    return done;
}

void FingerprintHasher::add(const void* data, std::size_t size)
{
    auto* bytes = static_cast<const unsigned char*>(data);
    m_total += qint64(size);
    // The held remainder is completed first, so stripes fall at the same stream offsets however
    // the data is cut. With 20 bytes held, a piece of 50 gives 12 to finish the stripe; its other
    // 38 make one more stripe and leave 6.
    if (m_pendingSize > 0) {
        const std::size_t taken = std::min(size, sizeof m_pending - m_pendingSize);
        std::memcpy(m_pending + m_pendingSize, bytes, taken);
        m_pendingSize += taken;
        bytes += taken;
        size -= taken;
        if (m_pendingSize < sizeof m_pending)
            return;
        stripes(m_pending, sizeof m_pending);
        m_pendingSize = 0;
    }
    const std::size_t done = stripes(bytes, size);
    bytes += done;
    size -= done;
    // Fewer than 32 bytes are left here, so they fit.
    std::memcpy(m_pending, bytes, size);
    m_pendingSize = size;
}

SourceFingerprint FingerprintHasher::result(bool reachedEnd) const
{
    quint64 hash =
        rotl(m_lanes[0], 1) + rotl(m_lanes[1], 7) + rotl(m_lanes[2], 12) + rotl(m_lanes[3], 18);
    hash = mix(hash ^ quint64(m_total));
    std::size_t at = 0;
    // 13 held bytes are folded as one 8-byte word, then 5 single bytes.
    for (; at + 8 <= m_pendingSize; at += 8)
        hash = mix(hash ^ round(0, word(m_pending + at)));
    for (; at < m_pendingSize; ++at)
        hash = mix(hash ^ (quint64(m_pending[at]) * kP1));
    return {m_total, hash, reachedEnd};
}

// m_memory is declared before m_size, so it is already set when m_size tests it; the parameter has
// been moved from by then.
SourceBytes::SourceBytes(std::shared_ptr<LargeBuffer> memory, qsizetype size)
    : m_memory(std::move(memory)), m_size(m_memory ? size : 0)
{
}

QByteArray SourceBytes::bytes() const
{
    return m_memory
               ? QByteArray::fromRawData(reinterpret_cast<const char*>(m_memory->data()), m_size)
               : QByteArray();
}

SourceBytes ReadSameSource(const QString& path, const SourceFingerprint& fingerprint)
{
    if (!fingerprint.isValid())
        return {};
    OpenedFile file = OpenRegularFile(path);
    // A file longer than the fingerprint passes only if the decoder stopped before the end: 1200
    // bytes against 1000 fail once reachedEnd is set.
    if (file.failure != Failure::None || file.size < fingerprint.bytes
        || (fingerprint.reachedEnd && file.size != fingerprint.bytes))
        return {};
    std::shared_ptr<LargeBuffer> memory = LargeBuffer::allocate(fingerprint.bytes);
    if (!memory)
        return {};
    uchar* const bytes = memory->data();
    qint64 got = 0;
    while (got < fingerprint.bytes) {
        const ssize_t n =
            ::pread(file.fd.get(), bytes + got, std::size_t(fingerprint.bytes - got), got);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means the file shrank after the size test.
        if (n <= 0)
            return {};
        got += n;
    }
    FingerprintHasher hasher;
    hasher.add(bytes, std::size_t(got));
    // The flag is passed straight back, so only the count and the hash can differ.
    if (hasher.result(fingerprint.reachedEnd) != fingerprint)
        return {};
    return SourceBytes(std::move(memory), got);
}

} // namespace picturefile
