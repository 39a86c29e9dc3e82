// SPDX-License-Identifier: Apache-2.0
// The profile store over the real file system, for every program and layer that reads or writes
// .cfg files, INF files and the bench's files. Each operating system's layer implements it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>

#include "core/profile/ProfileStore.h"
#include "platform/FileStamp.h"

namespace lorvane::platform {

ProfileStore& RealFiles();

// A file read whole as RealFiles().ReadFile reads it, and the stamp its name had at the read's
// first look, before the file was opened: the stamp FileStampOf would have given just before the
// read, from the same look. No stamp when the name could not be looked at.
struct StampedRead {
    FileReadResult read;
    std::optional<FileStamp> stamp;
};
StampedRead ReadFileWithStamp(const std::filesystem::path& file, std::size_t maxBytes);

}  // namespace lorvane::platform
