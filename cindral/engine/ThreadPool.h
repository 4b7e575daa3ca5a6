// SPDX-License-Identifier: MIT
#pragma once
// The default thread pool: what the rest of the engine asks of it. Internal to the engine.

namespace rt {

// At shut-down: schedules nothing from now on and waits until every pool function has returned.
void ShutdownPool();

} // namespace rt
