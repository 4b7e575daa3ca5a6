// SPDX-License-Identifier: MIT
#pragma once
// The translation of a program's texts into the user's language. A program carries its compiled
// translations in its resources as <directory>/<name>_<language>.qm (":/i18n/tintwise_de.qm").
// A shared library whose texts several programs show keeps one translation of its own, which every
// program that links it carries as :/libraries/<library>/<library>_<language>.qm. When none fits
// the user's languages, nothing is installed and the texts stay as the code writes them, in
// English.
#include <QString>

// Installs the program's translation for the first of the user's languages (QLocale's UI
// languages, most preferred first) that has one, and with it Qt's own translation for that
// language (the buttons of message boxes, the file dialog) when the system has it, and that of each
// library the program carries for that language. Returns whether the program's translation was
// found. After the application object exists, on its thread.
bool InstallProgramTranslation(const QString& directory, const QString& name);
