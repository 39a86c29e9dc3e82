// SPDX-License-Identifier: Apache-2.0
// The production station over 1,000 simulated arrivals on the bench, with each store: the SQLite
// file, and a PostgreSQL server when LORVANE_TEST_POSTGRESQL names one (scripts/benchmark.sh
// starts a throwaway server). Each figure is one whole unit (rescan, identify, read, take the
// serial, write, verify, log) beside its floor, measured in the same run: the device lock, the port
// library calls a unit makes and the unit's two committed transactions (the serial taken, the
// outcome logged) on the same store, with its own durability settings. Plugging and unplugging the
// chip between units is not timed.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "core/commands/ConfigAccess.h"
#include "core/production/GoldenProfile.h"
#include "core/production/ProductionStation.h"
#include "platform/Backend.h"
#include "store/SociProductionStore.h"
#include "support/Figure.h"
#include "support/FigureFiles.h"

namespace lorvane::benchmarks {
namespace {

namespace fs = std::filesystem;

constexpr int kArrivals = 1000;
constexpr const char* kDevice = "06-qx62";
constexpr const char* kPort = "ttyUSB5";

// The device as the station's lock takes it: its two ports.
DeviceRecord LockedDevice() {
    DeviceRecord device;
    device.portCount = 2;
    device.ports[0].portName.Assign(kPort);
    device.ports[1].portName.Assign("ttyUSB6");
    device.ports[0].deviceInstanceId.Assign(kDevice);
    return device;
}

const std::string kGolden =
    "[MODULE]\r\nChipType=QX62\r\nVid=1234\r\nPid=0001\r\nBCD=0443\r\nPower=100\r\n"
    "Attributes=A0\r\nCFG=E0\r\nSN=X\r\nPROD=Line 3\r\nMAU=Acme\r\n";

// Ignores the wait an arrival's rebuild makes: the settle time of real hardware is not the
// station's own time.
class NoWaits : public Sleeper {
  public:
    void SleepMilliseconds(int) override {}
};

// A bench of the template with one QX62 that can be taken out and put back, the platform over it,
// and a store with a job of its own.
class StationFixture {
  public:
    explicit StationFixture(const std::string& storeText) {
        bench_ = folder_.Path() / "bench";
        std::string error;
        backend_ = platform::CreateBackend(
            platform::BackendChoice{platform::BackendKind::SimulatedBench, bench_, {}}, error);
        if (!backend_)
            return;
        library_ = backend_->Host().LoadPortLibrary(error);
        // Only the QX62 stays on the bench; the others would be enumerated at every rescan.
        for (const auto& entry : fs::directory_iterator(bench_)) {
            if (entry.is_directory() && entry.path().filename() != "ZOQDRV" &&
                entry.path().filename() != kDevice)
                fs::remove_all(entry.path());
        }
        const auto address = store::ParseStoreAddress(
            storeText.empty() ? (folder_.Path() / "production.db").string() : storeText, error);
        StoreStatus status;
        store_ = store::SociProductionStore::Open(*address, status);
        if (!store_)
            return;
        jobName_ = "benchmark-" + std::to_string(std::random_device{}());
        const GoldenProfileFamily family = DescribeGoldenProfile(kGolden);
        store_->CreateJob(JobPlan{jobName_, family.chipName, family.layout, kGolden,
                                  SerialPlan{"B", 0, 8, 99999999}},
                          "t");
        job_ = store_->FindJob(jobName_).value;
    }

    bool Ready() const { return backend_ && library_ && store_ && job_.id != 0; }
    platform::Backend& Backend() { return *backend_; }
    PortLibrary& Library() { return *library_; }
    ProductionStore& Store() { return *store_; }
    const Job& CurrentJob() const { return job_; }
    StationServices Services() {
        return StationServices{backend_->Candidates(),
                               backend_->Ports(),
                               *library_,
                               backend_->Host().Log(),
                               waits_,
                               *store_,
                               clock_};
    }

    // The chip leaves the bench and comes back, as an unplug and a plug.
    void Unplug() { fs::rename(bench_ / kDevice, folder_.Path() / kDevice); }
    void Plug() { fs::rename(folder_.Path() / kDevice, bench_ / kDevice); }

  private:
    ScratchFolder folder_;
    fs::path bench_;
    std::unique_ptr<platform::Backend> backend_;
    std::unique_ptr<PortLibrary> library_;
    std::unique_ptr<store::SociProductionStore> store_;
    std::string jobName_;
    Job job_;
    NoWaits waits_;
    UtcClock clock_;
};

std::string StoreOf(const benchmark::State& state) {
    if (state.range(0) == 0)
        return {};
    const char* server = std::getenv("LORVANE_TEST_POSTGRESQL");
    return server != nullptr ? server : "";
}

bool SkipWithoutServer(benchmark::State& state) {
    if (state.range(0) == 1 && std::getenv("LORVANE_TEST_POSTGRESQL") == nullptr) {
        state.SkipWithError("no PostgreSQL server (LORVANE_TEST_POSTGRESQL)");
        return true;
    }
    return false;
}

// The device lock, the port library calls of one unit (identify; read; write; read back, each in
// its own session) and its two committed transactions (a serial taken, the outcome logged).
void Floor_PortCallsAndTwoCommits(benchmark::State& state) {
    if (SkipWithoutServer(state))
        return;
    StationFixture fixture(StoreOf(state));
    if (!fixture.Ready()) {
        state.SkipWithError("the bench or the store could not be set up");
        return;
    }
    PortOpener& ports = fixture.Backend().Ports();
    PortLibrary& library = fixture.Library();
    ChipProperty chip;
    ConfigRecord record;
    const DeviceRecord device = LockedDevice();
    for (auto _ : state) {
        const std::unique_ptr<DeviceLock> lock = ports.LockDevice(device);
        PortHandle handle = ports.OpenPort(kPort);
        library.ZQPORT_GetChipProperty(handle, chip);
        ports.ClosePort(handle);
        for (int session = 0; session < 3; ++session) {
            handle = ports.OpenPort(kPort);
            library.ZQPORT_EnterConfigMode(handle);
            std::uint32_t length = kFullRecordSize;
            if (session == 1)
                library.ZQPORT_WriteDevConfig(handle, kFullRecordSize, record.data());
            else
                library.ZQPORT_ReadDevConfig(handle, length, record.data());
            library.ZQPORT_ExitConfigMode(handle);
            ports.ClosePort(handle);
        }
        UnitRecord unit;
        unit.station = "floor";
        benchmark::DoNotOptimize(fixture.Store().TakeSerial(fixture.CurrentJob(), unit));
        unit.outcome = UnitOutcome::Pass;
        benchmark::DoNotOptimize(fixture.Store().RecordUnit(unit));
    }
    state.SetItemsProcessed(state.iterations());
}

void StationUnit(benchmark::State& state) {
    if (SkipWithoutServer(state))
        return;
    StationFixture fixture(StoreOf(state));
    if (!fixture.Ready()) {
        state.SkipWithError("the bench or the store could not be set up");
        return;
    }
    ProductionStation station(fixture.Services(), fixture.CurrentJob(), "benchmark");
    station.Start(false);
    std::size_t passed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The chip goes and the station sees it gone, so its return is a new arrival.
        fixture.Unplug();
        station.RequestRescan();
        station.Step();
        fixture.Plug();
        state.ResumeTiming();
        station.RequestRescan();
        const StationStep step = station.Step();
        passed += step.unit.outcome == UnitOutcome::Pass ? 1 : 0;
    }
    if (passed != static_cast<std::size_t>(state.iterations()))
        state.SkipWithError("a unit did not pass");
    state.SetItemsProcessed(state.iterations());
    CompareWithFloor(state, "Floor_PortCallsAndTwoCommits/" + std::to_string(state.range(0)) +
                                "/iterations:" + std::to_string(kArrivals));
}

// Argument 0: the SQLite file; 1: the PostgreSQL server.
BENCHMARK(Floor_PortCallsAndTwoCommits)->Arg(0)->Arg(1)->Iterations(kArrivals);
BENCHMARK(StationUnit)->Arg(0)->Arg(1)->Iterations(kArrivals);

}  // namespace
}  // namespace lorvane::benchmarks
