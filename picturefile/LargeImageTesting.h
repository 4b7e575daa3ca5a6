// SPDX-License-Identifier: MIT
#pragma once
// Test seam of the large pixel buffers, for tests only.

namespace picturefile {

// While on, LargeBuffer::allocate finds no memory, as when the system has none to give. What it
// costs the programs is one relaxed load per buffer asked for.
void SimulateLargeBufferOutOfMemory(bool on);

} // namespace picturefile
