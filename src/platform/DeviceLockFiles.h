// SPDX-License-Identifier: Apache-2.0
// Device locks as files: one lock file a device in a folder, held open exclusively
// (ExclusiveFile.h), which the system releases when the holding program ends however it ends. The
// Linux layer keeps its lock files in the user's runtime folder, a bench in a folder of its own.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/discovery/PortAccess.h"

namespace lorvane::platform {

// The folder for the real system's device locks, for each system its own: on Linux
// $XDG_RUNTIME_DIR/lorvane/locks, else a folder of this user's own in the temporary folder; on
// Windows lorvane\locks in the user's temporary folder.
std::filesystem::path RuntimeLockFolder();

class DeviceLockFiles {
  public:
    // `folder` is made (for its owner only) when missing.
    explicit DeviceLockFiles(std::filesystem::path folder);
    DeviceLockFiles(const DeviceLockFiles&) = delete;
    DeviceLockFiles& operator=(const DeviceLockFiles&) = delete;

    // Waits up to kDeviceLockWait for another program's lock; null when it is still held or the
    // lock file cannot be made. A device this program holds already is taken again at once.
    std::unique_ptr<DeviceLock> Lock(std::string_view deviceInstanceId);

    // The file name for an instance ID: its letters, digits, '-' and '.', others as '_', cut to 80
    // characters, then '-' and a 64-bit hash of the whole ID, so that names stay short and two IDs
    // never share a file by their cut.
    static std::string LockFileName(std::string_view deviceInstanceId);

  private:
    class Held;
    struct Entry {
        PortHandle handle = kInvalidPortHandle;
        int holders = 0;
    };
    void Release(const std::string& deviceInstanceId);

    std::filesystem::path folder_;
    std::map<std::string, Entry> held_;
};

}  // namespace lorvane::platform
