// SPDX-License-Identifier: MIT
#pragma once
// cindral's run-time engine: panels loaded from a Qt Designer file, a canvas, integer readouts,
// command buttons, message and file popups, bitmaps read from BMP and JPG files, and a default
// thread pool. Every name here is a plain function over 32-bit handles, as the program expects.
//
// Threads. The GUI thread is the thread that called InitRunTimeEngineEx (the one that owns the Qt
// application). Every operation may be called from any thread:
//  - on the GUI thread it acts at once;
//  - from another thread, SetCtrlVal, SetCtrlAttribute, CanvasClear, CanvasDrawPoint,
//    CanvasDrawBitmap and CanvasGetPixel work on the engine's own copy of the control's state under
//    a short lock and never block on the GUI thread; the change is shown on the next repaint, and
//    repaints are coalesced to display rate. DisplayPanel, DiscardPanel and QuitUserInterface are
//    handed to the GUI thread and return at once. MessagePopup, FileSelectPopup and LoadPanel block
//    their caller until the GUI thread has answered. RunUserInterface works on the GUI thread only.
// Widgets are only ever touched on the GUI thread.
//
// Waiting. The GUI thread may wait for a pool function (WaitForPoolFunction). The wait keeps
// dispatching events other than user input, so a worker that is handing values over or that is
// showing a MessagePopup can always finish: no deadlock. While the GUI thread waits, no program
// callback is called; input reaching the panel meanwhile is held back by Qt and delivered, in order,
// once the wait ends. A popup that a worker raises
// during such a wait is shown as usual, unless the wait was given kWaitDismissPopups (then the
// worker's popup returns at once, unseen). DismissWorkerPopups closes the popups workers have open.
//
// Text is UTF-8 everywhere (this engine's narrow code page). Colours are engine colours 0x00RRGGBB.
// Every function returning int32_t status returns 0 (or a documented non-negative value) on success
// and one of the negative kRtErr... codes below on failure; GetRunTimeErrorString describes a code.

#include <cstddef>
#include <cstdint>

// ---- Codes and constants -------------------------------------------------------------------------

constexpr int32_t kEventCommit = 1;       // a command button was pressed
constexpr int32_t kEventClose = 11;       // the panel's close box was used (the panel stays open)
constexpr int32_t kEventPointerMove = 33; // pointer moved over a canvas: data 1 = y, data 2 = x

constexpr int32_t kAttrPenColor = 1350; // canvas pen colour (engine colour) for CanvasDrawPoint

constexpr int32_t kDefaultPool = -1;    // the default thread pool
constexpr int32_t kMaxPathLength = 260; // size of every path buffer, terminating zero included

constexpr int32_t kFileSelectCancelled = 0; // FileSelectPopup: the user cancelled
constexpr int32_t kFileSelected = 1;        // FileSelectPopup: an existing file was chosen

constexpr int32_t kBitmapDamaged = 1; // GetBitmapFromFile: loaded, but the file is damaged

constexpr int32_t kWaitDismissPopups = 1; // WaitForPoolFunction option, see "Waiting" above

constexpr int32_t kRtErrNotInitialised = -1;     // InitRunTimeEngineEx has not succeeded
constexpr int32_t kRtErrWrongThread = -2;        // must be called on the GUI thread
constexpr int32_t kRtErrBadPanel = -3;           // unknown or discarded panel handle
constexpr int32_t kRtErrBadControl = -4;         // no such control, or not of the right kind
constexpr int32_t kRtErrBadAttribute = -5;       // attribute not supported by this control
constexpr int32_t kRtErrBadArgument = -6;        // null pointer, out-of-range value or point
constexpr int32_t kRtErrFileNotFound = -7;       // the file does not exist
constexpr int32_t kRtErrNotRegularFile = -8;     // a directory, FIFO, device...: refused unread
constexpr int32_t kRtErrFileRead = -9;           // the file could not be opened or read
constexpr int32_t kRtErrBadPanelFile = -10;      // the panel file is not a valid panel description
constexpr int32_t kRtErrResourceNotFound = -11;  // the panel file has no panel of that resource ID
constexpr int32_t kRtErrUnknownCallback = -12;   // a callback name is not in the registered table
constexpr int32_t kRtErrTooManyPanels = -13;     // the engine's panel table is full
constexpr int32_t kRtErrBadBitmap = -14;         // unknown or discarded bitmap ID
constexpr int32_t kRtErrUnsupportedFormat = -15; // not a BMP, JPG or PNG, or a BMP variant not read
constexpr int32_t kRtErrDecode = -16;            // the picture data cannot be decoded
constexpr int32_t kRtErrTooLarge = -17;          // the picture or file exceeds the engine's limits
constexpr int32_t kRtErrPathTooLong = -18;       // a path does not fit kMaxPathLength bytes
constexpr int32_t kRtErrBadPool = -19;           // only kDefaultPool exists
constexpr int32_t kRtErrBadFunctionId = -20;     // unknown or already released function ID
constexpr int32_t kRtErrWouldDeadlock = -21;     // a pool function waiting for itself
constexpr int32_t kRtErrOutOfMemory = -22;

// A short description of a status code in the user's language ("" for 0 and positive values),
// UTF-8. Never null; valid until the process ends.
const char* GetRunTimeErrorString(int32_t status);

// ---- Records ---------------------------------------------------------------------------------------

// A rectangle in pixels. In CanvasClear and CanvasDrawBitmap a height or width of -1 means "to the
// edge" (of the canvas or the source bitmap), and in a destination rectangle -2 means "the source
// rectangle's size".
struct Rect {
    int32_t top;
    int32_t left;
    int32_t height;
    int32_t width;
};

struct Point {
    int32_t x;
    int32_t y;
};

Rect MakeRect(int32_t top, int32_t left, int32_t height, int32_t width);
Point MakePoint(int32_t x, int32_t y);

// ---- Callbacks and their binding ---------------------------------------------------------------

// Called on the GUI thread with the panel handle, the control ID, the event code, the callback data
// (always null in this engine) and two event-data integers (0 unless the event defines them).
// The return value is ignored.
using ControlCallback = int (*)(int panel, int control, int event, void* callbackData,
                                int eventData1, int eventData2);
using PanelCallback = int (*)(int panel, int event, void* callbackData, int eventData1,
                              int eventData2);

// One name a panel file may use, and the function it stands for (exactly one of the two is set).
struct CallbackEntry {
    const char* name;
    ControlCallback control;
    PanelCallback panel;
};
inline CallbackEntry MakeCallbackEntry(const char* name, ControlCallback fn)
{
    return {name, fn, nullptr};
}
inline CallbackEntry MakeCallbackEntry(const char* name, PanelCallback fn)
{
    return {name, nullptr, fn};
}

// RT_CALLBACK(cmdOpen) makes the entry "cmdOpen" -> cmdOpen, taking the name from the function so
// that the two cannot drift apart.
#define RT_CALLBACK(fn) ::MakeCallbackEntry(#fn, &(fn))

// Replaces the table of callbacks that panel files may name (the entries are copied; the names
// must be unique and non-empty). Panel files bind callback names only through this table; a name
// that is not in it, or that names a function of the wrong kind, makes LoadPanel fail with
// kRtErrUnknownCallback. Returns 0, or kRtErrBadArgument for a bad table (then the old one stays).
int32_t RegisterCallbacks(const CallbackEntry* entries, size_t count);

// ---- Start-up and the event loop ---------------------------------------------------------------

using InstanceHandle = void*;

// The program's entry, called by the start-up library (cindral_startup) once the Qt application
// exists, as WinMain(application, nullptr, "", 1). The process exit status is its result.
int WinMain(InstanceHandle instance, InstanceHandle previousInstance, char* commandLine,
            int showCommand);

// Binds the engine to the Qt application and to the calling thread, which becomes the GUI thread.
// Arguments are accepted as the platform passes them and not used. Returns nonzero on success,
// 0 when there is no QApplication or the call is not on its thread. May be called again (no-op).
int32_t InitRunTimeEngineEx(InstanceHandle instance, char** argv, void* reserved);

// Loads the panel with resource ID resourceId from a panel file (Qt Designer .ui XML). A bare file
// name is looked up next to the executable; a name with a directory is used as given. Only a
// top-level panel is supported (parentPanel 0). Returns the new panel's handle (> 0), or a negative
// code: missing file, not a regular file, invalid file, no panel of that ID, unknown callback name.
// The panel is hidden until DisplayPanel. Panel file properties: the top widget carries `panelId`
// (int) and optionally `callback` (panel callback name); each control carries `ctrlId` (int, 1 to
// 4095, unique) and optionally `callback` (control callback name). Control kinds: CanvasControl
// (canvas), QSpinBox (integer readout, made read-only), QPushButton (command button). One command
// button of a panel may carry `fileDrop` (bool, true): then one local file dropped on the panel
// presses that button (its callback gets the commit event, as from a click, and only when a click
// would reach it), and the next FileSelectPopup answers with the dropped file without showing a
// dialog. Drags of anything else (several files, a folder, a remote URL, text) are refused.
int32_t LoadPanel(int32_t parentPanel, const char* fileName, int32_t resourceId);

int32_t DisplayPanel(int32_t panel); // shows the panel
int32_t DiscardPanel(int32_t panel); // destroys it; its handle becomes invalid

// Runs the event loop on the GUI thread, calling the program's callbacks, until QuitUserInterface.
// Returns the code given to QuitUserInterface (kRtErrWrongThread off the GUI thread). A quit
// requested while no loop runs makes the next RunUserInterface return at once.
int32_t RunUserInterface();

// Ends RunUserInterface once the current callback has returned. From then until RunUserInterface
// returns, no further callback is called. Any thread.
int32_t QuitUserInterface(int32_t returnCode);

// The directory of the executable, UTF-8, into a buffer of kMaxPathLength bytes.
// Returns 0, or kRtErrPathTooLong (the buffer then holds "").
int32_t GetProjectDir(char directory[kMaxPathLength]);

// ---- Popups ------------------------------------------------------------------------------------

// A modal box with an OK button; returns 0 once it is dismissed (or at once when dismissed by
// DismissWorkerPopups / kWaitDismissPopups / engine shut-down). From a worker thread the box is
// shown on the GUI thread while the worker waits.
int32_t MessagePopup(const char* title, const char* message);

// Closes every message box that a worker thread is waiting on (their MessagePopup calls return),
// and answers those not shown yet. Any thread. Returns the number of popups dismissed.
int32_t DismissWorkerPopups();

// A modal file dialog (Qt's own, not the desktop's) starting in defaultDirectory ("" = current
// directory). fileTypeList ("*.bmp;*.jpg": patterns separated by ';') is the dialog's filter,
// matched without regard to case; defaultFileSpec is offered as well when it differs. The title is
// UTF-8. buttonLabel names the accept button: 0 "OK", 1 "Save", 2 "Select", 3 "Load" (any other
// code is a bad argument). allowMakeDirectory 0 leaves out the "Create New Folder" button, and
// file renaming and deleting with it. restrictDirectory, restrictExtension and allowCancel are
// accepted and not used (Cancel is always offered). The chosen file's absolute path
// (UTF-8) goes to pathName. Returns kFileSelected, kFileSelectCancelled (pathName then holds ""),
// or kRtErrPathTooLong when the chosen path does not fit (pathName holds "").
int32_t FileSelectPopup(const char* defaultDirectory, const char* defaultFileSpec,
                        const char* fileTypeList, const char* title, int32_t buttonLabel,
                        int32_t restrictDirectory, int32_t restrictExtension, int32_t allowCancel,
                        int32_t allowMakeDirectory, char pathName[kMaxPathLength]);

// ---- Controls ----------------------------------------------------------------------------------

// Shows value in an integer readout.
int32_t SetCtrlVal(int32_t panel, int32_t control, int32_t value);

// Sets an attribute; supported: kAttrPenColor on a canvas (engine colour).
int32_t SetCtrlAttribute(int32_t panel, int32_t control, int32_t attribute, int32_t value);

// ---- Canvas ------------------------------------------------------------------------------------
// A canvas keeps its own pixels (its size in the panel file, white when loaded). Every canvas
// operation works on those pixels under one lock, from any thread; painting shows them.

// Fills the rectangle (clipped to the canvas; -1 = to the edge) with the background colour, white.
int32_t CanvasClear(int32_t panel, int32_t control, Rect rect);

// Draws the source rectangle of a bitmap (-1 = to the bitmap's edge) into the destination
// rectangle (-2 = the source's size, -1 = to the canvas edge); equal sizes copy pixels unscaled,
// otherwise the source is scaled to fit. Whatever falls outside the canvas is clipped.
int32_t CanvasDrawBitmap(int32_t panel, int32_t control, int32_t bitmapId, Rect source,
                         Rect destination);

// Sets one pixel to the pen colour (black until set). A point outside the canvas draws nothing and
// returns kRtErrBadArgument.
int32_t CanvasDrawPoint(int32_t panel, int32_t control, Point point);

// The colour (0x00RRGGBB) of one canvas pixel, including points not yet painted on screen.
// On failure (point outside the canvas, bad handle) *color is left unchanged.
int32_t CanvasGetPixel(int32_t panel, int32_t control, Point point, int32_t* color);

// ---- Bitmaps -----------------------------------------------------------------------------------
// A bitmap always has depth 32: 4 bytes a pixel (blue, green, red, 255 in memory order), rows top
// first, 4 x width bytes a row with no padding, no colour table and no mask. EXIF orientation is
// applied. Only regular files are read. Limit: pictures up to 256 MiB of pixel data
// (width x height x 4); larger ones are refused with kRtErrTooLarge before decoding.

// Loads a BMP (1, 4, 8, 16, 24 or 32 bits; palette, bit fields, RLE; bottom-up or top-down), a
// JPG (colour, grayscale or CMYK) or a PNG, told apart by content. Returns 0, or kBitmapDamaged
// when the file is damaged but decoded in part (a truncated file, run-length data that leave
// pixels out: those pixels are mid gray, never undefined); *bitmapId then
// holds the new bitmap. On a negative code *bitmapId is left unchanged.
// GetLastBitmapError tells why (also for kBitmapDamaged).
int32_t GetBitmapFromFile(const char* fileName, int32_t* bitmapId);

// Reads only the file's header: the picture's width and height (after EXIF orientation) and the
// bytes its pixel data will take at depth 32 (width x height x 4, 64-bit; saturates at INT64_MAX).
// Fast whatever the declared size. Null pointers are allowed. Returns 0 or a negative code
// (GetLastBitmapError tells why). Says nothing of the size limits of GetBitmapFromFile.
int32_t QueryBitmapFile(const char* fileName, int32_t* width, int32_t* height, int64_t* dataBytes);

// Why the last GetBitmapFromFile or QueryBitmapFile on this thread failed or found damage ("" if
// it did not), as a clause to follow a colon: no capital, no full stop, the decoder's own words at
// most once, in parentheses ("the file is empty", "its JPG data cannot be decoded (Bogus marker
// length)"). UTF-8; valid until the next such call on this thread.
const char* GetLastBitmapError();

// Sizes in bytes of the colour table (always 0), the pixel data and the mask (always 0).
// Null pointers are allowed.
int32_t GetBitmapInfo(int32_t bitmapId, int32_t* colorTableSize, int32_t* bitmapDataSize,
                      int32_t* maskSize);

// Copies the bitmap out: bytes per row, depth (32), width, height, the colour table (none: nothing
// is written to it), the pixels (GetBitmapInfo's data size in bytes; the caller provides the room)
// and the mask (none). Null pointers are allowed.
int32_t GetBitmapData(int32_t bitmapId, int32_t* bytesPerRow, int32_t* pixelDepth, int32_t* width,
                      int32_t* height, int32_t* colorTable, unsigned char* bits,
                      unsigned char* mask);

int32_t DiscardBitmap(int32_t bitmapId);

// ---- Thread pool -------------------------------------------------------------------------------

using PoolFunction = int (*)(void* functionData);

// Runs fn(functionData) on a thread of the default pool (poolHandle kDefaultPool) and returns at
// once. The new function ID (> 0, never reused) is stored in *functionId before the function can
// start, so the function may read it from there. With a null functionId the ID is released by the
// engine when the function ends.
int32_t CmtScheduleThreadPoolFunction(int32_t poolHandle, PoolFunction fn, void* functionData,
                                      int32_t* functionId);

// Releases a function ID. Each ID is released exactly once: releasing an unknown or already
// released ID returns kRtErrBadFunctionId and does nothing. A function may release its own ID
// while it still runs; the function itself is not affected by the release.
int32_t CmtReleaseThreadPoolFunctionID(int32_t poolHandle, int32_t functionId);

// Waits until the function has returned (at once if it already has, released or not). Any thread;
// on the GUI thread see "Waiting" at the top. options: 0 or kWaitDismissPopups. Returns 0,
// kRtErrBadFunctionId for an ID never issued, kRtErrWouldDeadlock when a function waits for itself.
int32_t WaitForPoolFunction(int32_t poolHandle, int32_t functionId, int32_t options);

// Ends the engine before the Qt application goes: answers pending popups, waits for every pool
// function, discards the panels. Called by the start-up library after WinMain; harmless twice.
void ShutdownRunTime();
