// SPDX-License-Identifier: Apache-2.0
// Arrivals and removals of USB devices from a udev monitor (subsystem usb, type usb_device),
// delivered as device-interface notices: "add" is an arrival (0x8000), "remove" a completed
// removal (0x8004); other actions (bind, change) are not passed on.
#pragma once

#include <memory>
#include <vector>

#include "platform/Backend.h"
#include "platform/linux/UdevHandles.h"

namespace lorvane::platform {

class UdevHotplugMonitor : public HotplugMonitor {
  public:
    // Null when udev's monitor cannot be set up.
    static std::unique_ptr<UdevHotplugMonitor> Create();

    int FileDescriptor() const override;
    std::vector<DeviceChangeNotice> TakeEvents() override;

  private:
    UdevHotplugMonitor(UdevContext context, UdevMonitor monitor);

    UdevContext context;
    UdevMonitor monitor;
};

}  // namespace lorvane::platform
