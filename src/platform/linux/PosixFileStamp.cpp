// SPDX-License-Identifier: Apache-2.0
// File stamps from one stat (see FileStamp.h).
#include "platform/linux/PosixFileStamp.h"

namespace lorvane::platform {

namespace {

// Builds stamps from device, inode, size and two times, each time one 64-bit nanosecond count: 2 s
// and 5 ns give 2000000005.
std::int64_t Nanoseconds(const timespec& time) {
    // Widened before multiplying, so a 32-bit time_t cannot overflow.
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

}  // namespace

FileStamp FileStampOfStatus(const struct stat& status) {
    return FileStamp{static_cast<std::uint64_t>(status.st_dev),
                     static_cast<std::uint64_t>(status.st_ino),
                     static_cast<std::uint64_t>(status.st_size), Nanoseconds(status.st_mtim),
                     Nanoseconds(status.st_ctim)};
}

std::optional<FileStamp> FileStampOf(const std::filesystem::path& file) {
    struct stat status {};
    // stat follows links, so a link yields its target's stamp; any failure, not just a missing
    // file, yields none.
    if (::stat(file.c_str(), &status) != 0)
        return std::nullopt;
    return FileStampOfStatus(status);
}

}  // namespace lorvane::platform
