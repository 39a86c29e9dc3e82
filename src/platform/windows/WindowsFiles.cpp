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
#include <windows.h>
// <windows.h> names ReplaceFileA or ReplaceFileW ReplaceFile; here it is the store's function.
#undef ReplaceFile

#include <array>
#include <cstdint>
#include <string>

#include "platform/RealFiles.h"
#include "platform/TemporaryName.h"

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
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() {
        if (Valid())
            CloseHandle(handle_);
    }
    HANDLE Get() const { return handle_; }
    bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    // Closes now, reporting whether the close succeeded.
    bool Close() {
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return CloseHandle(handle) != 0;
    }

  private:
    HANDLE handle_;
};

bool ProcessRuns(std::uint64_t process) {
    if (process == GetCurrentProcessId())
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

class WindowsFiles : public ProfileStore {
  public:
    FileReadResult ReadFile(const fs::path& file, std::size_t maxBytes) override {
        const DWORD attributes = GetFileAttributesW(file.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            const DWORD error = GetLastError();
            return {error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                        ? FileReadOutcome::Missing
                        : FileReadOutcome::Unreadable,
                    {}};
        }
        if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0)
            return {FileReadOutcome::NotRegular, {}};
        FileHandle handle(CreateFileW(file.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!handle.Valid()) {
            const DWORD error = GetLastError();
            return {error == ERROR_FILE_NOT_FOUND ? FileReadOutcome::Missing
                                                  : FileReadOutcome::Unreadable,
                    {}};
        }
        // The name may have been replaced since the first look.
        if (GetFileType(handle.Get()) != FILE_TYPE_DISK)
            return {FileReadOutcome::NotRegular, {}};
        LARGE_INTEGER size{};
        if (!GetFileSizeEx(handle.Get(), &size))
            return {FileReadOutcome::Unreadable, {}};
        if (static_cast<std::uint64_t>(size.QuadPart) > maxBytes)
            return {FileReadOutcome::TooLarge, {}};

        // The file may grow while it is read, so reading goes on to the end, in chunks.
        FileReadResult result{FileReadOutcome::Read, {}};
        result.bytes.reserve(static_cast<std::size_t>(size.QuadPart));
        // Not zero-filled: only what a read returns is used.
        std::array<char, kReadChunk> chunk;
        for (;;) {
            DWORD got = 0;
            if (!::ReadFile(handle.Get(), chunk.data(), kReadChunk, &got, nullptr))
                return {FileReadOutcome::Unreadable, {}};
            if (got == 0)
                return result;
            if (result.bytes.size() + got > maxBytes)
                return {FileReadOutcome::TooLarge, {}};
            result.bytes.append(chunk.data(), got);
        }
    }

    bool FileExists(const fs::path& file) override {
        return GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    bool ReplaceFile(const fs::path& file, std::string_view content) override {
        const std::optional<fs::path> temporary = CreateTemporaryFile(file);
        if (!temporary)
            return false;
        FileHandle handle(CreateFileW(temporary->c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!handle.Valid() || !WriteAll(handle.Get(), content) ||
            !Commit(handle, *temporary, file)) {
            DeleteFileW(temporary->c_str());
            return false;
        }
        return true;
    }

    std::optional<fs::path> CreateTemporaryFile(const fs::path& beside) override {
        // Nothing is built for a target that could not be replaced.
        if (!Replaceable(beside))
            return std::nullopt;
        RemoveStaleTemporaries(beside, ProcessRuns);
        const fs::path folder = beside.parent_path();
        for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
            const fs::path candidate =
                folder / TemporaryName(beside.filename().string(), GetCurrentProcessId());
            FileHandle handle(CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
            if (handle.Valid()) {
                if (handle.Close())
                    return candidate;
                DeleteFileW(candidate.c_str());
                return std::nullopt;
            }
            if (GetLastError() != ERROR_FILE_EXISTS)
                return std::nullopt;
        }
        return std::nullopt;
    }

    bool MoveFileOver(const fs::path& from, const fs::path& to) override {
        FileHandle handle(CreateFileW(from.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
        return handle.Valid() && Commit(handle, from, to);
    }

    bool RemoveFile(const fs::path& file) override { return DeleteFileW(file.c_str()) != 0; }
};

}  // namespace

ProfileStore& RealFiles() {
    static WindowsFiles store;
    return store;
}

}  // namespace lorvane::platform
