// SPDX-License-Identifier: Apache-2.0
// The stop requests over sigaction (see StopRequests.h).
#include "cli/StopRequests.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace lorvane::cli {

namespace {

std::atomic<int> requests{0};

void OnStopSignal(int) {
    if (requests.fetch_add(1) >= 1)
        _exit(kInterruptedExitCode);
}

}  // namespace

void InstallStopRequests() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a wait for the next chip returns at once.
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool StopRequested() {
    return requests.load() > 0;
}

}  // namespace lorvane::cli
