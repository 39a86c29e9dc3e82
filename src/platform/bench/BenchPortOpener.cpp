// SPDX-License-Identifier: Apache-2.0
// Opening and closing bench ports, each file held exclusively (ExclusiveFile.h).
#include "platform/bench/BenchPortOpener.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/ExclusiveFile.h"
#include "platform/FileHolder.h"
#include "platform/bench/BenchDevice.h"
#include "platform/bench/BenchLayout.h"

namespace lorvane::platform {

// A device lock that also keeps, while it is held, the port files it holds for OpenPort.
class BenchPortOpener::CheckedLock : public DeviceLock {
  public:
    CheckedLock(BenchPortOpener& owner, std::unique_ptr<DeviceLock> lock)
        : owner_(owner), lock_(std::move(lock)) {}
    ~CheckedLock() override { owner_.Forget(this); }

  private:
    BenchPortOpener& owner_;
    std::unique_ptr<DeviceLock> lock_;
};

BenchPortOpener::BenchPortOpener(std::filesystem::path bench, const BenchCandidateSource* listing)
    : bench_(std::move(bench)), listing_(listing) {}

std::unique_ptr<DeviceLock> BenchPortOpener::LockDevice(const DeviceRecord& device) {
    std::vector<std::filesystem::path> portFiles;
    std::vector<std::string> names;
    // A device's ports are listed in one description, looked at once for all of them.
    std::filesystem::path::string_type unchanged;
    for (std::size_t p = 0; p < device.portCount && p < kPortsPerDevice; ++p) {
        const std::string_view name = device.ports[p].portName.View();
        if (!IsBenchEntryName(name))
            continue;
        if (const std::optional<std::filesystem::path> folder = FolderListing(name, &unchanged)) {
            portFiles.push_back(*folder / name);
            names.emplace_back(name);
        }
    }
    std::unique_ptr<DeviceLock> lock = locks_.Lock(device.InstanceId(), portFiles);
    if (lock == nullptr)
        return nullptr;
    auto checked = std::make_unique<CheckedLock>(*this, std::move(lock));
    const std::thread::id thread = std::this_thread::get_id();
    const std::lock_guard guard(lockedPortsMutex_);
    for (std::size_t p = 0; p < portFiles.size(); ++p)
        lockedPorts_.push_back(
            LockedPort{checked.get(), thread, std::move(names[p]), std::move(portFiles[p])});
    return checked;
}

std::optional<std::filesystem::path> BenchPortOpener::LockedFileOf(std::string_view portName) {
    const std::thread::id thread = std::this_thread::get_id();
    const std::lock_guard guard(lockedPortsMutex_);
    for (const LockedPort& port : lockedPorts_) {
        if (port.thread == thread && port.name == portName)
            return port.file;
    }
    return std::nullopt;
}

void BenchPortOpener::Forget(const CheckedLock* lock) {
    const std::lock_guard guard(lockedPortsMutex_);
    std::erase_if(lockedPorts_, [lock](const LockedPort& port) { return port.lock == lock; });
}

std::optional<std::filesystem::path> BenchPortOpener::FolderListing(
    std::string_view portName, std::filesystem::path::string_type* unchanged) const {
    if (listing_ != nullptr) {
        if (const std::optional<BenchCandidateSource::ListedDevice> listed =
                listing_->ListingOf(portName)) {
            const std::filesystem::path::string_type& file = listed->descriptionFile.native();
            if (unchanged != nullptr && !unchanged->empty() && *unchanged == file)
                return listed->folder;
            // A description with the stamp it had when the enumeration read it still lists the
            // port; another one is read again.
            const std::optional<FileStamp> stamp = FileStampOf(listed->descriptionFile);
            if (stamp && stamp == listed->description) {
                if (unchanged != nullptr)
                    *unchanged = file;
                return listed->folder;
            }
            const std::optional<BenchDevice> device = ReadBenchDevice(listed->folder);
            if (device && device->FindPort(portName) != nullptr)
                return listed->folder;
        }
    }
    // Not listed there (any more): the first device in folder-name order that lists it.
    for (const BenchDevice& device : ListBenchDevices(bench_)) {
        if (device.FindPort(portName) != nullptr)
            return device.folder;
    }
    return std::nullopt;
}

PortHandle BenchPortOpener::OpenPort(std::string_view portName) {
    if (!IsBenchEntryName(portName))
        return kInvalidPortHandle;
    // Never through a link: a port file replaced by one does not lead out of the bench.
    if (const std::optional<std::filesystem::path> locked = LockedFileOf(portName))
        return OpenFileExclusively(*locked);
    const std::optional<std::filesystem::path> folder = FolderListing(portName);
    if (!folder)
        return kInvalidPortHandle;
    return OpenFileExclusively(*folder / portName);
}

void BenchPortOpener::ClosePort(PortHandle handle) {
    CloseExclusiveFile(handle);
}

std::optional<PortHolder> BenchPortOpener::HolderOf(std::string_view portName) {
    if (!IsBenchEntryName(portName))
        return std::nullopt;
    for (const BenchDevice& device : ListBenchDevices(bench_)) {
        if (device.FindPort(portName) != nullptr)
            return FindFileHolder(device.folder / portName);
    }
    return std::nullopt;
}

}  // namespace lorvane::platform
