// SPDX-License-Identifier: Apache-2.0
// Which program holds a file open: the answer behind "ttyUSB5 被占用 (minicom, 进程 1234)" for a
// port that did not open. Each operating system's layer implements it.
#pragma once

#include <filesystem>
#include <optional>

#include "core/discovery/PortAccess.h"

namespace lorvane::platform {

// A process other than this one with the file open; empty when none is found or the system does
// not let this program see the others' open files.
std::optional<PortHolder> FindFileHolder(const std::filesystem::path& file);

}  // namespace lorvane::platform
