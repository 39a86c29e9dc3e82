// The bench backend's parts put together.
#include "platform/sim/BenchBackend.h"

#include "platform/sim/BenchHotplugMonitor.h"
#include "platform/sim/BenchLayout.h"

namespace lorvane::platform {

// candidates_ and ports_ are built from bench_, as the parameter is already moved from; the class
// must declare bench_ before them, since members initialize in declaration order.
BenchBackend::BenchBackend(std::filesystem::path bench)
    : bench_(std::move(bench)), candidates_(bench_), ports_(bench_) {}

std::unique_ptr<HotplugMonitor> BenchBackend::CreateHotplugMonitor() {
    return BenchHotplugMonitor::Start(bench_);
}

std::filesystem::path BenchBackend::DriverPackageRoot() const {
    return bench_ / bench::kDriverFolder;
}

}  // namespace lorvane::platform
