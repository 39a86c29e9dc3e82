// SPDX-License-Identifier: Apache-2.0
// What a running production station asks of its operating system: the host's and its own process's
// names for its lease, whether another station's process still runs (ProcessRuns.h), the wait for
// the next hot-plug event, and whether its standard output shows a progress line. POSIX and Windows
// each implement it (linux/PosixStationProcess.cpp, windows/WindowsStationProcess.cpp).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/Backend.h"
#include "platform/ProcessRuns.h"

namespace lorvane::platform {

// The host's name ("station" when the system gives none), UTF-8.
std::string HostName();
// The user the program runs as (empty when the system does not say), UTF-8.
std::string UserName();
std::int64_t CurrentProcessId();

// Waits at most `limit` for `monitor`'s events (only the time when there is no monitor); true when
// events wait. On POSIX a stop signal ends the wait early; on Windows a Ctrl-C is seen after it.
bool WaitForHotplugEvents(HotplugMonitor* monitor, std::chrono::milliseconds limit);

// Whether standard output is a terminal that shows a progress line redrawn in place ("\r", then
// "ESC [K" to clear it).
bool StandardOutputShowsProgressLine();

}  // namespace lorvane::platform
