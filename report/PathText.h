// SPDX-License-Identifier: MIT
#pragma once
// File names are bytes: they are opened as given and written exactly into CSV, and shown as text
// only where a person reads them, escaped where they are not valid text.
#include <QByteArray>
#include <QString>

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or code points above
// U+10FFFF).
bool isValidUtf8(const QByteArray& bytes);

// The name for a person, one line whatever it holds, as `ls -b` shows names: a byte that is not
// part of valid UTF-8 as \xHH, a tab, line feed or carriage return as \t, \n or \r, any other
// control character as \xHH, and a backslash as \\; everything else as it is.
QString displayPath(const QByteArray& bytes);

// A message as one line of output, whatever line breaks it holds: each as a space, and runs of
// white space as one.
QString oneLine(QString text);
