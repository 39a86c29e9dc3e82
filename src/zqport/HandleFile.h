// SPDX-License-Identifier: Apache-2.0
// What the simulator needs to know about the open file behind a port handle, from the operating
// system: its path, and an identity that tells two files apart (so a handle value that is closed
// and reused for another file is not taken for the first).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>

#include "zqport.h"

namespace lorvane::sim {

// The file's absolute path; empty for a handle that is not open on a file (or on a removed one).
std::optional<std::filesystem::path> FileBehindHandle(ZQPORT_HANDLE handle);

// The volume (device) and the file number on it.
using FileIdentity = std::pair<std::uint64_t, std::uint64_t>;
std::optional<FileIdentity> IdentityOfHandle(ZQPORT_HANDLE handle);

}  // namespace lorvane::sim
