// SPDX-License-Identifier: Apache-2.0
// The file behind a HANDLE: GetFinalPathNameByHandleW names it, GetFileInformationByHandle gives
// the volume's serial number and the file's index on it.
#include <windows.h>

#include <string>
#include <string_view>

#include "zqport/HandleFile.h"

namespace lorvane::sim {

namespace {

// The "\\?\" that GetFinalPathNameByHandleW puts before a drive path.
constexpr std::wstring_view kLongPathPrefix = L"\\\\?\\";

}  // namespace

std::optional<std::filesystem::path> FileBehindHandle(ZQPORT_HANDLE handle) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
        GetFileType(handle) != FILE_TYPE_DISK)
        return std::nullopt;
    std::wstring name(MAX_PATH, L'\0');
    DWORD length = GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()),
                                             FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length >= name.size()) {
        name.resize(length + 1);
        length = GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()),
                                           FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    }
    if (length == 0 || length >= name.size())
        return std::nullopt;
    name.resize(length);
    if (name.starts_with(kLongPathPrefix))
        name.erase(0, kLongPathPrefix.size());
    return std::filesystem::path(name);
}

std::optional<FileIdentity> IdentityOfHandle(ZQPORT_HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
        !GetFileInformationByHandle(handle, &information))
        return std::nullopt;
    return FileIdentity{
        information.dwVolumeSerialNumber,
        (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

}  // namespace lorvane::sim
