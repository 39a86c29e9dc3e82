// SPDX-License-Identifier: Apache-2.0
// Debug line and sleep for discovery on Linux (see LinuxDiscoveryServices.h).
#include "platform/linux/LinuxDiscoveryServices.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace lorvane::platform {

void StderrDebugLog::DebugOutput(std::string_view line) {
    if (std::getenv(kDebugVariable) == nullptr) {
        return;
    }
    // One write for the whole line, so that lines of several programs do not interleave.
    std::string text(line);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
}

void ThreadSleeper::SleepMilliseconds(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace lorvane::platform
