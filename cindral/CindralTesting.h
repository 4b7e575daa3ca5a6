// SPDX-License-Identifier: MIT
// The test seams of cindral. They exist only in the test build of the program's sources
// (CINDRAL_TESTING, set by the cindral_program*_testing libraries that the tests link); the
// programs carry none of them.
#pragma once

#include <cstddef>

#ifndef CINDRAL_TESTING
#error "CindralTesting.h belongs to the test build of cindral (CINDRAL_TESTING)"
#endif

// Allocates the pixel buffer at start-up (std::malloc unless a test sets another).
extern void* (*bit_data_alloc)(size_t size);

// Called by the marking worker on its thread after showing each row number (null: not called).
extern void (*gen_row_hook)(int row);

// Whether a stop of the marking worker has been asked for. Any thread.
bool genStopRequested();
