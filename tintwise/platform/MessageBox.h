// SPDX-License-Identifier: MIT
#pragma once
// Modal message boxes with an OK button, titled with the application title.
#include <QString>

class QWidget;

// The application title, in the user's language: the title of every message box.
QString AppTitle();

void MsgBox(const QString& text, QWidget* owner = nullptr);
