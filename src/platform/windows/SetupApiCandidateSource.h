// SPDX-License-Identifier: Apache-2.0
// The system's serial ports of the COM-port interface class as enumeration candidates, through
// the SetupAPI calls of SetupApi.h. A candidate's index is its index in the device-information set.
#pragma once

#include "core/discovery/CandidateSource.h"
#include "platform/windows/SetupApi.h"

namespace lorvane::platform {

class SetupApiCandidateSource : public CandidateSource {
  public:
    explicit SetupApiCandidateSource(SetupApi& api) : api_(api) {}

    bool OpenSet() override;
    void CloseSet() override;
    std::optional<DevNode> CandidateNode(std::size_t index) override;
    std::optional<DevNode> ParentNode(DevNode node) override;
    std::optional<std::string> InstanceId(DevNode node) override;
    std::optional<std::string> ServiceName(std::size_t index) override;
    bool HasHardwareId(std::size_t index) override;
    std::optional<std::string> FriendlyName(std::size_t index) override;
    std::optional<std::string> PortName(std::size_t index) override;

  private:
    SetupApi& api_;
};

}  // namespace lorvane::platform
