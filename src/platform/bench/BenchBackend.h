// The simulated bench as the program's platform: its ports as candidates, its port files as ports,
// its device folders as hot-plug events and as the system's devices, and its ZOQDRV folder as the
// maker's driver packages.
#pragma once

#include <filesystem>

#include "platform/Backend.h"
#include "platform/bench/BenchCandidateSource.h"
#include "platform/bench/BenchPortOpener.h"

namespace lorvane::platform {

class BenchBackend : public Backend {
  public:
    // `bench` must exist (see PrepareBench).
    explicit BenchBackend(std::filesystem::path bench);

    CandidateSource& Candidates() override { return candidates_; }
    PortOpener& Ports() override { return ports_; }
    std::unique_ptr<HotplugMonitor> CreateHotplugMonitor() override;
    std::filesystem::path DriverPackageRoot() const override;
    SystemDevices ListSystemDevices() override;

    const std::filesystem::path& BenchFolder() const { return bench_; }

  private:
    std::filesystem::path bench_;
    BenchCandidateSource candidates_;
    BenchPortOpener ports_;
};

}  // namespace lorvane::platform
