// The bench's hot-plug monitor. Every batch of inotify events leads to one fresh scan of the bench,
// compared with the devices seen before; so the order of file operations, a queue overflow or a
// folder whose description arrives after the folder itself never lose or double an event.
#include "platform/bench/BenchHotplugMonitor.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <utility>

#include "platform/bench/BenchDevice.h"

namespace lorvane::platform {

namespace {

constexpr std::uint32_t kBenchEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
// Inside a device folder: its description written in place or renamed into place.
constexpr std::uint32_t kDeviceFolderEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE;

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
    const int inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify < 0)
        return nullptr;
    if (inotify_add_watch(inotify, bench.c_str(), kBenchEvents | IN_ONLYDIR) < 0) {
        close(inotify);
        return nullptr;
    }
    return std::unique_ptr<BenchHotplugMonitor>(new BenchHotplugMonitor(bench, inotify));
}

BenchHotplugMonitor::BenchHotplugMonitor(std::filesystem::path bench, int inotify)
    : bench_(std::move(bench)), inotify_(inotify) {
    known_ = ScanDevices();
}

BenchHotplugMonitor::~BenchHotplugMonitor() {
    close(inotify_);
}

std::map<std::string, std::string> BenchHotplugMonitor::ScanDevices() {
    std::map<std::string, std::string> devices;
    for (const std::filesystem::path& folder : BenchDeviceFolders(bench_)) {
        inotify_add_watch(inotify_, folder.c_str(), kDeviceFolderEvents | IN_ONLYDIR);
        if (const auto device = ReadBenchDevice(folder))
            devices.emplace(device->Name(), DeviceInterfaceName(*device));
    }
    return devices;
}

std::vector<DeviceChangeNotice> BenchHotplugMonitor::TakeEvents() {
    // Drain what is queued; the events themselves only say that something changed.
    alignas(inotify_event) std::array<char, 4096> buffer;
    bool changed = false;
    while (read(inotify_, buffer.data(), buffer.size()) > 0) {
        changed = true;
    }
    if (!changed)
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
