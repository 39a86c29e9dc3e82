// SPDX-License-Identifier: Apache-2.0
// Enumeration candidates from a table, for tests. Every query of a candidate answers from its row;
// an empty field makes that query fail. The source counts which candidate indexes were asked for,
// so a test can see that the enumeration stopped asking.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/discovery/CandidateSource.h"

namespace lorvane::testing {

struct FakeCandidate {
    DevNode node = 0;
    std::optional<DevNode> parent;
    // The parent node's instance ID (the USB device's).
    std::optional<std::string> parentInstanceId;
    // The candidate's own instance ID.
    std::optional<std::string> instanceId;
    std::optional<std::string> serviceName;
    bool hasHardwareId = true;
    std::optional<std::string> friendlyName;
    std::optional<std::string> portName;
};

// A port of a USB device with a maker vendor ID: parent `parent` with the instance ID
// USB\VID_5E2B&PID_6B26\<parent>, the port's own ID on interface `interface`.
FakeCandidate MakerUsbPort(DevNode node, DevNode parent, int interface,
                           const std::string& portName);
// A port whose USB device carries another vendor ID, admitted only by its driver `service`.
FakeCandidate ServicePort(DevNode node, DevNode parent, const std::string& service,
                          const std::string& portName);

class FakeCandidateSource : public CandidateSource {
  public:
    std::vector<FakeCandidate> candidates;
    bool setAvailable = true;
    int setsOpened = 0;
    int setsClosed = 0;

    bool OpenSet() override;
    void CloseSet() override;
    std::optional<DevNode> CandidateNode(std::size_t index) override;
    std::optional<DevNode> ParentNode(DevNode node) override;
    std::optional<std::string> InstanceId(DevNode node) override;
    std::optional<std::string> ServiceName(std::size_t index) override;
    bool HasHardwareId(std::size_t index) override;
    std::optional<std::string> FriendlyName(std::size_t index) override;
    std::optional<std::string> PortName(std::size_t index) override;

    // The candidate indexes that any query named, in ascending order.
    const std::set<std::size_t>& QueriedIndexes() const { return queried_; }

  private:
    const FakeCandidate* At(std::size_t index);
    const FakeCandidate* WithNode(DevNode node) const;

    std::set<std::size_t> queried_;
};

}  // namespace lorvane::testing
