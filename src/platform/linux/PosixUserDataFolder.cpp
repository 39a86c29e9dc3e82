// SPDX-License-Identifier: Apache-2.0
// This user's data folder on Linux (see UserDataFolder.h).
#include <cstdlib>

#include "platform/UserDataFolder.h"

namespace lorvane::platform {

std::optional<std::filesystem::path> UserProgramDataFolder() {
    const char* home = std::getenv("HOME");
    const std::filesystem::path folder =
        ProgramDataFolder(home != nullptr ? std::filesystem::path(home) : std::filesystem::path());
    // Unlike new driver folders, this is never looked up through the user database: without an
    // absolute XDG_DATA_HOME or HOME there is none.
    if (!folder.is_absolute())
        return std::nullopt;
    return folder;
}

}  // namespace lorvane::platform
