// SPDX-License-Identifier: Apache-2.0
// The replay's trace from getenv, its stop with _exit (see ReplaySystem.h).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "zqport/ReplaySystem.h"

namespace lorvane::sim {

std::optional<std::filesystem::path> ReplayTraceFile() {
    const char* file = std::getenv(kReplayVariable);
    if (file == nullptr || *file == '\0')
        return std::nullopt;
    return std::filesystem::path(file);
}

void StopProcess(std::string_view report, int status) {
    std::fwrite(report.data(), 1, report.size(), stderr);
    std::fflush(stderr);
    _exit(status);
}

}  // namespace lorvane::sim
