// SPDX-License-Identifier: Apache-2.0
// The stop requests over a console control handler: Ctrl-C and Ctrl-Break are the operator's
// requests. The system runs the handler on a thread of its own, so the station sees the first
// request after its current wait (at most a quarter of a second). A closed console, a log-off or
// a shutdown is left to the system's default handler, which ends the program: the system ends it
// shortly after any handler anyway.
#include <windows.h>

#include <atomic>

#include "cli/StopRequests.h"

namespace lorvane::cli {

namespace {

std::atomic<int> requests{0};

BOOL WINAPI OnConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE;
    if (requests.fetch_add(1) >= 1)
        ExitProcess(kInterruptedExitCode);
    return TRUE;
}

}  // namespace

void InstallStopRequests() {
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

bool StopRequested() {
    return requests.load() > 0;
}

}  // namespace lorvane::cli
