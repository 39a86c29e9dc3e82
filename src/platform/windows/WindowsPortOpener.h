// SPDX-License-Identifier: Apache-2.0
// Opening a serial port on Windows: CreateFileW on "\\.\<port name>" (COM10 and above need that
// form), read and write, no sharing, open-existing, so a port another program holds does not open.
#pragma once

#include "core/discovery/PortAccess.h"
#include "platform/DeviceLocks.h"

namespace lorvane::platform {

class WindowsPortOpener : public PortOpener {
  public:
    // A port name is a plain name (COM7): one with a path separator or ':' never opens, so a name
    // can reach nothing but a device of the "\\.\" namespace.
    PortHandle OpenPort(std::string_view portName) override;
    void ClosePort(PortHandle handle) override;
    // Windows does not tell which program holds a serial port: always empty.
    std::optional<PortHolder> HolderOf(std::string_view portName) override;
    // In lock files named after its ports, in the user's temporary folder (ExclusiveFile.h).
    std::unique_ptr<DeviceLock> LockDevice(const DeviceRecord& device) override;

  private:
    DeviceLocks locks_;
};

}  // namespace lorvane::platform
