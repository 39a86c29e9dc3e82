// SPDX-License-Identifier: Apache-2.0
// Opening a file for reading and writing so that no other opener, in this process or another, has
// it at the same time: the bench's port files, which stand for serial ports that one program holds.
// Each operating system's layer implements it; the handle is what the port library takes.
#pragma once

#include <filesystem>

#include "core/discovery/PortAccess.h"

namespace lorvane::platform {

// kInvalidPortHandle when the file cannot be opened, is a link, or another opener has it.
PortHandle OpenFileExclusively(const std::filesystem::path& file);
void CloseExclusiveFile(PortHandle handle);

}  // namespace lorvane::platform
