// SPDX-License-Identifier: Apache-2.0
// File stamps from one look at the name's attributes (see FileStamp.h). Windows gives no file
// identity without opening the file; the size and the two times stand for it.
#include "platform/windows/WindowsFileStamp.h"

namespace lorvane::platform {

namespace {

// FILETIME counts 100-nanosecond steps.
std::int64_t Nanoseconds(const FILETIME& time) {
    const ULARGE_INTEGER steps{{time.dwLowDateTime, time.dwHighDateTime}};
    return static_cast<std::int64_t>(steps.QuadPart) * 100;
}

}  // namespace

FileStamp FileStampOfAttributes(const WIN32_FILE_ATTRIBUTE_DATA& data) {
    const ULARGE_INTEGER size{{data.nFileSizeLow, data.nFileSizeHigh}};
    return FileStamp{0, 0, size.QuadPart, Nanoseconds(data.ftLastWriteTime),
                     Nanoseconds(data.ftCreationTime)};
}

std::optional<FileStamp> FileStampOf(const std::filesystem::path& file) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data))
        return std::nullopt;
    return FileStampOfAttributes(data);
}

}  // namespace lorvane::platform
