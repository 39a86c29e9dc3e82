// SPDX-License-Identifier: Apache-2.0
// The real-system backend (see LinuxBackend.h).
#include "platform/linux/LinuxBackend.h"

#include "platform/linux/UdevHotplugMonitor.h"
#include "platform/linux/UdevSystemDevices.h"

namespace lorvane::platform {

// Returns references to member objects, which live only as long as the backend, and forwards
// hot-plug monitoring and the device list to the udev code, keeping no result of either here.
CandidateSource& LinuxBackend::Candidates() {
    return candidates;
}

PortOpener& LinuxBackend::Ports() {
    return ports;
}

std::unique_ptr<HotplugMonitor> LinuxBackend::CreateHotplugMonitor() {
    return UdevHotplugMonitor::Create();
}

std::filesystem::path LinuxBackend::DriverPackageRoot() const {
    return kDriverPackageRoot;
}

SystemDevices LinuxBackend::ListSystemDevices() {
    return ListUdevSystemDevices();
}

}  // namespace lorvane::platform
