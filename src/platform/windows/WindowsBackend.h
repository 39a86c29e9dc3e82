// SPDX-License-Identifier: Apache-2.0
// The real Windows system as a backend: serial ports from SetupAPI, opened with CreateFileW, the
// maker's driver packages under C:\ZOQDRV, ZQPORT.dll and Windows' own services. Arrivals and
// removals reach a window as WM_DEVICECHANGE (RegisterDeviceNotificationA), so there is no monitor
// here.
#pragma once

#include <filesystem>
#include <utility>

#include "platform/Backend.h"
#include "platform/PortLibraryFile.h"
#include "platform/windows/SetupApiCandidateSource.h"
#include "platform/windows/Win32SetupApi.h"
#include "platform/windows/WindowsHostSystem.h"
#include "platform/windows/WindowsPortOpener.h"

namespace lorvane::platform {

inline constexpr const char* kWindowsDriverPackageRoot = "C:\\ZOQDRV";

class WindowsBackend : public Backend {
  public:
    // `portLibrary`: the maker's ZQPORT.dll by name (the program's folder only), or by its full
    // path in the folder the user named.
    explicit WindowsBackend(std::filesystem::path portLibrary) : host_(std::move(portLibrary)) {}
    CandidateSource& Candidates() override { return candidates_; }
    PortOpener& Ports() override { return ports_; }
    std::unique_ptr<HotplugMonitor> CreateHotplugMonitor() override { return nullptr; }
    std::filesystem::path DriverPackageRoot() const override { return kWindowsDriverPackageRoot; }
    // The present serial ports of the COM-port class, each under its USB device when it has one.
    SystemDevices ListSystemDevices() override;
    BenchControl* Bench() override { return nullptr; }
    HostSystem& Host() override { return host_; }

  private:
    Win32SetupApi setupApi_;
    SetupApiCandidateSource candidates_{setupApi_};
    WindowsPortOpener ports_;
    WindowsHostSystem host_;
};

}  // namespace lorvane::platform
