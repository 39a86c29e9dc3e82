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
#include <string>
#include <system_error>
#include <vector>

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

std::unique_ptr<DeviceLock> LinuxPortOpener::LockDevice(const DeviceRecord& device) {
    // The node itself: a name in /dev may be a link to it (only root makes them there), and the
    // lock never opens a link.
    std::vector<std::filesystem::path> nodes;
    for (std::size_t p = 0; p < device.portCount && p < kPortsPerDevice; ++p) {
        const std::string_view name = device.ports[p].portName.View();
        if (!IsPlainDeviceName(name))
            continue;
        const std::filesystem::path path = std::string(kDeviceFolder) + std::string(name);
        std::error_code error;
        if (!std::filesystem::is_symlink(path, error)) {
            nodes.push_back(path);
            continue;
        }
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (!error)
            nodes.push_back(path.parent_path() / target);
    }
    return locks_.Lock(device.InstanceId(), nodes);
}

}  // namespace lorvane::platform
