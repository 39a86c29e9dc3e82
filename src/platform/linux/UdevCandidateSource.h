// SPDX-License-Identifier: Apache-2.0
// The serial-port candidates of the discovery core, taken from libudev: every device of the `tty`
// subsystem that has a USB device among its ancestors. Each snapshot (OpenSet) reads what the core
// will ask for and hands out small node numbers: one for each port, one for each USB device, so
// that the ports of one multi-port chip share their parent's node.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/discovery/CandidateSource.h"

namespace lorvane::platform {

class UdevCandidateSource : public CandidateSource {
  public:
    bool OpenSet() override;
    void CloseSet() override;

    std::optional<DevNode> CandidateNode(std::size_t index) override;
    std::optional<DevNode> ParentNode(DevNode node) override;
    std::optional<std::string> InstanceId(DevNode node) override;
    std::optional<std::string> ServiceName(std::size_t index) override;
    bool HasHardwareId(std::size_t index) override;
    std::optional<std::string> FriendlyName(std::size_t index) override;
    std::optional<std::string> PortName(std::size_t index) override;
    // The USB device's serial attribute and its sysfs name, the port chain (1-1.4).
    std::optional<UsbLocation> UsbDeviceLocation(DevNode node) override;

  private:
    // A node handed out in this snapshot: a port's tty device or a USB device.
    struct Node {
        std::string syspath;
        std::optional<std::string> instanceId;
        std::optional<DevNode> parent;
        std::optional<UsbLocation> location;  // set for a USB device's node
    };

    struct Candidate {
        DevNode node = 0;
        std::optional<std::string> serviceName;
        bool hasHardwareId = false;
        std::string friendlyName;
        std::string portName;
    };

    // The node of `syspath`, added when it is new; empty once the numbers run out.
    std::optional<DevNode> NodeFor(const std::string& syspath);
    const Node* FindNode(DevNode node) const;
    const Candidate* FindCandidate(std::size_t index) const;

    std::vector<Node> nodes;
    std::vector<Candidate> candidates;
};

}  // namespace lorvane::platform
