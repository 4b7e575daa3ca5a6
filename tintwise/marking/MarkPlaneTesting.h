// SPDX-License-Identifier: MIT
#pragma once
// Test seam of the mark plane. For tests only.

// While set, a plane that needs fresh memory does not get it, as when the system has none to give.
// GUI thread only.
void simulateMarkPlaneOutOfMemory(bool on);
