// SPDX-License-Identifier: Apache-2.0
// The bench's hot-plug monitor. Every batch of changes that the folder watch reports leads to one
// fresh scan of the bench, compared with the devices seen before; so the order of file operations,
// a queue overflow or a folder whose description arrives after the folder itself never lose or
// double an event.
#include "platform/bench/BenchHotplugMonitor.h"

#include <utility>

#include "platform/bench/BenchDevice.h"
#include "platform/bench/FolderWatch.h"

namespace lorvane::platform {

namespace {

DeviceChangeNotice Notice(std::uint32_t eventCode, const std::string& interfaceName) {
    DeviceChangeNotice notice;
    notice.eventCode = eventCode;
    notice.broadcast.deviceType = kDeviceTypeInterface;
    notice.broadcast.interfaceName = interfaceName;
    return notice;
}

}  // namespace

std::unique_ptr<BenchHotplugMonitor> BenchHotplugMonitor::Start(
    const std::filesystem::path& bench) {
    const int watch = StartFolderWatch(bench);
    if (watch < 0)
        return nullptr;
    return std::unique_ptr<BenchHotplugMonitor>(new BenchHotplugMonitor(bench, watch));
}

BenchHotplugMonitor::BenchHotplugMonitor(std::filesystem::path bench, int watch)
    : bench_(std::move(bench)), watch_(watch) {
    known_ = ScanDevices();
}

BenchHotplugMonitor::~BenchHotplugMonitor() {
    StopFolderWatch(watch_);
}

std::map<std::string, std::string> BenchHotplugMonitor::ScanDevices() {
    std::map<std::string, std::string> devices;
    for (const std::filesystem::path& folder : BenchDeviceFolders(bench_)) {
        WatchDeviceFolder(watch_, folder);
        if (const auto device = ReadBenchDevice(folder))
            devices.emplace(device->Name(), DeviceInterfaceName(*device));
    }
    return devices;
}

std::vector<DeviceChangeNotice> BenchHotplugMonitor::TakeEvents() {
    if (!TakeFolderChanges(watch_))
        return {};

    std::map<std::string, std::string> present = ScanDevices();
    std::vector<DeviceChangeNotice> notices;
    for (const auto& [name, interfaceName] : known_) {
        if (present.find(name) == present.end())
            notices.push_back(Notice(kDeviceRemoveComplete, interfaceName));
    }
    for (const auto& [name, interfaceName] : present) {
        if (known_.find(name) == known_.end())
            notices.push_back(Notice(kDeviceArrival, interfaceName));
    }
    known_ = std::move(present);
    return notices;
}

}  // namespace lorvane::platform
