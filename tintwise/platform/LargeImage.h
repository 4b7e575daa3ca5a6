#pragma once
// Pixel buffers for photographs. A 24-megapixel bitmap is 96 MB; faulting that in 4 KB pages costs
// more than filling it, so large buffers are asked to be backed by 2 MB pages.
#include <QImage>

// A deep copy of the image whose pixel buffer is backed by large pages where the system allows.
QImage copyOnLargePages(const QImage& image);
