// SPDX-License-Identifier: Apache-2.0
// Hot-plug on a bench: a watch on the bench folder and its device folders. A device folder that
// appears (created, moved in, or its description written) is an arrival (0x8000), one that goes
// (removed or moved out) is a removal (0x8004). The interface name carries the device's vendor ID;
// the monitor keeps the descriptions it has seen, so a removal still knows it.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/Backend.h"

namespace lorvane::platform {

class BenchHotplugMonitor : public HotplugMonitor {
  public:
    // Null when the bench folder cannot be watched.
    static std::unique_ptr<BenchHotplugMonitor> Start(const std::filesystem::path& bench);
    ~BenchHotplugMonitor() override;
    BenchHotplugMonitor(const BenchHotplugMonitor&) = delete;
    BenchHotplugMonitor& operator=(const BenchHotplugMonitor&) = delete;

    int FileDescriptor() const override { return watch_; }
    std::vector<DeviceChangeNotice> TakeEvents() override;

  private:
    BenchHotplugMonitor(std::filesystem::path bench, int watch);
    // Watches every device folder (a folder being copied in gets its description later) and
    // returns the devices present now, by folder name, with their interface names.
    std::map<std::string, std::string> ScanDevices();

    std::filesystem::path bench_;
    int watch_;  // see FolderWatch.h
    std::map<std::string, std::string> known_;
};

}  // namespace lorvane::platform
