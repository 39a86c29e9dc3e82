// SPDX-License-Identifier: Apache-2.0
// The file operations that the profile engine and the file formats stand on. The platform layer
// implements them over the real file system (platform/RealFiles.h); tests put a store in between
// that fails on purpose.
//
// Only regular files are read: a folder, FIFO or device is never opened for reading, so a read
// never waits. Every read names the most bytes it takes; a larger file is refused, not cut.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lorvane {

enum class FileReadOutcome {
    Read,
    Missing,     // nothing under the name (a dangling symbolic link included)
    NotRegular,  // a folder, FIFO, device or socket
    TooLarge,    // more bytes than the reader takes
    Unreadable,  // exists but cannot be opened or read
};

struct FileReadResult {
    FileReadOutcome outcome = FileReadOutcome::Missing;
    std::string bytes;  // the whole file when Read; empty otherwise

    bool Read() const { return outcome == FileReadOutcome::Read; }
};

class ProfileStore {
  public:
    virtual ~ProfileStore() = default;
    // The file's bytes when it is a regular file (a symbolic link to one included) of at most
    // `maxBytes` bytes.
    virtual FileReadResult ReadFile(const std::filesystem::path& file, std::size_t maxBytes) = 0;
    // True when something exists under the name; a symbolic link counts, dangling or not, so a
    // file that cannot be read is not taken for a missing one and overwritten.
    virtual bool FileExists(const std::filesystem::path& file) = 0;
    // Replaces (or creates) the file with `content` so that a crash or power cut leaves the old or
    // the new file: a temporary file in the same folder, flushed, renamed over the old one, the
    // folder flushed. A symbolic link at `file` is replaced, never followed. The new file has the
    // permissions of the regular file it replaces (without set-uid, set-gid and sticky bits), else
    // those of a new file. A target that is read-only, or neither a regular file nor a link, is a
    // failure. Temporary files that an ended write of `file` left behind are removed. False on any
    // failure; the old file then stays as it was.
    virtual bool ReplaceFile(const std::filesystem::path& file, std::string_view content) = 0;

    // The steps for building a file completely before it takes the place of another one:
    // Creates a new, empty temporary file in the folder of `beside`, named as ReplaceFile names
    // its own, after removing the ones that ended writes of `beside` left behind; empty on
    // failure.
    virtual std::optional<std::filesystem::path> CreateTemporaryFile(
        const std::filesystem::path& beside) = 0;
    // Flushes `from` and renames it over `to` in one step, with ReplaceFile's rules for `to`.
    virtual bool MoveFileOver(const std::filesystem::path& from,
                              const std::filesystem::path& to) = 0;
    // Removes the file (never a folder); false when it could not be removed.
    virtual bool RemoveFile(const std::filesystem::path& file) = 0;

    // Copies the regular file `from` (a symbolic link to one included) to `to` with `from`'s
    // permission bits, replacing a file that is there; false when the copy failed. The old file
    // is removed first: the standard library's overwrite takes any two files of one Windows
    // volume for the same file and refuses. This is the standard library's copy; a platform with
    // a faster one of its own overrides it.
    virtual bool CopyFileOver(const std::filesystem::path& from, const std::filesystem::path& to);
};

}  // namespace lorvane
