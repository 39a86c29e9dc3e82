// SPDX-License-Identifier: Apache-2.0
// Whether a process still runs: asked of the ids that temporaries and work folders carry in their
// names, and of a station lease's holder. Each system's file store implements it
// (linux/PosixFiles.cpp, windows/WindowsFiles.cpp).
#pragma once

#include <cstdint>

namespace lorvane::platform {

// Whether a process of this host with that id still runs (it may be another user's): true unless
// the system says that no such process is there.
bool ProcessRuns(std::int64_t process);

}  // namespace lorvane::platform
