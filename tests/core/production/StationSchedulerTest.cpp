// SPDX-License-Identifier: Apache-2.0
// The station cycle over the fake chips and a real SQLite store in a temporary folder: what each
// kind of chip ends as, which serials are taken, and that nothing is worked twice or reissued.
#include <gtest/gtest.h>

#include <soci/soci.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/family/DefaultConfig.h"
#include "core/production/GoldenProfile.h"
#include "core/production/StationLoop.h"
#include "core/production/StationScheduler.h"
#include "core/record/StringBlock.h"
#include "core/text/TextNumbers.h"
#include "platform/RealFiles.h"
#include "store/SociProductionStore.h"
#include "store/StoreSession.h"
#include "support/GoldenProfiles.h"
#include "support/ScopedLanguage.h"
#include "support/TempFolder.h"
#include "support/TestBench.h"

namespace lorvane::testing {
namespace {

class TickingClock : public StationClock {
  public:
    std::string Now() override { return "2026-12-21T10:00:00." + std::to_string(100 + ticks_++); }

  private:
    int ticks_ = 0;
};

enum class StepKind { Idle, Unit, AlreadyProgrammed, StoreFailed };
struct StationStep {
    StepKind kind = StepKind::Idle;
    UnitRecord unit;
    StoreStatus status;
    bool logPending = false;
};

const DeviceChangeNotice kArrival{
    kDeviceArrival,
    {kDeviceTypeInterface,
     "\\\\?\\USB#VID_5E2B&PID_6B26#1#{A5DCBF10-6530-11D2-901F-00C04FB951ED}"}};

struct StationBench : TestBench {
    explicit StationBench(const SerialPlan& plan = {"LN3", 0, 4, 9999},
                          const std::string& profile = kFullGolden) {
        std::string error;
        const auto address = store::ParseStoreAddress((folder / "production.db").string(), error);
        StoreStatus status;
        store = store::SociProductionStore::Open(*address, store::StoreOpening::CreateWhenMissing,
                                                 status);
        EXPECT_TRUE(status.Ok()) << status.message;
        const GoldenProfileFamily family = DescribeGoldenProfile(profile);
        EXPECT_TRUE(
            store->CreateJob(JobPlan{"job", family.chipName, family.layout, profile, plan}, {})
                .Ok());
        job = store->FindJob("job").value;
    }

    StationServices Services() {
        return StationServices{candidates, ports, library, log, sleeper, *store, clock};
    }
    std::unique_ptr<StationScheduler> Station(const std::string& name = "line-1") {
        return std::make_unique<StationScheduler>(Services(), job,
                                                  StationIdentity{name, "host-a", 4321, "alice"});
    }
    // The next waiting chip's unit, run on this thread as a worker runs it.
    StationStep Step(StationScheduler& scheduler) {
        std::optional<UnitAssignment> unit = scheduler.NextUnit();
        if (!unit)
            return StationStep{};
        const UnitResult result = ProduceUnit(Services().ForUnits(), *unit);
        scheduler.UnitEnded(result);
        const StepKind kind = result.end == UnitEnd::Logged ? StepKind::Unit
                              : result.end == UnitEnd::AlreadyProgrammed
                                  ? StepKind::AlreadyProgrammed
                                  : StepKind::StoreFailed;
        return StationStep{kind, result.unit, result.status, result.logPending};
    }

    // A chip whose memory holds its family's factory defaults; returns its first port.
    std::string Plug(const ChipProperty& chip) {
        const std::string port = AddDevice(chip).front();
        FakeChip& fake = *library.ChipOf(port);
        if (fake.memory.size() == kFullRecordSize) {
            ConfigRecord record;
            BuildDefaultConfig(chip.ChipType(), record);
            std::copy(record.bytes.begin(), record.bytes.end(), fake.memory.begin());
        }
        return port;
    }
    void Unplug(const std::string& port) {
        std::erase_if(candidates.candidates,
                      [&](const FakeCandidate& c) { return c.portName == port; });
    }
    std::string SerialIn(const std::string& port) {
        ConfigRecord record;
        std::copy_n(library.ChipOf(port)->memory.begin(), kFullRecordSize, record.bytes.begin());
        return DecodeStringBlock(record.Field(ConfigField::Serial)).text;
    }
    JobCounts Counts() { return store->CountUnits(job).value; }
    // A run of `station` as a station process holds it; `live` false: it stopped renewing its
    // lease long ago (the process died).
    std::int64_t Run(const std::string& station, bool live) {
        const auto run = store->StartRun({job.id, station, "host-b", 99, "", "t"}, "stopped");
        EXPECT_TRUE(run.Ok()) << run.status.message;
        if (!live) {
            const std::unique_ptr<soci::session> session = store::OpenStoreSession(
                store::StoreEngine::Sqlite, "db=\"" + (folder / "production.db").string() + "\"");
            soci::session& sql = *session;
            long long id = run.value.runId;
            sql << "UPDATE production_lease SET heartbeat = heartbeat - 1000 WHERE id = :id",
                soci::use(id);
        }
        return run.value.runId;
    }

    TempFolder folder;
    std::unique_ptr<store::SociProductionStore> store;
    TickingClock clock;
    Job job;
};

const ChipProperty kQx62 = MakeChipProperty(0x60, "QX62", "6.2", 1);

TEST(StationScheduler, EachKindOfChipEndsWithItsOutcomeAndOnlyAWrittenChipCostsASerial) {
    struct Case {
        const char* name;
        ChipProperty chip;
        void (*arrange)(FakeChip&, FakePortOpener&, const std::string& port);
        UnitOutcome outcome;
        std::string reason;
        bool serialTaken;
    };
    const auto none = [](FakeChip&, FakePortOpener&, const std::string&) {};
    const Case cases[] = {
        {"pass", kQx62, none, UnitOutcome::Pass, "", true},
        {"wrong family", MakeChipProperty(0x10, "QX71", "1", 1), none, UnitOutcome::Fail,
         "wrong-family QX62", false},
        {"unsupported", MakeChipProperty(0x60, "QX62", "1", 0), none, UnitOutcome::Fail,
         "not-supported", false},
        {"no layout", MakeChipProperty(0x30, "QX62", "1", 1), none, UnitOutcome::Fail,
         "no-layout 0x30", false},
        {"busy", kQx62,
         [](FakeChip&, FakePortOpener& p, const std::string& port) { p.busyPorts.insert(port); },
         UnitOutcome::Fail, "no-port-opens", false},
        {"read fault", kQx62,
         [](FakeChip& c, FakePortOpener&, const std::string&) { c.readFails = true; },
         UnitOutcome::Fail, "read-failed", false},
        {"write fault", kQx62,
         [](FakeChip& c, FakePortOpener&, const std::string&) { c.writeFails = true; },
         UnitOutcome::Fail, "write-failed", true},
        // Byte 22 holds the serial's third character, '3' (0x33), stored inverted.
        {"verify mismatch", kQx62,
         [](FakeChip& c, FakePortOpener&, const std::string&) { c.corruptsByte = 23; },
         UnitOutcome::Fail, "verify-mismatch 23 33 CC", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StationBench bench;
        auto station = bench.Station();
        ASSERT_TRUE(station->Start(false).Ok());
        const std::string port = bench.Plug(c.chip);
        c.arrange(*bench.library.ChipOf(port), bench.ports, port);
        station->OnDeviceChange(kArrival);

        const StationStep step = bench.Step(*station);
        ASSERT_EQ(step.kind, StepKind::Unit);
        EXPECT_EQ(step.unit.outcome, c.outcome);
        EXPECT_EQ(step.unit.reason, c.reason);
        EXPECT_EQ(step.unit.port, port);
        // A chip that no port reaches cannot be identified.
        EXPECT_EQ(step.unit.chipName, c.reason == "no-port-opens" ? "" : c.chip.ChipName());
        EXPECT_EQ(step.unit.serialNumber.has_value(), c.serialTaken);
        EXPECT_EQ(bench.Step(*station).kind, StepKind::Idle);
        EXPECT_EQ(bench.ports.OpenHandleCount(), 0u);

        // The log holds the unit as the step reported it, and the counts add up: every serial
        // taken is on a PASS unit or spoiled.
        const auto units = bench.store->ListUnits(bench.job.id, 0).value;
        ASSERT_EQ(units.size(), 1u);
        EXPECT_EQ(units[0].outcome, c.outcome);
        EXPECT_EQ(units[0].reason, c.reason);
        EXPECT_EQ(units[0].instanceId, step.unit.instanceId);
        const JobCounts counts = bench.Counts();
        const bool pass = c.outcome == UnitOutcome::Pass;
        EXPECT_EQ(counts.passed, pass ? 1u : 0u);
        EXPECT_EQ(counts.failed, pass ? 0u : 1u);
        EXPECT_EQ(counts.spoiledSerials, c.serialTaken && !pass ? 1u : 0u);
        EXPECT_EQ(counts.left, c.serialTaken ? 9999u : 10000u);
        if (pass) {
            EXPECT_EQ(step.unit.serial, "LN30000");
            EXPECT_EQ(bench.SerialIn(port), "LN30000");
            EXPECT_EQ(units[0].recordAfter,
                      HexText(bench.library.ChipOf(port)->memory.data(), kFullRecordSize));
            EXPECT_NE(units[0].recordBefore, units[0].recordAfter);
        }
    }
}

TEST(StationScheduler, AChipAnotherProgramHoldsFailsBusyUntouchedAndCostsNoSerial) {
    StationBench bench;
    auto station = bench.Station();
    ASSERT_TRUE(station->Start(false).Ok());
    const std::string port = bench.Plug(kQx62);
    const std::vector<std::uint8_t> memoryBefore = bench.library.ChipOf(port)->memory;
    bench.ports.busyDevices.insert(*bench.candidates.candidates.back().parentInstanceId);
    bench.ports.log.clear();
    station->OnDeviceChange(kArrival);

    const StationStep step = bench.Step(*station);
    ASSERT_EQ(step.kind, StepKind::Unit);
    EXPECT_EQ(step.unit.outcome, UnitOutcome::Fail);
    EXPECT_EQ(step.unit.reason, "device-busy");
    EXPECT_FALSE(step.unit.serialNumber.has_value());
    EXPECT_EQ(bench.library.ChipOf(port)->memory, memoryBefore);
    // Neither the enumeration nor the unit opened a port of the held chip.
    EXPECT_EQ(std::count(bench.ports.log.begin(), bench.ports.log.end(), "OpenPort " + port), 0);
    EXPECT_EQ(bench.Counts().left, 10000u);
}

TEST(StationScheduler, PresentChipsAreLeftAloneAndAChipThatStaysIsWorkedOnce) {
    StationBench bench;
    const std::string present = bench.Plug(kQx62);
    auto station = bench.Station();
    const auto started = station->Start(false);
    ASSERT_EQ(started.value.present.size(), 1u);
    EXPECT_EQ(started.value.present[0].port, present);

    const std::string first = bench.Plug(kQx62);
    station->OnDeviceChange(kArrival);
    EXPECT_EQ(bench.Step(*station).unit.serial, "LN30000");
    // More notices and rescans while both stay plugged work nothing.
    for (int i = 0; i < 3; ++i) {
        station->OnDeviceChange(kArrival);
        EXPECT_EQ(bench.Step(*station).kind, StepKind::Idle);
    }
    EXPECT_EQ(bench.SerialIn(present), "6C41300468");

    // Unplugged and plugged again: a new arrival, but it holds the job's passed serial and gets
    // no second one.
    const auto replug = [&] {
        bench.Unplug(first);
        station->RequestRescan();
        EXPECT_EQ(bench.Step(*station).kind, StepKind::Idle);
        bench.candidates.candidates.push_back(MakerUsbPort(900, 901, 0, first));
        station->OnDeviceChange(kArrival);
        return bench.Step(*station);
    };
    const StationStep again = replug();
    EXPECT_EQ(again.kind, StepKind::AlreadyProgrammed);
    EXPECT_EQ(again.unit.serial, "LN30000");
    EXPECT_EQ(again.unit.port, first);
    EXPECT_EQ(bench.Counts().left, 9999u);
    EXPECT_EQ(bench.store->ListUnits(bench.job.id, 0).value.size(), 1u);

    // A chip whose record differs from the profile anywhere is programmed anew.
    FakeChip& chip = *bench.library.ChipOf(first);
    chip.memory[kFullRecordSize - 1] ^= 0xFF;
    EXPECT_EQ(replug().unit.serial, "LN30001");
    // --reprogram gives even a programmed chip a new serial.
    station->ReprogramProgrammedChips();
    const StationStep reprogrammed = replug();
    EXPECT_EQ(reprogrammed.kind, StepKind::Unit);
    EXPECT_EQ(reprogrammed.unit.serial, "LN30002");
    EXPECT_EQ(station->Counts().passed, 3u);
}

TEST(StationScheduler, IncludePresentWorksTheChipsFoundAtStart) {
    StationBench bench;
    bench.Plug(kQx62);
    bench.Plug(kQx62);
    auto station = bench.Station();
    ASSERT_TRUE(station->Start(true).Ok());
    EXPECT_EQ(bench.Step(*station).unit.serial, "LN30000");
    EXPECT_EQ(bench.Step(*station).unit.serial, "LN30001");
    EXPECT_EQ(bench.Step(*station).kind, StepKind::Idle);
}

TEST(StationScheduler, StopsHandingOutSerialsWhenThePlanIsUsedUp) {
    StationBench bench(SerialPlan{"LN3", 9997, 4, 9999});
    for (int i = 0; i < 3; ++i)
        bench.Plug(kQx62);
    auto station = bench.Station();
    ASSERT_TRUE(station->Start(true).Ok());
    EXPECT_EQ(bench.Step(*station).unit.serial, "LN39997");
    // Another station takes the next serial meanwhile: this one's last unit finds none left and
    // is refused before anything is written.
    UnitRecord elsewhere;
    elsewhere.station = "line-2";
    elsewhere.runId = bench.Run("line-2", true);
    ASSERT_TRUE(bench.store->TakeSerial(bench.job, elsewhere).Ok());
    EXPECT_EQ(bench.Step(*station).unit.serial, "LN39999");
    EXPECT_TRUE(station->PlanUsedUp());
    EXPECT_TRUE(station->Done());
    // The third chip is not handed out at all.
    EXPECT_EQ(bench.Step(*station).kind, StepKind::Idle);
    EXPECT_EQ(bench.Counts().left, 0u);

    StationBench race(SerialPlan{"LN3", 9999, 4, 9999});
    race.Plug(kQx62);
    auto late = race.Station();
    ASSERT_TRUE(late->Start(true).Ok());
    elsewhere.runId = race.Run("line-2", true);
    ASSERT_TRUE(race.store->TakeSerial(race.job, elsewhere).Ok());
    const StationStep refused = race.Step(*late);
    EXPECT_EQ(refused.unit.outcome, UnitOutcome::Fail);
    EXPECT_EQ(refused.unit.reason, "plan-used-up");
    EXPECT_FALSE(refused.unit.serialNumber);
    EXPECT_TRUE(late->Done());
}

TEST(StationScheduler, ASerialTakenAndNeverConfirmedIsSpoiledAtTheNextStartNotReissued) {
    StationBench bench;
    // A run of line-1 that died after taking its serial, and one of line-2 that is running.
    UnitRecord stopped;
    stopped.station = "line-1";
    stopped.runId = bench.Run("line-1", false);
    ASSERT_TRUE(bench.store->TakeSerial(bench.job, stopped).Ok());
    UnitRecord running;
    running.station = "line-2";
    running.runId = bench.Run("line-2", true);
    ASSERT_TRUE(bench.store->TakeSerial(bench.job, running).Ok());

    // A second station named like the running one is refused and spoils nothing.
    const ScopedLanguage english(Language::English);
    const auto doubled = bench.Station("line-2")->Start(false);
    EXPECT_EQ(doubled.status.problem, StoreProblem::StationRunning);
    EXPECT_EQ(doubled.status.message, "station line-2 is running on host host-b (process 99)");

    auto station = bench.Station("line-1");
    const auto started = station->Start(false);
    EXPECT_EQ(started.value.spoiled.serials, std::vector<std::string>{"LN30000"});
    bench.Plug(kQx62);
    station->OnDeviceChange(kArrival);
    EXPECT_EQ(bench.Step(*station).unit.serial, "LN30002");

    const auto units = bench.store->ListUnits(bench.job.id, 0).value;
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(units[0].outcome, UnitOutcome::Spoiled);
    EXPECT_EQ(units[0].reason, "station-stopped");
    EXPECT_EQ(units[1].outcome, UnitOutcome::Taken);  // another station's unit is not touched
    const JobCounts counts = bench.Counts();
    EXPECT_EQ(counts.passed, 1u);
    EXPECT_EQ(counts.spoiledSerials, 1u);
    EXPECT_EQ(counts.inProgress, 1u);
}

TEST(StationScheduler, AJobClosedWhileTheStationRunsStopsItBeforeAnythingIsWritten) {
    StationBench bench;
    auto station = bench.Station();
    ASSERT_TRUE(station->Start(false).Ok());
    ASSERT_TRUE(bench.store->CloseJob("job", {}).Ok());
    const std::string port = bench.Plug(kQx62);
    const std::vector<std::uint8_t> before = bench.library.ChipOf(port)->memory;
    station->OnDeviceChange(kArrival);
    const StationStep step = bench.Step(*station);
    EXPECT_EQ(step.kind, StepKind::StoreFailed);
    EXPECT_EQ(step.status.problem, StoreProblem::JobClosed);
    EXPECT_EQ(bench.library.ChipOf(port)->memory, before);
    EXPECT_TRUE(bench.store->ListUnits(bench.job.id, 0).value.empty());
}

TEST(StationScheduler, CompactChipsTakeTheCompactProfileAndRefuseASerialTooLong) {
    StationBench compact(SerialPlan{"LN34", 0, 4, 9999}, kCompactGolden);
    const std::string port = compact.Plug(MakeChipProperty(0x20, "QX72", "1", 1));
    auto station = compact.Station();
    ASSERT_TRUE(station->Start(true).Ok());
    const StationStep step = compact.Step(*station);
    EXPECT_EQ(step.unit.outcome, UnitOutcome::Pass) << step.unit.reason;
    const auto& memory = compact.library.ChipOf(port)->memory;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&memory[16]), 8), "LN340000");

    // The 0x10 chip saves full-layout files but keeps an 8-character serial.
    const std::string qx71 =
        "[MODULE]\r\nChipType=QX71\r\nVid=1234\r\nPid=1\r\nBCD=1\r\nPower=100\r\n"
        "Attributes=80\r\nCFG=80\r\nSN=\r\nPROD=\r\nMAU=\r\n";
    StationBench wide(SerialPlan{"LN3456", 0, 4, 9999}, qx71);
    wide.Plug(MakeChipProperty(0x10, "QX71", "1", 1));
    auto wideStation = wide.Station();
    ASSERT_TRUE(wideStation->Start(true).Ok());
    const StationStep refused = wide.Step(*wideStation);
    EXPECT_EQ(refused.unit.reason, "serial-does-not-fit 8");
    EXPECT_FALSE(refused.unit.serialNumber);
}

}  // namespace
}  // namespace lorvane::testing

namespace lorvane::testing {
namespace {

TEST(InstanceIdAfterWrite, PredictsTheIdOfAChipWhoseUsbSerialIsItsSerialString) {
    struct Case {
        std::string id;
        std::string oldSerial;
        std::string expected;
    };
    const Case cases[] = {
        {"USB\\VID_5E2B&PID_6B26\\6C41300468", "6C41300468", "USB\\VID_1234&PID_0001\\LN30000"},
        // A tail that names the bus path is the next board's in the same socket too.
        {"USB\\VID_5E2B&PID_6B26\\1-1.4", "6C41300468", ""},
        {"USB\\VID_5E2B&PID_6B26\\", "", ""},
        {"USB\\VID_5E2B&PID_6B26&MI_00\\6C41300468", "6C41300468", ""},
        {"ACPI\\PNP0501\\1", "1", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InstanceIdAfterWrite(c.id, c.oldSerial, 0x1234, 0x0001, "LN30000"), c.expected)
            << c.id;
}

// A dual-port chip whose ports enumerate under its USB serial: as a maker's device, or after it
// was reprogrammed to another vendor ID, as two devices admitted by their driver.
void SetChipIdentity(StationBench& bench, const std::vector<std::string>& ports,
                     const std::string& vidPid, const std::string& serial, bool makerParent) {
    for (FakeCandidate& candidate : bench.candidates.candidates) {
        for (std::size_t p = 0; p < ports.size(); ++p) {
            if (candidate.portName != ports[p])
                continue;
            candidate.parentInstanceId = "USB\\" + vidPid + "\\" + serial;
            candidate.instanceId = "USB\\" + vidPid + "&MI_0" + std::to_string(p) + "\\" + serial;
            if (!makerParent)
                candidate.parentInstanceId = "USB\\" + vidPid + "\\" + serial + "-hub";
        }
    }
}

TEST(StationScheduler, AChipBackUnderItsNewIdentityOrSeenThroughEachPortIsWorkedOnce) {
    StationBench bench;
    auto station = bench.Station();
    ASSERT_TRUE(station->Start(false).Ok());
    const std::vector<std::string> ports = bench.AddDevice(kQx62, 2);
    ConfigRecord defaults;
    BuildDefaultConfig(0x60, defaults);
    std::copy(defaults.bytes.begin(), defaults.bytes.end(),
              bench.library.ChipOf(ports[0])->memory.begin());
    SetChipIdentity(bench, ports, "VID_5E2B&PID_6B26", "6C41300468", true);
    station->OnDeviceChange(kArrival);
    ASSERT_EQ(bench.Step(*station).unit.serial, "LN30000");

    // The chip enumerates again with the customer's vendor ID and its new serial; its ports are
    // devices of their own now (the vendor ID is not the maker's).
    SetChipIdentity(bench, ports, "VID_1234&PID_0001", "LN30000", false);
    station->OnDeviceChange(kArrival);
    EXPECT_EQ(bench.Step(*station).kind, StepKind::Idle);

    // Another such chip plugged fresh: one unit, not one a port.
    const std::vector<std::string> other = bench.AddDevice(kQx62, 2);
    std::copy(defaults.bytes.begin(), defaults.bytes.end(),
              bench.library.ChipOf(other[0])->memory.begin());
    SetChipIdentity(bench, other, "VID_1234&PID_0001", "LN39000", false);
    station->OnDeviceChange(kArrival);
    EXPECT_EQ(bench.Step(*station).unit.serial, "LN30001");
    EXPECT_EQ(bench.Step(*station).kind, StepKind::Idle);
    EXPECT_EQ(station->Counts().passed, 2u);
}

TEST(StationScheduler, ABoardSwappedForOneOfTheSameIdentityBetweenTwoScansIsANewArrival) {
    StationBench bench;
    auto station = bench.Station();
    ASSERT_TRUE(station->Start(false).Ok());
    const std::vector<std::string> ports = bench.AddDevice(kQx62, 2);
    SetChipIdentity(bench, ports, "VID_5E2B&PID_6B26", "FACTORY1", true);
    station->OnDeviceChange(kArrival);
    ASSERT_EQ(bench.Step(*station).unit.serial, "LN30000");

    // Unprogrammed boards share the factory serial: the next one has the same instance ID, and
    // both notices come before the station enumerates again.
    const DeviceChangeNotice removal{
        kDeviceRemoveComplete,
        {kDeviceTypeInterface,
         "\\\\?\\USB#VID_5E2B&PID_6B26#FACTORY1#{A5DCBF10-6530-11D2-901F-00C04FB951ED}"}};
    station->OnDeviceChange(removal);
    // The next board is a fresh one: its memory holds the factory defaults, not the last unit's.
    ConfigRecord fresh;
    BuildDefaultConfig(kQx62.ChipType(), fresh);
    std::copy(fresh.bytes.begin(), fresh.bytes.end(),
              bench.library.ChipOf(ports[0])->memory.begin());
    station->OnDeviceChange(kArrival);
    EXPECT_EQ(bench.Step(*station).unit.serial, "LN30001");
    EXPECT_EQ(bench.Step(*station).kind, StepKind::Idle);
}

// The loop's waits on the test's thread: a unit runs to its end as it is started, and each wait
// for hot-plug notices while no unit is in hand takes the next of the script's steps; the script
// done, a stop is asked.
class ScriptedWaits : public StationWaits {
  public:
    explicit ScriptedWaits(std::mutex& chips) : chips_(chips) {}

    std::vector<std::vector<DeviceChangeNotice>> script;
    bool stopWanted = false;
    // Whether the loop held the chips while it started a unit, and left them while it waited.
    bool heldWhileWorking = true;
    bool freeWhileWaiting = true;

    void StartUnit(const UnitServices& services, UnitAssignment unit) override {
        heldWhileWorking = heldWhileWorking && !Free();
        UnitResult result = ProduceUnit(services, unit, [this](const UnitResult& progress) {
            events_.push_back(UnitEvent{UnitEvent::Kind::SerialTaken, progress});
        });
        events_.push_back(UnitEvent{UnitEvent::Kind::Ended, std::move(result)});
    }
    std::vector<UnitEvent> TakeUnitEvents() override { return std::exchange(events_, {}); }
    void WaitForUnits(std::chrono::milliseconds) override {}
    std::vector<DeviceChangeNotice> WaitForDeviceChanges(
        std::chrono::milliseconds longest) override {
        // A look between the units in hand, which waits for nothing.
        if (longest.count() == 0)
            return {};
        freeWhileWaiting = freeWhileWaiting && Free();
        if (step_ == script.size()) {
            stopWanted = true;
            return {};
        }
        return script[step_++];
    }
    bool NoticesArrivals() const override { return true; }

  private:
    bool Free() {
        const bool free = chips_.try_lock();
        if (free)
            chips_.unlock();
        return free;
    }

    std::mutex& chips_;
    std::vector<UnitEvent> events_;
    std::size_t step_ = 0;
};

// What the loop told, a line an event.
class RecordingObserver : public StationObserver {
  public:
    std::vector<std::string> told;

    void Waiting() override { told.push_back("waiting"); }
    void Programming(const UnitResult& progress) override {
        told.push_back("programming " + progress.unit.serial + " " + progress.unit.port);
    }
    void UnitLogged(UnitResult& result) override {
        told.push_back(std::string(NameOf(result.unit.outcome)) + " " + result.unit.serial);
    }
    void ChipRemoved(const std::string& chipKey) override { told.push_back("removed " + chipKey); }
};

TEST(StationLoop, WorksEveryArrivedChipTellsWhatHappensAndEndsItsLease) {
    const DeviceChangeNotice removal{kDeviceRemoveComplete, kArrival.broadcast};
    struct Case {
        const char* name;
        std::optional<std::size_t> unitCount;
        std::vector<std::string> told;
    };
    const Case cases[] = {
        {"every chip",
         std::nullopt,
         {"waiting", "programming LN30000 ttyUSB0", "PASS LN30000", "programming LN30001 ttyUSB1",
          "PASS LN30001", "waiting", "removed USB\\VID_5E2B&PID_6B26\\1"}},
        // After its count of units the station stops, the second chip left alone.
        {"one unit", 1, {"waiting", "programming LN30000 ttyUSB0", "PASS LN30000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StationBench bench;
        auto station = bench.Station();
        ASSERT_TRUE(station->Start(false).Ok());
        std::mutex chips;
        ScriptedWaits waits(chips);
        waits.script = {{}, {kArrival}, {}, {removal}};
        RecordingObserver observer;
        UnitJournal journal(platform::RealFiles(), bench.folder / "journal.txt",
                            bench.store->Address());
        const UnitServices units = bench.Services().ForUnits();
        StationLoop loop(
            *station, *bench.store, units, journal, waits, observer,
            [&waits] { return waits.stopWanted; }, StationLoopOptions{c.unitCount, &chips});
        // Two chips arrive while the station waits.
        bench.Plug(kQx62);
        bench.Plug(kQx62);

        const StationLoopEnd end = loop.Run();
        EXPECT_EQ(end.storeFailure, "");
        EXPECT_EQ(end.logPending, 0u);
        EXPECT_EQ(observer.told, c.told);
        EXPECT_TRUE(waits.heldWhileWorking);
        EXPECT_TRUE(waits.freeWhileWaiting);
        EXPECT_EQ(bench.Counts().passed, c.told.size() > 3 ? 2u : 1u);
        // The lease is ended: the name starts again at once.
        EXPECT_TRUE(bench.Station()->Start(false).Ok());
    }
}

}  // namespace
}  // namespace lorvane::testing
