// SPDX-License-Identifier: Apache-2.0
// Folder copies for the driver packages: a walk with the C++ standard library, each file copied by
// the file store.
#pragma once

#include <filesystem>

#include "core/profile/ProfileStore.h"

namespace lorvane {

// Copies the files, subfolders and empty folders of `source` into the folder `target`, replacing
// files of the same name; stops at the first failure. A walk of our own: the library's recursive
// copy fails on Windows when the target folder exists.
bool CopyFolderContent(const std::filesystem::path& source, const std::filesystem::path& target,
                       ProfileStore& store);

}  // namespace lorvane
