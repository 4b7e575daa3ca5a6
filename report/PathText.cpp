// SPDX-License-Identifier: MIT
#include "report/PathText.h"

namespace {

// The length of the valid UTF-8 sequence at bytes[at], or 0 when it is not one.
int sequenceLength(const QByteArray& bytes, qsizetype at, char32_t& codePoint)
{
    const auto byte = [&](qsizetype i) { return uchar(bytes[i]); };
    // The caller must pass an `at` inside the array; the bytes after the lead are checked against
    // the size below.
    const uchar lead = byte(at);
    int length;
    // The smallest code point that needs this length; anything below it is an overlong form.
    char32_t low;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
        low = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        low = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        low = 0x10000;
    } else {
        // A stray continuation byte, C0 or C1 (overlong whatever follows), or F5 and up (beyond
        // U+10FFFF).
        return 0;
    }
    if (at + length > bytes.size())
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: C3 A9 gives 3, then 3 * 64 + 0x29 = U+00E9.
        codePoint = (codePoint << 6) | (byte(at + i) & 0x3F);
    }
    // Refuses E0 80 80 (0, below 0x800), ED A0 80 (the surrogate D800) and F4 90 80 80 (0x110000).
    if (codePoint < low || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

QString hexByte(uchar byte)
{
    return QLatin1String("\\x")
           + QString::number(uint(byte), 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

} // namespace

bool isValidUtf8(const QByteArray& bytes)
{
    char32_t codePoint = 0;
    for (qsizetype at = 0; at < bytes.size();) {
        const int length = sequenceLength(bytes, at, codePoint);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

QString displayPath(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    char32_t codePoint = 0;
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype start = at;
        const int length = sequenceLength(bytes, at, codePoint);
        if (length == 0) {
            text += hexByte(uchar(bytes[at]));
            // One byte at a time, so that a good character after a broken start survives: E2 41
            // shows as \xE2A.
            ++at;
            continue;
        }
        at += length;
        switch (codePoint) {
        case '\\':
            // Doubled, so that a name holding a backslash and an n differs from one holding a line
            // feed.
            text += QLatin1String("\\\\");
            break;
        case '\t':
            text += QLatin1String("\\t");
            break;
        case '\n':
            text += QLatin1String("\\n");
            break;
        case '\r':
            text += QLatin1String("\\r");
            break;
        default:
            if (codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0)) {
                // The bytes are shown, not the code point: U+0085 becomes \xC2\x85.
                for (qsizetype i = start; i < at; ++i)
                    text += hexByte(uchar(bytes[i]));
            } else {
                text += QString::fromUcs4(&codePoint, 1);
            }
        }
    }
    return text;
}

QString oneLine(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // This also trims white space at both ends, so a message of nothing but line breaks comes out
    // empty.
    return text.simplified();
}
