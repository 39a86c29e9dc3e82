// SPDX-License-Identifier: Apache-2.0
// Ctrl-C for a running station (SIGINT and SIGTERM on POSIX, Ctrl-C and Ctrl-Break in a Windows
// console): the first asks it to stop once the unit in hand is written, verified and logged; the
// second ends the program at once (status 130), and the unit in hand is logged as spoiled when the
// station starts again.
#pragma once

namespace lorvane::cli {

// Installs the handlers; on POSIX blocking waits return early (EINTR) when a request comes.
void InstallStopRequests();
bool StopRequested();

inline constexpr int kInterruptedExitCode = 130;

}  // namespace lorvane::cli
