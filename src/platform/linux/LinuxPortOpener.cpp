// SPDX-License-Identifier: Apache-2.0
// Exclusive opening of serial ports (see LinuxPortOpener.h).
//
// Root is not stopped by another holder's TIOCEXCL, and flock is only advisory, so "busy" is
// decided by both: the lock must be free and the tty must not be in exclusive mode. After that the
// port takes both itself, so that other programs see it as held.
#include "platform/linux/LinuxPortOpener.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/FileHolder.h"

namespace lorvane::platform {

namespace {

constexpr std::string_view kDeviceFolder = "/dev/";

PortHandle Fail(int fd) {
    close(fd);
    return kInvalidPortHandle;
}

// The kernel's ttys all know exclusive mode; tty-like devices served from user space (CUSE, test
// emulations) may answer "no such request". Their flock still decides.
bool NoExclusiveMode() {
    return errno == ENOTTY || errno == EINVAL;
}

}  // namespace

bool IsPlainDeviceName(std::string_view portName) {
    return !portName.empty() && portName != "." && portName != ".." &&
           portName.find('/') == std::string_view::npos &&
           portName.find('\0') == std::string_view::npos;
}

PortHandle LinuxPortOpener::OpenPort(std::string_view portName) {
    if (!IsPlainDeviceName(portName)) {
        return kInvalidPortHandle;
    }
    std::string path(kDeviceFolder);
    path += portName;
    // Non-blocking so that a modem line without carrier cannot hang the open.
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return kInvalidPortHandle;
    }
    // tcgetattr, not isatty: it answers for every tty driver, emulated ones included.
    termios settings{};
    if (tcgetattr(fd, &settings) != 0) {
        return Fail(fd);
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        return Fail(fd);
    }
    int exclusive = 0;
    if (ioctl(fd, TIOCGEXCL, &exclusive) != 0) {
        if (!NoExclusiveMode()) {
            return Fail(fd);
        }
        exclusive = 0;
    }
    if (exclusive != 0) {
        return Fail(fd);
    }
    if (ioctl(fd, TIOCEXCL) != 0 && !NoExclusiveMode()) {
        return Fail(fd);
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ioctl(fd, TIOCNXCL);
        return Fail(fd);
    }
    return fd;
}

void LinuxPortOpener::ClosePort(PortHandle handle) {
    if (handle == kInvalidPortHandle) {
        return;
    }
    // The exclusive mode belongs to the tty, not to this descriptor: give it up before closing,
    // or a program that had the port open alongside would keep others out.
    ioctl(handle, TIOCNXCL);
    close(handle);
}

std::optional<PortHolder> LinuxPortOpener::HolderOf(std::string_view portName) {
    if (!IsPlainDeviceName(portName))
        return std::nullopt;
    return FindFileHolder(std::string(kDeviceFolder) + std::string(portName));
}

std::unique_ptr<DeviceLock> LinuxPortOpener::LockDevice(std::string_view deviceInstanceId) {
    return locks_.Lock(deviceInstanceId);
}

std::filesystem::path RuntimeLockFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && std::filesystem::path(runtime).is_absolute())
        return std::filesystem::path(runtime) / "lorvane" / "locks";
    std::error_code error;
    std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (error)
        temporary = "/tmp";
    return temporary / ("lorvane-" + std::to_string(::geteuid())) / "locks";
}

}  // namespace lorvane::platform
