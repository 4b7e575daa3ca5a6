// SPDX-License-Identifier: MIT
#pragma once
// Test support for programs built on the run-time engine: reach the widgets behind handles, read
// what readouts show, grab a canvas, flush pending repaints, and answer the modal popups without a
// screen. GUI thread only, unless said otherwise.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QFileDialog;
class QWidget;

// LoadPanel on the content of a panel file instead of its name: the same checks and binding, and
// the same result. For the fuzz target, which hands over many panel files a second.
int32_t LoadPanelFromBytes(const QByteArray& bytes, int32_t resourceId);

// The panel's top widget / a control's widget; null for an unknown handle or ID.
QWidget* PanelWidget(int32_t panel);
QWidget* ControlWidget(int32_t panel, int32_t control);

// The value an integer readout shows on screen now (not a value still waiting for a repaint).
// std::nullopt when the control is not a readout.
std::optional<int32_t> ShownValue(int32_t panel, int32_t control);

// A copy of a canvas's pixels (Format_RGB32), including points not yet painted. Any thread.
// Null image for an unknown canvas.
QImage CanvasPixels(int32_t panel, int32_t control);

// Shows at once every value and canvas change that workers handed over so far.
void ProcessPendingRepaints();

// Calls a control's / the panel's callback through the engine, as a user action would
// (not while a quit is pending). Returns false when there is no such callback.
bool SendControlEvent(int32_t panel, int32_t control, int32_t event, int32_t eventData1,
                      int32_t eventData2);
bool SendPanelEvent(int32_t panel, int32_t event, int32_t eventData1, int32_t eventData2);

// Whether QuitUserInterface was called since the last RunUserInterface ended, and clears it.
bool TakeQuitRequest();

// When set, MessagePopup calls this on the GUI thread with the title and the message (UTF-8 decoded)
// instead of showing a box, and returns when it returns. An empty function restores the box.
using MessagePopupHook = std::function<void(const QString& title, const QString& message)>;
void SetMessagePopupHook(MessagePopupHook hook);

// When set, FileSelectPopup builds its dialog as usual and hands it to this hook instead of showing
// it: the hook returns the chosen path, or std::nullopt for Cancel. It may inspect the dialog
// (title, directory, name filters). An empty function restores the real dialog.
using FileDialogHook = std::function<std::optional<QString>(QFileDialog& dialog)>;
void SetFileDialogHook(FileDialogHook hook);
