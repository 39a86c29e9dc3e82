// SPDX-License-Identifier: Apache-2.0
// The file behind a descriptor: /proc/self/fd/N names it, fstat identifies it.
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <string>

#include "zqport/HandleFile.h"

namespace lorvane::sim {

std::optional<std::filesystem::path> FileBehindHandle(ZQPORT_HANDLE handle) {
    if (handle < 0)
        return std::nullopt;
    // One readlink into a buffer of the longest path the system names; a name that fills it may
    // be cut and is no answer.
    std::array<char, PATH_MAX> name;
    const std::string link = "/proc/self/fd/" + std::to_string(handle);
    const ssize_t length = readlink(link.c_str(), name.data(), name.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= name.size())
        return std::nullopt;
    const std::filesystem::path file(std::string(name.data(), static_cast<std::size_t>(length)));
    // A port file removed while open reads as "<path> (deleted)" and leads nowhere.
    if (!file.is_absolute())
        return std::nullopt;
    return file;
}

std::optional<FileIdentity> IdentityOfHandle(ZQPORT_HANDLE handle) {
    struct stat status {};
    if (fstat(handle, &status) != 0)
        return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino};
}

}  // namespace lorvane::sim
