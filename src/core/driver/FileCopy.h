// File and folder copies for the driver packages, with the C++ standard library only and the same
// result on every system.
#pragma once

#include <filesystem>

namespace lorvane {

// Copies `from` to `to`, replacing a file that is there; false when the copy failed. The old file
// is removed first: the library's overwrite takes any two files of one Windows volume for the
// same file and refuses.
bool CopyFileOver(const std::filesystem::path& from, const std::filesystem::path& to);

// Copies the files, subfolders and empty folders of `source` into the folder `target`, replacing
// files of the same name; stops at the first failure. A walk of our own: the library's recursive
// copy fails on Windows when the target folder exists.
bool CopyFolderContent(const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace lorvane
