// SPDX-License-Identifier: MIT
#include "tintwise/marking/MarkPlane.h"

#include "picturefile/LargeImage.h"
#include "tintwise/marking/MarkPlaneTesting.h"

namespace {
bool noMemory = false; // test seam, on the GUI thread only
} // namespace

void simulateMarkPlaneOutOfMemory(bool on)
{
    noMemory = on;
}

bool MarkPlane::prepare(QSize size, const Palette& palette)
{
    m_shownColumns = 0;
    m_rule.reset();
    m_palette = palette;
    // A buffer of the right size is kept with its old codes, which stay unseen because no column
    // is shown yet.
    if (m_codes.size() != size) {
        m_codes = QImage(); // the old buffer goes before the new one is asked for
        if (!size.isEmpty() && !noMemory)
            m_codes = picturefile::allocateOnLargePages(size, QImage::Format_Indexed8);
        // An empty size needs no memory and counts as success. After a refusal the plane has no
        // size, so the next call asks again.
        if (m_codes.isNull())
            return size.isEmpty();
    }
    return true;
}

void MarkPlane::release()
{
    m_codes = QImage();
    m_shownColumns = 0;
    m_rule.reset();
}

void MarkPlane::erase(int x, int y)
{
    // Dropped before the bounds test, so even a call outside the shown columns clears it.
    m_rule.reset();
    if (x >= 0 && y >= 0 && x < m_shownColumns && y < m_codes.height())
        m_codes.scanLine(y)[x] = 0;
}

void MarkPlane::drawOver(QImage& image, QPoint origin) const
{
    const QRect area = shownArea() & QRect(origin, image.size());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const uint8_t* codes = m_codes.constScanLine(y);
        // Moved back by origin.x() so that codes and pixels share the plane's column numbers: with
        // the origin at column 100, plane column 130 is image column 30.
        auto* pixels = reinterpret_cast<QRgb*>(image.scanLine(y - origin.y())) - origin.x();
        drawCodesOver(pixels + area.left(), codes + area.left(), area.width(), m_palette);
    }
}
