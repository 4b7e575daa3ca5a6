// SPDX-License-Identifier: MIT
#pragma once
// Pixel buffers for photographs. A 24-megapixel bitmap is 96 MB; faulting that in 4 KB pages costs
// more than filling it, so large buffers are asked to be backed by 2 MB pages.
#include <QImage>

namespace picturefile {

// An image whose pixel buffer is backed by large pages where the system allows. Its pixels are
// not initialised: the caller writes every one. Null when the memory is not there.
QImage allocateOnLargePages(QSize size, QImage::Format format);

// A deep copy of the image on such a buffer.
QImage copyOnLargePages(const QImage& image);

} // namespace picturefile
