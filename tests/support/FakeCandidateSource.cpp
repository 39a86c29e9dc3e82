// SPDX-License-Identifier: Apache-2.0
// Enumeration candidates from a table.
#include "support/FakeCandidateSource.h"

namespace lorvane::testing {

namespace {

std::string MakerDeviceId(DevNode parent) {
    return "USB\\VID_5E2B&PID_6B26\\" + std::to_string(parent);
}

}  // namespace

FakeCandidate MakerUsbPort(DevNode node, DevNode parent, int interface,
                           const std::string& portName) {
    FakeCandidate candidate;
    candidate.node = node;
    candidate.parent = parent;
    candidate.parentInstanceId = MakerDeviceId(parent);
    candidate.instanceId =
        "USB\\VID_5E2B&PID_6B26&MI_0" + std::to_string(interface) + "\\" + std::to_string(node);
    candidate.serviceName = "QX72SER";
    candidate.friendlyName = "USB Serial (" + portName + ")";
    candidate.portName = portName;
    return candidate;
}

FakeCandidate ServicePort(DevNode node, DevNode parent, const std::string& service,
                          const std::string& portName) {
    FakeCandidate candidate;
    candidate.node = node;
    candidate.parent = parent;
    candidate.parentInstanceId = "USB\\VID_1A86&PID_7523\\" + std::to_string(parent);
    candidate.instanceId = "USB\\VID_1A86&PID_7523&MI_00\\" + std::to_string(node);
    candidate.serviceName = service;
    candidate.friendlyName = "USB Serial (" + portName + ")";
    candidate.portName = portName;
    return candidate;
}

bool FakeCandidateSource::OpenSet() {
    if (!setAvailable)
        return false;
    ++setsOpened;
    return true;
}

void FakeCandidateSource::CloseSet() {
    ++setsClosed;
}

std::optional<DevNode> FakeCandidateSource::CandidateNode(std::size_t index) {
    const FakeCandidate* candidate = At(index);
    if (candidate == nullptr)
        return std::nullopt;
    return candidate->node;
}

std::optional<DevNode> FakeCandidateSource::ParentNode(DevNode node) {
    const FakeCandidate* candidate = WithNode(node);
    return candidate == nullptr ? std::nullopt : candidate->parent;
}

std::optional<std::string> FakeCandidateSource::InstanceId(DevNode node) {
    if (const FakeCandidate* candidate = WithNode(node))
        return candidate->instanceId;
    for (const FakeCandidate& candidate : candidates) {
        if (candidate.parent == node)
            return candidate.parentInstanceId;
    }
    return std::nullopt;
}

std::optional<std::string> FakeCandidateSource::ServiceName(std::size_t index) {
    const FakeCandidate* candidate = At(index);
    return candidate == nullptr ? std::nullopt : candidate->serviceName;
}

bool FakeCandidateSource::HasHardwareId(std::size_t index) {
    const FakeCandidate* candidate = At(index);
    return candidate != nullptr && candidate->hasHardwareId;
}

std::optional<std::string> FakeCandidateSource::FriendlyName(std::size_t index) {
    const FakeCandidate* candidate = At(index);
    return candidate == nullptr ? std::nullopt : candidate->friendlyName;
}

std::optional<std::string> FakeCandidateSource::PortName(std::size_t index) {
    const FakeCandidate* candidate = At(index);
    return candidate == nullptr ? std::nullopt : candidate->portName;
}

const FakeCandidate* FakeCandidateSource::At(std::size_t index) {
    queried_.insert(index);
    return index < candidates.size() ? &candidates[index] : nullptr;
}

const FakeCandidate* FakeCandidateSource::WithNode(DevNode node) const {
    for (const FakeCandidate& candidate : candidates) {
        if (candidate.node == node)
            return &candidate;
    }
    return nullptr;
}

}  // namespace lorvane::testing
