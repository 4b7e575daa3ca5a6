// SPDX-License-Identifier: MIT
#pragma once
// Message boxes and the file dialog: what the rest of the engine asks of them. Internal to the
// engine.

#include <QString>

namespace rt {

// GUI thread, at shut-down: answers every worker popup, and every later one at once.
void ShutdownPopups();

// GUI thread: while on (nestable), worker popups are answered unseen.
void SetDismissWhileWaiting(bool on);

// While this object lives, the next FileSelectPopup shows no dialog and answers as if the user had
// chosen `path`; the path is checked as a chosen one is. That call takes the answer; one no call
// took goes with this object. GUI thread.
class FileSelectAnswer {
public:
    explicit FileSelectAnswer(const QString& path);
    ~FileSelectAnswer();
    FileSelectAnswer(const FileSelectAnswer&) = delete;
    FileSelectAnswer& operator=(const FileSelectAnswer&) = delete;
};

} // namespace rt
