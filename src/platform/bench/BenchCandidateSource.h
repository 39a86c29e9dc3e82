// SPDX-License-Identifier: Apache-2.0
// The bench's ports as enumeration candidates. Each snapshot numbers the device and port nodes
// anew (small numbers from 1); a port's parent is its device, whose instance ID carries the USB
// vendor and product ID, and the port's own ID is that of the interface that carries it.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/discovery/CandidateSource.h"
#include "platform/FileStamp.h"
#include "platform/bench/BenchDevice.h"

namespace lorvane::platform {

class BenchCandidateSource : public CandidateSource {
  public:
    // A device folder as the last OpenSet found it, and the stamp its description had when it
    // was read (taken before the read, so that a change during the read shows as another stamp).
    struct ListedDevice {
        std::filesystem::path folder;
        std::filesystem::path descriptionFile;
        std::optional<FileStamp> description;
    };

    explicit BenchCandidateSource(std::filesystem::path bench);

    bool OpenSet() override;
    void CloseSet() override;
    std::optional<DevNode> CandidateNode(std::size_t index) override;
    std::optional<DevNode> ParentNode(DevNode node) override;
    std::optional<std::string> InstanceId(DevNode node) override;
    std::optional<std::string> ServiceName(std::size_t index) override;
    bool HasHardwareId(std::size_t index) override;
    std::optional<std::string> FriendlyName(std::size_t index) override;
    std::optional<std::string> PortName(std::size_t index) override;
    // The description's serial; the path is "bench:" and the device's folder name.
    std::optional<UsbLocation> UsbDeviceLocation(DevNode node) override;

    // The folder of the device whose description listed the port at the last OpenSet (the first
    // in folder-name order). Kept after CloseSet: the ports are opened after the enumeration
    // that listed them. Any thread: the station's units open ports while it enumerates again.
    std::optional<std::filesystem::path> ListedFolderOf(std::string_view portName) const;
    // The same device with its description's stamp; empty when no description listed the port.
    std::optional<ListedDevice> ListingOf(std::string_view portName) const;

  private:
    static constexpr std::size_t kNoPort = static_cast<std::size_t>(-1);

    // What a node stands for: a device, or one port of it. Nodes are numbered from 1 in this
    // order, so node n is entry n - 1.
    struct NodeEntry {
        std::size_t device;
        std::size_t port;  // kNoPort for the device's own node
    };
    struct Candidate {
        std::size_t device;
        std::size_t port;
        DevNode node;
    };
    const Candidate* At(std::size_t index) const;
    const NodeEntry* EntryOf(DevNode node) const;
    const BenchPort& PortOf(const Candidate& candidate) const;

    std::filesystem::path bench_;
    std::vector<BenchDevice> devices_;
    std::vector<DevNode> deviceNodes_;
    std::vector<NodeEntry> nodes_;
    std::vector<Candidate> candidates_;
    // The listing is replaced whole, under its lock.
    mutable std::mutex listedLock_;
    std::vector<ListedDevice> listedDevices_;
    // Port name to its entry in listedDevices_.
    std::map<std::string, std::size_t, std::less<>> listedPorts_;
};

}  // namespace lorvane::platform
