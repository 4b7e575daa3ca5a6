// SPDX-License-Identifier: MIT
#include "SourceFingerprint.h"

#include "RegularFile.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace picturefile {
namespace {

constexpr quint64 kP1 = 0x9E3779B185EBCA87ull;
constexpr quint64 kP2 = 0xC2B2AE3D27D4EB4Full;
constexpr quint64 kP3 = 0x165667B19E3779F9ull;

inline quint64 rotl(quint64 value, int bits) { return (value << bits) | (value >> (64 - bits)); }

inline quint64 word(const unsigned char* data)
{
    quint64 value; // little-endian on the machines this runs on; either way the same each time
    std::memcpy(&value, data, sizeof value);
    return value;
}

inline quint64 round(quint64 lane, quint64 value) { return rotl(lane + value * kP2, 31) * kP1; }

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

void FingerprintHasher::stripe(const unsigned char* data)
{
    for (int lane = 0; lane < 4; ++lane)
        m_lanes[lane] = round(m_lanes[lane], word(data + 8 * lane));
}

void FingerprintHasher::add(const void* data, std::size_t size)
{
    auto* bytes = static_cast<const unsigned char*>(data);
    m_total += qint64(size);
    if (m_pendingSize > 0) {
        const std::size_t taken = std::min(size, sizeof m_pending - m_pendingSize);
        std::memcpy(m_pending + m_pendingSize, bytes, taken);
        m_pendingSize += taken;
        bytes += taken;
        size -= taken;
        if (m_pendingSize < sizeof m_pending)
            return;
        stripe(m_pending);
        m_pendingSize = 0;
    }
    for (; size >= sizeof m_pending; bytes += sizeof m_pending, size -= sizeof m_pending)
        stripe(bytes);
    std::memcpy(m_pending, bytes, size);
    m_pendingSize = size;
}

SourceFingerprint FingerprintHasher::result(bool reachedEnd) const
{
    quint64 hash = rotl(m_lanes[0], 1) + rotl(m_lanes[1], 7) + rotl(m_lanes[2], 12) + rotl(m_lanes[3], 18);
    hash = mix(hash ^ quint64(m_total));
    std::size_t at = 0;
    for (; at + 8 <= m_pendingSize; at += 8)
        hash = mix(hash ^ round(0, word(m_pending + at)));
    for (; at < m_pendingSize; ++at)
        hash = mix(hash ^ (quint64(m_pending[at]) * kP1));
    return {m_total, hash, reachedEnd};
}

QByteArray ReadSameSource(const QString& path, const SourceFingerprint& fingerprint)
{
    if (!fingerprint.isValid())
        return QByteArray();
    OpenedFile file = OpenRegularFile(path);
    if (file.failure != Failure::None || file.size < fingerprint.bytes
        || (fingerprint.reachedEnd && file.size != fingerprint.bytes))
        return QByteArray();
    QByteArray bytes(fingerprint.bytes, Qt::Uninitialized);
    qint64 got = 0;
    while (got < fingerprint.bytes) {
        const ssize_t n = ::pread(file.fd.get(), bytes.data() + got,
                                  std::size_t(fingerprint.bytes - got), got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return QByteArray();
        got += n;
    }
    FingerprintHasher hasher;
    hasher.add(bytes.constData(), std::size_t(bytes.size()));
    return hasher.result(fingerprint.reachedEnd) == fingerprint ? bytes : QByteArray();
}

} // namespace picturefile
