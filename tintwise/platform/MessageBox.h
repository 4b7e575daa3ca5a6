// SPDX-License-Identifier: MIT
#pragma once
// Modal message boxes with an OK button, titled with the application title.
#include <QString>

#include <functional>

class QWidget;

// The application title, in the user's language: the title of every message box.
QString AppTitle();

void MsgBox(const QString& text, QWidget* owner = nullptr);

// Test seam: while a handler is installed, MsgBox hands its text to it instead of showing a dialog.
// Returns the handler it replaces.
using MessageBoxHandler = std::function<void(const QString& text)>;
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);
