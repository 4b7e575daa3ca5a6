// SPDX-License-Identifier: MIT
// cindral: the program's shared state and the callbacks that cindral.uir names.
//
// The program is a set of callbacks around global state. The GUI thread runs every callback; the
// marking worker (gen.cpp) runs on a pool thread and reads the pixel buffer and the image globals,
// which the GUI thread rewrites or frees only after stopGen() has stopped and waited for it.
#pragma once

#include "cindral/engine/RunTime.h"
#include "cindral/PanelIds.h"

#include <QString>

// Capacity of the pixel buffer in bytes, a constant of each deliverable (set by the build):
// 8294400 in cindral (1920 x 1080 x 4), 3145728 in cindral_dbg (1024 x 768 x 4).
constexpr int BIT_DATA_SIZE = CINDRAL_BIT_DATA_SIZE;
// The picture size named in messages as an example of the largest picture that fits.
constexpr int BIT_DATA_WIDTH = CINDRAL_BIT_DATA_WIDTH;
constexpr int BIT_DATA_HEIGHT = CINDRAL_BIT_DATA_HEIGHT;
static_assert(BIT_DATA_WIDTH * BIT_DATA_HEIGHT * 4 == BIT_DATA_SIZE);

// ---- Externals ---------------------------------------------------------------------------------

// The pixel buffer, BIT_DATA_SIZE bytes from malloc, not cleared (shell.cpp). Open (open.cpp)
// leaves a depth-32 picture in it as 4 bytes a pixel (blue, green, red, unused), rows top first,
// 4 x w bytes a row; only the first 4 x w x h bytes belong to the picture.
extern unsigned char* bit_data;

// The image globals, written by Open, zero until the first picture is opened.
extern int w;             // width in pixels
extern int h;             // height in pixels
extern int pixel_depth;   // bits per pixel; Gen marks only depth 32
extern int bytes_per_row; // bytes per row as the engine reports them; not read by the program
extern int color_table[32];

// Function ID of the running marking worker (gen.cpp).
extern int ThreadID;

// ---- Callbacks named by cindral.uir ----------------------------------------------------------------

int pnlc(int panel, int event, void* callbackData, int eventData1, int eventData2);
int cmdOpen(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int cmdGen(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int cmdExit(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
#ifdef CINDRAL_PROBE
int cvsc(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
#endif

// ---- Between the program's own files -----------------------------------------------------------

// Handle of the main panel (shell.cpp).
extern int panelHandle;

// GUI thread: if a marking worker runs, asks it to stop and waits until it has returned (a popup
// it shows meanwhile is dismissed). Afterwards the buffer, the image globals and the panel are the
// GUI thread's alone until the next Gen (gen.cpp).
void stopGen();

// MessagePopup for texts made with Qt, in the user's language (shell.cpp). Any thread.
void showMessage(const QString& title, const QString& message);

// Releases the bitmap object of the last Open and sets the image globals back to zero (open.cpp).
void closeImage();

// The start-up of WinMain up to the shown panel, and its end after the event loop (shell.cpp).
// cindralStart returns 0, or -1 when the engine, the panel file or the buffer fails; cindralFinish
// stops a worker, releases the buffer if a quit path has not, and discards the panel.
int cindralStart(InstanceHandle instance);
void cindralFinish();
