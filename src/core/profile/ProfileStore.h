// SPDX-License-Identifier: Apache-2.0
// The file operations that the profile engine, the file formats and the driver packages stand on.
// The platform layer implements them over the real file system (platform/RealFiles.h); tests put
// a store in between that fails on purpose.
//
// Only regular files are read: a folder, FIFO or device is never opened for reading, so a read
// never waits. Every read names the most bytes it takes; a larger file is refused, not cut.
#pragma once

#include <cstddef>
#include <cstdint>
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

// How far a replacement came; every outcome but Replaced leaves the old file as it was.
enum class FileReplaceOutcome {
    Replaced,
    // The target may not be replaced, or no new file could be made beside it.
    NotCreated,
    // The new content could not be written.
    NotWritten,
    // The finished file could not take the target's place.
    NotMoved,
};

// What renaming a finished folder to its final name came to.
enum class FolderRenameOutcome {
    Renamed,
    NameTaken,  // something is under the final name already; nothing was changed
    Failed,
};

class ProfileStore {
  public:
    virtual ~ProfileStore() = default;
    // The file's bytes when it is a regular file (a symbolic link to one included) of at most
    // `maxBytes` bytes. The text gets room for `spareBytes` more bytes, so that edits that grow
    // it by as much never copy it.
    virtual FileReadResult ReadFile(const std::filesystem::path& file, std::size_t maxBytes,
                                    std::size_t spareBytes = 0) = 0;
    // True when something exists under the name; a symbolic link counts, dangling or not, so a
    // file that cannot be read is not taken for a missing one and overwritten.
    virtual bool FileExists(const std::filesystem::path& file) = 0;
    // Replaces (or creates) the file with `content` so that a crash or power cut leaves the old or
    // the new file: a temporary file in the same folder, flushed, renamed over the old one, the
    // folder flushed; the folder is listed once, to remove the temporary files that ended writes
    // of `file` left behind. A symbolic link at `file` is replaced, never followed. The new file
    // has the owner, the group and the permission bits of the regular file it replaces (without
    // set-uid, set-gid and sticky bits), else those of a new file; when the system does not let
    // this user give the new file that owner and group, the old file stays. A target that is
    // read-only, or neither a regular file nor a link, is not replaced.
    virtual FileReplaceOutcome Replace(const std::filesystem::path& file,
                                       std::string_view content) = 0;
    // Replace, for the callers that need only to know whether it succeeded.
    bool ReplaceFile(const std::filesystem::path& file, std::string_view content) {
        return Replace(file, content) == FileReplaceOutcome::Replaced;
    }

    // Building a folder whole before it appears under its final name, so that a failure or a
    // kill leaves no folder under that name:
    // A new, empty, hidden work folder beside `final` (named as Replace names its temporary files,
    // after `final`'s name), after removing the work folders of any name that ended runs left in
    // that folder; empty on failure.
    virtual std::optional<std::filesystem::path> CreateWorkFolder(
        const std::filesystem::path& final) = 0;
    // Creates the file, which must not exist, with `content`; false on failure, with no file left
    // under the name. Its bytes reach the disk at the latest when RenameFolder puts the work
    // folder it is in in place.
    virtual bool WriteNewFile(const std::filesystem::path& file, std::string_view content) = 0;
    // Copies the regular file `from` (a symbolic link to one included) of at most `maxBytes`
    // bytes to the new file `to`, which must not exist, with `from`'s permission bits and the
    // owner's write permission; the bytes copied, or none on failure (a larger file included),
    // with no file left at `to`. As WriteNewFile, flushed at the latest by RenameFolder.
    virtual std::optional<std::uintmax_t> CopyNewFile(const std::filesystem::path& from,
                                                      const std::filesystem::path& to,
                                                      std::uintmax_t maxBytes) = 0;
    // Flushes every file and folder in the work folder and the work folder itself, then renames
    // it to `final` in one step, never over anything that is there, then flushes the folder they
    // are in.
    virtual FolderRenameOutcome RenameFolder(const std::filesystem::path& work,
                                             const std::filesystem::path& final) = 0;
};

}  // namespace lorvane
