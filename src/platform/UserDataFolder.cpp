// SPDX-License-Identifier: Apache-2.0
// The program's folder among the user's data files (see UserDataFolder.h).
#include "platform/UserDataFolder.h"

#include <cstdlib>

namespace lorvane::platform {

namespace {

constexpr const char* kProgramDataName = "lorvane";

}  // namespace

std::filesystem::path ProgramDataFolder(const std::filesystem::path& home) {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && std::filesystem::path(dataHome).is_absolute())
        return std::filesystem::path(dataHome) / kProgramDataName;
    return home / ".local" / "share" / kProgramDataName;
}

}  // namespace lorvane::platform
