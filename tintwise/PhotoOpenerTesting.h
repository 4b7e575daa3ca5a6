// SPDX-License-Identifier: MIT
#pragma once
// Test seam of Open. For tests only.
#include "tintwise/PhotoOpenState.h"

#include <functional>

// Called on the window's thread with every state an Open enters, once the window is in it (for
// Decoding and BringingBack, while the loading thread is at work); an empty function stops it.
void setPhotoOpenerStateObserver(std::function<void(PhotoOpenState)> observer);
