// SPDX-License-Identifier: Apache-2.0
// The simulated bench as the program's platform: its ports as candidates, its port files as ports,
// its device folders as hot-plug events and as the system's devices, its ZOQDRV folder as the
// maker's driver packages, and its editing for scripts. The operating system's own services come
// from the host the bench runs on.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/Backend.h"
#include "platform/bench/BenchCandidateSource.h"
#include "platform/bench/BenchPortOpener.h"

namespace lorvane::platform {

class BenchBackend : public Backend, public BenchControl {
  public:
    // `bench` must exist (see PrepareBench).
    BenchBackend(std::filesystem::path bench, std::unique_ptr<HostSystem> host);

    CandidateSource& Candidates() override { return candidates_; }
    PortOpener& Ports() override { return ports_; }
    std::unique_ptr<HotplugMonitor> CreateHotplugMonitor() override;
    std::filesystem::path DriverPackageRoot() const override;
    SystemDevices ListSystemDevices() override;
    BenchControl* Bench() override { return this; }
    HostSystem& Host() override { return *host_; }

    const std::filesystem::path& Folder() const override { return bench_; }
    bool Plug(std::string_view templateDevice) override;
    bool Unplug(std::string_view device) override;
    bool SetFault(std::string_view device, BenchFault fault, bool on) override;
    std::optional<std::string> ImportTrace(const std::filesystem::path& traceFile,
                                           std::string_view device) override;

  private:
    std::filesystem::path bench_;
    std::unique_ptr<HostSystem> host_;
    BenchCandidateSource candidates_;
    BenchPortOpener ports_;
};

}  // namespace lorvane::platform
