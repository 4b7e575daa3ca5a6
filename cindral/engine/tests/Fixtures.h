// SPDX-License-Identifier: MIT
#pragma once
// Small panel files and BMP files for the engine's tests, written into a temporary directory.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QVector>

#include <cstdint>

namespace panelfiles {

// A control element of a panel file: class, ID and callback name ("" = none).
inline QByteArray Control(const char* cls, int id, const char* callback, int x = 0, int y = 0, int w = 4,
                          int h = 3)
{
    QByteArray xml = QByteArray("  <widget class=\"") + cls + "\" name=\"c" + QByteArray::number(id) + "\">\n"
        + "   <property name=\"geometry\"><rect><x>" + QByteArray::number(x) + "</x><y>" + QByteArray::number(y)
        + "</y><width>" + QByteArray::number(w) + "</width><height>" + QByteArray::number(h)
        + "</height></rect></property>\n"
        + "   <property name=\"ctrlId\" stdset=\"0\"><number>" + QByteArray::number(id) + "</number></property>\n";
    if (*callback)
        xml += QByteArray("   <property name=\"callback\" stdset=\"0\"><string>") + callback + "</string></property>\n";
    return xml + "  </widget>\n";
}

inline QByteArray Panel(int panelId, const char* callback, const QByteArray& controls)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ui version=\"4.0\">\n <class>P</class>\n"
                     " <widget class=\"QWidget\" name=\"P\">\n"
                     "  <property name=\"geometry\"><rect><x>0</x><y>0</y><width>200</width><height>100</height></rect></property>\n"
                     "  <property name=\"panelId\" stdset=\"0\"><number>"
        + QByteArray::number(panelId) + "</number></property>\n";
    if (*callback)
        xml += QByteArray("  <property name=\"callback\" stdset=\"0\"><string>") + callback + "</string></property>\n";
    return xml + controls + " </widget>\n</ui>\n";
}

inline bool Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

}  // namespace panelfiles

namespace bmpfiles {

inline void Put16(QByteArray& b, uint32_t v) { b += char(v & 0xFF); b += char(v >> 8 & 0xFF); }
inline void Put32(QByteArray& b, uint32_t v) { Put16(b, v & 0xFFFF); Put16(b, v >> 16); }

// A BMP with a 40-byte header: `rows` are the pixel rows as stored (bottom row first unless the
// height is negative), each already padded to 4 bytes; `extra` goes between header and pixels
// (palette or masks).
inline QByteArray Bmp(int32_t width, int32_t height, int bits, uint32_t compression, const QByteArray& extra,
                      const QByteArray& rows, uint32_t colorsUsed = 0)
{
    QByteArray b = "BM";
    Put32(b, uint32_t(14 + 40 + extra.size() + rows.size()));
    Put32(b, 0);
    Put32(b, uint32_t(14 + 40 + extra.size()));
    Put32(b, 40);
    Put32(b, uint32_t(width));
    Put32(b, uint32_t(height));
    Put16(b, 1);
    Put16(b, uint32_t(bits));
    Put32(b, compression);
    Put32(b, uint32_t(rows.size()));
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, colorsUsed);
    Put32(b, 0);
    return b + extra + rows;
}

// Palette entries as a BMP stores them: blue, green, red, 0.
inline QByteArray Palette(const QVector<uint32_t>& rgb)
{
    QByteArray b;
    for (uint32_t c : rgb)
        Put32(b, c & 0xFFFFFF);
    return b;
}

}  // namespace bmpfiles
