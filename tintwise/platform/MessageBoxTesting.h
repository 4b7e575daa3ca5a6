// SPDX-License-Identifier: MIT
#pragma once
// Test seam of the message boxes. For tests only.
#include <QString>

#include <functional>

// While a handler is installed, MsgBox hands its text to it instead of showing a dialog.
// Returns the handler it replaces.
using MessageBoxHandler = std::function<void(const QString& text)>;
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);
