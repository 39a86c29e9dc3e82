// The file behind a descriptor: /proc/self/fd/N names it, fstat identifies it.
#include <sys/stat.h>

#include <string>
#include <system_error>

#include "zqport/HandleFile.h"

namespace lorvane::sim {

std::optional<std::filesystem::path> FileBehindHandle(ZQPORT_HANDLE handle) {
    if (handle < 0)
        return std::nullopt;
    std::error_code error;
    const std::filesystem::path file =
        std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(handle), error);
    // A port file removed while open reads as "<path> (deleted)" and leads nowhere.
    if (error || !file.is_absolute())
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
