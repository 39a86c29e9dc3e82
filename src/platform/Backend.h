// The platform a program runs on: the real system (libudev, /dev ports) or a simulated bench. The
// backend is chosen once, by BackendChoice, in CreateBackend; nothing else asks which one runs.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "core/discovery/CandidateSource.h"
#include "core/discovery/DeviceChange.h"
#include "core/discovery/PortAccess.h"
#include "platform/SystemDevices.h"

namespace lorvane::platform {

enum class BackendKind { RealSystem, SimulatedBench };

struct BackendChoice {
    BackendKind kind = BackendKind::RealSystem;
    // The bench folder; empty: the default bench ($XDG_DATA_HOME/lorvane/bench).
    std::filesystem::path benchFolder;
};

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
    virtual CandidateSource& Candidates() = 0;
    virtual PortOpener& Ports() = 0;
    // Null when the monitor cannot be started; the tree then changes only on refresh.
    virtual std::unique_ptr<HotplugMonitor> CreateHotplugMonitor() = 0;
    // Folder holding the maker's driver packages QX72SER, QX75SER and QXMULTI.
    virtual std::filesystem::path DriverPackageRoot() const = 0;
    // The devices and ports present now, for the Devices window.
    virtual SystemDevices ListSystemDevices() = 0;
};

// The one place that picks the backend. The bench's folder is created from the template when it
// does not exist. Null when the chosen backend cannot be set up.
std::unique_ptr<Backend> CreateBackend(const BackendChoice& choice);

}  // namespace lorvane::platform
