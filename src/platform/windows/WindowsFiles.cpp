// SPDX-License-Identifier: Apache-2.0
// The profile store over Win32 files.
//
// Reading: only a regular file on a disk is read (not a folder, not a device or pipe: the type of
// the open handle is looked at before the first byte is read), opened so that other programs may
// go on reading and writing it.
//
// Replacing: the new content goes into a temporary file in the target's folder (so the rename
// stays on one volume), named as TemporaryName.h says and created with CREATE_NEW, which fails on
// any name that exists, a link included. Its data is flushed (FlushFileBuffers) before it is moved
// over the target with MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH, so a power cut leaves
// the old or the new file. A read-only target or a folder is never replaced. The new file takes the
// access rules that its folder gives new files, as every file that Windows programs save does. A
// temporary file of the same target whose process no longer runs is removed by the next write.
//
// Building a folder: a hidden work folder named as a temporary file, filled with new files that
// are flushed as they are written, shown again and moved to its final name with MoveFileExW
// without MOVEFILE_REPLACE_EXISTING, so nothing under that name is ever replaced. A work folder
// whose process no longer runs is removed, with what it holds, by the next one made in that folder.
#include <windows.h>
// <windows.h> names ReplaceFileA or ReplaceFileW ReplaceFile; here it is the store's function.
#undef ReplaceFile

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "platform/ProcessRuns.h"
#include "platform/RealFiles.h"
#include "platform/TemporaryName.h"
#include "platform/windows/WindowsFileStamp.h"

namespace lorvane::platform {
namespace {

namespace fs = std::filesystem;

// Tries this many random names before giving up on a folder full of leftovers.
constexpr int kTemporaryNameAttempts = 64;
constexpr DWORD kReadChunk = 64 * 1024;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Closes the handle when it goes out of scope.
class FileHandle {
  public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    FileHandle(FileHandle&& other) noexcept
        : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() {
        if (Valid())
            CloseHandle(handle_);
    }
    HANDLE Get() const { return handle_; }
    bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    // Closes now, reporting whether the close succeeded; false when it was closed already.
    bool Close() {
        const HANDLE handle = std::exchange(handle_, INVALID_HANDLE_VALUE);
        return handle != INVALID_HANDLE_VALUE && CloseHandle(handle) != 0;
    }

  private:
    HANDLE handle_;
};

// The process ids in temporaries' and work folders' names.
bool NamedProcessRuns(std::uint64_t process) {
    return ProcessRuns(static_cast<std::int64_t>(process));
}

// Whether the target may be replaced: missing, a link, or a regular file that is not read-only.
bool Replaceable(const fs::path& target) {
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    return (attributes &
            (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

bool WriteAll(HANDLE file, std::string_view content) {
    while (!content.empty()) {
        const DWORD chunk =
            content.size() > kReadChunk ? kReadChunk : static_cast<DWORD>(content.size());
        DWORD written = 0;
        if (!WriteFile(file, content.data(), chunk, &written, nullptr) || written == 0)
            return false;
        content.remove_prefix(written);
    }
    return true;
}

// Flushes and closes the finished temporary file and moves it over the target.
bool Commit(FileHandle& file, const fs::path& from, const fs::path& to) {
    if (!Replaceable(to))
        return false;
    if (!FlushFileBuffers(file.Get()) || !file.Close())
        return false;
    return MoveFileExW(from.c_str(), to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// A regular file on a disk, open for reading, or why it is not.
struct OpenedFile {
    FileReadOutcome outcome = FileReadOutcome::Unreadable;
    std::optional<FileHandle> handle;
    std::uint64_t size = 0;
    // The stamp of the name at the first look; none when the name could not be looked at.
    std::optional<FileStamp> nameStamp;
};

OpenedFile NotOpened(FileReadOutcome why) {
    OpenedFile opened;
    opened.outcome = why;
    return opened;
}

OpenedFile OpenRegularFile(const fs::path& file) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data)) {
        const DWORD error = GetLastError();
        return NotOpened(error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                             ? FileReadOutcome::Missing
                             : FileReadOutcome::Unreadable);
    }
    const FileStamp nameStamp = FileStampOfAttributes(data);
    auto notOpened = [&](FileReadOutcome why) {
        OpenedFile opened = NotOpened(why);
        opened.nameStamp = nameStamp;
        return opened;
    };
    if ((data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0)
        return notOpened(FileReadOutcome::NotRegular);
    OpenedFile opened;
    opened.outcome = FileReadOutcome::Read;
    opened.nameStamp = nameStamp;
    opened.handle.emplace(CreateFileW(file.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!opened.handle->Valid()) {
        const DWORD error = GetLastError();
        return notOpened(error == ERROR_FILE_NOT_FOUND ? FileReadOutcome::Missing
                                                       : FileReadOutcome::Unreadable);
    }
    // The name may have been replaced since the first look.
    if (GetFileType(opened.handle->Get()) != FILE_TYPE_DISK)
        return notOpened(FileReadOutcome::NotRegular);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(opened.handle->Get(), &size))
        return notOpened(FileReadOutcome::Unreadable);
    opened.size = static_cast<std::uint64_t>(size.QuadPart);
    return opened;
}

// The opened file read whole, if it is no larger than maxBytes, into a string with room for
// spareBytes more.
FileReadResult ReadOpened(const OpenedFile& opened, std::size_t maxBytes, std::size_t spareBytes) {
    if (opened.outcome != FileReadOutcome::Read)
        return {opened.outcome, {}};
    if (opened.size > maxBytes)
        return {FileReadOutcome::TooLarge, {}};

    // The file may grow while it is read, so reading goes on to the end, in chunks.
    FileReadResult result{FileReadOutcome::Read, {}};
    result.bytes.reserve(static_cast<std::size_t>(opened.size) + spareBytes);
    // Not zero-filled: only what a read returns is used.
    std::array<char, kReadChunk> chunk;
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(opened.handle->Get(), chunk.data(), kReadChunk, &got, nullptr))
            return {FileReadOutcome::Unreadable, {}};
        if (got == 0)
            return result;
        if (result.bytes.size() + got > maxBytes)
            return {FileReadOutcome::TooLarge, {}};
        result.bytes.append(chunk.data(), got);
    }
}

// A real folder: no link, junction or other reparse point.
bool IsRealFolder(const fs::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

bool SetHidden(const fs::path& folder, bool hidden) {
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    const DWORD changed = hidden ? attributes | FILE_ATTRIBUTE_HIDDEN
                                 : attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN);
    return SetFileAttributesW(folder.c_str(), changed) != 0;
}

class WindowsFiles : public ProfileStore {
  public:
    FileReadResult ReadFile(const fs::path& file, std::size_t maxBytes,
                            std::size_t spareBytes = 0) override {
        return ReadOpened(OpenRegularFile(file), maxBytes, spareBytes);
    }

    bool FileExists(const fs::path& file) override {
        return GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    FileReplaceOutcome Replace(const fs::path& file, std::string_view content) override {
        // Nothing is built for a target that could not be replaced.
        if (!Replaceable(file))
            return FileReplaceOutcome::NotCreated;
        RemoveStaleTemporaries(file, NamedProcessRuns);
        const fs::path folder = file.parent_path();
        for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
            const fs::path temporary =
                folder / TemporaryName(file.filename().string(), GetCurrentProcessId());
            FileHandle handle(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
            if (!handle.Valid()) {
                if (GetLastError() == ERROR_FILE_EXISTS)
                    continue;
                return FileReplaceOutcome::NotCreated;
            }
            FileReplaceOutcome outcome = FileReplaceOutcome::Replaced;
            if (!WriteAll(handle.Get(), content))
                outcome = FileReplaceOutcome::NotWritten;
            else if (!Commit(handle, temporary, file))
                outcome = FileReplaceOutcome::NotMoved;
            if (outcome != FileReplaceOutcome::Replaced) {
                handle.Close();
                DeleteFileW(temporary.c_str());
            }
            return outcome;
        }
        return FileReplaceOutcome::NotCreated;
    }

    std::optional<fs::path> CreateWorkFolder(const fs::path& final) override {
        const fs::path folder = FolderOf(final);
        RemoveStaleWorkFolders(folder, NamedProcessRuns, IsRealFolder);
        for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
            const fs::path candidate =
                folder / TemporaryName(final.filename().string(), GetCurrentProcessId());
            if (CreateDirectoryW(candidate.c_str(), nullptr)) {
                if (SetHidden(candidate, true))
                    return candidate;
                RemoveDirectoryW(candidate.c_str());
                return std::nullopt;
            }
            if (GetLastError() != ERROR_ALREADY_EXISTS)
                return std::nullopt;
        }
        return std::nullopt;
    }

    bool WriteNewFile(const fs::path& file, std::string_view content) override {
        FileHandle handle(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!handle.Valid())
            return false;
        if (WriteAll(handle.Get(), content) && FlushFileBuffers(handle.Get()) && handle.Close())
            return true;
        handle.Close();
        DeleteFileW(file.c_str());
        return false;
    }

    // A new file carries no read-only attribute: the copy is the user's to change.
    std::optional<std::uintmax_t> CopyNewFile(const fs::path& from, const fs::path& to,
                                              std::uintmax_t maxBytes) override {
        OpenedFile opened = OpenRegularFile(from);
        if (opened.outcome != FileReadOutcome::Read || opened.size > maxBytes)
            return std::nullopt;
        FileHandle out(CreateFileW(to.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!out.Valid())
            return std::nullopt;
        std::uintmax_t copied = 0;
        std::array<char, kReadChunk> chunk;
        for (;;) {
            DWORD got = 0;
            if (!::ReadFile(opened.handle->Get(), chunk.data(), kReadChunk, &got, nullptr))
                break;
            if (got == 0) {
                if (FlushFileBuffers(out.Get()) && out.Close())
                    return copied;
                break;
            }
            copied += got;
            if (copied > maxBytes || !WriteAll(out.Get(), std::string_view(chunk.data(), got)))
                break;
        }
        out.Close();
        DeleteFileW(to.c_str());
        return std::nullopt;
    }

    // Windows keeps a folder's entries in its journal; the files in it were flushed as written.
    FolderRenameOutcome RenameFolder(const fs::path& work, const fs::path& final) override {
        if (!SetHidden(work, false))
            return FolderRenameOutcome::Failed;
        if (MoveFileExW(work.c_str(), final.c_str(), MOVEFILE_WRITE_THROUGH))
            return FolderRenameOutcome::Renamed;
        const DWORD error = GetLastError();
        SetHidden(work, true);
        return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS
                   ? FolderRenameOutcome::NameTaken
                   : FolderRenameOutcome::Failed;
    }
};

}  // namespace

bool ProcessRuns(std::int64_t process) {
    if (process <= 0 || process > static_cast<std::int64_t>(MAXDWORD))
        return false;
    if (static_cast<DWORD>(process) == GetCurrentProcessId())
        return true;
    const HANDLE handle =
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(process));
    if (handle == nullptr)
        // No such process; any other refusal (access denied) means that one runs.
        return GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD exitCode = 0;
    const bool runs = GetExitCodeProcess(handle, &exitCode) == 0 || exitCode == STILL_ACTIVE;
    CloseHandle(handle);
    return runs;
}

ProfileStore& RealFiles() {
    static WindowsFiles store;
    return store;
}

StampedRead ReadFileWithStamp(const fs::path& file, std::size_t maxBytes) {
    const OpenedFile opened = OpenRegularFile(file);
    return {ReadOpened(opened, maxBytes, 0), opened.nameStamp};
}

}  // namespace lorvane::platform
