// SPDX-License-Identifier: Apache-2.0
// Device locks on what everyone who can open a chip shares: its ports' own files (the device nodes
// of the real system, the port files of a bench), each held with a lock of its own kind
// (ExclusiveFile.h, LockPortFile), which the system releases when the holding program ends however
// it ends. Every program that can open a port takes the same lock, root and users alike, and no
// lock file lands in a folder another user can write.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "core/discovery/PortAccess.h"

namespace lorvane::platform {

class DeviceLocks {
  public:
    DeviceLocks() = default;
    DeviceLocks(const DeviceLocks&) = delete;
    DeviceLocks& operator=(const DeviceLocks&) = delete;

    // Locks every one of the device's port files that opens, one after another in the order of
    // their names. Waits up to kDeviceLockWait in all while another program holds one of them,
    // keeping only the files before it; null when one is still held then. A port file that does
    // not open at all (unplugged, no access, a tty another program keeps in exclusive mode) is left
    // out: no command of this program can open that port either. A lock is its thread's: another
    // thread of this program (a station's unit beside the window's command) waits for it as for
    // another program, and a device the calling thread holds already is taken again at once (a
    // command inside a command).
    std::unique_ptr<DeviceLock> Lock(std::string_view deviceInstanceId,
                                     const std::vector<std::filesystem::path>& portFiles);

  private:
    class Held;
    struct Entry {
        std::vector<PortHandle> handles;
        int holders = 0;
    };
    // The holding thread and the device. Another thread's lock on the same device is another
    // open of its port files, which the port-file lock refuses as it refuses another program's.
    using Key = std::pair<std::thread::id, std::string>;
    void Release(const Key& key);

    std::mutex mutex_;
    std::map<Key, Entry> held_;
};

}  // namespace lorvane::platform
