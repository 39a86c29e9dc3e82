// SPDX-License-Identifier: Apache-2.0
// Exclusive opens with an exclusive, non-blocking flock, and the device lock's holds on port files
// as open-file-description write locks (see ExclusiveFile.h).
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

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

PortLockAttempt LockPortFile(const std::filesystem::path& portFile) {
    // As a port is opened (non-blocking, so a modem line without carrier cannot hang the open),
    // and never through a link. A tty that another program keeps in exclusive mode answers EBUSY
    // to everyone but root: it is left out, as it does not open for a command either.
    const int handle =
        open(portFile.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (handle < 0)
        return {};
    // The whole file, for writing: one holder at a time, whichever user it is. The lock belongs
    // to this open, so a second open in this program conflicts with it too.
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (fcntl(handle, F_OFD_SETLK, &whole) != 0) {
        const bool held = errno == EAGAIN || errno == EACCES;
        close(handle);
        return {kInvalidPortHandle, held};
    }
    return {handle, false};
}

void ReleasePortLock(PortHandle handle) {
    if (handle != kInvalidPortHandle)
        close(handle);
}

}  // namespace lorvane::platform
