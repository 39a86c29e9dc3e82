// SPDX-License-Identifier: Apache-2.0
// Exclusive opens without sharing (see ExclusiveFile.h): CreateFileW with share mode 0 fails with a
// sharing violation while another handle has the file open, as a serial port does. The device
// lock's hold on a port file is such an open of a lock file named after the port file, in
// lorvane\locks of the user's temporary folder.
#include <cstdint>
#include <fstream>
#include <string>
#include <system_error>

#include "core/text/FormattedText.h"
#include "platform/ExclusiveFile.h"
#include "platform/windows/Win32Handle.h"

namespace lorvane::platform {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kReadableNameCharacters = 80;

fs::path LockFolder() {
    std::error_code error;
    const fs::path temporary = fs::temp_directory_path(error);
    return (error ? fs::path(".") : temporary) / "lorvane" / "locks";
}

bool IsNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.';
}

// FNV-1a, 64 bits.
std::uint64_t NameHash(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// The port file's name characters (others as '_'), cut to 80, then '-' and a 64-bit hash of the
// whole path, so that names stay short and two port files never share a lock by their cut.
std::string LockFileName(const fs::path& portFile) {
    const std::string path = portFile.generic_string();
    const std::string name = portFile.filename().string();
    std::string readable;
    for (const char c : std::string_view(name).substr(0, kReadableNameCharacters))
        readable += IsNameCharacter(c) ? c : '_';
    return readable +
           FormattedText("-%016llx.lock", static_cast<unsigned long long>(NameHash(path)));
}

// The folder and the empty lock file in it; false when they cannot be made.
bool MakeLockFile(const fs::path& file) {
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    if (error)
        return false;
    if (fs::exists(fs::symlink_status(file, error)))
        return true;
    // Opened for appending: a lock file another program made meanwhile is not emptied.
    return std::ofstream(file, std::ios::binary | std::ios::app).good();
}

}  // namespace

PortHandle OpenFileExclusively(const std::filesystem::path& file) {
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself, which is then refused: a file replaced by
    // a link does not lead elsewhere.
    const HANDLE handle =
        CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return kInvalidPortHandle;
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handle, &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        CloseHandle(handle);
        return kInvalidPortHandle;
    }
    return ToPortHandle(handle);
}

void CloseExclusiveFile(PortHandle handle) {
    if (handle != kInvalidPortHandle)
        CloseHandle(ToWin32Handle(handle));
}

PortLockAttempt LockPortFile(const fs::path& portFile) {
    const fs::path file = LockFolder() / LockFileName(portFile);
    // As a rule the lock file is there from an earlier lock and free: one open takes it.
    PortHandle handle = OpenFileExclusively(file);
    if (handle == kInvalidPortHandle) {
        if (!MakeLockFile(file))
            return {};
        handle = OpenFileExclusively(file);
    }
    // The file is there: a failed open means another holder has it.
    return {handle, handle == kInvalidPortHandle};
}

void ReleasePortLock(PortHandle handle) {
    CloseExclusiveFile(handle);
}

}  // namespace lorvane::platform
