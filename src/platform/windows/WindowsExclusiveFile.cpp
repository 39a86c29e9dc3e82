// SPDX-License-Identifier: Apache-2.0
// Exclusive opens without sharing (see ExclusiveFile.h): CreateFileW with share mode 0 fails with a
// sharing violation while another handle has the file open, as a serial port does.
#include "platform/ExclusiveFile.h"
#include "platform/windows/Win32Handle.h"

namespace lorvane::platform {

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

}  // namespace lorvane::platform
