// SPDX-License-Identifier: MIT
// The canvas probe of cindral_dbg: pointer position and the colour of the canvas pixel under it.
#include "cindral/cindral.h"

namespace {

int probe_color = 0; // engine colour 0x00RRGGBB last read from the canvas
int probe_r = 0;
int probe_g = 0;
int probe_b = 0;

} // namespace

int cvsc(int /*panel*/, int /*control*/, int event, void* /*callbackData*/, int eventData1,
         int eventData2)
{
    if (event != kEventPointerMove)
        return 0;
    const int y = eventData1;
    const int x = eventData2;
    SetCtrlVal(panelHandle, PANEL_Y, y);
    SetCtrlVal(panelHandle, PANEL_X, x);
    CanvasGetPixel(panelHandle, PANEL_CANVAS, MakePoint(x, y), &probe_color);
    probe_r = (probe_color / 256) / 256;
    probe_g = (probe_color / 256) % 256;
    probe_b = probe_color % 256;
    SetCtrlVal(panelHandle, PANEL_R, probe_r);
    SetCtrlVal(panelHandle, PANEL_G, probe_g);
    SetCtrlVal(panelHandle, PANEL_B, probe_b);
    return 0;
}
