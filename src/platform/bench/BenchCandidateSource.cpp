// SPDX-License-Identifier: Apache-2.0
// Candidates of the bench: one per port of every device, devices in folder-name order and ports in
// description order.
#include "platform/bench/BenchCandidateSource.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "platform/bench/BenchLayout.h"

namespace lorvane::platform {

BenchCandidateSource::BenchCandidateSource(std::filesystem::path bench)
    : bench_(std::move(bench)) {}

bool BenchCandidateSource::OpenSet() {
    CloseSet();
    std::error_code error;
    if (!std::filesystem::is_directory(bench_, error))
        return false;
    // As ListBenchDevices reads them, in folder-name order (the folders share the bench as their
    // parent, so their whole names sort as their own names), each description's stamp taken
    // before its read, from the read's own first look at the name.
    std::vector<std::filesystem::path> folders = BenchDeviceFolders(bench_);
    std::sort(folders.begin(), folders.end(),
              [](const auto& a, const auto& b) { return a.native() < b.native(); });
    std::vector<ListedDevice> listedDevices;
    std::map<std::string, std::size_t, std::less<>> listedPorts;
    devices_.reserve(folders.size());
    listedDevices.reserve(folders.size());
    for (std::filesystem::path& folder : folders) {
        std::filesystem::path description = folder / bench::kDescriptionFile;
        std::optional<FileStamp> stamp;
        if (std::optional<BenchDevice> device = ReadBenchDevice(folder, description, stamp)) {
            devices_.push_back(std::move(*device));
            listedDevices.push_back(ListedDevice{std::move(folder), std::move(description), stamp});
        }
    }
    // Node 0 means "no parent" to the grouping, so numbering starts at 1.
    DevNode next = 1;
    for (std::size_t device = 0; device < devices_.size(); ++device) {
        deviceNodes_.push_back(next++);
        nodes_.push_back(NodeEntry{device, kNoPort});
        for (std::size_t port = 0; port < devices_[device].ports.size(); ++port) {
            candidates_.push_back(Candidate{device, port, next++});
            nodes_.push_back(NodeEntry{device, port});
            listedPorts.emplace(devices_[device].ports[port].name, device);
        }
    }
    const std::lock_guard guard(listedLock_);
    listedDevices_.swap(listedDevices);
    listedPorts_.swap(listedPorts);
    return true;
}

void BenchCandidateSource::CloseSet() {
    devices_.clear();
    deviceNodes_.clear();
    nodes_.clear();
    candidates_.clear();
}

std::optional<BenchCandidateSource::ListedDevice> BenchCandidateSource::ListingOf(
    std::string_view portName) const {
    const std::lock_guard guard(listedLock_);
    const auto listed = listedPorts_.find(portName);
    if (listed == listedPorts_.end())
        return std::nullopt;
    return listedDevices_[listed->second];
}

std::optional<std::filesystem::path> BenchCandidateSource::ListedFolderOf(
    std::string_view portName) const {
    const std::optional<ListedDevice> listed = ListingOf(portName);
    if (!listed)
        return std::nullopt;
    return listed->folder;
}

const BenchCandidateSource::NodeEntry* BenchCandidateSource::EntryOf(DevNode node) const {
    if (node == 0 || node > nodes_.size())
        return nullptr;
    return &nodes_[node - 1];
}

const BenchCandidateSource::Candidate* BenchCandidateSource::At(std::size_t index) const {
    return index < candidates_.size() ? &candidates_[index] : nullptr;
}

const BenchPort& BenchCandidateSource::PortOf(const Candidate& candidate) const {
    return devices_[candidate.device].ports[candidate.port];
}

std::optional<DevNode> BenchCandidateSource::CandidateNode(std::size_t index) {
    const Candidate* candidate = At(index);
    if (candidate == nullptr)
        return std::nullopt;
    return candidate->node;
}

std::optional<DevNode> BenchCandidateSource::ParentNode(DevNode node) {
    // A device node's parent would be a hub, which the bench does not model.
    const NodeEntry* entry = EntryOf(node);
    if (entry == nullptr || entry->port == kNoPort)
        return std::nullopt;
    return deviceNodes_[entry->device];
}

std::optional<std::string> BenchCandidateSource::InstanceId(DevNode node) {
    const NodeEntry* entry = EntryOf(node);
    if (entry == nullptr)
        return std::nullopt;
    if (entry->port == kNoPort)
        return DeviceInstanceId(devices_[entry->device]);
    return InterfaceInstanceId(devices_[entry->device], entry->port);
}

std::optional<UsbLocation> BenchCandidateSource::UsbDeviceLocation(DevNode node) {
    const NodeEntry* entry = EntryOf(node);
    if (entry == nullptr || entry->port != kNoPort)
        return std::nullopt;
    const BenchDevice& device = devices_[entry->device];
    return UsbLocation{device.serial, "bench:" + device.Name()};
}

std::optional<std::string> BenchCandidateSource::ServiceName(std::size_t index) {
    const Candidate* candidate = At(index);
    if (candidate == nullptr || devices_[candidate->device].service.empty())
        return std::nullopt;
    return devices_[candidate->device].service;
}

bool BenchCandidateSource::HasHardwareId(std::size_t index) {
    // Every simulated interface has a hardware ID (its USB IDs); only a missing candidate has none.
    return At(index) != nullptr;
}

std::optional<std::string> BenchCandidateSource::FriendlyName(std::size_t index) {
    const Candidate* candidate = At(index);
    if (candidate == nullptr || PortOf(*candidate).friendlyName.empty())
        return std::nullopt;
    return PortOf(*candidate).friendlyName;
}

std::optional<std::string> BenchCandidateSource::PortName(std::size_t index) {
    const Candidate* candidate = At(index);
    if (candidate == nullptr)
        return std::nullopt;
    return PortOf(*candidate).name;
}

}  // namespace lorvane::platform
