// SPDX-License-Identifier: MIT
#pragma once
// Small panel files for the engine's tests, written into a temporary directory; the BMP writers
// come from the picture reader's fixtures.
#include "testsupport/PictureFixtures.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QVector>

#include <cstdint>

namespace panelfiles {

// A control element of a panel file: class, ID and callback name ("" = none).
inline QByteArray Control(const char* cls, int id, const char* callback, int x = 0, int y = 0,
                          int w = 4, int h = 3)
{
    QByteArray xml = QByteArray("  <widget class=\"") + cls + "\" name=\"c" + QByteArray::number(id)
                     + "\">\n" + "   <property name=\"geometry\"><rect><x>" + QByteArray::number(x)
                     + "</x><y>" + QByteArray::number(y) + "</y><width>" + QByteArray::number(w)
                     + "</width><height>" + QByteArray::number(h) + "</height></rect></property>\n"
                     + "   <property name=\"ctrlId\" stdset=\"0\"><number>" + QByteArray::number(id)
                     + "</number></property>\n";
    if (*callback)
        xml += QByteArray("   <property name=\"callback\" stdset=\"0\"><string>") + callback
               + "</string></property>\n";
    return xml + "  </widget>\n";
}

inline QByteArray Panel(int panelId, const char* callback, const QByteArray& controls)
{
    QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ui version=\"4.0\">\n <class>P</class>\n"
        " <widget class=\"QWidget\" name=\"P\">\n"
        "  <property "
        "name=\"geometry\"><rect><x>0</x><y>0</y><width>200</width><height>100</height></rect></"
        "property>\n"
        "  <property name=\"panelId\" stdset=\"0\"><number>"
        + QByteArray::number(panelId) + "</number></property>\n";
    if (*callback)
        xml += QByteArray("  <property name=\"callback\" stdset=\"0\"><string>") + callback
               + "</string></property>\n";
    return xml + controls + " </widget>\n</ui>\n";
}

inline bool Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace panelfiles

// BMP files are written by the picture reader's fixtures.
namespace bmpfiles {
using picturefixtures::bmpFile;
using picturefixtures::bmpMasks;
using picturefixtures::bmpPalette;
} // namespace bmpfiles
