// SPDX-License-Identifier: Apache-2.0
// Exclusive opens with an exclusive, non-blocking flock (see ExclusiveFile.h).
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/ExclusiveFile.h"

namespace lorvane::platform {

PortHandle OpenFileExclusively(const std::filesystem::path& file) {
    // O_NOFOLLOW: a file replaced by a link does not lead elsewhere.
    const int handle = open(file.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
    if (handle < 0)
        return kInvalidPortHandle;
    if (flock(handle, LOCK_EX | LOCK_NB) != 0) {
        close(handle);
        return kInvalidPortHandle;
    }
    return handle;
}

void CloseExclusiveFile(PortHandle handle) {
    if (handle != kInvalidPortHandle)
        close(handle);
}

}  // namespace lorvane::platform
