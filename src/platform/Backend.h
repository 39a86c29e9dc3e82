// SPDX-License-Identifier: Apache-2.0
// The platform a program runs on: the real system (libudev and /dev ports on Linux) or a simulated
// bench. Backend gives every platform service the core and the programs use; each service is an
// interface with one implementation per platform. The backend is chosen once, by BackendChoice, in
// CreateBackend; nothing else asks which one runs.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/discovery/CandidateSource.h"
#include "core/discovery/DeviceChange.h"
#include "core/discovery/PortAccess.h"
#include "platform/BackendChoice.h"
#include "platform/BenchControl.h"
#include "platform/HostSystem.h"
#include "platform/SystemDevices.h"

namespace lorvane::platform {

// Arrivals and removals of USB devices. The file descriptor becomes readable when events wait;
// TakeEvents then returns them without blocking.
class HotplugMonitor {
  public:
    virtual ~HotplugMonitor() = default;
    virtual int FileDescriptor() const = 0;
    virtual std::vector<DeviceChangeNotice> TakeEvents() = 0;
};

class Backend {
  public:
    virtual ~Backend() = default;
    // The serial ports that enumeration looks at, with their devices' IDs and names.
    virtual CandidateSource& Candidates() = 0;
    // Opens a port exclusively, for identification and configuration.
    virtual PortOpener& Ports() = 0;
    // Null when the monitor cannot be started; the tree then changes only on refresh.
    virtual std::unique_ptr<HotplugMonitor> CreateHotplugMonitor() = 0;
    // Folder holding the maker's driver packages QX72SER, QX75SER and QXMULTI.
    virtual std::filesystem::path DriverPackageRoot() const = 0;
    // The devices and ports present now, for the Devices window.
    virtual SystemDevices ListSystemDevices() = 0;
    // Plugging, unplugging and faults of the simulated bench; null on the real system.
    virtual BenchControl* Bench() = 0;
    // The operating system's services: port library, driver system, debug log, waits, language.
    virtual HostSystem& Host() = 0;
};

// The windows' caption: `caption` (UTF-8) on the real system, with the bench's folder on a bench
// ("Lorvane — 模拟台 DIR").
std::string WindowCaption(std::string_view caption, Backend& backend);

// The one place that picks the backend. The bench's folder is created from the template when it
// does not exist. Null with `failure` (a sentence for the user) when the chosen backend cannot be
// set up.
std::unique_ptr<Backend> CreateBackend(const BackendChoice& choice, std::string& failure);

// The language of the program's texts: the one --lang asks for, else the locale's. The programs
// select it (SelectLanguage) before they show anything.
Language ChosenLanguage(std::optional<Language> asked, HostSystem& host);

}  // namespace lorvane::platform
