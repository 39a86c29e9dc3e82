// SPDX-License-Identifier: Apache-2.0
// Opening and closing bench ports, each file held exclusively (ExclusiveFile.h).
#include "platform/bench/BenchPortOpener.h"

#include <utility>
#include <vector>

#include "platform/ExclusiveFile.h"
#include "platform/FileHolder.h"
#include "platform/bench/BenchDevice.h"
#include "platform/bench/BenchLayout.h"

namespace lorvane::platform {

BenchPortOpener::BenchPortOpener(std::filesystem::path bench, const BenchCandidateSource* listing)
    : bench_(std::move(bench)), listing_(listing) {}

std::unique_ptr<DeviceLock> BenchPortOpener::LockDevice(const DeviceRecord& device) {
    std::vector<std::filesystem::path> portFiles;
    for (std::size_t p = 0; p < device.portCount && p < kPortsPerDevice; ++p) {
        const std::string_view name = device.ports[p].portName.View();
        if (!IsBenchEntryName(name))
            continue;
        if (const std::optional<std::filesystem::path> folder = FolderListing(name))
            portFiles.push_back(*folder / name);
    }
    return locks_.Lock(device.InstanceId(), portFiles);
}

std::optional<std::filesystem::path> BenchPortOpener::FolderListing(
    std::string_view portName) const {
    if (listing_ != nullptr) {
        if (const std::optional<BenchCandidateSource::ListedDevice> listed =
                listing_->ListingOf(portName)) {
            // A description with the stamp it had when the enumeration read it still lists the
            // port; another one is read again.
            const std::optional<FileStamp> stamp = FileStampOf(listed->descriptionFile);
            if (stamp && stamp == listed->description)
                return listed->folder;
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
    const std::optional<std::filesystem::path> folder = FolderListing(portName);
    if (!folder)
        return kInvalidPortHandle;
    // Never through a link: a port file replaced by one does not lead out of the bench.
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
