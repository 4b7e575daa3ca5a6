// SPDX-License-Identifier: MIT
#pragma once
// Driving the real tintwise binary in an X server from outside, as a user would: windows found by
// name, clicks and keys sent with xdotool, the screen read back. Shared by the smoke test and the
// end-to-end benchmark.
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

namespace XDriver {

// Runs a program to its end (10 s at most) and gives its trimmed standard output.
QString run(const QString& program, const QStringList& arguments);
QString xdotool(const QStringList& arguments);

// Polls every `pollMs` until the condition holds; false after the timeout.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 15000, int pollMs = 50);

// The first visible window whose name matches the pattern, or empty.
QString windowNamed(const QString& pattern);
// The window's position and size on the screen.
QRect geometryOf(const QString& window);
// The screen, or the part of it given.
QImage screenshot(const QRect& area = QRect());

// Clicks the left button at a point of the screen.
void clickAt(QPoint onScreen);

// Answers the open dialog that is showing with a file name in its starting folder. False when the
// dialog did not appear or did not close.
bool openThroughDialog(const QString& fileName);

// Asks the window to close, as a window manager does: the WM_DELETE_WINDOW message of the
// WM_PROTOCOLS protocol, sent through this program's own connection to the X server (a QGuiApplication
// on the xcb platform). False when it could not be sent.
bool requestClose(const QString& window);

} // namespace XDriver
