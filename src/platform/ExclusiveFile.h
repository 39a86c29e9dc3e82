// SPDX-License-Identifier: Apache-2.0
// Opening a file for reading and writing so that no other opener, in this process or another, has
// it at the same time: the bench's port files, which stand for serial ports that one program holds.
// Each operating system's layer implements it; the handle is what the port library takes.
#pragma once

#include <filesystem>

#include "core/discovery/PortAccess.h"

namespace lorvane::platform {

// kInvalidPortHandle when the file cannot be opened, is a link, or another opener has it.
PortHandle OpenFileExclusively(const std::filesystem::path& file);
void CloseExclusiveFile(PortHandle handle);

// One try at the device lock's hold on a port file (a device node such as /dev/ttyUSB0, a bench
// port file, \\.\COM7): the handle that holds it, or none, with `held` telling whether another
// holder keeps it (worth waiting for) rather than the file not opening at all. The hold does not
// keep the port itself from opening: on POSIX systems it is an open-file-description write lock
// (F_OFD_SETLK) on the file, which neither flock nor a tty's exclusive mode touches; on Windows,
// where a port opened without sharing cannot be opened a second time, a lock file of the user's
// own named after the port file.
struct PortLockAttempt {
    PortHandle handle = kInvalidPortHandle;
    bool held = false;
};
PortLockAttempt LockPortFile(const std::filesystem::path& portFile);
void ReleasePortLock(PortHandle handle);

}  // namespace lorvane::platform
