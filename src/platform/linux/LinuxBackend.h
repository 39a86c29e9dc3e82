// SPDX-License-Identifier: Apache-2.0
// The real system as a backend: serial ports from libudev, exclusive opening under /dev, the udev
// hot-plug monitor, the maker's driver packages under /opt/ZOQDRV, the system's devices from
// libudev, and Linux's own services.
#pragma once

#include <filesystem>
#include <utility>

#include "platform/Backend.h"
#include "platform/PortLibraryFile.h"
#include "platform/linux/LinuxHostSystem.h"
#include "platform/linux/LinuxPortOpener.h"
#include "platform/linux/UdevCandidateSource.h"

namespace lorvane::platform {

inline constexpr const char* kDriverPackageRoot = "/opt/ZOQDRV";

class LinuxBackend : public Backend {
  public:
    // `portLibrary`: the maker's libzqport.so by name only (never a file beside the program, where
    // the simulator is), or by its full path in the folder the user named.
    explicit LinuxBackend(std::filesystem::path portLibrary) : host(std::move(portLibrary)) {}
    CandidateSource& Candidates() override;
    PortOpener& Ports() override;
    std::unique_ptr<HotplugMonitor> CreateHotplugMonitor() override;
    std::filesystem::path DriverPackageRoot() const override;
    SystemDevices ListSystemDevices() override;
    BenchControl* Bench() override { return nullptr; }
    HostSystem& Host() override { return host; }

  private:
    UdevCandidateSource candidates;
    LinuxPortOpener ports;
    LinuxHostSystem host;
};

}  // namespace lorvane::platform
