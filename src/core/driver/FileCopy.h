// SPDX-License-Identifier: Apache-2.0
// Folder copies for the driver packages: a walk with the C++ standard library, each file copied by
// the file store into a folder being built.
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>

#include "core/profile/ProfileStore.h"

namespace lorvane {

// Copies the files, subfolders and empty folders of `source` into the new folder `target`, except
// the files at the relative paths `left` (the caller writes those), whose sizes count all the
// same; stops at the first failure and when the files together would exceed `byteLimit` bytes.
// A walk of our own: the library's recursive copy fails on Windows when the target folder exists.
bool CopyFolderContent(const std::filesystem::path& source, const std::filesystem::path& target,
                       const std::set<std::filesystem::path>& left, std::uintmax_t byteLimit,
                       ProfileStore& store);

}  // namespace lorvane
