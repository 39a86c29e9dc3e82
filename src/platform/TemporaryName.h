// SPDX-License-Identifier: Apache-2.0
// The names of the temporary files that the real file stores build a file under before it takes
// the place of the target, and of the work folders they build a folder in before it takes its
// final name:
//     .<target name>.<process id>-<8 hex digits>.tmp
// The process id tells a temporary file of a running write from one that an ended write left.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace lorvane::platform {

// A new temporary name for `target` (a file name, no folder) made by process `process`.
std::string TemporaryName(std::string_view target, std::uint64_t process);

// Whether `name` is a temporary file of `target`, or of a temporary file of `target` (a file built
// under a temporary name is itself replaced through temporaries), whose process no longer runs.
bool IsStaleTemporaryOf(std::string_view name, std::string_view target,
                        const std::function<bool(std::uint64_t process)>& processRuns);

// Removes the stale temporary files of `target` (a path) from its folder; nothing else, and no
// folder, is touched.
void RemoveStaleTemporaries(const std::filesystem::path& target,
                            const std::function<bool(std::uint64_t process)>& processRuns);

// Removes from `folder` the work folders that ended runs left, whatever their final name, with
// what they hold; `mayRemove` tells a real folder the store may remove (never a link to one,
// which is not followed).
void RemoveStaleWorkFolders(const std::filesystem::path& folder,
                            const std::function<bool(std::uint64_t process)>& processRuns,
                            const std::function<bool(const std::filesystem::path&)>& mayRemove);

// The folder a file is in: "." for a bare name.
std::filesystem::path FolderOf(const std::filesystem::path& file);

}  // namespace lorvane::platform
