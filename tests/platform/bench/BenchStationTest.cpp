// SPDX-License-Identifier: Apache-2.0
// The station's scheduler and its workers over the simulated bench, libzqport.so and a SQLite
// store, in this process: every chip is worked on a thread of its own at the same time, each once
// and with a serial of its own, and a stop lets every unit in hand end logged.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "LinkedZqport.h"
#include "TemporaryBench.h"
#include "core/production/GoldenProfile.h"
#include "core/production/StationScheduler.h"
#include "platform/UnitWorkers.h"
#include "platform/bench/BenchCandidateSource.h"
#include "platform/bench/BenchPortOpener.h"
#include "store/LockedProductionStore.h"
#include "store/SociProductionStore.h"
#include "support/BenchChips.h"
#include "support/FakeServices.h"
#include "support/GoldenProfiles.h"

namespace lorvane {
namespace {

constexpr int kChips = 8;

class BenchStation : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(bench.Prepared());
        std::string error;
        const auto address =
            store::ParseStoreAddress((bench.Root() / "production.db").string(), error);
        ASSERT_TRUE(address) << error;
        StoreStatus status;
        sqlite = store::SociProductionStore::Open(*address, store::StoreOpening::CreateWhenMissing,
                                                  status);
        ASSERT_TRUE(sqlite) << status.message;
        shared = std::make_unique<store::LockedProductionStore>(*sqlite);
        const GoldenProfileFamily family = DescribeGoldenProfile(testing::kFullGolden);
        ASSERT_TRUE(shared
                        ->CreateJob(JobPlan{"job",
                                            family.chipName,
                                            family.layout,
                                            testing::kFullGolden,
                                            {"LN3", 0, 4, 9999}},
                                    {})
                        .Ok());
        services.emplace(StationServices{candidates, ports, library, log, sleeper, *shared, clock});
        unitServices.emplace(services->ForUnits());
        scheduler = std::make_unique<StationScheduler>(*services, shared->FindJob("job").value,
                                                       StationIdentity{"line-1", "host-a", 1, ""});
        ASSERT_TRUE(scheduler->Start(false).Ok());
    }

    // Plugs `count` QX62 chips that take a while to write, named from `first` on.
    void PlugSlowChips(int first, int count) {
        for (int i = first; i < first + count; ++i)
            ASSERT_TRUE(testing::PlugQx62(bench.Folder(), "s" + std::to_string(i), i,
                                          "WriteDelay=200\r\n"));
        scheduler->RequestRescan();
    }

    // What a shell does: hands every waiting chip to a worker and takes the results, until the
    // scheduler is done or `units` have ended. Calls `afterHandOut` once the first units are out.
    std::vector<UnitResult> Run(std::size_t units, const std::function<void()>& afterHandOut = {}) {
        std::vector<UnitResult> ended;
        bool first = true;
        while (ended.size() < units && !scheduler->Done()) {
            while (std::optional<UnitAssignment> unit = scheduler->NextUnit())
                workers.Start(*unitServices, std::move(*unit));
            if (first && afterHandOut)
                afterHandOut();
            first = false;
            workers.WaitForEvents(std::chrono::milliseconds(50));
            for (UnitEvent& event : workers.TakeEvents()) {
                if (event.kind == UnitEvent::Kind::SerialTaken) {
                    scheduler->SerialTaken(event.result);
                    continue;
                }
                scheduler->UnitEnded(event.result);
                ended.push_back(std::move(event.result));
            }
        }
        return ended;
    }

    testing::TemporaryBench bench;
    platform::BenchCandidateSource candidates{bench.Folder()};
    platform::BenchPortOpener ports{bench.Folder()};
    testing::LinkedZqport library;
    testing::RecordingDebugLog log;
    testing::RecordingSleeper sleeper;
    UtcClock clock;
    std::unique_ptr<store::SociProductionStore> sqlite;
    std::unique_ptr<store::LockedProductionStore> shared;
    std::optional<StationServices> services;
    std::optional<UnitServices> unitServices;
    std::unique_ptr<StationScheduler> scheduler;
    // Last: its destructor waits for the units, which use everything above.
    platform::UnitWorkers workers;
};

TEST_F(BenchStation, EveryChipIsWorkedOnceAtTheSameTimeWithASerialOfItsOwn) {
    PlugSlowChips(0, kChips);
    const std::vector<UnitResult> ended = Run(kChips);
    ASSERT_EQ(ended.size(), static_cast<std::size_t>(kChips));
    std::set<std::string> serials;
    for (const UnitResult& result : ended) {
        EXPECT_EQ(result.end, UnitEnd::Logged);
        EXPECT_EQ(result.unit.outcome, UnitOutcome::Pass) << result.unit.reason;
        serials.insert(result.unit.serial);
    }
    EXPECT_EQ(serials.size(), static_cast<std::size_t>(kChips));
    EXPECT_EQ(*serials.rbegin(), "LN30007");
    // Every unit started before any ended: all were in hand at once.
    const auto firstEnd = std::min_element(ended.begin(), ended.end(), [](auto& a, auto& b) {
        return a.unit.endedAt < b.unit.endedAt;
    });
    for (const UnitResult& result : ended)
        EXPECT_LT(result.unit.startedAt, firstEnd->unit.endedAt);
    // The chips stay plugged: nothing more to work.
    scheduler->RequestRescan();
    EXPECT_FALSE(scheduler->NextUnit());
}

TEST_F(BenchStation, AStopHandsOutNoMoreUnitsAndEveryUnitInHandEndsLogged) {
    PlugSlowChips(0, kChips);
    const std::vector<UnitResult> ended = Run(kChips, [this] {
        EXPECT_EQ(scheduler->UnitsInHand(), static_cast<std::size_t>(kChips));
        scheduler->RequestStop();
        // A chip that arrives now waits for the next run.
        testing::PlugQx62(bench.Folder(), "late", 99);
        scheduler->RequestRescan();
    });
    EXPECT_TRUE(scheduler->Done());
    EXPECT_EQ(ended.size(), static_cast<std::size_t>(kChips));
    const JobCounts counts = shared->CountUnits(shared->FindJob("job").value).value;
    EXPECT_EQ(counts.passed, static_cast<std::size_t>(kChips));
    EXPECT_EQ(counts.inProgress, 0u);
    EXPECT_FALSE(scheduler->NextUnit());
}

}  // namespace
}  // namespace lorvane
