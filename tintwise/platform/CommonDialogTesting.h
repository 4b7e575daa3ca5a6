// SPDX-License-Identifier: MIT
#pragma once
// Test seams of the open-file dialog: a handler that stands in for the whole dialog, the failure
// code it reports, and a hook on the real dialog before it runs. For tests only.
#include <cstdint>
#include <functional>

class QFileDialog;
struct OPENFILENAMEA;

// A handler that stands in for the whole dialog: it receives the structure as the caller filled it
// and returns what GetOpenFileNameA is to return (it may call setCommDlgExtendedError). A call with
// an answer given in advance (OpenFileNameAnswer) does not reach it. Returns the handler it
// replaces.
using OpenFileNameHandler = std::function<int(OPENFILENAMEA& ofn)>;
OpenFileNameHandler setOpenFileNameHandler(OpenFileNameHandler handler);
void setCommDlgExtendedError(uint32_t code);

// A hook that receives the real, fully set-up dialog just before it runs modally; a test queues its
// answer (pick a file, accept or reject) from here. Returns the hook it replaces.
using FileDialogHook = std::function<void(QFileDialog& dialog)>;
FileDialogHook setFileDialogHook(FileDialogHook hook);
