// SPDX-License-Identifier: Apache-2.0
// The folder that holds the running program's executable file, where the program looks for what is
// installed beside it (the port library, the bench template) and makes new driver folders.
#pragma once

#include <filesystem>
#include <optional>

namespace lorvane::platform {

// The executable's folder, from /proc/self/exe; empty when the kernel does not tell it.
std::optional<std::filesystem::path> RunningProgramFolder();

}  // namespace lorvane::platform
