// SPDX-License-Identifier: Apache-2.0
// Opens a serial port under /dev for reading and writing, held exclusively: a port that another
// program holds (by flock or by the tty's exclusive mode) counts as one that does not open.
#pragma once

#include <filesystem>
#include <string_view>

#include "core/discovery/PortAccess.h"
#include "platform/DeviceLocks.h"

namespace lorvane::platform {

class LinuxPortOpener : public PortOpener {
  public:
    PortHandle OpenPort(std::string_view portName) override;
    void ClosePort(PortHandle handle) override;
    std::optional<PortHolder> HolderOf(std::string_view portName) override;
    // On the device nodes of its ports, which every user who can open them shares.
    std::unique_ptr<DeviceLock> LockDevice(const DeviceRecord& device) override;

  private:
    DeviceLocks locks_;
};

// A port name is a plain device name inside /dev ("ttyUSB0"): not empty, no "/", no zero byte,
// and not "." or "..", so that no name can reach a path outside /dev.
bool IsPlainDeviceName(std::string_view portName);

}  // namespace lorvane::platform
