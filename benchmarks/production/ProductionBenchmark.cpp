// SPDX-License-Identifier: Apache-2.0
// The production station over 1,000 simulated arrivals on the bench, with each store: the SQLite
// file, and a PostgreSQL server when LORVANE_TEST_POSTGRESQL names one (scripts/benchmark.sh
// starts a throwaway server). Each figure is one whole unit (rescan, identify, read, take the
// serial, write, verify, log) beside its floor, run in turn with it for each arrival: the device
// lock, the port library calls a unit makes and the unit's two committed transactions (the serial
// taken, the outcome logged) on the same store, with its own durability settings. Plugging and
// unplugging the chip between units is not timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/commands/ConfigAccess.h"
#include "core/production/GoldenProfile.h"
#include "core/production/StationScheduler.h"
#include "platform/Backend.h"
#include "store/SociProductionStore.h"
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
        store_ = store::SociProductionStore::Open(*address, store::StoreOpening::CreateWhenMissing,
                                                  status);
        if (!store_)
            return;
        jobName_ = "benchmark-" + std::to_string(std::random_device{}());
        const GoldenProfileFamily family = DescribeGoldenProfile(kGolden);
        store_->CreateJob(JobPlan{jobName_, family.chipName, family.layout, kGolden,
                                  SerialPlan{"B", 0, 8, 99999999}},
                          EventOrigin{"benchmark", "host", "", "t"});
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

// The floor of one unit: the device lock, the port library calls a unit makes (identify; read;
// write; read back, each in its own session) and its two committed transactions (a serial taken,
// the outcome logged), in a run of its own on the same store.
class FloorUnit {
  public:
    explicit FloorUnit(StationFixture& fixture) : fixture_(fixture) {
        const StoreResult<StationRun> run = fixture.Store().StartRun(
            StationLeaseRequest{fixture.CurrentJob().id, "floor", "host", 1, "", "t", 0},
            "spoiled");
        runId_ = run.Ok() ? run.value.runId : 0;
    }
    bool Ready() const { return runId_ != 0; }

    void Run() {
        PortOpener& ports = fixture_.Backend().Ports();
        PortLibrary& library = fixture_.Library();
        const std::unique_ptr<DeviceLock> lock = ports.LockDevice(device_);
        PortHandle handle = ports.OpenPort(kPort);
        library.ZQPORT_GetChipProperty(handle, chip_);
        ports.ClosePort(handle);
        for (int session = 0; session < 3; ++session) {
            handle = ports.OpenPort(kPort);
            library.ZQPORT_EnterConfigMode(handle);
            std::uint32_t length = kFullRecordSize;
            if (session == 1)
                library.ZQPORT_WriteDevConfig(handle, kFullRecordSize, record_.data());
            else
                library.ZQPORT_ReadDevConfig(handle, length, record_.data());
            library.ZQPORT_ExitConfigMode(handle);
            ports.ClosePort(handle);
        }
        UnitRecord unit;
        unit.station = "floor";
        unit.runId = runId_;
        benchmark::DoNotOptimize(fixture_.Store().TakeSerial(fixture_.CurrentJob(), unit));
        unit.outcome = UnitOutcome::Pass;
        benchmark::DoNotOptimize(fixture_.Store().RecordUnit(unit));
    }

  private:
    StationFixture& fixture_;
    std::int64_t runId_ = 0;
    const DeviceRecord device_ = LockedDevice();
    ChipProperty chip_;
    ConfigRecord record_;
};

double Milliseconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// One whole unit of the station (an arrival: rescan, identify, read, take the serial, write,
// verify, log) and its floor, one after the other for each arrival, so that the disk's and the
// machine's drift falls on both alike. The figure's time is the unit's; the counters give the
// medians of both and the median of the pairs' ratios.
// The next waiting chip's unit on this thread, as one worker runs it; whether it passed.
bool WorkOneUnit(StationScheduler& scheduler, const UnitServices& services) {
    const std::optional<UnitAssignment> unit = scheduler.NextUnit();
    if (!unit)
        return false;
    const UnitResult result = ProduceUnit(services, *unit);
    scheduler.UnitEnded(result);
    return result.end == UnitEnd::Logged && result.unit.outcome == UnitOutcome::Pass;
}

void StationUnit(benchmark::State& state) {
    if (SkipWithoutServer(state))
        return;
    StationFixture fixture(StoreOf(state));
    if (!fixture.Ready()) {
        state.SkipWithError("the bench or the store could not be set up");
        return;
    }
    FloorUnit floor(fixture);
    if (!floor.Ready()) {
        state.SkipWithError("the floor's run could not be started");
        return;
    }
    StationScheduler station(fixture.Services(), fixture.CurrentJob(),
                             StationIdentity{"benchmark", "host", 1, "", 0});
    const UnitServices unitServices = fixture.Services().ForUnits();
    // The same chip arrives each time, holding the serial of the unit before.
    station.ReprogramProgrammedChips();
    station.Start(false);
    std::size_t passed = 0;
    std::vector<double> units;
    std::vector<double> floors;
    std::vector<double> ratios;
    for (auto _ : state) {
        // The chip goes and the station sees it gone, so its return is a new arrival.
        fixture.Unplug();
        station.RequestRescan();
        WorkOneUnit(station, unitServices);
        fixture.Plug();
        const auto start = std::chrono::steady_clock::now();
        station.RequestRescan();
        const bool unitPassed = WorkOneUnit(station, unitServices);
        const auto unitEnd = std::chrono::steady_clock::now();
        floor.Run();
        const auto floorEnd = std::chrono::steady_clock::now();
        passed += unitPassed ? 1 : 0;
        units.push_back(Milliseconds(unitEnd - start));
        floors.push_back(Milliseconds(floorEnd - unitEnd));
        ratios.push_back(units.back() / floors.back());
        state.SetIterationTime(units.back() / 1e3);
    }
    if (passed != static_cast<std::size_t>(state.iterations()))
        state.SkipWithError("a unit did not pass");
    state.SetItemsProcessed(state.iterations());
    state.counters["unit_ms"] = Median(units);
    state.counters["floor_ms"] = Median(floors);
    state.counters["ratio"] = Median(ratios);
}

// Argument 0: the SQLite file; 1: the PostgreSQL server.
BENCHMARK(StationUnit)->Arg(0)->Arg(1)->Iterations(kArrivals)->UseManualTime();

}  // namespace
}  // namespace lorvane::benchmarks
