// SPDX-License-Identifier: MIT
#pragma once
// The peer an Open is measured against: libjpeg-turbo decoding a JPEG file, one thread, into a
// 32-bit buffer that is kept from one call to the next (already faulted in, as warm as it gets).
#include <QString>

#include <vector>

class JpegPeer {
public:
    struct Run {
        bool ok = false;
        double wall = 0; // seconds
        double cpu = 0;  // CPU seconds of this thread
    };
    // Decodes the file into the kept buffer, growing it when the picture is larger than before.
    Run decode(const QString& path);

private:
    std::vector<unsigned char> m_buffer;
};
