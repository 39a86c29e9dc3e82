// SPDX-License-Identifier: Apache-2.0
// The running program's folder on Windows: the folder of the executable that
// GetModuleFileNameW names (see ProgramFolder.h).
#include <windows.h>

#include <string>

#include "platform/ProgramFolder.h"

namespace lorvane::platform {

std::optional<std::filesystem::path> RunningProgramFolder() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0)
            return std::nullopt;
        // A name that fills the buffer may have been cut: try again with more room.
        if (length < name.size()) {
            name.resize(length);
            return std::filesystem::path(name).parent_path();
        }
        name.resize(name.size() * 2);
    }
}

}  // namespace lorvane::platform
