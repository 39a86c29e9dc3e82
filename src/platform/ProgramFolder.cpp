// SPDX-License-Identifier: Apache-2.0
// The running program's folder (see ProgramFolder.h).
#include "platform/ProgramFolder.h"

#include <system_error>

namespace lorvane::platform {

namespace {

constexpr const char* kOwnExecutable = "/proc/self/exe";

}  // namespace

std::optional<std::filesystem::path> RunningProgramFolder() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink(kOwnExecutable, error);
    if (error)
        return std::nullopt;
    return executable.parent_path();
}

}  // namespace lorvane::platform
