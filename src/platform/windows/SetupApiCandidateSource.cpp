// SPDX-License-Identifier: Apache-2.0
// Candidates over SetupAPI (see SetupApiCandidateSource.h): every query is one call.
#include "platform/windows/SetupApiCandidateSource.h"

#include <limits>

namespace lorvane::platform {

namespace {

// Narrows a position to the 32 bits that SetupAPI counts members in. A plain cast would wrap where
// std::size_t is wider: 4294967296 would become 0 and answer for the first member. Such an index
// yields empty instead, which callers pass on just like an index past the last member.
std::optional<std::uint32_t> SetIndex(std::size_t index) {
    if (index > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    return static_cast<std::uint32_t>(index);
}

}  // namespace

// The set is held by api_, not here, so whoever else uses the same SetupApi shares it: with
// Win32SetupApi, opening a set closes the one before.
bool SetupApiCandidateSource::OpenSet() {
    return api_.GetClassDevs();
}

void SetupApiCandidateSource::CloseSet() {
    api_.DestroyDeviceInfoList();
}

std::optional<DevNode> SetupApiCandidateSource::CandidateNode(std::size_t index) {
    const auto member = SetIndex(index);
    return member ? api_.EnumDeviceInfo(*member) : std::nullopt;
}

// Takes a device node rather than an index, so no SetIndex check applies.
std::optional<DevNode> SetupApiCandidateSource::ParentNode(DevNode node) {
    return api_.GetParent(node);
}

std::optional<std::string> SetupApiCandidateSource::InstanceId(DevNode node) {
    return api_.GetDeviceId(node);
}

std::optional<std::string> SetupApiCandidateSource::ServiceName(std::size_t index) {
    const auto member = SetIndex(index);
    return member ? api_.GetDeviceRegistryProperty(*member, DeviceProperty::Service) : std::nullopt;
}

// Only the property's presence counts: an empty text still gives true, a failed query false.
bool SetupApiCandidateSource::HasHardwareId(std::size_t index) {
    const auto member = SetIndex(index);
    return member && api_.GetDeviceRegistryProperty(*member, DeviceProperty::HardwareId);
}

std::optional<std::string> SetupApiCandidateSource::FriendlyName(std::size_t index) {
    const auto member = SetIndex(index);
    return member ? api_.GetDeviceRegistryProperty(*member, DeviceProperty::FriendlyName)
                  : std::nullopt;
}

std::optional<std::string> SetupApiCandidateSource::PortName(std::size_t index) {
    const auto member = SetIndex(index);
    return member ? api_.GetPortName(*member) : std::nullopt;
}

}  // namespace lorvane::platform
