// SPDX-License-Identifier: MIT
#pragma once
// Qt's own file dialog (never the desktop's), as both programs show it. Qt keeps the dialog's
// history and last folder in a settings file in the user's configuration folder, written when a
// dialog closes and read when the next one opens, also in later runs. Our programs keep no
// settings: this dialog reads and writes no such file, and keeps its history for the run only.
#include <QFileDialog>

namespace appsupport {
// Points Qt's user settings at a place that can be neither read nor written. Before the dialog is
// made, since QFileDialog reads its settings when it is made.
struct NoSettingsFile {
    NoSettingsFile();
};
} // namespace appsupport

class SessionFileDialog : private appsupport::NoSettingsFile, public QFileDialog {
public:
    explicit SessionFileDialog(QWidget* parent = nullptr, const QString& caption = QString(),
                               const QString& directory = QString());
    ~SessionFileDialog() override;
};
