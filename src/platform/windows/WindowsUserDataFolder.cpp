// SPDX-License-Identifier: Apache-2.0
// This user's data folder on Windows: lorvane in the user's local application data folder
// (FOLDERID_LocalAppData, %LOCALAPPDATA%), see UserDataFolder.h.
#include <windows.h>
// After <windows.h>, which it needs.
#include <knownfolders.h>
#include <shlobj.h>

#include "platform/UserDataFolder.h"

namespace lorvane::platform {

namespace {

constexpr const wchar_t* kProgramDataName = L"lorvane";

}  // namespace

std::optional<std::filesystem::path> UserProgramDataFolder() {
    PWSTR folder = nullptr;
    const bool found = SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &folder));
    std::optional<std::filesystem::path> result;
    if (found && folder != nullptr && std::filesystem::path(folder).is_absolute())
        result = std::filesystem::path(folder) / kProgramDataName;
    CoTaskMemFree(folder);
    return result;
}

}  // namespace lorvane::platform
