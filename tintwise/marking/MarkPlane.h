// SPDX-License-Identifier: MIT
#pragma once
// Marks drawn over a picture box's bitmap without changing it: one byte per pixel, 0 for no mark,
// any other value an index into the plane's palette. The plane is shown from the left edge up to a
// number of columns; the columns beyond may be written meanwhile (by another thread) and are
// neither read nor drawn until they are shown.
#include <QImage>
#include <QRect>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

class MarkTable;

class MarkPlane {
public:
    using Palette = std::array<QRgb, 256>; // entry 0 is unused

    // Readies a plane of the given size with its palette and no column shown; the buffer is kept
    // when the size stays, and its codes are not cleared: the writer fills every one before it
    // shows a column. False when the memory is not there.
    bool prepare(QSize size, const Palette& palette);
    // Shows no mark any more.
    void hide() { m_shownColumns = 0; }
    // Lets go of the codes and their memory; nothing is shown.
    void release();
    // The rule the codes were classified by, while every code still follows from it and the
    // picture under it: the codes can then be made again rather than kept. Cleared by prepare
    // and erase.
    void setRule(std::shared_ptr<const MarkTable> rule) { m_rule = std::move(rule); }
    const std::shared_ptr<const MarkTable>& rule() const { return m_rule; }
    // Shows the columns [0, columns).
    void show(int columns) { m_shownColumns = std::clamp(columns, 0, m_codes.width()); }

    QSize size() const { return m_codes.size(); }
    int shownColumns() const { return m_shownColumns; }
    QRect shownArea() const { return QRect(0, 0, m_shownColumns, m_codes.height()); }
    // Where codes are written: row y starts at codes() + y * bytesPerLine().
    uint8_t* codes() { return m_codes.bits(); }
    // Row y of the codes, shown or not, for a reader of the whole plane.
    const uint8_t* codesOfRow(int y) const { return m_codes.constScanLine(y); }
    qsizetype bytesPerLine() const { return m_codes.bytesPerLine(); }

    // The colour of the mark shown at (x, y); false when none is shown there.
    bool markAt(int x, int y, QRgb& colour) const
    {
        if (x < 0 || y < 0 || x >= m_shownColumns || y >= m_codes.height())
            return false;
        const uint8_t code = m_codes.constScanLine(y)[x];
        colour = m_palette[code];
        return code != 0;
    }
    // Takes away the mark shown at (x, y), as when the pixel is drawn over.
    void erase(int x, int y);
    // Paints the shown marks onto a 32-bit image whose top-left pixel lies at `origin` of the plane.
    void drawOver(QImage& image, QPoint origin) const;
    // Paints the marked ones of `count` codes over as many pixels, each in its colour of `palette`,
    // as drawOver paints a plane's: for a row of codes that is drawn as it is classified, without
    // a plane.
    static void drawCodesOver(QRgb* pixels, const uint8_t* codes, int count, const Palette& palette)
    {
        for (int x = 0; x < count; ++x)
            if (codes[x] != 0)
                pixels[x] = palette[codes[x]];
    }

private:
    QImage m_codes; // Format_Indexed8 storage; the palette below gives the colours
    Palette m_palette{};
    int m_shownColumns = 0;
    std::shared_ptr<const MarkTable> m_rule;
};
