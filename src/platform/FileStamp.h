// SPDX-License-Identifier: Apache-2.0
// What tells one version of a file from another without reading it: its identity on the disk, its
// size and its change times, from one look at the name. A file replaced by a rename or written
// since the look has another stamp; a file of the same size rewritten in place within the same
// tick of the file system's clock may keep it, so a stamp stands for bytes that this program's own
// writers (which always replace a file whole) have not changed.
#pragma once

#include <compare>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace lorvane::platform {

struct FileStamp {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // nanoseconds, in the system's own epoch
    std::int64_t changed = 0;   // the status change (POSIX) or creation (Windows) time

    bool operator==(const FileStamp&) const = default;
};

// The stamp of the file under the name (a symbolic link followed); empty when there is none.
std::optional<FileStamp> FileStampOf(const std::filesystem::path& file);

}  // namespace lorvane::platform
